#pragma once

#include "messages.h"
#include "session.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ktr90 {

// How many devices one search lists at most. Far above any real LAN, and above a flood
// of 50,000 fakes, so a real device is still listed among them; each entry costs a
// reply body (374 octets) and an index slot, so a full list stays under 40 MB.
inline constexpr std::size_t kMaxListedDevices = 65536;

// The settings every program reads from one INI file:
//   [device]  SessionKeyConstant = 16 hex digits, DefaultDevicePassword = text
//   [network] BroadcastAddress = dotted decimal, BindAddress = dotted decimal,
//             Interfaces = all | comma-separated interface names
//   [links]   SupportAddress = http(s) address
struct Settings
{
    SessionKeyConstant sessionKeyConstant = kDefaultSessionKeyConstant;
    std::string defaultDevicePassword = "vortu";
    std::string broadcastAddress = "255.255.255.255";
    std::string bindAddress = "0.0.0.0";
    // The network interfaces a search to 255.255.255.255 goes out of, by name; empty means
    // every interface that can broadcast ("all").
    std::vector<std::string> interfaces;
    std::string supportAddress = "https://support.ktr90.example/";
    // Not read from the file: the programs keep the default; tests lower it to fill the
    // list with a handful of devices.
    std::size_t maxListedDevices = kMaxListedDevices;
    // Not read from the file either: the UDP port the devices listen and answer on. Only a
    // program started with --port (a private port for trying things on this machine) uses
    // another.
    std::uint16_t devicePort = kDevicePort;
};

// How large a settings file may be: it is a few lines, so anything near this is not one.
inline constexpr std::size_t kSettingsFileLimit = 64 * 1024;

struct SettingsLoad
{
    Settings settings;
    // One line per fault, "SOURCE:LINE: what is wrong; how to mend it" (or "FILE: ..." for
    // the file as a whole). Any fault makes the whole file unusable: a mistyped file must
    // not decide where anything is sent, so the programs refuse to go on.
    std::vector<std::string> problems;
    // What the programs say and go on: the file holds a password others may read.
    std::vector<std::string> warnings;
    bool fileFound = false; // a file was read whole and parsed
    // The file gives DefaultDevicePassword a value that is not empty.
    bool holdsPassword = false;
    bool usable() const { return problems.empty(); }
    // The problems a person is shown: the first `most`, then one line that says how many
    // more there are. A file of thousands of bad lines would otherwise fill a terminal or
    // a box taller than the screen; the first few are where mending starts.
    std::vector<std::string> problemsToShow(std::size_t most = kProblemsShown) const;
    static constexpr std::size_t kProblemsShown = 10;
};

// Parses INI text. "#" and ";" start comments.
//
// Section and key names are matched regardless of letter case; blanks around names and
// values are dropped. A comment fills a whole line, or follows a value after a blank (a
// "#" or ";" right after other characters belongs to the value, so web addresses keep
// their fragments). A value in double quotes is taken verbatim, blanks and comment signs
// included; there are no escapes. An empty DefaultDevicePassword is valid and means the
// password field starts empty. SupportAddress only has to be non-empty here; whoever opens
// it decides which schemes it will open. A value that begins with "#" or ";" must be quoted,
// or it reads as a comment. Addresses are plain dotted decimal, as the command lines take
// them (parseIpv4Strict): "10.1.0.1", never "010.0x1.0.1". Each fault adds one problem
// line "SOURCE:LINE: ..." that says how to mend it: a bad value, a line that is neither a
// section header nor key = value, an unknown section (its keys are not read) or key (with
// the nearest known name, "did you mean BroadcastAddress?", or the section it belongs
// in), a key before any section. `fileFound` stays false: no file was involved.
SettingsLoad parseSettings(std::string_view iniText, std::string_view sourceName);

// An interface list as the setting Interfaces and the programs' options take it: "all"
// (any letter case) gives an empty list; otherwise names separated by commas, blanks
// around each dropped, each 1 to 15 characters with no blank, control character, "/", ":"
// or ",". nullopt for anything else, "all" among names included.
std::optional<std::vector<std::string>> parseInterfaceList(std::string_view text);
// Whether `name` can be the name of a network interface, as the list above checks it.
bool isInterfaceName(std::string_view name);
// As above, naming the source "ktr90.ini" in problem lines.
SettingsLoad parseSettings(std::string_view iniText);

// The standard per-user location: $XDG_CONFIG_HOME/ktr90/ktr90.ini, else
// $HOME/.config/ktr90/ktr90.ini.
std::string defaultSettingsPath();

// Reads `path` (or the default location when empty). A missing file gives the defaults
// without a problem when `path` was empty, and a problem when it was named explicitly.
// A file that exists but cannot be read whole is a problem either way: not a regular file,
// over kSettingsFileLimit, owned by another user (root aside) or writable by others (its
// group or everyone), since whoever may change it decides where the utility sends. A file
// others may read that holds DefaultDevicePassword gets a warning. Problem lines name the
// file by the path used to open it, escaped as an argument is (escapeArgument).
SettingsLoad loadSettings(const std::string &path);

} // namespace ktr90
