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
#include <map>
#include <memory>
#include <set>
#include <span>

using namespace ktr90;
using namespace ktr90::apsim;

namespace {

constexpr const char *kProgram = "ktr90-apsim";
// The simulator replies to every request by broadcast and so has no use for --interface.
constexpr std::initializer_list<SharedOption> kSharedOptions = {SharedOption::Config, SharedOption::Broadcast,
                                                                SharedOption::Bind, SharedOption::Port};

// Ends the process with status 2 and never returns, so callers may use a checked value right after
// the test that calls this.
[[noreturn]] void usageError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
    std::exit(2);
}

// An absent option gives the fallback, which is not held to the range: --init takes 1 to 100000
// but falls back to 0, so 0 can only mean that it was not given. A value such as "12x" or one
// outside the range ends the program.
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

// What goes to stderr besides errors. main fills the fields by position, so their order here
// matters.
struct Verbosity
{
    bool quiet = false;
    bool verbose = false;
    bool stats = false;
};

// Joins the simulator to the network. Each datagram from any of the ports goes through received(),
// which has the simulator work out the outcome, logs and saves it, and then sends the replies at
// once, after one shared delay, or each after its own. The simulator, the main port and the random
// source are held by reference and must outlive this object.
class SimulatorHost : public QObject
{
public:
    SimulatorHost(Simulator &simulator, DatagramPort &socket, PortSettings portSettings, QString statePath,
                  Verbosity verbosity, int delayMs, int jitterMs, RandomSource &random)
        : m_simulator(simulator), m_socket(socket), m_portSettings(std::move(portSettings)),
          m_statePath(std::move(statePath)), m_verbosity(verbosity), m_delayMs(delayMs), m_jitterMs(jitterMs),
          m_random(random)
    {
        // Opening the devices' ports reads m_portSettings and m_verbosity, so it has to wait until
        // the members are set.
        listenTo(m_socket);
        openOwnAddresses();
    }

    std::size_t ownAddressCount() const { return m_own.size(); }

private:
    using Clock = std::chrono::steady_clock;

    void listenTo(DatagramPort &port)
    {
        // Only the octets are passed on, neither the sender nor the port they came in by, so a
        // request is handled the same whichever port received it. With this object as the context,
        // the connection ends when the host is destroyed.
        connect(&port, &DatagramPortBase::datagramReceived, this,
                [this](const Datagram &datagram) { received(datagram.data()); });
    }

    // A device whose static address is on this machine answers from it, as a real one
    // answers from its own: a port bound to that address (and the simulator's port) sends
    // its datagrams. Devices sharing an address share the port. An address that cannot be
    // bound is not on the machine; its devices answer from the simulator's own address.
    void openOwnAddresses()
    {
        // Runs at the start and again after each applied request. Addresses already in m_own or
        // m_notOwn are skipped, so a repeated run opens ports only for addresses not seen before.
        const Ipv4Address none{};
        for (const SimDevice &device : m_simulator.devices()) {
            const Ipv4Address address = ownAddress(device);
            if (address == none || m_own.count(address) || m_notOwn.count(address))
                continue;
            const QString text = QString::fromStdString(formatIpv4(address));
            // The main port is already bound to this address. Listing it in m_notOwn makes
            // portFor() fall back to that port instead of a second one being opened.
            if (text == m_portSettings.localAddress) {
                m_notOwn.insert(address);
                continue;
            }
            PortSettings settings = m_portSettings;
            settings.localAddress = text;
            auto port = std::make_unique<DatagramPort>();
            // The failure is remembered, so the address is not tried again while the program runs,
            // even if the machine is given it later.
            if (!port->open(settings)) {
                m_notOwn.insert(address);
                continue;
            }
            if (m_verbosity.verbose)
                std::fprintf(stderr, "%s: answering from %s for its devices\n", kProgram, text.toLatin1().constData());
            // Connected before the move into the map, since port is null afterwards.
            listenTo(*port);
            m_own.emplace(address, std::move(port));
        }
    }

