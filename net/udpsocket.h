#pragma once

// Older name of the datagram port's interface, kept until every tool uses the new one.
#include "datagramportbase.h"

namespace ktr90 {
using UdpSocketControl = DatagramPortBase;
} // namespace ktr90
