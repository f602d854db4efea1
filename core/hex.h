#pragma once

#include "bytes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ktr90 {

// Hexadecimal digits are read in either case; which case they are written in is the
// caller's choice, since keys and MACs are shown in upper case and digests in lower.
enum class HexCase { Upper, Lower };

// The value of one hexadecimal digit of either case, or -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

// Whether every character is a hexadecimal digit (true for an empty text).
constexpr bool isHexText(std::string_view text)
{
    for (char c : text) {
        if (!isHexDigit(c))
            return false;
    }
    return true;
}

// The digit for the low four bits of `value`.
constexpr char hexDigit(unsigned value, HexCase letters = HexCase::Upper)
{
    constexpr std::string_view upper = "0123456789ABCDEF";
    constexpr std::string_view lower = "0123456789abcdef";
    return (letters == HexCase::Upper ? upper : lower)[value & 0x0F];
}

// One octet as two digits, high nibble first.
void appendHexOctet(std::string &out, std::uint8_t octet, HexCase letters = HexCase::Upper);

// Two digits per octet, high nibble first, nothing between them.
std::string hexText(ByteSpan octets, HexCase letters = HexCase::Upper);

// Fills `out` from exactly 2 * out.size() digits of either case, a pair per octet. False,
// with `out` untouched, for any other length or a character that is not a digit.
bool readHexPairs(std::string_view text, std::span<std::uint8_t> out);

// The octets of an even number of digits; nullopt for an odd count or a non-digit.
std::optional<Bytes> octetsFromHex(std::string_view text);

} // namespace ktr90
