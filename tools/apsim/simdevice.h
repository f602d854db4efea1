#pragma once

#include "devicesettings.h"
#include "record.h"

#include <string>
#include <vector>

namespace ktr90::apsim {

// One simulated access point: the settings its record holds, plus how it answers.
struct SimDevice : DeviceSettings
{
    // A factory-fresh device: 192.168.1.251/24, FCC channel 6, ESSID "default", static
    // address, WEP off with the 64-bit key size (its factory choice, which it reports).
    SimDevice();

    bool enciphered = true;  // current firmware; false: answers discovery in clear
    bool domainZero = false; // fault: reports domain code 0, which the wizard refuses

    bool operator==(const SimDevice &) const = default;
};

// The record the device reports. Texts longer than their fields are cut to the field.
DeviceRecord toRecord(const SimDevice &device);

// Takes over a received (already checked) record. A zero Name or Password field leaves
// the device's own: every wizard request carries zeros there. A device whose WEP goes off
// keeps reporting the 64-bit key size.
void applyRecord(SimDevice &device, const DeviceRecord &record);

// `count` devices with distinct MACs (02-4B-54-xx-xx-xx, locally administered), host names
// "KTR90-0001".., addresses 192.168.x.y. Every `plainEvery`-th one (1-based; 0 = none)
// answers in clear, as older firmware does. `password` is each device's password.
std::vector<SimDevice> makeInitialDevices(int count, int plainEvery, const std::string &password);

} // namespace ktr90::apsim
