#include "toolsettings.h"

#include <charconv>

namespace ktr90 {

Settings loadToolSettings(const std::string &configPath, const char *program, std::FILE *err)
{
    SettingsLoad load = loadSettings(configPath);
    for (const auto &problem : load.problems)
        std::fprintf(err, "%s: settings: %s\n", program, problem.c_str());
    return load.settings;
}

std::optional<std::string> parseIpv4Text(std::string_view text)
{
    std::string_view rest = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (rest.empty() || rest.front() != '.')
                return std::nullopt;
            rest.remove_prefix(1);
        }
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
            ++digits;
        if (digits == 0 || digits > 3)
            return std::nullopt;
        unsigned value = 0;
        std::from_chars(rest.data(), rest.data() + digits, value);
        if (value > 255)
            return std::nullopt;
        rest.remove_prefix(digits);
    }
    if (!rest.empty())
        return std::nullopt;
    return std::string(text);
}

std::optional<Endpoint> chooseEndpoint(const Settings &settings, const std::string &broadcastOption,
                                       const std::string &bindOption, std::string &error)
{
    const auto pick = [&error](const std::string &option, const std::string &setting, const char *optionName,
                               const char *settingName) -> std::optional<std::string> {
        const bool fromOption = !option.empty();
        const std::string &text = fromOption ? option : setting;
        if (auto address = parseIpv4Text(text))
            return address;
        error = fromOption ? std::string(optionName) + ": not an IPv4 address: \"" + text + "\""
                           : std::string(settingName) + " in the settings is not an IPv4 address: \"" + text + "\"";
        return std::nullopt;
    };
    auto broadcast = pick(broadcastOption, settings.broadcastAddress, "--broadcast", "[network] BroadcastAddress");
    if (!broadcast)
        return std::nullopt;
    auto bind = pick(bindOption, settings.bindAddress, "--bind", "[network] BindAddress");
    if (!bind)
        return std::nullopt;
    return Endpoint{*broadcast, *bind};
}

} // namespace ktr90
