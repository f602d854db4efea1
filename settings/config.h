#pragma once

#include "protocol/session.h"

#include <string>
#include <vector>

namespace ktr90 {

// The settings every program reads from one INI file:
//   [device]  SessionKeyConstant = 16 hex digits, DefaultDevicePassword = text
//   [network] BroadcastAddress = dotted quad, BindAddress = dotted quad
//   [links]   SupportAddress = http(s) address
struct Settings
{
    SessionKeyConstant sessionKeyConstant = kDefaultSessionKeyConstant;
    std::string defaultDevicePassword = "vortu";
    std::string broadcastAddress = "255.255.255.255";
    std::string bindAddress = "0.0.0.0";
    std::string supportAddress = "https://support.ktr90.example/";
};

struct SettingsLoad
{
    Settings settings;
    // One line per bad value or unreadable file, naming the key; the default stands for it.
    std::vector<std::string> problems;
    bool fileFound = false;
};

// Parses INI text. Unknown sections and keys are ignored; "#" and ";" start comments.
SettingsLoad parseSettings(std::string_view iniText);

// The standard per-user location: $XDG_CONFIG_HOME/ktr90/ktr90.ini, else
// $HOME/.config/ktr90/ktr90.ini.
std::string defaultSettingsPath();

// Reads `path` (or the default location when empty). A missing file gives the defaults
// without a problem when `path` was empty, and a problem when it was named explicitly.
SettingsLoad loadSettings(const std::string &path);

} // namespace ktr90
