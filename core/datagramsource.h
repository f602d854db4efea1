#pragma once

#include "interfaceref.h"
#include "ipv4text.h"

namespace ktr90 {

// Where a received datagram came from: the interface it arrived on and its sender's IPv4
// address (0.0.0.0 when not known). An acknowledgement names no device, so these two are
// all that tie it to the apply it answers.
struct DatagramSource
{
    InterfaceRef interface;
    Ipv4Address sender{};
};

} // namespace ktr90
