// Where a search's requests and an apply go on a machine with several network interfaces,
// on a made-up list of interfaces and a port that records what it is asked to send.
#include "datagramportbase.h"
#include "networkinterfaces.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ktr90 {
namespace {

// Makes one entry of the interface list. A null address or broadcast leaves that field empty,
// which is how an interface without it is described; loopback is not set here, so laptop() marks
// lo itself.
NetworkInterfaceInfo link(int index, const char *name, bool up, const char *address, const char *broadcast)
{
    NetworkInterfaceInfo info;
    info.index = index;
    info.name = QString::fromLatin1(name);
    info.up = up;
    if (address)
        info.ipv4 = parseIpv4Strict(address);
    if (broadcast)
        info.broadcast = parseIpv4Strict(broadcast);
    return info;
}

// Only eth0 and wlan0 can carry a search to the limited broadcast address. Each of the others
// fails for one reason: lo is the loopback, usb0 is down and tun0 has no broadcast address. An
// interface's index is one more than its place in the list, so wlan0 has index 3 but is element 2.
QList<NetworkInterfaceInfo> laptop()
{
    NetworkInterfaceInfo lo = link(1, "lo", true, "127.0.0.1", nullptr);
    lo.loopback = true;
    return {lo, link(2, "eth0", true, "192.168.0.5", "192.168.0.255"), link(3, "wlan0", true, "10.1.1.7", "10.1.1.255"),
            link(4, "usb0", false, "172.16.0.2", "172.16.0.255"), link(5, "tun0", true, "10.8.0.2", nullptr)};
}

// Records each datagram with the interface it was to leave through (0: routed).
class RecordingPort final : public DatagramPortBase
{
public:
    std::vector<int> through;
    // The default matches no index the tests use, so sends succeed unless a test sets it.
    int failOn = -1; // an interface index whose sends fail

