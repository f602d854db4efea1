/*
 * Reads an INI text into Settings and words each fault as a line that says where it is and how to
 * mend it. Parsing goes on past a fault: a line is stored through the key table, adds a problem or
 * is skipped, and the next one follows. The same table drives the advice about misplaced and
 * misspelt keys, so parsing and advice agree on which keys exist. Loading from disk checks who
 * owns the file and who may write it before a line is parsed; when a check fails, the caller gets
 * the defaults and one problem.
 */
#include "config.h"

#include "ipv4text.h"
#include "record.h"
#include "smallfile.h"
#include "textescape.h"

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

// Only spaces and tabs are dropped, and a text of nothing else gives an empty view. The result
// points into the caller's text and lives no longer than that.
std::string_view trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Folds A to Z only, so the result does not change with the locale; other bytes must be equal as
// they stand.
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
    // No blank is needed before the sign here, unlike after a bare value: "a"#note is accepted,
    // "a"b is not.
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
        // The search starts at 1 to pass over the opening quote. In "a;b" the closing quote is
        // found at 4, and the 3 characters from 1 on are the value.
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
    // The blank before the sign went with the trimming, so the loop below, which looks at the
    // character before, could not see this case. A line "key = # note" gives an empty value.
    if (!raw.empty() && isCommentStart(raw.front()))
        return std::string();
    // In a#b ;c the "#" at 1 follows a letter and stays, while the ";" at 4 follows a blank and
    // ends the value, which is a#b.
    for (std::size_t i = 1; i < raw.size(); ++i) {
        if (isCommentStart(raw[i]) && (raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
            raw = trim(raw.substr(0, i));
            break;
        }
    }
    return std::string(raw);
}

enum class Section { None, Device, Network, Links };

// One row of the key table. The functions are plain pointers, so the lambdas in the rows can
// capture nothing and work on the Settings they are handed. sectionName must be spelt as in
// kSections, since problem lines take the name from either place.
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

// A key added here is at once parsed, offered as a spelling and listed in the advice. Names must
// differ across sections too, because keyNamed returns the first match wherever it stands.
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
         // Takes whatever text it is given, the empty one included, so this row has no complaint
         // to return.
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

struct SectionInfo
{
    Section section;
    std::string_view name;
};

// Messages list the sections in this order. None has no row, so it cannot be reached by a header
// and sectionName gives an empty text for it.
constexpr SectionInfo kSections[] = {
    {Section::Device, "device"}, {Section::Network, "network"}, {Section::Links, "links"}};

std::optional<Section> sectionNamed(std::string_view name)
{
    for (const SectionInfo &info : kSections) {
        if (equalsIgnoreCase(name, info.name))
            return info.section;
    }
    return std::nullopt;
}

std::string_view sectionName(Section section)
{
    for (const SectionInfo &info : kSections) {
        if (info.section == section)
            return info.name;
    }
    return {};
}

char lowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// How many letters must be inserted, removed, replaced or swapped with a neighbour to
// turn one name into the other, letter case aside: a misspelling is one or two of these.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    // Three rows of the distance table are enough: `previous` and `before` are the rows for one
    // and two letters of `a` fewer, and only a swap looks back two rows.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    // With no letter of `a` used yet, reaching the first j letters of `b` takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = lowerCase(a[i - 1]) == lowerCase(b[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            // Two neighbours in the wrong order cost one step instead of two replacements, so
            // Intrefaces is at distance 1 from Interfaces.
            if (i > 1 && j > 1 && lowerCase(a[i - 1]) == lowerCase(b[j - 2]) &&
                lowerCase(a[i - 2]) == lowerCase(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        // `before` takes the row just used, `previous` the new one, and `current` gets the oldest,
        // which the next turn overwrites in full. After the last turn the finished row is
        // therefore in `previous`, not in `current`.
        before.swap(previous);
        previous.swap(current);
    }
    return previous[b.size()];
}

