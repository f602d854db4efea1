/*
 * Helpers for text on its way in and out of the program: typed text is converted to device octets
 * or refused, and arguments and hints are worded for messages.
 */
#include "usertext.h"

#include "latin1.h"
#include "textescape.h"

#include <cctype>
#include <utility>

namespace ktr90::ctl {

std::optional<std::string> typedDeviceText(const std::string &utf8, const std::string &field, std::string &error)
{
    DeviceText text = deviceTextFromUtf8(utf8);
    if (!text.ok()) {
        error = deviceTextRefusal(field, text);
        return std::nullopt;
    }
    return std::move(text.octets);
}

std::string quotedArgument(const std::string &text)
{
    return "\"" + escapeArgument(text) + "\"";
}

std::optional<std::string> unicastBindHint(const std::string &bind, const std::string &broadcast,
                                           const std::string &givenBy)
{
    // An empty address counts as no choice made, so it gets no hint either.
    if (bind.empty() || bind == "0.0.0.0" || bind == broadcast)
        return std::nullopt;
    return givenBy + " " + bind +
           ": a socket bound to a unicast address does not hear the devices' broadcast replies on Linux; bind "
           "0.0.0.0 or the broadcast address " +
           broadcast;
}

std::string upperCase(std::string text)
{
    // toupper takes an int that must be an unsigned char value; a negative char would be
    // undefined.
    for (auto &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace ktr90::ctl
