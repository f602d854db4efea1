#pragma once

#include "config.h"

#include <QString>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace ktr90 {

// Reads the settings for a command-line program: the file named by --config when given,
// else the per-user file. Every problem (bad value, unreadable named file) is written to
// `err` once, as "<program>: settings: <problem>", and the default stands for the value.
Settings loadToolSettings(const std::string &configPath, const char *program, std::FILE *err);

// An IPv4 address given on the command line or in the settings, strictly dotted decimal
// ("127.255.255.255"): four numbers 0..255, no blanks, no leading "+", no hex.
std::optional<std::string> parseIpv4Text(std::string_view text);

// Where the program talks: the settings' addresses, overridden by --broadcast/--bind.
struct Endpoint
{
    std::string broadcast;
    std::string bind;
};

// Picks the addresses from the options (empty = not given) and the settings; nullopt
// and a one-line message naming the option (or the setting) when one is not an address.
std::optional<Endpoint> chooseEndpoint(const Settings &settings, const std::string &broadcastOption,
                                       const std::string &bindOption, std::string &error);

} // namespace ktr90
