// ktr90-apsim: one or many simulated access points on one UDP port.
#include "datagramport.h"
#include "hardening.h"
#include "messages.h"
#include "programoptions.h"
#include "simulator.h"
#include "statefile.h"
#include "textescape.h"
#include "toolsettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace ktr90;
using namespace ktr90::apsim;

namespace {

constexpr const char *kProgram = "ktr90-apsim";
// The simulator replies to every request by broadcast and so has no use for --interface.
constexpr std::initializer_list<SharedOption> kSharedOptions = {SharedOption::Config, SharedOption::Broadcast,
                                                                SharedOption::Bind, SharedOption::Port};

[[noreturn]] void usageError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
    std::exit(2);
}

int intOption(const QCommandLineParser &parser, const QString &name, int low, int high, int fallback)
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        usageError("--" + name.toStdString() + ": not a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + ": \"" + escapeArgument(parser.value(name).toStdString()) + "\"");
    return value;
}

struct Verbosity
{
    bool quiet = false;
    bool verbose = false;
    bool stats = false;
};

class SimulatorHost : public QObject
{
public:
    SimulatorHost(Simulator &simulator, DatagramPort &socket, QString statePath, Verbosity verbosity, int delayMs,
                  int jitterMs, RandomSource &random)
        : m_simulator(simulator), m_socket(socket), m_statePath(std::move(statePath)), m_verbosity(verbosity),
          m_delayMs(delayMs), m_jitterMs(jitterMs), m_random(random)
    {
        connect(&m_socket, &DatagramPortBase::datagramReceived, this,
                [this](const Datagram &datagram) { received(datagram.data()); });
    }

private:
    using Clock = std::chrono::steady_clock;

    void received(const QByteArray &datagram)
    {
        const auto arrived = Clock::now();
        Outcome outcome = m_simulator.handle(
            {reinterpret_cast<const std::uint8_t *>(datagram.constData()), static_cast<std::size_t>(datagram.size())});
        if (outcome.kind == Outcome::Kind::Ignored)
            return;
        if (!m_verbosity.quiet)
            std::fprintf(stderr, "%s: %s\n", kProgram, outcome.log.c_str());
        if (outcome.kind == Outcome::Kind::Applied && !m_statePath.isEmpty()) {
            std::string error;
            if (!saveStateFile(m_statePath, m_simulator.devices(), error))
                std::fprintf(stderr, "%s: cannot save the state: %s\n", kProgram, error.c_str());
        }
        if (outcome.datagrams.empty())
            return;
        if (m_jitterMs == 0) {
            if (m_delayMs == 0) {
                sendBurst(outcome.datagrams, arrived);
            } else {
                QTimer::singleShot(m_delayMs, this, [this, burst = std::move(outcome.datagrams), arrived] {
                    sendBurst(burst, arrived);
                });
            }
            return;
        }
        // With jitter every reply has its own moment, as devices of a real LAN would.
        for (auto &d : outcome.datagrams) {
            std::uint16_t r = 0;
            m_random.fill({reinterpret_cast<std::uint8_t *>(&r), sizeof r});
            const int wait = m_delayMs + r % (m_jitterMs + 1);
            QTimer::singleShot(wait, this, [this, datagram = std::move(d)] { send(datagram); });
        }
    }

    bool send(const Bytes &datagram)
    {
        if (m_socket.send(datagram))
            return true;
        std::fprintf(stderr, "%s: send failed: %s\n", kProgram, m_socket.errorString().toLocal8Bit().constData());
        return false;
    }

    // All replies of one request go out at once, a batch of datagrams per system call: a
    // discovery of 1000 devices must be answered within a few tens of milliseconds, which
    // one reply per event-loop turn (or per QUdpSocket call) would not give.
    void sendBurst(const std::vector<Bytes> &datagrams, Clock::time_point arrived)
    {
        const auto first = Clock::now();
        const std::size_t sent = m_socket.sendBurst(datagrams);
        const auto last = Clock::now();
        if (sent < datagrams.size())
            std::fprintf(stderr, "%s: %s\n", kProgram, m_socket.errorString().toLocal8Bit().constData());
        if (m_verbosity.stats || m_verbosity.verbose) {
            const auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
            std::fprintf(stderr,
                         "%s: stats: sent %zu of %zu datagrams; first to last %.3f ms; request to last %.3f ms\n",
                         kProgram, sent, datagrams.size(), ms(last - first), ms(last - arrived));
        }
    }

    Simulator &m_simulator;
    DatagramPort &m_socket;
    QString m_statePath;
    Verbosity m_verbosity;
    int m_delayMs;
    int m_jitterMs;
    RandomSource &m_random;
};

} // namespace

