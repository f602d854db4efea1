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

// Overwrites memory in a way the optimiser may not drop; for keys and cipher state.
void secureWipe(void *data, std::size_t size);

} // namespace ktr90