    // Where a datagram of a device at `source` leaves from.
    DatagramPort &portFor(const Ipv4Address &source)
    {
        // Entries of m_own are added but never taken out, so the reference returned stays valid
        // for as long as the host lives.
        const auto found = m_own.find(source);
        return found == m_own.end() ? m_socket : *found->second;
    }

    void received(const QByteArray &datagram)
    {
        // Taken before the simulator runs, so the "request to last" time in the statistics covers
        // the handling and any --reply-delay too. The clock is a steady one: setting the system
        // time does not disturb the milliseconds handed to the simulator.
        const auto arrived = Clock::now();
        const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(arrived.time_since_epoch()).count();
        Outcome outcome = m_simulator.handle(
            {reinterpret_cast<const std::uint8_t *>(datagram.constData()), static_cast<std::size_t>(datagram.size())},
            nowMs);
        // Ignored datagrams leave no trace: no log line, no saved state and no reply.
        if (outcome.kind == Outcome::Kind::Ignored)
            return;
        if (!m_verbosity.quiet)
            std::fprintf(stderr, "%s: %s\n", kProgram, outcome.log.c_str());
        // This comes before the check for an empty reply, so that settings taken over are saved
        // even when nothing is to be sent back. A failed save is only logged; the replies still go
        // out.
        if (outcome.kind == Outcome::Kind::Applied) {
            // The device's new address may be on the machine: it answers from there next.
            openOwnAddresses();
            if (!m_statePath.isEmpty()) {
                std::string error;
                if (!saveStateFile(m_statePath, m_simulator.devices(), error))
                    std::fprintf(stderr, "%s: cannot save the state: %s\n", kProgram, error.c_str());
            }
        }
        if (outcome.datagrams.empty())
            return;
        // Without jitter the replies stay together as one burst, sent directly or after a single
        // timer.
        if (m_jitterMs == 0) {
            if (m_delayMs == 0) {
                sendBurst(outcome.datagrams, outcome.sources, arrived);
            } else {
                // The replies are moved into the lambda because outcome is gone by the time the
                // timer fires.
                QTimer::singleShot(m_delayMs, this,
                                   [this, burst = std::move(outcome.datagrams), sources = std::move(outcome.sources),
                                    arrived] { sendBurst(burst, sources, arrived); });
            }
            return;
        }
        // With jitter every reply has its own moment, as devices of a real LAN would.
        for (std::size_t i = 0; i < outcome.datagrams.size(); ++i) {
            std::uint16_t r = 0;
            m_random.fill({reinterpret_cast<std::uint8_t *>(&r), sizeof r});
            // The + 1 lets the full jitter value come up. With a delay of 50 and a jitter of 100,
            // r = 250 gives 250 % 101 = 48 and so a wait of 98 ms.
            const int wait = m_delayMs + r % (m_jitterMs + 1);
            QTimer::singleShot(wait, this,
                               [this, datagram = std::move(outcome.datagrams[i]), source = outcome.sources[i]] {
                                   send(datagram, source);
                               });
        }
    }

    bool send(const Bytes &datagram, const Ipv4Address &source)
    {
        // The port is looked up when the timer fires, not when the reply was made, so a port
        // opened in the meantime is used.
        DatagramPort &port = portFor(source);
        if (port.send(datagram)) {
            // A span over the one datagram, without copying it.
            countAcknowledgements({&datagram, 1}, 1);
            return true;
        }
        std::fprintf(stderr, "%s: send failed: %s\n", kProgram, port.errorString().toLocal8Bit().constData());
        return false;
    }

    // Looks at the first count datagrams only, since a burst may have gone out in part. The
    // running total is printed only when this call raised it, so discovery bursts without
    // acknowledgements add no line.
    void countAcknowledgements(std::span<const Bytes> sent, std::size_t count)
    {
        const std::size_t before = m_acknowledgementsSent;
        for (std::size_t i = 0; i < count; ++i)
            m_acknowledgementsSent += isAcknowledgement(sent[i]) ? 1 : 0;
        if (m_acknowledgementsSent != before && (m_verbosity.stats || m_verbosity.verbose))
            std::fprintf(stderr, "%s: stats: %zu acknowledgement(s) sent in all\n", kProgram, m_acknowledgementsSent);
    }

