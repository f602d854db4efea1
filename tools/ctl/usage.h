#pragma once

#include <optional>
#include <string>

namespace ktr90::ctl {

// What --help prints: every command, the common options and the exit statuses.
std::string programUsage();

// What "COMMAND --help" and "help COMMAND" print: that command's synopsis and description,
// then the common options and the exit statuses; nullopt for a command ktr90ctl lacks.
std::optional<std::string> commandUsage(const std::string &command);

} // namespace ktr90::ctl
