// The apply engine of ktr90ctl (applyEach, verifyDevices) against simulated devices in this
// process: on the loopback broadcast address and a private port only. Each device with a
// static 127.0.0.x address answers from it, as a real one answers from its own.
#include "devicelink.h"
#include "simulator.h"
#include "terminal.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {
namespace {

using apsim::Outcome;
using apsim::SimDevice;
using apsim::Simulator;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "ktr90_tool_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A UDP port free right now, as the system picks one.
quint16 freePort()
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

PortSettings loopbackPort(quint16 port, const QString &local = QStringLiteral("0.0.0.0"))
{
    return {local, port, QStringLiteral("127.255.255.255"), port};
}

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The simulator on a port of this process, every event written to `events` as it happens:
// "apply KTR-n" for a request taken over (or refused), so a test sees what went out when.
class SimulatorHost : public QObject
{
public:
    SimulatorHost(std::vector<SimDevice> devices, apsim::SimOptions options, quint16 port,
                  std::vector<std::string> &events)
        : m_simulator(std::move(devices), options, m_random), m_port(port), m_events(events)
    {
        EXPECT_TRUE(m_main.open(loopbackPort(port))) << m_main.errorString().toStdString();
        connect(&m_main, &DatagramPortBase::datagramReceived, this, [this](const Datagram &d) { received(d.data()); });
    }

    const Simulator &simulator() const { return m_simulator; }

private:
    void received(const QByteArray &datagram)
    {
        Outcome out = m_simulator.handle(
            {reinterpret_cast<const std::uint8_t *>(datagram.constData()), static_cast<std::size_t>(datagram.size())},
            nowMs());
        if (out.kind == Outcome::Kind::Applied || out.kind == Outcome::Kind::ApplyRefused)
            m_events.push_back("apply " + m_simulator.devices()[out.deviceIndex].name);
        for (std::size_t i = 0; i < out.datagrams.size(); ++i)
            portFor(out.sources[i]).send(out.datagrams[i]);
    }

    DatagramPort &portFor(const Ipv4Address &address)
    {
        if (address == Ipv4Address{})
            return m_main;
        const auto found = m_own.find(address);
        if (found != m_own.end())
            return *found->second;
        // An address not on this machine: the device answers from the simulator's own.
        auto port = std::make_unique<DatagramPort>();
        if (!port->open(loopbackPort(m_port, QString::fromStdString(formatIpv4(address)))))
            return m_main;
        return *m_own.emplace(address, std::move(port)).first->second;
    }

    SystemRandom m_random;
    Simulator m_simulator;
    quint16 m_port;
    std::vector<std::string> &m_events;
    DatagramPort m_main;
    std::map<Ipv4Address, std::unique_ptr<DatagramPort>> m_own;
};

SimDevice device(std::uint8_t n, Ipv4Address address)
{
    SimDevice d;
    d.mac = {0x02, 0x5A, 0x00, 0x00, 0x00, n};
    d.name = "KTR-" + std::to_string(n);
    d.hostName = d.name;
    d.ip = address;
    d.mask = {255, 0, 0, 0};
    d.gateway = {127, 0, 0, 1};
    d.essid = "before";
    d.setDhcp(false);
    return d;
}

class ApplyEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { application(); }

    // Starts the devices and searches for them once; the planned applies change the ESSID.
    void start(std::vector<SimDevice> devices, apsim::SimOptions options = {})
    {
        macs.clear();
        for (const SimDevice &d : devices)
            macs.push_back(d.mac);
        host = std::make_unique<SimulatorHost>(std::move(devices), options, port, events);
        link.portSettings = loopbackPort(port);
        ASSERT_FALSE(searchDevices(link, session, 500, [](const std::string &) {}));
        planned.clear();
        for (const MacAddress &mac : macs) {
            const auto index = session.findDevice(mac);
            ASSERT_TRUE(index) << formatMac(mac);
            DeviceSettings values = session.device(*index).settings;
            values.essid = "after";
            planned.push_back({*index, values});
        }
        events.clear();
    }

