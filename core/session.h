#pragma once

#include "bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ktr90 {

using SessionNonce = std::array<std::uint8_t, 8>;
using SessionKey = std::array<std::uint8_t, 16>;
using SessionKeyConstant = std::array<std::uint8_t, 8>;

// The constant shared with the device firmware when nothing else is configured:
// the ASCII octets of "KTR90v22". Sites whose firmware was built with another
// constant set [device] SessionKeyConstant in the settings file.
inline constexpr SessionKeyConstant kDefaultSessionKeyConstant = {0x4B, 0x54, 0x52, 0x39, 0x30, 0x76, 0x32, 0x32};

// Octets 0..7 are the nonce XOR (NOT c_i); octets 8..15 are NOT c_(i-8).
SessionKey deriveSessionKey(const SessionNonce &nonce, const SessionKeyConstant &constant);

// Parses 16 hexadecimal digits (either case) into the constant; nullopt for anything else.
std::optional<SessionKeyConstant> parseSessionKeyConstant(std::string_view hex);
std::string formatSessionKeyConstant(const SessionKeyConstant &constant);

// Where random octets come from; tests pass a fixed source.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // Fills `out` with uniformly random octets (0..255).
    virtual void fill(std::span<std::uint8_t> out) = 0;
};

// The operating system's random source (getrandom). Two nonces drawn in the same
// second differ, unlike a generator re-seeded from the clock.
class SystemRandom final : public RandomSource
{
public:
    void fill(std::span<std::uint8_t> out) override;
};

// Draws a nonce whose octets are uniform over 0..254; 255 never occurs (the devices
// expect that range). Rejection sampling keeps the distribution exact.
SessionNonce drawNonce(RandomSource &random);

} // namespace ktr90
