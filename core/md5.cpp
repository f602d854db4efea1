/*
 * Computes MD5 over data given in one piece or several. md5Init sets the starting state, md5Update
 * hashes each full 64-octet block and keeps the remainder in the context's buffer, and md5Final
 * pads, writes out the state and wipes the context. The fill of the buffer is not stored but
 * worked out from bitCount, so the two must change together. A context needs md5Init before its
 * first update and again after md5Final, because the wiped state is no valid start.
 */
#include "md5.h"

#include "hex.h"

#include <algorithm>

namespace ktr90 {
namespace {

// Per-step shift amounts and sine-derived constants of RFC 1321, section 3.4.
constexpr std::array<unsigned, 64> kShift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                             5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                             4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                             6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must lie in 1..31, since shifting a 32-bit value by 32 is undefined; the amounts in kShift run
// from 4 to 23.
constexpr std::uint32_t rotl(std::uint32_t x, unsigned n)
{
    return (x << n) | (x >> (32 - n));
}

// Builds the word from octets, so neither the host's byte order nor the alignment of p matters.
// Each octet is widened before its shift because p[3] << 24 on a promoted int could reach the sign
// bit.
std::uint32_t load32le(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void store32le(std::uint8_t *p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

void transform(std::array<std::uint32_t, 4> &state, const std::uint8_t *block)
{
    std::array<std::uint32_t, 16> m{};
    for (std::size_t i = 0; i < 16; ++i)
        m[i] = load32le(block + 4 * i);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // One loop per round keeps the auxiliary function and the word order fixed inside
    // each loop, so the compiler can unroll it without a branch per step.
    auto step = [&](std::size_t i, std::uint32_t f, std::size_t g) {
        // Uses the old a, so it must come before the variables move along. The caller's f was
        // likewise worked out from b, c and d before this call changes them.
        const std::uint32_t rotated = rotl(a + f + kSine[i] + m[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    };
    for (std::size_t i = 0; i < 16; ++i)
        step(i, (b & c) | (~b & d), i);
    // The word index starts at (5 * 16 + 1) % 16 = 1 and goes on 6, 11, 0; the factors 5, 3 and 7
    // are odd, so each of these rounds uses all sixteen words once.
    for (std::size_t i = 16; i < 32; ++i)
        step(i, (b & d) | (c & ~d), (5 * i + 1) % 16);
    for (std::size_t i = 32; i < 48; ++i)
        step(i, b ^ c ^ d, (3 * i + 5) % 16);
    for (std::size_t i = 48; i < 64; ++i)
        step(i, c ^ (b | ~d), (7 * i) % 16);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    // m holds a copy of the message block, which would otherwise stay on the stack.
    secureWipe(m.data(), sizeof m);
}

} // namespace

void md5Init(Md5Context &ctx)
{
    ctx.state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    ctx.bitCount = 0;
    ctx.buffer.fill(0);
}

void md5Update(Md5Context &ctx, ByteSpan data)
{
    // Must be read before bitCount grows, as it is the fill left by earlier calls: after 70 octets
    // bitCount is 560, and 70 & 63 leaves 6 in the buffer.
    std::size_t used = static_cast<std::size_t>((ctx.bitCount >> 3) & 63);
    // The count is kept modulo 2^64 bits, as the padding stores it.
    ctx.bitCount += static_cast<std::uint64_t>(data.size()) << 3;

    std::size_t pos = 0;
    if (used != 0) {
        const std::size_t take = std::min(data.size(), 64 - used);
        for (std::size_t i = 0; i < take; ++i)
            ctx.buffer[used + i] = data[i];
        pos = take;
        used += take;
        // The input ran out before the block was full; going on would hash a partly filled buffer.
        if (used < 64)
            return;
        transform(ctx.state, ctx.buffer.data());
    }
    for (; pos + 64 <= data.size(); pos += 64)
        transform(ctx.state, data.data() + pos);
    // Fewer than 64 octets are left, and they go to the start of the buffer, where the next call's
    // fill count expects them.
    for (std::size_t i = 0; pos + i < data.size(); ++i)
        ctx.buffer[i] = data[pos + i];
}

Md5Digest md5Final(Md5Context &ctx)
{
    // Saved before padding, because md5Update adds the padding to bitCount as well. The low octet
    // goes first.
    std::array<std::uint8_t, 8> length{};
    for (std::size_t i = 0; i < 8; ++i)
        length[i] = static_cast<std::uint8_t>(ctx.bitCount >> (8 * i));

    // One 0x80 octet, then zeros until 8 octets remain in the block for the bit count.
    const std::size_t used = static_cast<std::size_t>((ctx.bitCount >> 3) & 63);
    // Gives 1 to 64 octets, so it fits the padding array: a fill of 55 needs 1, while a fill of 56
    // has no room left for the count and takes 64, running into another block.
    const std::size_t padLength = (used < 56) ? 56 - used : 120 - used;
    std::array<std::uint8_t, 64> padding{};
    padding[0] = 0x80;
    md5Update(ctx, ByteSpan(padding.data(), padLength));
    // These 8 octets complete a block exactly, so md5Update hashes it at once and the state is
    // final.
    md5Update(ctx, length);

    Md5Digest digest{};
    for (std::size_t i = 0; i < 4; ++i)
        store32le(digest.data() + 4 * i, ctx.state[i]);
    secureWipe(&ctx, sizeof ctx);
    return digest;
}

Md5Digest md5(ByteSpan data)
{
    Md5Context ctx;
    md5Init(ctx);
    md5Update(ctx, data);
    return md5Final(ctx);
}

std::string md5Hex(const Md5Digest &digest)
{
    return hexText(digest, HexCase::Lower);
}

} // namespace ktr90
