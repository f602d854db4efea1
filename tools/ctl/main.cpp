// ktr90ctl: find KTR90 access points and change their settings from the command line.
#include "ctllogic.h"
#include "messages.h"
#include "toolsettings.h"
#include "tyox_udpsocket.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace ktr90;
using namespace ktr90::ctl;

namespace {

constexpr const char *kProgram = "ktr90ctl";
constexpr int kAckWaitMs = 3000;

constexpr const char *kUsage = R"(Usage: ktr90ctl [COMMON OPTIONS] COMMAND [OPTIONS]

Finds KTR90 access points by UDP broadcast on port 27155 and changes their settings.

Commands:
  discover [--timeout S] [--json] [--show-secrets]
      Broadcast one discovery request, collect replies for S seconds (default 3) and
      list every device that answered, as a table or as JSON.
  set --mac MAC [--essid S] [--channel N] [--host-name S]
      [--dhcp | --ip A --mask M --gateway G] [--wep off|64|128|256]
      [--passphrase P | --key HEX] [--password-stdin] [--verify] [--timeout S]
      Change one device. Fields not named keep their values. The device's password is
      asked for on the terminal (or read as one line from standard input with
      --password-stdin). --ip, --mask and --gateway set static addressing. With
      --passphrase the four WEP keys are made from it; with --key, key 1 is HEX and
      keys 2 to 4 are zero keys. --verify asks the device again afterwards.
  wepkeys --bits 64|128|256 PASSPHRASE
      Print the four WEP keys made from PASSPHRASE, one a line.

Common options:
  --broadcast ADDR   where requests go (default from the settings, 255.255.255.255)
  --bind ADDR        local address to listen on (default from the settings, 0.0.0.0)
  --port PORT        UDP port (default 27155)
  --config FILE      settings file instead of the per-user one
  --help, --version

Exit status: 0 done, 1 no acknowledgement or verification failed, 2 bad usage or value,
3 device not found, 4 wrong password.
)";

[[noreturn]] void fail(int code, const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    if (code == ExitUsage)
        std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
    std::exit(code);
}

int timeoutMs(const CommandLine &line)
{
    if (!line.has("--timeout"))
        return 3000;
    const std::string text = line.value("--timeout");
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 3600)
        fail(ExitUsage, "--timeout: not a number of seconds from 0 to 3600: \"" + text + "\"");
    return static_cast<int>(std::lround(seconds * 1000));
}

ByteSpan octets(const QByteArray &datagram)
{
    return {reinterpret_cast<const std::uint8_t *>(datagram.constData()), static_cast<std::size_t>(datagram.size())};
}

// Broadcasts one discovery request and collects replies for `waitMs`, or until the
// device `stopAtMac` has answered.
DiscoveryCollector discover(UdpSocketControl &socket, const SessionKeyConstant &constant, int waitMs,
                            const std::string &stopAtMac = {})
{
    SystemRandom random;
    const SessionNonce nonce = drawNonce(random);
    DiscoveryCollector collector(nonce, constant);
    QEventLoop loop;
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    const auto connection = QObject::connect(&socket, &UdpSocketControl::OnRecv, &loop, [&](const QByteArray &d) {
        if (auto note = collector.add(octets(d)))
            std::fprintf(stderr, "%s: %s\n", kProgram, note->c_str());
        if (!stopAtMac.empty() && collector.find(stopAtMac))
            loop.quit();
    });
    if (socket.sendOctets(buildDiscoveryRequest(nonce)) < 0)
        fail(ExitNoAck, "cannot send the discovery request: " + socket.errorString().toStdString());
    loop.exec();
    QObject::disconnect(connection);
    return collector;
}

