// The whole flow with no window: a view double and a fake port stand in for the window
// and the network. What the view is told to show, what goes out to the devices.

#include "doubles/coredoubles.h"
#include "doubles/fakeport.h"
#include "fakewizardview.h"
#include "messages.h"
#include "printers.h"
#include "programoptions.h"
#include "wizardflow.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace ktr90::test {
namespace {

using B = WizardView::Button;
using S = WizardStep;

ByteSpan span(const QByteArray &data)
{
    return {reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size())};
}

QByteArray bytes(const Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// A device as it reports itself: static address, FCC, channel 6, WEP off.
DeviceSettings device(const char *mac = "02-4B-00-00-00-01", const char *password = "")
{
    DeviceSettings s;
    s.ip = *parseIpv4Strict("192.168.1.20");
    s.mask = *parseIpv4Strict("255.255.255.0");
    s.gateway = *parseIpv4Strict("192.168.1.1");
    s.hostName = "ap-one";
    s.firmware = "1.1";
    s.mac = *parseMac(mac);
    s.domainCode = 0x10;
    s.channel = 6;
    s.essid = "office";
    s.useStaticIp = 1;
    s.password = password;
    return s;
}

// The settings the flow is made with: the loopback broadcast address, unless a test names
// another (the port is a fake one and sends nothing anywhere).
Settings flowSettings(const char *broadcastAddress = "127.255.255.255")
{
    Settings s;
    s.broadcastAddress = broadcastAddress;
    s.bindAddress = "127.0.0.1";
    return s;
}

class FlowTest : public ::testing::Test
{
public:
    explicit FlowTest(Settings flowSettings = ktr90::test::flowSettings()) : settings(std::move(flowSettings))
    {
        port.open(devicePortSettings(settings));
    }

    // The flow's wait runs on a timer, which needs an application object.
    static QCoreApplication &application()
    {
        static int argc = 1;
        static char name[] = "test_wizardflow";
        static char *argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        return app;
    }

    QByteArray replyOf(const DeviceSettings &s, bool inClear = false) const
    {
        const Bytes body = buildReplyBody(encodeRecord(s));
        if (inClear)
            return bytes(buildPlainReply(body));
        const SessionNonce nonce = discoveryNonce();
        return bytes(buildEncipheredReply(body, nonce, deriveSessionKey(nonce, kDefaultSessionKeyConstant)));
    }
    SessionNonce discoveryNonce() const
    {
        for (auto it = port.sent.rbegin(); it != port.sent.rend(); ++it) {
            if (auto nonce = parseDiscoveryRequest(span(it->octets)))
                return *nonce;
        }
        return {};
    }
    void deliver(const QByteArray &datagram) { flow.onDatagram(Datagram(datagram, 0, 0, 0)); }
    // As the port hands it over: with its sender and the interface it arrived on.
    void deliverFrom(const QByteArray &datagram, const char *sender, int interfaceIndex = 0)
    {
        flow.onDatagram(Datagram(datagram, test::ipv4Number(sender), 27155, interfaceIndex));
    }
    int finishWait()
    {
        int ticks = 0;
        while (flow.waiting() && ticks < 20) {
            flow.tick();
            ++ticks;
        }
        return ticks;
    }
    // From the welcome or connection page through a search these devices answer.
    void searchFor(const QList<DeviceSettings> &devices)
    {
        if (flow.step() == S::Welcome)
            flow.next();
        flow.next();
        for (const DeviceSettings &d : devices)
            deliver(replyOf(d));
        finishWait();
    }
    std::optional<DeviceSettings> lastApply() const
    {
        if (port.sent.empty())
            return std::nullopt;
        const auto parsed = parseApplyRequest(span(port.sent.back().octets), kDefaultSessionKeyConstant);
        return parsed ? std::optional(readRecord(parsed->record)) : std::nullopt;
    }

    QCoreApplication &app = application();
    Settings settings;
    FakeWizardView view;
    FakeDatagramPort port;
    CountingRandom random;
    WizardFlow flow{view, port, settings, random};
};

TEST_F(FlowTest, WalksFromTheWelcomePageToTheFinalPage)
{
    searchFor({device("02-4B-00-00-00-01", "s3cret")});
    ASSERT_EQ(flow.step(), S::DeviceList);
    ASSERT_EQ(view.list.size(), 1u);
    EXPECT_EQ(view.list[0].text, " ap-one");
    EXPECT_EQ(view.shownModels.details.mac, QString("02-4B-00-00-00-01"));

    view.typedPasswords.enqueue("s3cret");
    flow.next();
    ASSERT_EQ(flow.step(), S::Identity);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].deviceAddress, "192.168.1.20");
    EXPECT_EQ(view.questions[0].defaultPassword, "vortu");

    flow.fieldEdited(PageField::Essid, "warehouse");
    flow.channelChosen(10); // channel 11 in FCC's list
    flow.next();
    flow.dhcpChosen(false);
    flow.fieldEdited(PageField::Address, "10.0.0.9");
    flow.next();
    ASSERT_EQ(flow.step(), S::Wep);
    flow.wepModePicked(WepMode::Bits64);
    flow.fieldEdited(PageField::Passphrase, "phrase");
    flow.next();
    ASSERT_EQ(flow.step(), S::Keys);
    flow.next();
    ASSERT_EQ(flow.step(), S::Summary);
    EXPECT_EQ(view.shownModels.summary.essid, QString("warehouse"));
    EXPECT_EQ(view.shownModels.summary.channel, QString("11"));
    EXPECT_EQ(view.shownModels.summary.wepMode, QString("64Bits"));

    flow.next();
    EXPECT_EQ(view.noticeTexts().last(),
              "After settings are saved, it may take 60 seconds for the KTR90 ver. 2.2 to become useful.");
    const auto sent = lastApply();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->essid, "warehouse");
    EXPECT_EQ(formatIpv4(sent->ip), "10.0.0.9");
    EXPECT_EQ(sent->channel, 11);
    EXPECT_EQ(sent->wepMode(), WepMode::Bits64);
    EXPECT_TRUE(sent->password.empty()); // the device's password never goes back
    deliver("qvrack");
    EXPECT_EQ(finishWait(), 6);
    EXPECT_EQ(flow.step(), S::Final);
    EXPECT_EQ(view.pagesShown, (QList<S>{S::Connection, S::DeviceList, S::Identity, S::Addressing, S::Wep, S::Keys,
                                         S::Summary, S::Final}));
    EXPECT_FALSE(view.wait.shown);
    // Once acknowledged, the passphrase and the keys made from it are nowhere in the pages.
    EXPECT_EQ(view.shownModels.wep.passphrase, QString());
    EXPECT_EQ(view.shownModels.wep.keys, WepKeyFieldTexts{});
    EXPECT_EQ(view.shownModels.wep.keyHints, WepKeyFieldTexts{});
}

