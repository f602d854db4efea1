/*
 * Converts between a simulated device's settings and the record it exchanges, and builds the
 * starting set of devices. Applying a record assigns just the settings part of the device, so the
 * flags that shape its answers survive a reconfiguration. Reporting builds a new record and leaves
 * the device itself unchanged.
 */
#include "simdevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ktr90::apsim {

SimDevice::SimDevice()
{
    ip = {192, 168, 1, 251};
    mask = {255, 255, 255, 0};
    firmware = "1.1.2";
    domainCode = 0x10;
    channel = 6;
    essid = "default";
    setWepMode(WepMode::Off);
    wepKeySize = 1;
    setDhcp(false);
}

DeviceRecord toRecord(const SimDevice &d)
{
    if (!d.domainZero)
        return encodeRecord(d);
    // The copy holds the password and keys too, so it is wiped as soon as the record is encoded.
    DeviceSettings reported = d;
    reported.domainCode = 0;
    const DeviceRecord record = encodeRecord(reported);
    reported.wipeSecrets();
    return record;
}

void applyRecord(SimDevice &d, const DeviceRecord &r)
{
    DeviceSettings taken = readRecord(r);
    if (taken.name.empty())
        taken.name = d.name;
    if (taken.password.empty())
        taken.password = d.password;
    if (taken.wepEnabled == 0)
        taken.wepKeySize = 1;
    d.wipeSecrets();
    static_cast<DeviceSettings &>(d) = std::move(taken);
}

std::vector<SimDevice> makeInitialDevices(int count, int plainEvery, const std::string &password)
{
    std::vector<SimDevice> devices;
    devices.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        SimDevice d;
        d.mac = {0x02,
                 0x4B,
                 0x54,
                 static_cast<std::uint8_t>(i >> 16),
                 static_cast<std::uint8_t>(i >> 8),
                 static_cast<std::uint8_t>(i)};
        const int host = i - 1;
        d.ip = {192, 168, static_cast<std::uint8_t>(1 + host / 250 % 254), static_cast<std::uint8_t>(1 + host % 250)};
        d.gateway = {192, 168, d.ip[2], 254};
        char name[24];
        std::snprintf(name, sizeof name, "KTR90-%04d", i);
        d.hostName = name;
        d.name = name;
        d.essid = "ktr90-lab";
        d.channel = static_cast<std::uint8_t>(1 + (i - 1) % 11);
        d.password = password;
        d.enciphered = plainEvery <= 0 || i % plainEvery != 0;
        d.firmware = d.enciphered ? "1.1.2" : "1.0.3";
        devices.push_back(std::move(d));
    }
    return devices;
}

} // namespace ktr90::apsim
