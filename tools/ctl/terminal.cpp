#include "terminal.h"

#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace ktr90::ctl {

namespace {

// What the signal handler needs to put the terminal back; set only while asking.
int g_terminal = -1;
termios g_saved{};
volatile std::sig_atomic_t g_echoOff = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreAndExit(int signal)
{
    // Only async-signal-safe calls here.
    if (g_echoOff) {
        ::tcsetattr(g_terminal, TCSANOW, &g_saved);
        (void)!::write(g_terminal, "\n", 1);
    }
    ::_exit(128 + signal);
}

} // namespace

std::optional<std::string> askWithoutEcho(const std::string &prompt)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    g_terminal = fd;
    const bool isTerminal = ::tcgetattr(fd, &g_saved) == 0;

    struct sigaction handler = {};
    handler.sa_handler = restoreAndExit;
    sigemptyset(&handler.sa_mask);
    struct sigaction previous[std::size(kEndingSignals)] = {};
    if (isTerminal) {
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &handler, &previous[i]);
        termios quiet = g_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        g_echoOff = 1;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    if (isTerminal) {
        ::tcsetattr(fd, TCSAFLUSH, &g_saved);
        g_echoOff = 0;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &previous[i], nullptr);
    }
    (void)!::write(fd, "\n", 1);
    ::close(fd);
    g_terminal = -1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace ktr90::ctl
