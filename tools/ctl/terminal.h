#pragma once

#include <optional>
#include <string>

namespace ktr90::ctl {

// Shows `prompt` on the controlling terminal and reads one line from it without echo.
// nullopt when there is no terminal. Should a signal (Ctrl-C, a hang-up, a kill) end the
// program while it waits, the terminal gets its echo back first and the program exits
// with 128 + the signal's number (130 for Ctrl-C).
std::optional<std::string> askWithoutEcho(const std::string &prompt);

} // namespace ktr90::ctl
