#pragma once

#include "devicesettings.h"

#include <cstddef>
#include <string>

namespace ktr90::ctl {

// A device's values as ktr90ctl writes them in its listings and messages: the same words
// the wizard shows, in Latin-1 until the output is made.

// The domain's name; a code the table does not know shows as the wizard shows it.
std::string domainText(const DeviceSettings &d);
// "DHCP", "static", or "?" for a UseStaticIp octet that is neither.
std::string addressingText(const DeviceSettings &d);
// The WEP state by its mode's name; a state no mode names by the octet that makes it so
// (the key size while WEP is on, else WepEnabled) in two hexadecimal digits.
std::string wepText(const DeviceSettings &d);
// Key `index` (0 to 3) of the mode in force (DeviceSettings::key) in upper-case
// hexadecimal; empty for a state no mode names.
std::string keyText(const DeviceSettings &d, std::size_t index);
// A device's text (Latin-1) as the user reads it: control characters escaped, in UTF-8.
std::string shownText(const std::string &latin1);

} // namespace ktr90::ctl
