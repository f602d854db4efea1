// The settings file reader on any text. Checked against the text itself: problems are
// tied to lines, at most one to a line and never to a blank or comment line (the lines
// are split here independently of the reader); a valid line added at the end sets its
// key and changes nothing else; and what the reader kept, written out as a file again,
// reads back the same without a problem. The whole input is the file.

#include "config.h"
#include "fuzz_check.h"
#include "ipv4text.h"
#include "record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace ktr90;

namespace {

bool plainDottedDecimal(const std::string &text)
{
    const auto octets = parseIpv4Strict(text);
    return octets && formatIpv4(*octets) == text;
}

bool sameSettings(const Settings &a, const Settings &b)
{
    return a.sessionKeyConstant == b.sessionKeyConstant && a.defaultDevicePassword == b.defaultDevicePassword &&
           a.broadcastAddress == b.broadcastAddress && a.bindAddress == b.bindAddress &&
           a.supportAddress == b.supportAddress;
}

// The file's lines as a person reads them: split at line feeds, a carriage return before
// the feed dropped, blanks and tabs around trimmed; a leading UTF-8 byte order mark is
// not part of the first line.
std::vector<std::string_view> trimmedLines(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text = feed == std::string_view::npos ? std::string_view{} : text.substr(feed + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// "ktr90.ini:N: ..." gives N; 0 when the problem names no line.
std::size_t problemLine(const std::string &problem)
{
    constexpr std::string_view prefix = "ktr90.ini:";
    if (!problem.starts_with(prefix))
        return 0;
    std::size_t n = 0;
    std::size_t i = prefix.size();
    for (; i < problem.size() && problem[i] >= '0' && problem[i] <= '9' && n < 1000000000; ++i)
        n = n * 10 + static_cast<std::size_t>(problem[i] - '0');
    return i < problem.size() && problem[i] == ':' ? n : 0;
}

void checkProblemsNameTheirLines(std::string_view text, const SettingsLoad &load)
{
    const std::vector<std::string_view> lines = trimmedLines(text);
    std::size_t previous = 0;
    for (const std::string &problem : load.problems) {
        const std::size_t n = problemLine(problem);
        FUZZ_CHECK(n >= 1 && n <= lines.size());
        FUZZ_CHECK(n > previous); // one problem per line at most, in the file's order
        previous = n;
        const std::string_view line = lines[n - 1];
        FUZZ_CHECK(!line.empty() && line.front() != '#' && line.front() != ';');
    }
}

struct Override
{
    std::string_view lines; // appended after the input
    void (*set)(Settings &);
};

const Override kOverrides[] = {
    {"[device]\nSessionKeyConstant = 0123456789abcdef\n",
     [](Settings &s) { s.sessionKeyConstant = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}; }},
    {"[DEVICE]\ndefaultdevicepassword = fuzz pw ; a comment\n",
     [](Settings &s) { s.defaultDevicePassword = "fuzz pw"; }},
    {"[network]\nBroadcastAddress =  10.20.30.40 ; a comment\n",
     [](Settings &s) { s.broadcastAddress = "10.20.30.40"; }},
    {"[network]\r\nBindAddress=\t10.9.8.7\r\n", [](Settings &s) { s.bindAddress = "10.9.8.7"; }},
    {"[links]\nSupportAddress = \"https://example.org/a b#c\"\n",
     [](Settings &s) { s.supportAddress = "https://example.org/a b#c"; }},
};

// A valid line at the end wins for its key, and every other setting and problem stays.
void checkLastLineWins(std::string_view text, const SettingsLoad &load)
{
    for (const Override &entry : kOverrides) {
        std::string longer(text);
        longer += '\n';
        longer += entry.lines;
        const SettingsLoad after = parseSettings(longer);
        Settings expected = load.settings;
        entry.set(expected);
        FUZZ_CHECK(sameSettings(after.settings, expected));
        FUZZ_CHECK(after.problems == load.problems);
    }
}

// What was kept, written as a file of its own, reads back the same and cleanly. A text
// holding a double quote cannot be written quoted; those are left out.
void checkWrittenBack(const Settings &kept)
{
    if (kept.defaultDevicePassword.find('"') != std::string::npos || kept.supportAddress.find('"') != std::string::npos)
        return;
    const std::string file = "[device]\nSessionKeyConstant = " + formatSessionKeyConstant(kept.sessionKeyConstant) +
                             "\nDefaultDevicePassword = \"" + kept.defaultDevicePassword +
                             "\"\n[network]\nBroadcastAddress = " + kept.broadcastAddress +
                             "\nBindAddress = " + kept.bindAddress + "\n[links]\nSupportAddress = \"" +
                             kept.supportAddress + "\"\n";
    const SettingsLoad back = parseSettings(file);
    FUZZ_CHECK(back.problems.empty());
    FUZZ_CHECK(sameSettings(back.settings, kept));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const SettingsLoad load = parseSettings(text);

    checkProblemsNameTheirLines(text, load);

    const Settings &s = load.settings;
    FUZZ_CHECK(plainDottedDecimal(s.broadcastAddress));
    FUZZ_CHECK(plainDottedDecimal(s.bindAddress));
    FUZZ_CHECK(!s.supportAddress.empty());

    checkLastLineWins(text, load);
    checkWrittenBack(s);
    return 0;
}