TEST_F(FlowTest, TheWaitShowsItsTicks)
{
    flow.next();
    flow.next();
    EXPECT_TRUE(view.wait.shown);
    EXPECT_EQ(view.wait.progress, 0);
    EXPECT_EQ(view.disabled, unsigned(B::Forward | B::Back | B::Exit | B::Minimize | B::Close));
    ASSERT_TRUE(parseDiscoveryRequest(span(port.sent.back().octets)));
    EXPECT_EQ(flow.ticksLeft(), 6);
    std::vector<std::pair<int, HourglassPhase>> seen;
    for (int i = 0; i < 5; ++i) {
        flow.tick();
        seen.emplace_back(view.wait.progress, view.wait.hourglass);
        EXPECT_EQ(flow.ticksLeft(), 5 - i);
    }
    using H = HourglassPhase;
    EXPECT_EQ(seen, (std::vector<std::pair<int, H>>{
                        {20, H::First}, {40, H::Second}, {60, H::Third}, {80, H::Clear}, {100, H::First}}));
    EXPECT_TRUE(flow.waiting());
    flow.tick();
    EXPECT_FALSE(flow.waiting());
    EXPECT_EQ(flow.ticksLeft(), 0);
    // A tick that was already queued when the wait ended changes nothing.
    const std::size_t shown = view.waits.size();
    flow.tick();
    EXPECT_EQ(view.waits.size(), shown);
    EXPECT_EQ(flow.step(), S::Connection);
}