    // All replies of one request go out at once, a batch of datagrams per system call: a
    // discovery of 1000 devices must be answered within a few tens of milliseconds, which
    // one reply per event-loop turn (or per QUdpSocket call) would not give. Devices that
    // answer from addresses of their own go out in a batch per address.
    void sendBurst(const std::vector<Bytes> &datagrams, const std::vector<Ipv4Address> &sources,
                   Clock::time_point arrived)
    {
        // Started before the sorting by port, so "first to last" includes the copying below as
        // well as the system calls.
        const auto first = Clock::now();
        // Replies keep their order within a port, but the ports are served in the order of their
        // pointers, which means nothing. Of five replies, two of them from one address of its own,
        // three go out in one batch and two in another.
        std::map<DatagramPort *, std::vector<Bytes>> byPort;
        std::vector<Bytes> shared;
        for (std::size_t i = 0; i < datagrams.size(); ++i) {
            DatagramPort &port = portFor(sources[i]);
            if (&port == &m_socket)
                shared.push_back(datagrams[i]);
            else
                byPort[&port].push_back(datagrams[i]);
        }
        // Checked first, so that the main port is not handed an empty burst.
        if (!shared.empty())
            byPort[&m_socket] = std::move(shared);
        std::size_t sent = 0;
        for (const auto &[port, burst] : byPort) {
            const std::size_t out = port->sendBurst(burst);
            sent += out;
            // The rest of this burst is dropped, not retried, and the other ports still get
            // theirs. The statistics below show the gap as "sent 7 of 10".
            if (out < burst.size())
                std::fprintf(stderr, "%s: %s\n", kProgram, port->errorString().toLocal8Bit().constData());
            countAcknowledgements(burst, out);
        }
        const auto last = Clock::now();
        if (m_verbosity.stats || m_verbosity.verbose) {
            // A duration in double keeps the fractions of a millisecond, which a cast to whole
            // milliseconds would cut off.
            const auto ms = [](auto span) { return std::chrono::duration<double, std::milli>(span).count(); };
            std::fprintf(stderr,
                         "%s: stats: sent %zu of %zu datagrams; first to last %.3f ms; request to last %.3f ms\n",
                         kProgram, sent, datagrams.size(), ms(last - first), ms(last - arrived));
        }
    }

