#pragma once

#include "devicesettings.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace ktr90 {

// What the user chose on the settings pages, as the pages' fields and lists hold it.
struct SettingsChoices
{
    bool dhcp = false;
    QString ip, mask, gateway; // as typed; read as the address fields read them
    QString hostName;
    QString essid;
    QString passphrase;
    std::optional<std::size_t> channelIndex; // the selected entry of the device's channel list
    std::optional<WepMode> wepMode;          // nullopt: no entry of the mode list selected
    std::array<QString, 4> keys;             // hexadecimal, as the key fields hold them
};

// The settings the apply sends: the selected device's own, with the user's choices in
// place of what the pages show. The device's MAC, firmware and domain come from its
// settings, the channel from the chosen entry of its domain's list. Keys are taken for a
// mode that is on: as many pairs of digits from each key text's start as the mode's keys
// have octets. nullopt when a choice cannot reach the device as it stands (an address the
// fields' reader does not take, a text with a character outside Latin-1, a key too short
// or not hexadecimal); the pages' checks leave no such case.
std::optional<DeviceSettings> settingsToSend(const DeviceSettings &device, const SettingsChoices &choices);

// A text as the Latin-1 octets a device keeps; nullopt when a character does not fit.
std::optional<std::string> latin1Octets(const QString &text);

} // namespace ktr90