// What a search ends in: the list page, or the error display with the wait over.
TEST_F(FlowTest, SearchOutcomes)
{
    DeviceSettings refused = device("02-4B-00-00-00-0F");
    refused.domainCode = 0x00; // not set up for any region
    const QString noRegion = "An access point answered that is not set up for any region.";
    const struct
    {
        const char *name;
        std::function<QList<QByteArray>(FlowTest &)> replies;
        S step;
        bool error;
        int ticks;      // before the wait ends
        QString reason; // under the error display (not checked when empty)
    } cases[] = {
        {"none", [](FlowTest &) { return QList<QByteArray>{}; }, S::Connection, true, 6,
         "Nothing answered the search."},
        {"one", [](FlowTest &t) { return QList<QByteArray>{t.replyOf(device())}; }, S::DeviceList, false, 6, {}},
        {"cut short: the error display, the wait goes on",
         [](FlowTest &t) { return QList<QByteArray>{t.replyOf(device()).left(40)}; },
         S::Connection,
         true,
         6,
         {}},
        {"refused: the wait goes on to its end and says why",
         [&](FlowTest &t) {
             return QList<QByteArray>{t.replyOf(refused), t.replyOf(refused, true)};
         },
         S::Connection, true, 6, noRegion},
        {"refused among others: the others are listed",
         [&](FlowTest &t) {
             return QList<QByteArray>{t.replyOf(refused, true), t.replyOf(device()), t.replyOf(refused)};
         },
         S::DeviceList,
         false,
         6,
         {}},
        {"not for this search",
         [](FlowTest &) { return QList<QByteArray>{QByteArray("hello")}; },
         S::Connection,
         true,
         6,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FlowTest &t = *this;
        t.view = FakeWizardView();
        if (flow.step() == S::Welcome)
            flow.next();
        flow.next();
        for (const QByteArray &reply : c.replies(t))
            deliver(reply);
        EXPECT_EQ(finishWait(), c.ticks);
        EXPECT_EQ(flow.step(), c.step);
        EXPECT_EQ(view.errorShown, c.error);
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(view.errorReason, c.reason);
        }
        EXPECT_FALSE(view.wait.shown);
        EXPECT_EQ(view.wait.hourglass, HourglassPhase::Clear);
        if (c.error) {
            EXPECT_FALSE(view.enabled(B::Forward));
            EXPECT_FALSE(view.enabled(B::Exit));
            flow.errorDisplayClicked();
            EXPECT_FALSE(view.errorShown);
            EXPECT_TRUE(view.enabled(B::Forward) && view.enabled(B::Exit) && view.enabled(B::Minimize));
        } else {
            EXPECT_EQ(view.list.size(), 1u);
            EXPECT_EQ(view.shownModels.details.mac, QString("02-4B-00-00-00-01")) << "the refused one is not shown";
            // Back to the connection page for the next case.
            while (flow.step() != S::Summary && flow.step() != S::Connection)
                flow.next();
            flow.back();
        }
    }
}

// Outside a wait no datagram changes anything: after a failed or refused search, replies of
// every kind neither bring the error display back nor disable a button.
TEST_F(FlowTest, AfterAFailedSearchNoDatagramChangesAnything)
{
    DeviceSettings refused = device();
    refused.domainCode = 0x00;
    for (const bool refusedSearch : {false, true}) {
        SCOPED_TRACE(refusedSearch ? "after a refused search" : "after a search nothing answered");
        if (flow.step() == S::Welcome)
            flow.next();
        flow.next();
        if (refusedSearch)
            deliver(replyOf(refused));
        finishWait();
        ASSERT_TRUE(view.errorShown);
        flow.errorDisplayClicked();
        const std::size_t pagesShown = view.pagesShown.size();
        for (const QByteArray &datagram : {replyOf(refused), replyOf(refused, true), replyOf(device()).left(40),
                                           replyOf(device(), true), QByteArray("MZ4417"), QByteArray("qvrack")}) {
            deliver(datagram);
            deliverFrom(datagram, "192.168.1.20", 2);
        }
        EXPECT_FALSE(view.errorShown);
        EXPECT_TRUE(view.enabled(B::Forward) && view.enabled(B::Exit));
        EXPECT_EQ(view.pagesShown.size(), pagesShown);
        EXPECT_TRUE(view.list.empty());
        EXPECT_EQ(flow.step(), S::Connection);
    }
}

