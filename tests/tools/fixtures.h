#pragma once

#include "messages.h"
#include "simdevice.h"

#include <vector>

namespace ktr90::testing {

// Two devices as a small lab has them: current firmware with a password and 128-bit WEP,
// and an older one answering in clear, open, on DHCP.
inline std::vector<apsim::SimDevice> twoDevices()
{
    apsim::SimDevice a;
    a.mac = {0x00, 0x0A, 0x79, 0x01, 0x02, 0x03};
    a.ip = {10, 0, 0, 5};
    a.mask = {255, 255, 0, 0};
    a.gateway = {10, 0, 0, 1};
    a.hostName = "office-ap";
    a.firmware = "1.1.2";
    a.domainCode = 0x30; // ETSI, channels 1..13
    a.channel = 11;
    a.essid = "office";
    a.passphrase = "secret words";
    a.setWepMode(WepMode::Bits128);
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < 13; ++i)
            a.keys.bits128[k][i] = static_cast<std::uint8_t>(0xA0 + 13 * k + i);
    a.keys.bits64[0][0] = 0x55; // another group, which the record carries as well
    a.password = "Admin1";
    a.name = "OFFICE";
    a.enciphered = true;

    apsim::SimDevice b;
    b.mac = {0x00, 0x0A, 0x79, 0x0F, 0x0E, 0x0D};
    b.hostName = "old-ap";
    b.firmware = "1.0.3";
    b.domainCode = 0x31; // Spain, channels 10 and 11
    b.channel = 10;
    b.essid = "legacy";
    b.setDhcp(true);
    b.enciphered = false;
    return {a, b};
}

inline DecodedSettings decodeDevice(const apsim::SimDevice &device)
{
    return decodeReplyBody(buildReplyBody(apsim::toRecord(device)));
}

} // namespace ktr90::testing
