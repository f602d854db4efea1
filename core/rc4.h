#pragma once

#include "bytes.h"

#include <array>
#include <cstdint>

namespace ktr90 {

// RC4 (ARC4) as published: key scheduling, then the keystream XORed over the data.
// Enciphering and deciphering are the same operation. No keystream octet is dropped.
struct CipherState
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::array<std::uint32_t, 256> S{};
};

// Keys the state from `key` (the device always uses 16 octets); x and y start at 0.
void rc4Init(CipherState &state, ByteSpan key);

// XORs `count` octets of `in` with the keystream into `out`, continuing the state.
// Nothing happens for a count of 0 or less. `in` and `out` may be the same buffer.
void rc4Crypt(CipherState &state, const std::uint8_t *in, std::uint8_t *out, int count);

// One datagram's worth: a fresh keystream from `key` over `data`, state wiped afterwards.
Bytes rc4Apply(ByteSpan key, ByteSpan data);

} // namespace ktr90