// A plain reply carrying an enciphering device's MAC, before and after its real one, is
// never listed over it: the list shows the real values and the apply goes enciphered.
TEST_F(FlowTest, APlainReplyInAnEncipheringDevicesNameDecidesNothing)
{
    DeviceSettings forged = device();
    forged.hostName = "forged";
    forged.password = "";
    const DeviceSettings real = device("02-4B-00-00-00-01", "s3cret");
    flow.next();
    flow.next();
    deliverFrom(replyOf(forged, true), "192.168.1.66");
    deliverFrom(replyOf(real), "192.168.1.20");
    deliverFrom(replyOf(forged, true), "192.168.1.66");
    finishWait();
    ASSERT_EQ(flow.step(), S::DeviceList);
    ASSERT_EQ(view.list.size(), 1u);
    EXPECT_EQ(view.list[0].text, " ap-one");
    EXPECT_EQ(view.firmwareNotices, 0);
    view.typedPasswords.enqueue("s3cret");
    flow.next();
    ASSERT_EQ(flow.step(), S::Identity);
    EXPECT_EQ(view.questions.size(), 1u) << "the real device's password is asked for";
    while (flow.step() != S::Summary)
        flow.next();
    flow.next();
    const auto parsed = parseApplyRequest(span(port.sent.back().octets), kDefaultSessionKeyConstant);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->enciphered);
}

// Only the device's own datagrams count in the apply's wait, and the latest of them decides.
// Each case applies again from the summary; the one that reaches the final page is last.
TEST_F(FlowTest, AStrangersDatagramsDoNotDecideTheApply)
{
    flow.next();
    flow.next();
    deliverFrom(replyOf(device()), "192.168.1.20");
    finishWait();
    ASSERT_EQ(flow.step(), S::DeviceList);
    while (flow.step() != S::Summary)
        flow.next();
    const struct
    {
        const char *name;
        QList<std::pair<const char *, const char *>> datagrams; // octets, sender
        S step;
    } cases[] = {
        {"a stranger's acknowledgement", {{"qvrack", "192.168.1.66"}}, S::Summary},
        {"the device's noise after its acknowledgement",
         {{"qvrack", "192.168.1.20"}, {"noise", "192.168.1.20"}},
         S::Summary},
        {"a stranger's noise after the device's acknowledgement",
         {{"qvrack", "192.168.1.20"}, {"noise", "192.168.1.66"}},
         S::Final},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(flow.step(), S::Summary);
        flow.next();
        for (const auto &[octets, sender] : c.datagrams)
            deliverFrom(QByteArray(octets), sender);
        EXPECT_EQ(finishWait(), 6);
        EXPECT_EQ(flow.step(), c.step);
        EXPECT_EQ(view.errorShown, c.step == S::Summary);
        if (view.errorShown)
            flow.errorDisplayClicked();
    }
}

TEST_F(FlowTest, ApplyWithAndWithoutAcknowledgement)
{
    searchFor({device()});
    for (int i = 0; i < 4; ++i)
        flow.next();
    ASSERT_EQ(flow.step(), S::Summary);

    flow.next(); // no acknowledgement
    EXPECT_EQ(finishWait(), 6);
    EXPECT_EQ(flow.step(), S::Summary);
    EXPECT_TRUE(view.errorShown);
    EXPECT_FALSE(view.enabled(B::Back));
    flow.errorDisplayClicked();
    EXPECT_FALSE(view.errorShown);
    EXPECT_TRUE(view.enabled(B::Back) && view.enabled(B::Forward));

    const auto firstTry = lastApply();
    flow.next(); // acknowledged
    // The failed try kept what the pages held: the second carries the same keys.
    const auto secondTry = lastApply();
    ASSERT_TRUE(firstTry && secondTry);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(std::ranges::equal(secondTry->key(i), firstTry->key(i))) << "key " << i + 1;
    EXPECT_EQ(secondTry->passphrase, firstTry->passphrase);
    deliver("qvrack");
    finishWait();
    EXPECT_EQ(flow.step(), S::Final);
    EXPECT_FALSE(view.errorShown);
}