    bool open(const PortSettings &) override { return true; }
    bool send(std::span<const std::uint8_t>, int index) override
    {
        // A failed send is not recorded, so through lists just the sends that succeeded.
        if (index == failOn)
            return false;
        through.push_back(index);
        return true;
    }
    void close() override {}
    // Reports an open port from the start, so the tests can send without calling open().
    bool isOpen() const override { return true; }
    QString errorString() const override { return QStringLiteral("Network is down"); }
};

// The contents do not matter, as RecordingPort looks at the index and never at the octets.
const std::vector<std::uint8_t> kRequest(17, 0x71);

TEST(InterfacePlanTest, ASearchGoesOutOfEachUsableOrNamedInterfaceOnlyForTheLimitedBroadcast)
{
    // An empty name list means all usable interfaces, and 0 in sentThrough means one send left to
    // the system's routing. Names are served in the order given: wlan0 before eth0 gives 3, 2. In
    // the last row the name does not change how the request leaves.
    const struct
    {
        const char *broadcast;
        std::vector<std::string> names;
        std::vector<int> sentThrough;
    } cases[] = {
        {"255.255.255.255", {}, {2, 3}},
        {"255.255.255.255", {"wlan0"}, {3}},
        {"255.255.255.255", {"wlan0", "eth0"}, {3, 2}},
        // Any other address is routed by the system, once.
        {"192.168.0.255", {}, {0}},
        {"127.255.255.255", {}, {0}},
        {"192.168.0.255", {"eth0"}, {0}},
    };
    for (const auto &c : cases) {
        QString error;
        auto plan = InterfacePlan::make(QString::fromLatin1(c.broadcast), c.names, laptop(), "--interface", error);
        ASSERT_TRUE(plan) << error.toStdString();
        RecordingPort port;
        // The result is the number of sends made, so a search out of eth0 and wlan0 returns 2 and
        // a routed one returns 1.
        EXPECT_EQ(plan->sendSearch(port, kRequest, error), static_cast<int>(c.sentThrough.size())) << c.broadcast;
        EXPECT_EQ(port.through, c.sentThrough) << c.broadcast;
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST(InterfacePlanTest, ANamedInterfaceThatCannotCarryASearchIsRefusedWithItsReason)
{
    const std::pair<const char *, const char *> cases[] = {
        {"eth9", "[network] Interfaces: there is no network interface named \"eth9\""},
        {"lo", "[network] Interfaces: lo is the loopback interface; a search cannot go out of it"},
        {"usb0", "[network] Interfaces: usb0 is down; a search cannot go out of it"},
        {"tun0",
         "[network] Interfaces: tun0 has no IPv4 address with a broadcast address; a search cannot go out of it"},
    };
    for (const auto &[name, message] : cases) {
        QString error;
        // The good eth0 stands first in the list, so one unusable name is enough to refuse the
        // whole plan. The fourth argument says where the names came from and becomes the start of
        // the message.
        EXPECT_FALSE(InterfacePlan::make("255.255.255.255", {"eth0", name}, laptop(), "[network] Interfaces", error))
            << name;
        EXPECT_EQ(error.toStdString(), message);
    }
}

TEST(InterfacePlanTest, RepliesOnlyCountFromTheNamedInterfaces)
{
    QString error;
    auto narrowed = InterfacePlan::make("255.255.255.255", {"wlan0"}, laptop(), "--interface", error);
    ASSERT_TRUE(narrowed);
    // Looks up an arriving datagram's interface index and gives back the index with its name, or
    // nothing if replies from there do not count.
    const auto wlan = narrowed->arrival(3);
    ASSERT_TRUE(wlan);
    EXPECT_EQ(wlan->index, 3);
    EXPECT_EQ(wlan->name, "wlan0");
    EXPECT_FALSE(narrowed->arrival(2)) << "eth0 was not named";
    EXPECT_FALSE(narrowed->arrival(0)) << "an arrival not known is not one of the named";
}

// A search to the limited broadcast address takes replies only from the interfaces it went
// out of: not from loopback, a tunnel, an interface that is down or one not known. Any
// other address is routed by the system, and a loopback one (the simulator on this
// machine) must still hear replies on loopback.
TEST(InterfacePlanTest, RepliesCountOnlyFromWhereTheSearchWent)
{
    // With no interface up there is nothing to send out of one by one, so the last row's search is
    // routed and its replies are taken from anywhere, even though its address is the limited
    // broadcast.
    QList<NetworkInterfaceInfo> allDown = laptop();
    for (auto &info : allDown)
        info.up = false;
    const struct
    {
        const char *what;
        const char *broadcast;
        QList<NetworkInterfaceInfo> system;
        // Index 9 belongs to no interface in laptop(), so it stands for one the plan has never
        // seen. Index 0 is dropped when the search left through chosen interfaces, but taken when
        // the system routed it.
        std::vector<int> taken, dropped; // arrival interface indexes (0: not known)
    } rows[] = {
        {"limited broadcast", "255.255.255.255", laptop(), {2, 3}, {1, 4, 5, 0, 9}},
        {"loopback broadcast", "127.255.255.255", laptop(), {1, 2, 3, 5, 0}, {}},
        {"directed broadcast", "192.168.0.255", laptop(), {2, 5, 0}, {}},
        {"limited broadcast with every interface down: routed", "255.255.255.255", allDown, {1, 2, 0}, {}},
    };
    for (const auto &row : rows) {
        QString error;
        auto plan = InterfacePlan::make(QString::fromLatin1(row.broadcast), {}, row.system, "--interface", error);
        ASSERT_TRUE(plan) << row.what;
        for (int index : row.taken) {
            const auto arrival = plan->arrival(index);
            ASSERT_TRUE(arrival) << row.what << ": " << index;
            EXPECT_EQ(arrival->index, index) << row.what;
        }
        for (int index : row.dropped)
            EXPECT_FALSE(plan->arrival(index)) << row.what << ": " << index;
    }
    QString error;
    auto every = InterfacePlan::make("255.255.255.255", {}, laptop(), "--interface", error);
    ASSERT_TRUE(every);
    EXPECT_EQ(every->arrival(2)->name, "eth0");

    // Where a datagram came from: its interface and its sender, which the apply's wait checks.
    const Datagram fromWlan(QByteArray("qvrack"), 0x0a010109, 27155, 3);
    const auto source = every->source(fromWlan);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->interface.name, "wlan0");
    EXPECT_EQ(source->sender, (Ipv4Address{10, 1, 1, 9}));
    // Same sender, but arriving on tun0, where the search did not go: source() drops it by the
    // same rule as arrival().
    EXPECT_FALSE(every->source(Datagram(QByteArray("qvrack"), 0x0a010109, 27155, 5))) << "tun0";
}

TEST(InterfacePlanTest, WithEveryInterfaceDownASearchIsRoutedAsBefore)
{
    QList<NetworkInterfaceInfo> system = laptop();
    for (auto &info : system)
        info.up = false;
    QString error;
    auto plan = InterfacePlan::make("255.255.255.255", {}, system, "--interface", error);
    ASSERT_TRUE(plan);
    // Nothing was named, so having no usable interface is not an error here, unlike naming one
    // that is down. The plan falls back to a single routed send.
    EXPECT_FALSE(plan->perInterface());
    RecordingPort port;
    EXPECT_EQ(plan->sendSearch(port, kRequest, error), 1);
    EXPECT_EQ(port.through, std::vector<int>{0});
}

TEST(InterfacePlanTest, AnApplyLeavesThroughTheDevicesInterfaceWhileThatCanCarryIt)
{
    QString error;
    auto plan = InterfacePlan::make("255.255.255.255", {}, laptop(), "--interface", error);
    ASSERT_TRUE(plan);
    // Stands for the interface the device was heard on, as arrival() would report it.
    const InterfaceRef wlan{3, "wlan0"};

    RecordingPort port;
    // The interface list is passed in again at this point, because what counts is the state when
    // the apply is sent, not when the plan was made.
    EXPECT_TRUE(plan->sendApply(port, kRequest, wlan, laptop(), error)) << error.toStdString();
    EXPECT_EQ(port.through, std::vector<int>{3});

    // Three copies, each with one change to element 2, which is wlan0: down, without a broadcast
    // address, or taken out of the list.
    QList<NetworkInterfaceInfo> down = laptop(), bare = laptop(), gone = laptop();
    down[2].up = false;
    bare[2].broadcast = std::nullopt;
    gone.removeAt(2);
    const std::pair<QList<NetworkInterfaceInfo>, const char *> changes[] = {
        {down, "the network interface wlan0 the device answered on is down now"},
        {bare, "the network interface wlan0 the device answered on has no IPv4 address with a broadcast address now"},
        {gone, "the network interface wlan0 the device answered on is gone"},
    };
    for (const auto &[system, message] : changes) {
        RecordingPort quiet;
        EXPECT_FALSE(plan->sendApply(quiet, kRequest, wlan, system, error));
        EXPECT_EQ(error.toStdString(), message);
        // The apply must not go out at all in these cases, neither through another interface nor
        // by routing.
        EXPECT_TRUE(quiet.through.empty()) << message;
    }

    RecordingPort failing;
    failing.failOn = 3;
    EXPECT_FALSE(plan->sendApply(failing, kRequest, wlan, laptop(), error));
    // The port's own error text follows the name of the interface the send was meant for.
    EXPECT_EQ(error.toStdString(), "through wlan0: Network is down");

    // Not known where the device was heard, or a routed address: the system routes it.
    RecordingPort routed;
    EXPECT_TRUE(plan->sendApply(routed, kRequest, {}, laptop(), error));
    auto directed = InterfacePlan::make("10.1.1.255", {}, laptop(), "--interface", error);
    ASSERT_TRUE(directed);
    // The list says wlan0 is down, yet this succeeds: with a directed address the system routes
    // the apply, so the state of the device's interface does not matter.
    EXPECT_TRUE(directed->sendApply(routed, kRequest, wlan, down, error));
    // Both sends used index 0, one for want of a known interface and one because of the plan's
    // address.
    EXPECT_EQ(routed.through, (std::vector<int>{0, 0}));
}

} // namespace
} // namespace ktr90