// Reads the password without echo from the terminal; nullopt when there is none.
std::optional<std::string> askOnTerminal(const std::string &prompt)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    termios saved{};
    const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    (void)!::write(fd, prompt.data(), prompt.size());
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    if (isTerminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    (void)!::write(fd, "\n", 1);
    ::close(fd);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string readPasswordLine()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

int runDiscover(const CommandLine &line, UdpSocketControl &socket, const Settings &settings)
{
    const DiscoveryCollector found = discover(socket, settings.sessionKeyConstant, timeoutMs(line));
    const bool secrets = line.has("--show-secrets");
    if (line.has("--json")) {
        std::fputs(devicesJson(found.devices(), secrets).c_str(), stdout);
    } else if (found.devices().empty()) {
        std::fprintf(stderr, "%s: no device answered\n", kProgram);
    } else {
        std::fputs(devicesTable(found.devices(), secrets).c_str(), stdout);
    }
    return ExitDone;
}

int runSet(const CommandLine &line, UdpSocketControl &socket, const Settings &settings)
{
    std::string error;
    const auto request = parseSetRequest(line, error);
    if (!request)
        fail(ExitUsage, error);
    const int waitMs = timeoutMs(line);

    const DiscoveryCollector found = discover(socket, settings.sessionKeyConstant, waitMs, request->mac);
    const SeenDevice *device = found.find(request->mac);
    if (!device)
        fail(ExitNotFound, "no device with the MAC " + request->mac + " answered");

    const auto values = buildSetValues(device->decoded, *request, error);
    if (!values)
        fail(ExitUsage, error);
    RecordBuilder builder;
    if (!builder.write(*values))
        fail(ExitUsage, "the settings cannot be put into a record");

    if (passwordNeeded(device->decoded)) {
        std::optional<std::string> typed;
        if (request->passwordStdin)
            typed = readPasswordLine();
        else
            typed = askOnTerminal("Password for " + request->mac + ": ");
        if (!typed)
            fail(ExitUsage, "the device has a password and there is no terminal to ask it on; use --password-stdin");
        if (!passwordMatches(device->decoded, *typed))
            fail(ExitWrongPassword, "wrong password");
    }

    Bytes datagram;
    if (device->enciphered) {
        SystemRandom random;
        datagram = buildEncipheredApply(builder.record(), drawNonce(random), settings.sessionKeyConstant);
    } else {
        datagram = buildPlainApply(builder.record());
    }

    bool acknowledged = false;
    {
        QEventLoop loop;
        QTimer::singleShot(kAckWaitMs, &loop, &QEventLoop::quit);
        const auto connection = QObject::connect(&socket, &UdpSocketControl::OnRecv, &loop, [&](const QByteArray &d) {
            if (isAcknowledgement(octets(d))) {
                acknowledged = true;
                loop.quit();
            }
        });
        if (socket.sendOctets(datagram) < 0)
            fail(ExitNoAck, "cannot send the settings: " + socket.errorString().toStdString());
        loop.exec();
        QObject::disconnect(connection);
    }
    const char *form = device->enciphered ? "enciphered" : "plain";
    if (!acknowledged)
        fail(ExitNoAck, "no acknowledgement from " + request->mac + " within 3 s (" + form + " request)");
    std::printf("%s: settings applied (%s request), acknowledged\n", request->mac.c_str(), form);

    if (request->verify) {
        const DiscoveryCollector again = discover(socket, settings.sessionKeyConstant, waitMs, request->mac);
        const SeenDevice *now = again.find(request->mac);
        if (!now)
            fail(ExitNoAck, "verify: " + request->mac + " did not answer again");
        const auto problems = verifyApplied(*request, *values, now->decoded);
        for (const auto &problem : problems)
            std::fprintf(stderr, "%s: verify: %s\n", kProgram, problem.c_str());
        if (!problems.empty())
            return ExitNoAck;
        std::printf("%s: verified\n", request->mac.c_str());
    }
    return ExitDone;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto line = parseCommandLine(args, error);
    if (!line)
        fail(ExitUsage, error);
    if (line->has("--help")) {
        std::fputs(kUsage, stdout);
        return ExitDone;
    }
    if (line->has("--version")) {
        std::printf("%s %s\n", kProgram, KTR90_VERSION);
        return ExitDone;
    }

    if (line->command == "wepkeys") {
        const auto keys = wepKeysFor(line->value("--bits"), line->positional.front(), error);
        if (!keys)
            fail(ExitUsage, error);
        for (const auto &key : *keys)
            std::printf("%s\n", key.c_str());
        return ExitDone;
    }

    const Settings settings = loadToolSettings(line->value("--config"), kProgram, stderr);
    const auto endpoint = chooseEndpoint(settings, line->value("--broadcast"), line->value("--bind"), error);
    if (!endpoint)
        fail(ExitUsage, error);
    int port = kDevicePort;
    if (line->has("--port")) {
        bool ok = false;
        port = QString::fromStdString(line->value("--port")).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            fail(ExitUsage, "--port: not a port number from 1 to 65535: \"" + line->value("--port") + "\"");
    }

    TYOX_UDPSocket socket;
    socket.LclAddr = QString::fromStdString(endpoint->bind);
    socket.lclPort = port;
    socket.RmtAddr = QString::fromStdString(endpoint->broadcast);
    socket.rmtPort = port;
    if (!socket.UdpOpen())
        fail(ExitNoAck, socket.errorString().toStdString());

    if (line->command == "discover")
        return runDiscover(*line, socket, settings);
    return runSet(*line, socket, settings);
}
