#pragma once

#include "ipv4text.h"

namespace ktr90 {

// The IP page's old name for readAddressField, until the page calls that itself.
inline std::optional<Ipv4Address> readDottedQuad(std::string_view text)
{
    return readAddressField(text);
}

} // namespace ktr90