    // Runs applyEach, writing "next n" to the events as each exchange ends.
    ApplyRunEnd run(bool parallel, int ackWaitMs = 300, std::function<bool(std::size_t)> goOn = {})
    {
        results.assign(planned.size(), std::nullopt);
        ApplyRunOptions options;
        options.parallel = parallel;
        options.ackWaitMs = ackWaitMs;
        return applyEach(link, session, planned, options, [&](std::size_t i, const ApplyExchange &exchange) {
            events.push_back("next " + std::to_string(i));
            results[i] = exchange.result;
            return !goOn || goOn(i);
        });
    }

    quint16 port = freePort();
    std::vector<std::string> events;
    std::unique_ptr<SimulatorHost> host;
    DeviceLink link;
    SystemRandom random;
    SteadyClock clock;
    DeviceSession session{random, clock, kDefaultSessionKeyConstant};
    std::vector<MacAddress> macs;
    std::vector<PlannedApply> planned;
    std::vector<std::optional<ApplyExchange::Result>> results;
};

const Ipv4Address kHall{127, 0, 0, 41}, kGym{127, 0, 0, 42}, kFactory{127, 0, 0, 43};
constexpr auto Acknowledged = ApplyExchange::Result::Acknowledged;
constexpr auto NotAcknowledged = ApplyExchange::Result::NotAcknowledged;
constexpr auto Interrupted = ApplyExchange::Result::Interrupted;

// Two devices answering from addresses of their own and two sharing one: the first three
// in one round, the second of the pair after that round's wait.
TEST_F(ApplyEngineTest, InParallelDevicesThatShareAnAddressGoOneAfterTheOther)
{
    start({device(1, kHall), device(2, kFactory), device(3, kFactory), device(4, kGym)});
    EXPECT_EQ(run(true), ApplyRunEnd::Completed);
    const std::vector<std::string> expected = {"apply KTR-1", "apply KTR-2", "apply KTR-4", "next 0",
                                               "next 1",      "next 3",      "apply KTR-3", "next 2"};
    EXPECT_EQ(events, expected);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(results[i], Acknowledged) << i;
    for (const SimDevice &d : host->simulator().devices())
        EXPECT_EQ(d.essid, "after") << d.name;
}

TEST_F(ApplyEngineTest, OneByOneEachWaitsForTheOneBefore)
{
    start({device(1, kHall), device(2, kGym)});
    EXPECT_EQ(run(false), ApplyRunEnd::Completed);
    EXPECT_EQ(events, (std::vector<std::string>{"apply KTR-1", "next 0", "apply KTR-2", "next 1"}));
    EXPECT_EQ(results[0], Acknowledged);
    EXPECT_EQ(results[1], Acknowledged);
}

