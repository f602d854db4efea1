#pragma once

#include "devicesettings.h"
#include "record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ktr90::apsim {

using KeyGroup64 = std::array<std::uint8_t, 20>;
using KeyGroup128 = std::array<std::uint8_t, 52>;
using KeyGroup256 = std::array<std::uint8_t, 116>;

// One simulated access point: what its settings record holds, plus how it answers.
struct SimDevice
{
    std::array<std::uint8_t, 6> mac{};
    std::array<std::uint8_t, 4> ip{192, 168, 1, 251};
    std::array<std::uint8_t, 4> mask{255, 255, 255, 0};
    std::array<std::uint8_t, 4> gateway{0, 0, 0, 0};
    std::string hostName;
    std::string firmware = "1.1.2";
    std::uint8_t domain = 0x10;
    std::uint8_t channel = 6;
    std::string essid = "default";
    std::string passphrase;
    int wepMode = 0; // 0 off, 1 64-bit, 2 128-bit, 3 256-bit
    std::uint8_t defaultKey = 0;
    KeyGroup64 keys64{};
    KeyGroup128 keys128{};
    KeyGroup256 keys256{};
    bool dhcp = false;
    std::string name;
    std::string password;

    bool enciphered = true;  // current firmware; false: answers discovery in clear
    bool domainZero = false; // fault: reports domain code 0, which the wizard refuses

    bool operator==(const SimDevice &) const = default;
};

// The record the device reports. Texts longer than their fields are cut to the field.
DeviceRecord toRecord(const SimDevice &device);

// Takes over a received (already checked) record. A zero Name or Password field leaves
// the device's own: every wizard request carries zeros there.
void applyRecord(SimDevice &device, const DeviceRecord &record);

// `count` devices with distinct MACs (02-4B-54-xx-xx-xx, locally administered), host names
// "KTR90-0001".., addresses 192.168.x.y. Every `plainEvery`-th one (1-based; 0 = none)
// answers in clear, as older firmware does. `password` is each device's password.
std::vector<SimDevice> makeInitialDevices(int count, int plainEvery, const std::string &password);

} // namespace ktr90::apsim
