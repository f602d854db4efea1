#pragma once

#include <string>

namespace ktr90 {

// The network interface a datagram arrived on, or one is to leave through: the system's
// interface index (0 = not known, or: whichever interface the system picks) and its name
// for display (empty when not known).
struct InterfaceRef
{
    int index = 0;
    std::string name;

    bool known() const { return index != 0; }
};

} // namespace ktr90