TEST_F(FlowTest, BackWalksThePagesAndNoOnTheSummarySearchesAgain)
{
    searchFor({device()});
    flow.next();
    flow.next();
    flow.next();
    flow.wepModePicked(WepMode::Bits128);
    flow.next();
    flow.next();
    ASSERT_EQ(flow.step(), S::Summary);
    flow.back(); // No
    EXPECT_EQ(flow.step(), S::Connection);
    searchFor({device()});
    ASSERT_EQ(flow.step(), S::DeviceList);
    // The device's own settings again: WEP off until the user picks a mode.
    EXPECT_EQ(view.shownModels.wep.mode, WepMode::Off);
    flow.next();
    flow.next();
    flow.next();
    flow.wepModePicked(WepMode::Bits128);
    flow.next();
    ASSERT_EQ(flow.step(), S::Keys);
    for (S expected : {S::Wep, S::Addressing, S::Identity, S::DeviceList}) {
        flow.back();
        EXPECT_EQ(flow.step(), expected);
    }
}

TEST_F(FlowTest, PasswordRefusals)
{
    searchFor({device("02-4B-00-00-00-01", "s3cret")});
    view.typedPasswords = QQueue<QString>({"wrong", "S3CRET", "s3cret "});
    flow.next();
    EXPECT_EQ(flow.step(), S::DeviceList);
    EXPECT_EQ(view.noticeTexts(), QStringList(3, "Wrong password!!"));
    EXPECT_EQ(flow.passwordCheck().refusals(), 0); // the third refusal closed the dialog

    view.typedPasswords = QQueue<QString>({"wrong", "s3cret"});
    flow.next();
    EXPECT_EQ(flow.step(), S::Identity);
    EXPECT_EQ(flow.passwordCheck().refusals(), 1);

    flow.back();
    view.typedPasswords.clear(); // Cancel
    flow.next();
    EXPECT_EQ(flow.step(), S::DeviceList);
}

TEST_F(FlowTest, FirmwareNoticeOncePerSelectionOfAnOlderDevice)
{
    flow.next();
    flow.next();
    deliver(replyOf(device("02-4B-00-00-00-0A"), true));
    deliver(replyOf(device("02-4B-00-00-00-0B")));
    finishWait();
    ASSERT_EQ(view.list.size(), 2u);
    EXPECT_EQ(view.firmwareNotices, 0); // the newest entry is selected
    flow.deviceChosen(0);
    EXPECT_EQ(view.firmwareNotices, 1);
    flow.deviceChosen(1);
    EXPECT_EQ(view.firmwareNotices, 1);
    flow.deviceChosen(0);
    EXPECT_EQ(view.firmwareNotices, 2);
}

TEST_F(FlowTest, RefusedPagesSayWhyAndWhereToGo)
{
    searchFor({device()});
    flow.next();
    flow.fieldEdited(PageField::Essid, "");
    flow.next();
    EXPECT_EQ(flow.step(), S::Identity);
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].notice.text, "Wrong ESSID value!");
    EXPECT_EQ(view.notices[0].focus, PageField::Essid);

    flow.fieldEdited(PageField::Essid, "x");
    flow.next();
    // Empty fields take their defaults, shown before the box about the first bad one.
    flow.fieldEdited(PageField::Address, "");
    flow.fieldEdited(PageField::Gateway, "1.2.3");
    flow.next();
    EXPECT_EQ(flow.step(), S::Addressing);
    EXPECT_EQ(view.shownModels.addressing.address, "192.168.1.251");
    EXPECT_EQ(view.notices.back().notice.text, "Wrong GateWay IP address value!");
    EXPECT_EQ(view.notices.back().focus, PageField::Gateway);

    // Leaving a field checks it alone, with no default.
    flow.fieldEdited(PageField::Mask, "");
    flow.addressFieldLeft(AddressField::Mask);
    EXPECT_EQ(view.notices.back().notice.text, "Wrong NetMask IP address value!");
    // With DHCP the fields cannot take the focus: the static choice does.
    flow.dhcpChosen(true);
    flow.addressFieldLeft(AddressField::Mask);
    EXPECT_EQ(view.notices.back().focus, PageField::StaticChoice);
}

