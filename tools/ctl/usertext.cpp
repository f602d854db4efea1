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

std::string upperCase(std::string text)
{
    for (auto &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace ktr90::ctl