// A device that refuses its settings is not acknowledged; stopping at it leaves the devices
// after it (or after its round, whose others are still reported) untried: they get no call.
TEST_F(ApplyEngineTest, AFailureStopsBeforeTheNextDeviceOrRound)
{
    using Results = std::vector<std::optional<ApplyExchange::Result>>;
    struct Row
    {
        const char *what;
        bool parallel;
        std::size_t refusing;
        std::vector<std::string> events;
        Results results;
    };
    const Row rows[] = {
        {"one by one",
         false,
         1,
         {"apply KTR-1", "next 0", "apply KTR-2", "next 1"},
         Results{Acknowledged, NotAcknowledged, std::nullopt, std::nullopt}},
        {"in rounds",
         true,
         0,
         {"apply KTR-1", "apply KTR-2", "next 0", "next 1"},
         Results{NotAcknowledged, Acknowledged, std::nullopt, std::nullopt}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Two rounds in parallel: the hall's and the gym's address are each used twice.
        start({device(1, kHall), device(2, kGym), device(3, kHall), device(4, kGym)});
        planned[row.refusing].values.channel = 99; // outside its list: the device refuses the record
        EXPECT_EQ(run(row.parallel, 300, [&](std::size_t i) { return results[i] == Acknowledged; }),
                  ApplyRunEnd::Stopped);
        EXPECT_EQ(events, row.events);
        EXPECT_EQ(results, row.results);
    }
    // Going on past a failure (--keep-going) tries every device.
    start({device(1, kHall), device(2, kGym), device(3, kHall), device(4, kGym)});
    planned[1].values.channel = 99;
    EXPECT_EQ(run(true), ApplyRunEnd::Completed);
    EXPECT_EQ(events, (std::vector<std::string>{"apply KTR-1", "apply KTR-2", "next 0", "next 1", "apply KTR-3",
                                                "apply KTR-4", "next 2", "next 3"}));
    EXPECT_EQ(results, (Results{Acknowledged, NotAcknowledged, Acknowledged, Acknowledged}));
}

// Ctrl-C during a round's wait: the wait ends at once, a device whose acknowledgement came
// is reported acknowledged, the others interrupted, and nothing more is sent. Afterwards
// Ctrl-C ends the program again as before.
TEST_F(ApplyEngineTest, CtrlCEndsTheWaitAndSendsNothingMore)
{
    for (const bool parallel : {true, false}) {
        SCOPED_TRACE(parallel ? "in rounds" : "one by one");
        start({device(1, kHall), device(2, kGym), device(3, kHall)});
        planned[parallel ? 1 : 0].values.channel = 99; // never acknowledged
        QTimer::singleShot(400, [] { std::raise(SIGINT); });
        const auto started = nowMs();
        EXPECT_EQ(run(parallel, 20000), ApplyRunEnd::Interrupted);
        EXPECT_LT(nowMs() - started, 10000) << "the wait of 20 s ended early";
        EXPECT_TRUE(interruptCaught());
        if (parallel) {
            EXPECT_EQ(events, (std::vector<std::string>{"apply KTR-1", "apply KTR-2", "next 0", "next 1"}));
            EXPECT_EQ(results,
                      (std::vector<std::optional<ApplyExchange::Result>>{Acknowledged, Interrupted, std::nullopt}));
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"apply KTR-1", "next 0"}));
            EXPECT_EQ(results[0], Interrupted);
        }
        struct sigaction now = {};
        ::sigaction(SIGINT, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

// After the applies: devices restarting for a while come back with their new values; one
// that reports other values, or answers from another address than its new static one, is
// not verified.
TEST_F(ApplyEngineTest, VerifyWaitsForTheRestartAndWantsTheNewValuesFromTheNewAddress)
{
    apsim::SimOptions options;
    options.restartDelayMs = 700;
    start({device(1, kHall), device(2, kGym), device(3, kFactory)}, options);
    planned[1].values.ip = {127, 0, 0, 44}; // moves, and answers from there
    planned[2].values.ip = {10, 9, 8, 7};   // not on this machine: the simulator answers from its own address
    ASSERT_EQ(run(true), ApplyRunEnd::Completed);
    std::vector<VerifyTarget> targets;
    for (std::size_t i = 0; i < 3; ++i)
        targets.push_back({macs[i], planned[i].values});
    targets.push_back({macs[0], planned[0].values});
    targets.back().expected.essid = "other"; // not what the device holds
    std::vector<std::string> lines;
    const auto verified =
        verifyDevices(link, session, targets, 2500, 300, [&](const std::string &line) { lines.push_back(line); });
    EXPECT_EQ(verified, (std::vector<bool>{true, true, false, false}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(formatMac(macs[0]) + ": answers with its new values (after ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(formatMac(macs[1]) + ": answers with its new values (after ", 0), 0u) << lines[1];
}

TEST_F(ApplyEngineTest, VerifyEndsAtOnceOnceEveryDeviceAnswered)
{
    start({device(1, kHall), device(2, kGym)});
    ASSERT_EQ(run(true), ApplyRunEnd::Completed);
    const auto started = nowMs();
    const auto verified = verifyDevices(link, session, {{macs[0], planned[0].values}, {macs[1], planned[1].values}},
                                        20000, 5000, [](const std::string &) {});
    EXPECT_EQ(verified, (std::vector<bool>{true, true}));
    EXPECT_LT(nowMs() - started, 4000) << "the search of 5 s ended when both had answered";
}

} // namespace
} // namespace ktr90::ctl
