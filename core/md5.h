#pragma once

#include "bytes.h"

#include <array>
#include <cstdint>
#include <string>

namespace ktr90 {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 per RFC 1321. init/update/final; the context is wiped when the digest is taken.
struct Md5Context
{
    std::array<std::uint32_t, 4> state{};
    std::uint64_t bitCount = 0;
    std::array<std::uint8_t, 64> buffer{};
};

void md5Init(Md5Context &ctx);
void md5Update(Md5Context &ctx, ByteSpan data);
Md5Digest md5Final(Md5Context &ctx);
Md5Digest md5(ByteSpan data);
// 32 lower-case hexadecimal digits, high nibble first.
std::string md5Hex(const Md5Digest &digest);

} // namespace ktr90
