#include "config.h"

#include "ipv4text.h"
#include "record.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace ktr90 {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool isCommentStart(char c)
{
    return c == ';' || c == '#';
}

// Whatever may follow a value or a section header: blanks, then optionally a comment.
bool onlyCommentLeft(std::string_view rest)
{
    rest = trim(rest);
    return rest.empty() || isCommentStart(rest.front());
}

// A value is either quoted, taken verbatim between the quotes, or bare, ending at a
// comment sign that follows a blank. Requiring the blank keeps "#" and ";" usable inside
// bare values such as web addresses with a fragment. On a malformed quoted value the
// result is empty and `error` says why.
std::optional<std::string> readValue(std::string_view raw, std::string &error)
{
    raw = trim(raw);
    if (raw.starts_with('"')) {
        const std::size_t close = raw.find('"', 1);
        if (close == std::string_view::npos) {
            error = "quoted value has no closing quote";
            return std::nullopt;
        }
        if (!onlyCommentLeft(raw.substr(close + 1))) {
            error = "text after the closing quote";
            return std::nullopt;
        }
        return std::string(raw.substr(1, close - 1));
    }
    if (!raw.empty() && isCommentStart(raw.front()))
        return std::string();
    for (std::size_t i = 1; i < raw.size(); ++i) {
        if (isCommentStart(raw[i]) && (raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
            raw = trim(raw.substr(0, i));
            break;
        }
    }
    return std::string(raw);
}

enum class Section { None, Device, Network, Links };

struct KeyInfo
{
    Section section;
    std::string_view sectionName;
    std::string_view name;
    // Stores the value and returns an empty text, or returns what was wrong with it.
    std::string (*apply)(Settings &settings, const std::string &value);
    // Puts the default back after a bad value, so that what the problem line says holds.
    void (*reset)(Settings &settings);
};

const KeyInfo kKeys[] = {
    {Section::Device, "device", "SessionKeyConstant",
     [](Settings &s, const std::string &v) -> std::string {
         const auto constant = parseSessionKeyConstant(v);
         if (!constant)
             return "expected 16 hexadecimal digits";
         s.sessionKeyConstant = *constant;
         return {};
     },
     [](Settings &s) { s.sessionKeyConstant = Settings{}.sessionKeyConstant; }},
    {Section::Device, "device", "DefaultDevicePassword",
     [](Settings &s, const std::string &v) -> std::string {
         s.defaultDevicePassword = v;
         return {};
     },
     [](Settings &s) { s.defaultDevicePassword = Settings{}.defaultDevicePassword; }},
    {Section::Network, "network", "BroadcastAddress",
     [](Settings &s, const std::string &v) -> std::string {
         const auto octets = parseIpv4Strict(v);
         if (!octets)
             return "expected an IPv4 address such as 255.255.255.255";
         s.broadcastAddress = formatIpv4(*octets);
         return {};
     },
     [](Settings &s) { s.broadcastAddress = Settings{}.broadcastAddress; }},
    {Section::Network, "network", "BindAddress",
     [](Settings &s, const std::string &v) -> std::string {
         const auto octets = parseIpv4Strict(v);
         if (!octets)
             return "expected an IPv4 address such as 0.0.0.0";
         s.bindAddress = formatIpv4(*octets);
         return {};
     },
     [](Settings &s) { s.bindAddress = Settings{}.bindAddress; }},
    {Section::Network, "network", "Interfaces",
     [](Settings &s, const std::string &v) -> std::string {
         auto names = parseInterfaceList(v);
         if (!names)
             return "expected all or interface names separated by commas, such as eth0,wlan0";
         s.interfaces = std::move(*names);
         return {};
     },
     [](Settings &s) { s.interfaces = Settings{}.interfaces; }},
    {Section::Links, "links", "SupportAddress",
     [](Settings &s, const std::string &v) -> std::string {
         if (v.empty())
             return "expected a web address, not an empty value";
         s.supportAddress = v;
         return {};
     },
     [](Settings &s) { s.supportAddress = Settings{}.supportAddress; }},
};

std::optional<Section> sectionNamed(std::string_view name)
{
    if (equalsIgnoreCase(name, "device"))
        return Section::Device;
    if (equalsIgnoreCase(name, "network"))
        return Section::Network;
    if (equalsIgnoreCase(name, "links"))
        return Section::Links;
    return std::nullopt;
}

std::string lineRef(std::string_view source, std::size_t lineNumber)
{
    return std::string(source) + ":" + std::to_string(lineNumber) + ": ";
}

} // namespace

