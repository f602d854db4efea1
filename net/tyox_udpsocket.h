#pragma once

// Older names of the datagram port, kept until every tool uses the new ones.
#include "datagramport.h"
#include "udpsocket.h"

namespace ktr90 {
using TYOX_UDPSocket = DatagramPort;
} // namespace ktr90
