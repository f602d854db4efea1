#include "terminal.h"

#include <cerrno>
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

// The self-pipe of the living catchers: the handler writes a byte, a wait reads the other end.
int g_pipe[2] = {-1, -1};
int g_catchers = 0;
volatile std::sig_atomic_t g_interrupted = 0;
struct sigaction g_previousInterrupt = {};

extern "C" void noteInterrupt(int)
{
    // Only async-signal-safe calls here; a full pipe already says enough.
    const int saved = errno;
    g_interrupted = 1;
    (void)!::write(g_pipe[1], "i", 1);
    errno = saved;
}

} // namespace

InterruptCatcher::InterruptCatcher()
{
    if (g_catchers++ > 0)
        return;
    g_interrupted = 0;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe a wait cannot be woken; Ctrl-C keeps ending the program.
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction handler = {};
    handler.sa_handler = noteInterrupt;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &handler, &g_previousInterrupt);
}

InterruptCatcher::~InterruptCatcher()
{
    if (--g_catchers > 0 || g_pipe[0] < 0)
        return;
    ::sigaction(SIGINT, &g_previousInterrupt, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool interruptCaught()
{
    return g_interrupted != 0;
}

int interruptSignalled()
{
    return g_catchers > 0 ? g_pipe[0] : -1;
}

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