TEST_F(FlowTest, PortThatCannotOpenIsToldOnceAndNoSearchGoesOut)
{
    port.close();
    port.failOpen = true;
    flow.activate();
    flow.activate();
    EXPECT_EQ(view.notices.size(), 1u);
    flow.next();
    flow.next(); // Next on the connection page tells again instead of searching
    EXPECT_EQ(view.notices.size(), 2u);
    EXPECT_TRUE(view.notices.back().notice.text.contains("27155"));
    EXPECT_EQ(flow.step(), S::Connection);
    EXPECT_FALSE(flow.waiting());
    EXPECT_TRUE(port.sent.empty());
}

// The first device of a run reports WEP on with a key size no mode names: the mode list
// shows no mode, and the WEP page is left only once the user has chosen one, so the apply
// never carries WEP on without a key size, nor WEP off that nobody chose.
TEST_F(FlowTest, AReportedWepStateNoModeNamesWaitsForTheUsersChoice)
{
    DeviceSettings odd = device();
    odd.wepEnabled = 1;
    odd.wepKeySize = 4;
    searchFor({odd});
    ASSERT_EQ(flow.step(), S::DeviceList);
    flow.next();
    flow.next();
    flow.next();
    ASSERT_EQ(flow.step(), S::Wep);
    EXPECT_EQ(view.shownModels.wep.mode, std::nullopt);

    flow.next();
    EXPECT_EQ(flow.step(), S::Wep);
    ASSERT_FALSE(view.notices.empty());
    EXPECT_EQ(view.notices.back().notice.text, "Select the WEP mode.");
    EXPECT_EQ(view.notices.back().focus, PageField::WepMode);

    flow.wepModePicked(WepMode::Off);
    flow.next();
    ASSERT_EQ(flow.step(), S::Summary);
    flow.next();
    const auto sent = lastApply();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->wepMode(), WepMode::Off);
}

// A search that lists nothing says why, in one line under the error display: the first
// cause that applies of no interface up, the request not sent, answers that could not be
// read, nothing at all.
// The limited broadcast address goes out of each interface up: with none up, nothing can.
// The fake port sends nothing anywhere.
class LimitedBroadcastFlowTest : public FlowTest
{
public:
    LimitedBroadcastFlowTest() : FlowTest(flowSettings("255.255.255.255")) {}
};

TEST_F(LimitedBroadcastFlowTest, TheErrorDisplaySaysWhyTheSearchFoundNothing)
{
    NetworkInterfaceInfo eth0;
    eth0.index = 2;
    eth0.name = "eth0";
    eth0.up = true;
    eth0.ipv4 = parseIpv4Strict("10.0.0.5");
    eth0.broadcast = parseIpv4Strict("10.0.0.255");
    SessionKeyConstant otherConstant = kDefaultSessionKeyConstant;
    otherConstant[7] ^= 0x01;
    const struct
    {
        const char *name;
        QList<NetworkInterfaceInfo> interfaces;
        bool sendFails;
        int unreadableReplies;
        QString reason;
    } rows[] = {
        {"no interface up", {}, false, 0, "No network interface is up: connect the cable or turn the adapter on."},
        {"the request not sent", {eth0}, true, 0, "The search request could not be sent: "},
        {"answers that cannot be read",
         {eth0},
         false,
         2,
         "2 replies came but could not be read (the access points may use another session key)."},
        {"nothing at all", {eth0}, false, 0, "Nothing answered the search."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        flow.setInterfaceSource([&] { return row.interfaces; });
        port.failSend = row.sendFails;
        if (flow.step() == S::Welcome)
            flow.next();
        flow.next();
        for (int i = 0; i < row.unreadableReplies; ++i) {
            const SessionNonce nonce = discoveryNonce();
            deliverFrom(bytes(buildEncipheredReply(buildReplyBody(encodeRecord(device())), nonce,
                                                   deriveSessionKey(nonce, otherConstant))),
                        "10.0.0.9", eth0.index);
        }
        finishWait();
        ASSERT_EQ(flow.step(), S::Connection);
        EXPECT_TRUE(view.errorShown);
        EXPECT_TRUE(view.errorReason.startsWith(row.reason)) << view.errorReason.toStdString();
        flow.errorDisplayClicked();
        EXPECT_TRUE(view.errorReason.isEmpty());
    }
}

} // namespace
} // namespace ktr90::test