int main(int argc, char *argv[])
{
    disableCoreDumps(); // the devices' passwords and keys live in this process
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(KTR90_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulates KTR90 access points on UDP port 27155: answers discovery (in clear for older\n"
        "firmware, enciphered for current firmware) and takes over settings sent to a device's MAC.\n"
        "Replies are broadcast. On this machine's own network use --broadcast 127.255.255.255.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {"state", "Device state (JSON array of devices); updated after every applied request.", "FILE"},
        {"init", "Create N devices when the state file does not exist (or with no --state).", "N"},
        {"plain-every",
         "With --init: every K-th device answers in clear, as older firmware does (default 2: every other "
         "device; 0: none).",
         "K"},
    });
    parser.addOptions(sharedOptionDefinitions(kSharedOptions));
    parser.addOptions({
        {"no-ack", "Take settings over but never acknowledge them."},
        {"reply-delay", "Wait MS milliseconds before every reply.", "MS"},
        {"reply-jitter", "Add a random 0..MS milliseconds to every reply's wait.", "MS"},
        {"noise", "Send N garbage datagrams along with every discovery burst.", "N"},
        {"domain-zero", "The device with this MAC reports domain code 0 (repeatable).", "MAC"},
        {"truncate", "Cut every discovery reply to N octets.", "N"},
        {"quiet", "Log nothing but errors."},
        {"verbose", "Log more: start-up details and burst timing."},
        {"stats", "After every burst, log how long sending it took."},
        {"show-secrets", "Let the log show passwords, passphrases and keys."},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        usageError(escapeArgument(parser.errorText().toStdString()));
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (parser.isSet("version"))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        usageError("unexpected argument \"" + escapeArgument(parser.positionalArguments().first().toStdString()) +
                   "\"");

    Verbosity verbosity{parser.isSet("quiet"), parser.isSet("verbose"), parser.isSet("stats")};
    if (verbosity.quiet && verbosity.verbose)
        usageError("--quiet and --verbose exclude each other");

    std::string error;
    const auto shared = checkSharedOptions(sharedOptionTexts(parser, kSharedOptions), error);
    if (!shared)
        usageError(error);
    const auto fromFile = loadToolSettings(shared->configPath, kProgram, stderr);
    if (!fromFile)
        return 2;
    Settings settings = *fromFile;
    applySharedOptions(*shared, settings);
    const int initCount = intOption(parser, "init", 1, 100000, 0);
    const int plainEvery = intOption(parser, "plain-every", 0, 100000, 2);
    const int delayMs = intOption(parser, "reply-delay", 0, 600000, 0);
    const int jitterMs = intOption(parser, "reply-jitter", 0, 600000, 0);

    SimOptions options;
    options.constant = settings.sessionKeyConstant;
    options.noAck = parser.isSet("no-ack");
    options.noise = intOption(parser, "noise", 0, 100000, 0);
    if (parser.isSet("truncate"))
        options.truncate = static_cast<std::size_t>(intOption(parser, "truncate", 0, 65535, 0));
    options.showSecrets = parser.isSet("show-secrets");

    // The devices: from the state file, or made up when there is none yet.
    const QString statePath = parser.value("state");
    std::vector<SimDevice> devices;
    if (!statePath.isEmpty() && QFileInfo::exists(statePath)) {
        auto loaded = loadStateFile(statePath, error);
        if (!loaded)
            usageError(error);
        devices = std::move(*loaded);
    } else if (initCount > 0) {
        devices = makeInitialDevices(initCount, plainEvery, settings.defaultDevicePassword);
        if (!statePath.isEmpty() && !saveStateFile(statePath, devices, error))
            usageError(error);
    } else if (statePath.isEmpty()) {
        usageError("give --state FILE or --init N");
    } else {
        usageError(escapeArgument(statePath.toStdString()) + ": no such file (add --init N to create it)");
    }

    for (const QString &text : parser.values("domain-zero")) {
        const auto mac = parseMac(text.toStdString());
        if (!mac)
            usageError("--domain-zero: not a MAC address: \"" + escapeArgument(text.toStdString()) + "\"");
        auto it = std::find_if(devices.begin(), devices.end(), [&](const SimDevice &d) { return d.mac == *mac; });
        if (it == devices.end())
            usageError("--domain-zero: no device has the MAC " + escapeArgument(text.toStdString()));
        it->domainZero = true;
    }

    DatagramPort socket;
    if (!socket.open(devicePortSettings(settings))) {
        std::fprintf(stderr, "%s: %s\n", kProgram, socket.errorString().toLocal8Bit().constData());
        return 1;
    }

    SystemRandom random;
    Simulator simulator(std::move(devices), options, random);
    SimulatorHost host(simulator, socket, statePath, verbosity, delayMs, jitterMs, random);
    if (!verbosity.quiet) {
        std::fprintf(stderr, "%s: %zu device(s) listening on %s:%d, replying to %s\n", kProgram,
                     simulator.devices().size(), settings.bindAddress.c_str(), settings.devicePort,
                     settings.broadcastAddress.c_str());
    }
    if (verbosity.verbose)
        std::fprintf(stderr, "%s: receive buffer %d octets\n", kProgram, socket.receiveBufferSize());
    return app.exec();
}
