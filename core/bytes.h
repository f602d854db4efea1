#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ktr90 {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// Views a text as the octets it is made of (one octet per character, no conversion).
inline ByteSpan asBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()};
}

inline bool startsWith(ByteSpan data, std::string_view prefix)
{
    if (data.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (data[i] != static_cast<std::uint8_t>(prefix[i]))
            return false;
    }
    return true;
}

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

// Whether every character is a hexadecimal digit (true for an empty text).
constexpr bool isHexText(std::string_view text)
{
    for (char c : text) {
        if (hexDigitValue(c) < 0)
            return false;
    }
    return true;
}

// Overwrites memory in a way the optimiser may not drop; for keys and cipher state.
void secureWipe(void *data, std::size_t size);

} // namespace ktr90
