#pragma once

// Test doubles of the core's interfaces, shared by every kind of test. The core alone: the
// unit tests use them without Qt.

#include "devicesession.h"
#include "session.h"

#include <cstdint>
#include <span>

namespace ktr90::test {

// Octets 1, 2, 3, ... 254, 0, 1, ...: a counter that never gives 255 (a nonce would draw
// that octet again), so every nonce differs from the last and every run is the same.
class CountingRandom final : public RandomSource
{
public:
    void fill(std::span<std::uint8_t> out) override
    {
        for (std::uint8_t &o : out) {
            o = next++;
            if (next == 255)
                next = 0;
        }
    }

    std::uint8_t next = 1;
};

// A clock that stands still until the test moves it.
class ManualClock final : public MonotonicClock
{
public:
    std::int64_t nowMs() const override { return now; }

    std::int64_t now = 0;
};

} // namespace ktr90::test