    Simulator &m_simulator;
    DatagramPort &m_socket;
    PortSettings m_portSettings;
    // The ports of the devices' own addresses on this machine, and the addresses found not to be.
    std::map<Ipv4Address, std::unique_ptr<DatagramPort>> m_own;
    // Kept so that openOwnAddresses() does not try to bind the same address again after every
    // applied request.
    std::set<Ipv4Address> m_notOwn;
    QString m_statePath;
    Verbosity m_verbosity;
    int m_delayMs;
    int m_jitterMs;
    RandomSource &m_random;
    std::size_t m_acknowledgementsSent = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // Done first, before the settings or the state file are read into memory.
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
        {"restart-delay",
         "After taking settings over a device restarts: silent for S seconds (0 to 120, default 0), then it "
         "answers with its new values.",
         "S"},
        {"reply-delay", "Wait MS milliseconds before every reply.", "MS"},
        {"reply-jitter", "Add a random 0..MS milliseconds to every reply's wait.", "MS"},
        {"noise", "Send N garbage datagrams along with every discovery burst.", "N"},
        {"domain-zero", "The device with this MAC reports domain code 0 (repeatable).", "MAC"},
        {"truncate", "Cut every discovery reply to N octets.", "N"},
        {"quiet", "Log nothing but errors."},
        {"verbose", "Log more: start-up details and burst timing."},
        {"stats", "After every burst, log how long sending it took, and the count of acknowledgements sent."},
        {"show-secrets", "Let the log show passwords, passphrases and keys."},
    });
    // parse() rather than process(), which would report a bad option and exit by itself. This way
    // the message is escaped and the status is 2, but --help and --version have to be handled
    // here.
    if (!parser.parse(QCoreApplication::arguments()))
        usageError(escapeArgument(parser.errorText().toStdString()));
    if (parser.isSet("help"))
        parser.showHelp(0);
    if (parser.isSet("version"))
        parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        usageError("unexpected argument \"" + escapeArgument(parser.positionalArguments().first().toStdString()) +
                   "\"");

    // In the order in which Verbosity declares its fields.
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
    // The file's settings come first and the command line is laid over them, so an option given
    // there wins.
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
    // Set only when the option is given, so that leaving it out keeps the default of SimOptions
    // and is not taken for --truncate 0.
    if (parser.isSet("truncate"))
        options.truncate = static_cast<std::size_t>(intOption(parser, "truncate", 0, 65535, 0));
    options.showSecrets = parser.isSet("show-secrets");
    // Given in seconds, kept in milliseconds: 30 becomes 30000. The product is formed in 64 bits.
    options.restartDelayMs = std::int64_t{intOption(parser, "restart-delay", 0, 120, 0)} * 1000;

    // The devices: from the state file, or made up when there is none yet.
    const QString statePath = parser.value("state");
    std::vector<SimDevice> devices;
    // An existing state file wins over --init, which is then checked but otherwise unused, so the
    // same command line can create the devices on the first run and load them on later ones.
    if (!statePath.isEmpty() && QFileInfo::exists(statePath)) {
        auto loaded = loadStateFile(statePath, error);
        if (!loaded)
            usageError(error);
        devices = std::move(*loaded);
    } else if (initCount > 0) {
        devices = makeInitialDevices(initCount, plainEvery, settings.defaultDevicePassword);
        // Saved at once, so a path that cannot be written ends the program here and not at the
        // first applied request.
        if (!statePath.isEmpty() && !saveStateFile(statePath, devices, error))
            usageError(error);
    } else if (statePath.isEmpty()) {
        usageError("give --state FILE or --init N");
    } else {
        usageError(escapeArgument(statePath.toStdString()) + ": no such file (add --init N to create it)");
    }

    // Applied after the devices are loaded or made, as the MACs have to exist by then. A newly
    // created state file has already been written at this point, without the mark.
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
    const PortSettings portSettings = devicePortSettings(settings);
    // A port that cannot be opened gives status 1, while errors in the options, the settings or
    // the state file give 2.
    if (!socket.open(portSettings)) {
        std::fprintf(stderr, "%s: %s\n", kProgram, socket.errorString().toLocal8Bit().constData());
        return 1;
    }

    // The order of these declarations matters: host refers to random, simulator and socket, and
    // being declared last it is destroyed first. The devices are moved into the simulator, so from
    // here on they are reached through simulator.devices().
    SystemRandom random;
    Simulator simulator(std::move(devices), options, random);
    SimulatorHost host(simulator, socket, portSettings, statePath, verbosity, delayMs, jitterMs, random);
    if (!verbosity.quiet) {
        std::fprintf(stderr, "%s: %zu device(s) listening on %s:%d, replying to %s", kProgram,
                     simulator.devices().size(), settings.bindAddress.c_str(), settings.devicePort,
                     settings.broadcastAddress.c_str());
        // The count is ready by now because the host opens these ports in its constructor. It
        // counts addresses, not devices: three devices sharing one address count as one.
        if (host.ownAddressCount() > 0)
            std::fprintf(stderr, " (from %zu address(es) of their own)", host.ownAddressCount());
        std::fprintf(stderr, "\n");
    }
    if (verbosity.verbose)
        std::fprintf(stderr, "%s: receive buffer %d octets\n", kProgram, socket.receiveBufferSize());
    return app.exec();
}
