#pragma once

#include <optional>
#include <string>

namespace ktr90::ctl {

// Shows `prompt` on the controlling terminal and reads one line from it without echo.
// nullopt when there is no terminal. Should a signal (Ctrl-C, a hang-up, a kill) end the
// program while it waits, the terminal gets its echo back first and the program exits
// with 128 + the signal's number (130 for Ctrl-C).
std::optional<std::string> askWithoutEcho(const std::string &prompt);

// While one lives, Ctrl-C (SIGINT) does not end the program: it is noted, and a wait for
// the devices that watches interruptSignalled() ends (so the devices in flight can be
// reported). Catchers nest; the handling the program had comes back with the last one. A
// prompt without echo still ends the program on Ctrl-C, its echo given back first.
class InterruptCatcher
{
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher &) = delete;
    InterruptCatcher &operator=(const InterruptCatcher &) = delete;
};

// Ctrl-C came while a catcher lived (since the outermost one was made).
bool interruptCaught();

// A descriptor that turns readable when Ctrl-C comes while a catcher lives (for a
// QSocketNotifier); -1 when no catcher lives.
int interruptSignalled();

} // namespace ktr90::ctl
