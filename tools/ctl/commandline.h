#pragma once

#include "programoptions.h"

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// Exit codes of ktr90ctl. A code keeps its meaning once given; a new outcome gets a new code.
enum Exit : int {
    ExitDone = 0,
    ExitNoAck = 1, // also: verification failed, the port could not be opened, nothing applied
    ExitUsage = 2,
    ExitNotFound = 3,
    ExitWrongPassword = 4,
    // The device took the settings (a later search shows them) but its acknowledgement was lost.
    ExitAckLost = 5,
    // plan: at least one device would change.
    ExitChangesPending = 6,
    // plan, apply, backup: at least one device of the site failed (not found, refused, not
    // acknowledged); the per-device report says which and why.
    ExitSomeDevicesFailed = 7,
    // Interrupted (Ctrl-C) in the middle of an exchange: the device in flight is reported.
    ExitInterrupted = 130,
};

struct CommandLine
{
    std::string command;                       // "discover", "set", "wepkeys"; empty with --help/--version alone
    std::map<std::string, std::string> values; // "--essid" -> "lab" (UTF-8); flags map to ""
    // Options that may be given more than once (--interface): every value, in order; the
    // last one is in `values` too.
    std::map<std::string, std::vector<std::string>> lists;
    std::vector<std::string> positional;

    bool has(const std::string &option) const { return values.count(option) != 0; }
    std::string value(const std::string &option) const;
    std::vector<std::string> all(const std::string &option) const;
};

// Splits the arguments (without the program name, UTF-8 as the locale decoded them). The
// common options (--broadcast, --bind, --port, --config, --interface, --help, --version) may stand
// before or after the command; a command's own options after it. Options take
// "--name value" or "--name=value"; "--" ends the options. nullopt and a one-line reason
// naming the option for anything unknown, repeated (but --interface) or missing its value.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string> &args, std::string &error);

// The options ktr90ctl shares with the wizard and the simulator, in the order its usage
// lists them; with --help and --version they are its common options.
inline constexpr std::initializer_list<SharedOption> kSharedOptions = {
    SharedOption::Broadcast, SharedOption::Bind, SharedOption::Port, SharedOption::Interface, SharedOption::Config};

// The shared options' values as the line gives them, for checkSharedOptions.
SharedOptionTexts sharedOptionTexts(const CommandLine &line);

} // namespace ktr90::ctl
