#pragma once

#include "devicesettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace ktr90 {

// How the pages show a device's settings: plain rules from settings to texts, list
// entries and field lengths, with no widget in sight. A device's texts are Latin-1 octets
// and are shown as such, never taken for markup.

QString latin1Text(std::string_view octets);

// The device list's entry: one blank, then the host name (a device without one shows " ").
QString listEntryText(const DeviceSettings &settings);
// Dotted decimal without leading zeros.
QString addressText(const Ipv4Address &address);
QString macText(const MacAddress &mac);

// The domain's name, or "Error" for a code the domain table does not know.
QString domainCaption(const DeviceSettings &settings);
// The channel list of a known domain: its channel numbers in ascending order.
QStringList channelEntries(const DomainInfo &domain);
// The channel as a decimal number, whether or not it is in the domain's list.
QString channelText(const DeviceSettings &settings);

// The ESSID as the list page's narrow label shows it: whole below 16 characters, else its
// first 12 and "...".
QString shortenedEssid(const QString &essid);

// The WEP state as the list page shows it: the mode's name, or for a state no mode names
// the octet that makes it so (the key size while WEP is on, else WepEnabled) as two
// upper-case hexadecimal digits ("0A").
QString wepCaption(const DeviceSettings &settings);
// The four key fields' texts: the keys of the mode in force in upper-case hexadecimal
// (the 64-bit ones while WEP is off), all empty for a state no mode names. A key field takes
// keyDigits (weppagemodel.h) of the mode.
std::array<QString, 4> keyTexts(const DeviceSettings &settings);
// While WEP is on (whatever the key size) each key field's tool tip repeats its key.
bool keyHintsShown(const DeviceSettings &settings);

} // namespace ktr90
