#pragma once

#include <optional>
#include <string>

namespace ktr90::ctl {

// Typed text (UTF-8) as the Latin-1 octets the devices keep; nullopt and a message naming
// `field` for a character Latin-1 does not hold or a control character, as the wizard's
// fields refuse them (deviceTextFromUtf8).
std::optional<std::string> typedDeviceText(const std::string &utf8, const std::string &field, std::string &error);

// An argument as a message quotes it: in double quotes, anything unprintable escaped.
std::string quotedArgument(const std::string &text);

// Why a search heard nothing when the port listens on `bind` (dotted decimal, as given by
// `givenBy`, "--bind" or the settings' key): on Linux a socket bound to a unicast address
// gets no datagram sent to a broadcast address, and the devices answer by broadcast.
// nullopt for the wildcard address 0.0.0.0 and for `broadcast` itself, which do hear them.
std::optional<std::string> unicastBindHint(const std::string &bind, const std::string &broadcast,
                                           const std::string &givenBy);

// ASCII letters in upper case, as ktr90ctl writes hexadecimal keys.
std::string upperCase(std::string text);

} // namespace ktr90::ctl
