#pragma once

#include "ipv4text.h"

#include <optional>
#include <string>

namespace ktr90 {

// What a command line or a site file may give a device as its static addressing. A device
// takes any octets, but some make it unreachable, and they are refused before anything is
// sent; the IP page keeps its own, narrower rule for what a user types there.
struct StaticAddressCheck
{
    // Why the addressing is refused, naming the value ("ip", "mask"); nullopt when it may go.
    std::optional<std::string> refusal;
    // Sent, but worth a word: a gateway outside the device's subnet.
    std::optional<std::string> warning;
};

// Refused: the address 0.0.0.0 or 255.255.255.255, a mask whose one bits do not come first
// (255.0.255.0), and the subnet's own network or broadcast address (not for /31 and /32
// subnets, which have neither). Warned: a gateway other than 0.0.0.0 outside the subnet.
StaticAddressCheck checkStaticAddressing(const Ipv4Address &ip, const Ipv4Address &mask, const Ipv4Address &gateway);

// The mask's one bits come first (0.0.0.0 and 255.255.255.255 included).
bool isContiguousMask(const Ipv4Address &mask);

} // namespace ktr90