bool isInterfaceName(std::string_view name)
{
    // The kernel keeps 15 characters of a name and refuses blanks, "/" and ":" in it (a
    // name with a colon is an address label, not an interface); a comma would not survive
    // the list.
    if (name.empty() || name.size() > 15)
        return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '/' || c == ':' || c == ',')
            return false;
    }
    return true;
}

std::optional<std::vector<std::string>> parseInterfaceList(std::string_view text)
{
    text = trim(text);
    if (equalsIgnoreCase(text, "all"))
        return std::vector<std::string>{};
    std::vector<std::string> names;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view name = trim(text.substr(0, comma));
        if (!isInterfaceName(name) || equalsIgnoreCase(name, "all"))
            return std::nullopt;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
        if (comma == std::string_view::npos)
            return names;
        text.remove_prefix(comma + 1);
    }
}

SettingsLoad parseSettings(std::string_view iniText)
{
    return parseSettings(iniText, "ktr90.ini");
}

SettingsLoad parseSettings(std::string_view iniText, std::string_view sourceName)
{
    SettingsLoad load;
    if (iniText.starts_with("\xEF\xBB\xBF"))
        iniText.remove_prefix(3);

    Section section = Section::None;
    std::size_t lineNumber = 0;
    while (!iniText.empty()) {
        ++lineNumber;
        const std::size_t end = iniText.find('\n');
        std::string_view line = iniText.substr(0, end);
        iniText.remove_prefix(end == std::string_view::npos ? iniText.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        line = trim(line);
        if (line.empty() || isCommentStart(line.front()))
            continue;

        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos || !onlyCommentLeft(line.substr(close + 1))) {
                load.problems.push_back(lineRef(sourceName, lineNumber) +
                                        "expected a section header such as [device]; line ignored");
                section = Section::None;
                continue;
            }
            // An unknown section is skipped as a whole: its keys belong to someone else.
            section = sectionNamed(trim(line.substr(1, close - 1))).value_or(Section::None);
            continue;
        }

        const std::size_t equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view{} : trim(line.substr(0, equals));
        if (key.empty()) {
            load.problems.push_back(lineRef(sourceName, lineNumber) + "expected key = value; line ignored");
            continue;
        }
        if (section == Section::None)
            continue;

        for (const KeyInfo &info : kKeys) {
            if (info.section != section || !equalsIgnoreCase(key, info.name))
                continue;
            std::string complaint;
            const auto value = readValue(line.substr(equals + 1), complaint);
            if (value)
                complaint = info.apply(load.settings, *value);
            if (!complaint.empty()) {
                info.reset(load.settings);
                load.problems.push_back(lineRef(sourceName, lineNumber) + "[" + std::string(info.sectionName) + "] " +
                                        std::string(info.name) + ": " + complaint + "; using the default");
            }
            break;
        }
    }
    return load;
}

std::string defaultSettingsPath()
{
    // Relative XDG_CONFIG_HOME values are to be ignored, as the base directory rules say.
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/ktr90/ktr90.ini";

    std::string home;
    if (const char *env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd *pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    if (home.empty())
        return {};
    return home + "/.config/ktr90/ktr90.ini";
}

SettingsLoad loadSettings(const std::string &path)
{
    const bool named = !path.empty();
    const std::string file = named ? path : defaultSettingsPath();
    if (file.empty())
        return {};

    std::FILE *stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) {
        const int error = errno;
        SettingsLoad load;
        // Most users never write a settings file, so its absence at the usual place is normal.
        if (named || (error != ENOENT && error != ENOTDIR))
            load.problems.push_back("cannot read " + file + ": " + std::strerror(error));
        return load;
    }

    std::string text;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        text.append(chunk, got);
    const bool failed = std::ferror(stream) != 0;
    const int error = errno;
    std::fclose(stream);
    if (failed) {
        SettingsLoad load;
        load.problems.push_back("cannot read " + file + ": " + std::strerror(error));
        return load;
    }

    SettingsLoad load = parseSettings(text, file);
    load.fileFound = true;
    return load;
}

} // namespace ktr90
