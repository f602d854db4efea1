/*
 * Turns four octets into one 32-bit number, so that the rules about masks and subnets become bit
 * tests. The checks go from the address alone to the mask and then to the two together, and the
 * first refusal ends them. The gateway is looked at only when nothing was refused, and can only
 * add a warning.
 */
#include "addressrules.h"

#include <cstdint>

namespace ktr90 {

namespace {

std::uint32_t toNumber(const Ipv4Address &a)
{
    return std::uint32_t(a[0]) << 24 | std::uint32_t(a[1]) << 16 | std::uint32_t(a[2]) << 8 | std::uint32_t(a[3]);
}

} // namespace

bool isContiguousMask(const Ipv4Address &mask)
{
    const std::uint32_t m = toNumber(mask);
    // The zero bits of a proper mask, read as a number, are one less than a power of two.
    const std::uint32_t hostBits = ~m;
    return (hostBits & (hostBits + 1)) == 0;
}

StaticAddressCheck checkStaticAddressing(const Ipv4Address &ip, const Ipv4Address &mask, const Ipv4Address &gateway)
{
    StaticAddressCheck check;
    const std::uint32_t address = toNumber(ip);
    const std::uint32_t m = toNumber(mask);
    if (address == 0) {
        check.refusal = "ip: 0.0.0.0 is no device's address";
        return check;
    }
    if (address == 0xFFFFFFFFu) {
        check.refusal = "ip: 255.255.255.255 is the broadcast address of every network";
        return check;
    }
    // The mask must be proper before ~m can be read as the host part below.
    if (!isContiguousMask(mask)) {
        check.refusal = "mask: " + formatIpv4(mask) +
                        " is not a subnet mask (its one bits must come first, as in "
                        "255.255.255.0)";
        return check;
    }
    // A /31 or /32 subnet has no network or broadcast address of its own.
    const bool hasNetworkAndBroadcast = (~m) > 1;
    if (hasNetworkAndBroadcast && (address & ~m) == 0) {
        check.refusal =
            "ip: " + formatIpv4(ip) + " is the network address of its subnet (mask " + formatIpv4(mask) + ")";
        return check;
    }
    if (hasNetworkAndBroadcast && (address & ~m) == ~m) {
        check.refusal =
            "ip: " + formatIpv4(ip) + " is the broadcast address of its subnet (mask " + formatIpv4(mask) + ")";
        return check;
    }
    const std::uint32_t router = toNumber(gateway);
    if (router != 0 && (router & m) != (address & m))
        check.warning = "gateway: " + formatIpv4(gateway) + " is outside the subnet of " + formatIpv4(ip) + " (mask " +
                        formatIpv4(mask) + "); the device may not reach it";
    return check;
}

} // namespace ktr90