// The known name closest to `typed`, when it is close enough to be what was meant: at
// most a third of its letters (and at least one) differ.
std::optional<std::string_view> nearestName(std::string_view typed, const std::vector<std::string_view> &known)
{
    std::optional<std::string_view> best;
    std::size_t bestDistance = 0;
    for (const std::string_view name : known) {
        const std::size_t distance = editDistance(typed, name);
        // On a tie the name that comes first in `known` stays.
        if (!best || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // The length of the known name counts, not that of the typed one: BindAddress has 11 letters
    // and allows 3 steps, links has 5 and allows 1.
    if (!best || bestDistance > std::max<std::size_t>(1, best->size() / 3))
        return std::nullopt;
    return best;
}

// "a, b and c"
std::string listed(const std::vector<std::string> &names)
{
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

std::string sectionsListed()
{
    std::vector<std::string> names;
    for (const SectionInfo &info : kSections)
        names.push_back("[" + std::string(info.name) + "]");
    return listed(names);
}

// Looks through all sections, unlike the search in parseSettings, which wants the section to match
// too. The pointer goes into the static table, so it stays valid.
const KeyInfo *keyNamed(std::string_view name)
{
    for (const KeyInfo &info : kKeys) {
        if (equalsIgnoreCase(name, info.name))
            return &info;
    }
    return nullptr;
}

// What a line naming an unknown key in `section` should say instead.
std::string unknownKey(std::string_view key, Section section)
{
    const std::string problem =
        "unknown key \"" + escapeArgument(key) + "\" in [" + std::string(sectionName(section)) + "]; ";
    // parseSettings has already found no such key in `section`, so a hit here belongs to another
    // one. This comes before the search for a near name: BindAddress under [device] is told to
    // move to [network].
    if (const KeyInfo *elsewhere = keyNamed(key))
        return problem + std::string(elsewhere->name) + " belongs under [" + std::string(elsewhere->sectionName) +
               "]: move it there";
    std::vector<std::string_view> here;
    std::vector<std::string> hereListed;
    for (const KeyInfo &info : kKeys) {
        if (info.section == section) {
            here.push_back(info.name);
            hereListed.emplace_back(info.name);
        }
    }
    // Only this section's keys were gathered, so a misspelt key of another section gets the list
    // instead: Interfces under [links] is answered with SupportAddress as the key of [links].
    if (const auto meant = nearestName(key, here))
        return problem + "did you mean " + std::string(*meant) + "?";
    return problem + "the keys of [" + std::string(sectionName(section)) + "] are " + listed(hereListed);
}

std::string unknownSection(std::string_view name)
{
    std::vector<std::string_view> known;
    for (const SectionInfo &info : kSections)
        known.push_back(info.name);
    const std::string problem = "unknown section [" + escapeArgument(name) + "]; ";
    if (const auto meant = nearestName(name, known))
        return problem + "did you mean [" + std::string(*meant) + "]?";
    return problem + "the sections are " + sectionsListed();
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
        // Where char is signed, a byte from 0x80 up would be negative without the cast, and the
        // test against 0x20 would refuse it.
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
    // Each turn takes the name up to the next comma, or the whole rest when there is none. After a
    // trailing comma the rest is empty, and an empty name is refused, so "eth0," gives nullopt, as
    // an empty text does.
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view name = trim(text.substr(0, comma));
        if (!isInterfaceName(name) || equalsIgnoreCase(name, "all"))
            return std::nullopt;
        // A repeated name is kept once, at its first place. Letter case counts here, so eth0 and
        // ETH0 are two names.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.emplace_back(name);
        if (comma == std::string_view::npos)
            return names;
        text.remove_prefix(comma + 1);
    }
}

// With 13 problems and `most` at 10 the result has 11 lines, the last one speaking of 3 more; with
// exactly 10 no line is added.
std::vector<std::string> SettingsLoad::problemsToShow(std::size_t most) const
{
    if (problems.size() <= most)
        return problems;
    std::vector<std::string> shown(problems.begin(), problems.begin() + static_cast<std::ptrdiff_t>(most));
    const std::size_t more = problems.size() - most;
    shown.push_back("... and " + std::to_string(more) + " more problem" + (more == 1 ? "" : "s") + " in the file");
    return shown;
}

SettingsLoad parseSettings(std::string_view iniText)
{
    return parseSettings(iniText, "ktr90.ini");
}

SettingsLoad parseSettings(std::string_view iniText, std::string_view sourceName)
{
    SettingsLoad load;
    // A UTF-8 byte order mark would stick to the first line, and a header there would no longer
    // begin with its bracket.
    if (iniText.starts_with("\xEF\xBB\xBF"))
        iniText.remove_prefix(3);

    Section section = Section::None;
    // Tells the two reasons for Section::None apart: keys under a header that was refused are
    // passed over in silence, while keys before any header each get a problem.
    bool unknownSectionOpen = false;
    std::size_t lineNumber = 0;
    while (!iniText.empty()) {
        ++lineNumber;
        const std::size_t end = iniText.find('\n');
        std::string_view line = iniText.substr(0, end);
        // A last line without a newline takes all that is left, which ends the loop.
        iniText.remove_prefix(end == std::string_view::npos ? iniText.size() : end + 1);
        // With CRLF line ends the CR would become part of a bare value, since trim does not count
        // it as a blank.
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        line = trim(line);
        if (line.empty() || isCommentStart(line.front()))
            continue;

        if (line.front() == '[') {
            // The first closing bracket ends the name, and only a comment may follow it: "[
            // Network ] # lan" is accepted, "[network] x" is not.
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos || !onlyCommentLeft(line.substr(close + 1))) {
                load.problems.push_back(lineRef(sourceName, lineNumber) +
                                        "expected a section header such as [network], in square brackets");
                // A broken header also closes the section before it; otherwise the keys that
                // follow would be stored under a section they were not written for.
                section = Section::None;
                unknownSectionOpen = true;
                continue;
            }
            const std::string_view name = trim(line.substr(1, close - 1));
            const auto known = sectionNamed(name);
            if (!known) {
                // Its keys are not read: the one problem at the header covers them.
                load.problems.push_back(lineRef(sourceName, lineNumber) + unknownSection(name));
                section = Section::None;
                unknownSectionOpen = true;
                continue;
            }
            section = *known;
            unknownSectionOpen = false;
            continue;
        }

        // Only the first "=" separates key and value, so a web address with "=" in its query stays
        // whole.
        const std::size_t equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view{} : trim(line.substr(0, equals));
        // Covers a line without "=" and one with nothing before it. The test stands ahead of the
        // one for a refused header, so such a line is reported even there.
        if (key.empty()) {
            load.problems.push_back(lineRef(sourceName, lineNumber) +
                                    "expected key = value or a [section] header; a comment starts with # or ;");
            continue;
        }
        if (unknownSectionOpen)
            continue;
        if (section == Section::None) {
            const KeyInfo *known = keyNamed(key);
            load.problems.push_back(lineRef(sourceName, lineNumber) + "\"" + escapeArgument(key) +
                                    "\" stands before any section header; " +
                                    (known ? "put it under [" + std::string(known->sectionName) + "]"
                                           : "put one of " + sectionsListed() + " above it"));
            continue;
        }

        const KeyInfo *found = nullptr;
        for (const KeyInfo &info : kKeys) {
            if (info.section == section && equalsIgnoreCase(key, info.name))
                found = &info;
        }
        if (!found) {
            load.problems.push_back(lineRef(sourceName, lineNumber) + unknownKey(key, section));
            continue;
        }
        std::string complaint;
        const auto value = readValue(line.substr(equals + 1), complaint);
        // `complaint` has one source or the other: readValue fills it when the quoting is wrong,
        // and otherwise the row's function returns it, empty on success.
        if (value)
            complaint = found->apply(load.settings, *value);
        if (!complaint.empty()) {
            // When a key is given twice the later good value wins, but a later bad one brings back
            // the default, not the earlier value.
            found->reset(load.settings);
            load.problems.push_back(lineRef(sourceName, lineNumber) + "[" + std::string(found->sectionName) + "] " +
                                    std::string(found->name) + ": " + complaint);
        } else if (found->section == Section::Device && found->name == "DefaultDevicePassword") {
            // `value` is set here, because readValue gives a complaint whenever it gives no value.
            load.holdsPassword = !value->empty();
        }
    }
    return load;
}

std::string defaultSettingsPath()
{
    // Relative XDG_CONFIG_HOME values are to be ignored, as the base directory rules say.
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    // An empty value fails this test as well, its first character being the terminator, and the
    // home directory is tried next.
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/ktr90/ktr90.ini";

    std::string home;
    // The account database is asked only when HOME is unset or empty.
    if (const char *env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd *pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    // With no home directory known the path is empty, and loadSettings then returns the defaults
    // without a problem.
    if (home.empty())
        return {};
    return home + "/.config/ktr90/ktr90.ini";
}

SettingsLoad loadSettings(const std::string &path)
{
    // Kept because `file` no longer tells whether the user chose the path, and that decides
    // whether an absent file is a fault.
    const bool named = !path.empty();
    const std::string file = named ? path : defaultSettingsPath();
    if (file.empty())
        return {};
    // The escaped form is for messages and for the commands they suggest; the file itself is
    // opened by `file`.
    const std::string shown = escapeArgument(file);

    SmallFile read = readSmallFile(file, kSettingsFileLimit);
    SettingsLoad load;
    if (!read.ok()) {
        // Most users never write a settings file, so its absence at the usual place is normal.
        if (!named && (read.systemError == ENOENT || read.systemError == ENOTDIR))
            return load;
        load.problems.push_back(shown + ": cannot be read: " + read.problem +
                                (read.systemError == ENOENT
                                     ? "; name a settings file that exists, or leave --config out"
                                 : read.systemError == 0 ? "; is it the right file? a settings file is a few lines"
                                                         : ""));
        return load;
    }

    // Whoever may change the file decides where the datagrams go and which session key
    // constant they are enciphered with, so it must be the user's own, as ssh asks of its
    // configuration.
    if (read.owner != static_cast<unsigned>(::geteuid()) && read.owner != 0) {
        load.problems.push_back(shown + ": belongs to another user, who could change where the utility sends; use a "
                                        "settings file of your own");
        return load;
    }
    if (othersMayWrite(read.mode)) {
        load.problems.push_back(shown + ": others may change it (mode " + modeText(read.mode) +
                                "), and so where the utility sends; run chmod go-w " + shown);
        return load;
    }

    // This replaces the whole of `load`, so fileFound and the warning about the file's mode must
    // be set after it. Passing `shown` as the source makes a fault on the third line begin with
    // the path and ":3: ".
    load = parseSettings(read.text, shown);
    load.fileFound = true;
    if (load.holdsPassword && othersMayRead(read.mode))
        load.warnings.push_back(shown + ": others may read it (mode " + modeText(read.mode) +
                                ") and it holds DefaultDevicePassword; run chmod 600 " + shown);
    return load;
}

} // namespace ktr90
