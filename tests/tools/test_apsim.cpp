/*
 * Drives Simulator in process: a datagram goes into handle(), and the Outcome that comes back is
 * checked for its kind, its datagrams and their source addresses. Replies are read back through
 * classifyReply and then decodeReplyBody, with a key derived from the nonce the request carried,
 * so request and check must share kNonce. Applies are built from a device's own decoded settings,
 * and the simulator's device list is then read to see what was stored. Time is an argument of
 * handle(), so a restart delay is tested without waiting. The remaining tests call the device
 * functions directly, without a simulator.
 */
#include "doubles/coredoubles.h"
#include "fixtures.h"
#include "ipv4text.h"
#include "simulator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ktr90::apsim {
namespace {

using ktr90::test::CountingRandom;
using ktr90::testing::twoDevices;

// Request builders and session key derivation in these tests both use this nonce. A reply
// enciphered for one nonce does not classify under another, so a test that changes one side must
// change the other.
const SessionNonce kNonce = {0, 1, 2, 3, 4, 5, 6, 0};

Bytes discoveryRequest()
{
    const auto request = buildDiscoveryRequest(kNonce);
    return Bytes(request.begin(), request.end());
}

class SimulatorTest : public ::testing::Test
{
protected:
    // Calls twoDevices() afresh, so an apply made in one simulator does not show in another made
    // later in the same test.
    Simulator make(SimOptions options = {}) { return Simulator(twoDevices(), options, m_random); }

    // Belongs to the fixture, which GoogleTest builds anew for each test, and so outlives the
    // simulators that are local to a test body.
    CountingRandom m_random;
};

TEST_F(SimulatorTest, DiscoveryIsAnsweredByEveryDeviceInItsOwnForm)
{
    Simulator sim = make();
    const Outcome out = sim.handle(discoveryRequest());
    ASSERT_EQ(out.kind, Outcome::Kind::Discovery);
    // Asserted, not just expected, because the loop below indexes the datagrams and would read
    // past the end if one were missing.
    ASSERT_EQ(out.datagrams.size(), 2u);

    const SessionKey key = deriveSessionKey(kNonce, kDefaultSessionKeyConstant);
    // Follows the order of twoDevices(): the first device answers enciphered, the second in plain
    // form. Reordering the fixture breaks this table.
    const std::array<ReplyForm, 2> forms = {ReplyForm::Enciphered, ReplyForm::Plain};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ClassifiedReply reply = classifyReply(out.datagrams[i], kNonce, key);
        ASSERT_EQ(reply.form, forms[i]);
        const DecodedSettings decoded = decodeReplyBody(reply.body);
        ASSERT_TRUE(decoded.complete());
        // Reply i belongs to device i: the simulator answers in the order of its device list, and
        // the later tests index by the same rule.
        const SimDevice &d = sim.devices()[i];
        EXPECT_EQ(decoded.settings.mac, d.mac);
        EXPECT_EQ(decoded.settings.hostName, d.hostName);
        EXPECT_EQ(decoded.settings.password, d.password);
        // Every field as the device holds it, the key groups not in use included.
        EXPECT_EQ(decoded.settings, static_cast<const DeviceSettings &>(d));
    }
    // The enciphered reply answers this run only: under another nonce it is not a reply.
    const SessionNonce other = {9, 9, 9, 9, 9, 9, 9, 9};
    // Nonce and key are changed together, as a later run would have them, so the reply is refused
    // although the key fits the nonce it is checked with.
    EXPECT_EQ(classifyReply(out.datagrams[0], other, deriveSessionKey(other, kDefaultSessionKeyConstant)).form,
              ReplyForm::Neither);
}

TEST_F(SimulatorTest, DiscoveryFaults)
{
    SimOptions options;
    // Both faults are switched on at once: the two replies are cut to 100 octets and five noise
    // datagrams follow, which gives seven in all, replies at 0 and 1 and noise at 2 to 6.
    options.truncate = 100;
    options.noise = 5;
    Simulator sim = make(options);
    const Outcome out = sim.handle(discoveryRequest());
    ASSERT_EQ(out.datagrams.size(), 2u + 5u);
    const SessionKey key = deriveSessionKey(kNonce, kDefaultSessionKeyConstant);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(out.datagrams[i].size(), 100u);
        const ClassifiedReply reply = classifyReply(out.datagrams[i], kNonce, key);
        // A cut reply must still be recognised by its form; the cut shows only when the body is
        // decoded, which then stops as Truncated.
        ASSERT_NE(reply.form, ReplyForm::Neither);
        EXPECT_EQ(decodeReplyBody(reply.body).stop, DecodeStop::Truncated);
    }
    for (std::size_t i = 2; i < out.datagrams.size(); ++i) {
        // Noise has to carry some octets, since an empty datagram would fail to classify for a
        // trivial reason.
        EXPECT_FALSE(out.datagrams[i].empty());
        EXPECT_EQ(classifyReply(out.datagrams[i], kNonce, key).form, ReplyForm::Neither);
    }
}

TEST_F(SimulatorTest, DomainZeroIsReportedButNotStored)
{
    auto devices = twoDevices();
    devices[1].domainZero = true;
    Simulator sim(devices, {}, m_random);
    const Outcome out = sim.handle(discoveryRequest());
    // The second device answers in plain form, so this test derives no session key for it.
    const ClassifiedReply reply = classifyReply(out.datagrams[1], kNonce, {});
    EXPECT_EQ(decodeReplyBody(reply.body).stop, DecodeStop::Refused);
    // The zero belongs to the reply alone. If it were written into the device, a later apply or
    // discovery would work from the wrong domain.
    EXPECT_EQ(sim.devices()[1].domainCode, 0x31);
}

TEST_F(SimulatorTest, NonRequestsAreIgnoredSilently)
{
    Simulator sim = make();
    // Produces one enciphered and one plain reply, so that both forms are fed back in. Treating
    // either as a request would make the simulator answer itself.
    const Outcome reply = sim.handle(discoveryRequest());
    for (const auto &datagram : reply.datagrams)
        EXPECT_EQ(sim.handle(datagram).kind, Outcome::Kind::Ignored); // our own replies come back
    for (const char *text : {"", "qvrsearc", "qvrack", "MZ4417 hello"}) {
        SCOPED_TRACE(text);
        const Outcome out = sim.handle(asBytes(text));
        EXPECT_EQ(out.kind, Outcome::Kind::Ignored);
        EXPECT_TRUE(out.datagrams.empty());
    }
}

// A record as the wizard would send it for a device: decoded, changed, and built back.
DeviceRecord wizardRecord(const SimDevice &device, void (*change)(DeviceSettings &))
{
    // Starts from what a client learns by decoding the device, not from the SimDevice itself, so
    // fields that decoding leaves out are left out of the record too.
    DeviceSettings settings = ktr90::testing::decodeDevice(device).settings;
    // Null means a record with no change. Since this is a plain function pointer, the lambdas
    // passed here cannot capture anything.
    if (change)
        change(settings);
    return encodeApplyRecord(settings);
}

// One row of ApplyTest: how to make the request and what kind of outcome it must give. The kind
// also selects which further checks the test runs.
struct ApplyCase
{
    // Also becomes the test's name once its other characters are turned into underscores, so two
    // rows must still differ after that: "one octet short" runs as one_octet_short.
    const char *name;
    // Builds the datagram from the devices.
    Bytes (*request)(const std::vector<SimDevice> &devices);
    Outcome::Kind kind;
};

// Uses the default key constant, which is what a simulator with default options accepts; the row
// for another constant calls buildEncipheredApply itself.
Bytes enciphered(const DeviceRecord &record)
{
    return buildEncipheredApply(record, kNonce, kDefaultSessionKeyConstant);
}

const ApplyCase kApplyCases[] = {
    {"enciphered for the first",
     [](const std::vector<SimDevice> &d) {
         // ApplyTest looks for exactly this ESSID after an Applied outcome, so a new row that
         // expects Applied must set the same text.
         return enciphered(wizardRecord(d[0], [](DeviceSettings &v) { v.essid = "changed"; }));
     },
     Outcome::Kind::Applied},
    {"plain for the second",
     [](const std::vector<SimDevice> &d) {
         return buildPlainApply(wizardRecord(d[1], [](DeviceSettings &v) { v.essid = "changed"; }));
     },
     Outcome::Kind::Applied},
    {"under another constant",
     [](const std::vector<SimDevice> &d) {
         SessionKeyConstant other = kDefaultSessionKeyConstant;
         // One flipped bit gives another key while the datagram keeps its proper size. The
         // expected outcome is therefore that no device is addressed, not that the request is
         // malformed.
         other[0] ^= 1;
         return buildEncipheredApply(wizardRecord(d[0], nullptr), kNonce, other);
     },
     Outcome::Kind::ApplyNoDevice},
    {"one octet short",
     [](const std::vector<SimDevice> &d) {
         Bytes b = buildPlainApply(wizardRecord(d[1], nullptr));
         b.pop_back();
         return b;
     },
     Outcome::Kind::ApplyMalformed},
    {"wrong length octets",
     [](const std::vector<SimDevice> &d) {
         Bytes b = enciphered(wizardRecord(d[0], nullptr));
         // The datagram keeps its size and only this octet is altered, so the row fails if the
         // simulator checks the total size alone.
         b[15] = 95;
         return b;
     },
     Outcome::Kind::ApplyMalformed},
    {"MAC of no device here",
     [](const std::vector<SimDevice> &d) {
         DeviceRecord r = wizardRecord(d[0], nullptr);
         // Inverts the last of the six MAC octets. For the first device, 00-0A-79-01-02-03, 0x03
         // becomes 0xFC, an address neither fixture device has.
         r[fieldSpec(Field::MacAddress).offset + 5] ^= 0xFF;
         return enciphered(r);
     },
     Outcome::Kind::ApplyNoDevice},
    {"unknown domain",
     [](const std::vector<SimDevice> &d) {
         DeviceRecord r = wizardRecord(d[0], nullptr);
         // The MAC is left correct, so the request does reach a device and is refused for its
         // content, unlike the row above.
         r[fieldSpec(Field::Domain).offset] = 0x05;
         return enciphered(r);
     },
     Outcome::Kind::ApplyRefused},
};

class ApplyTest : public ::testing::TestWithParam<ApplyCase>
{
};

TEST_P(ApplyTest, OnlyASoundRequestForOwnMacIsTakenAndAcknowledged)
{
    CountingRandom random;
    // Serves as the devices the request is built from, as the simulator's starting state, and as
    // the reference for the comparison after a refusal.
    const auto before = twoDevices();
    Simulator sim(before, {}, random);
    const Outcome out = sim.handle(GetParam().request(before));
    EXPECT_EQ(out.kind, GetParam().kind) << out.log;
    if (out.kind == Outcome::Kind::Applied) {
        ASSERT_EQ(out.datagrams.size(), 1u);
        EXPECT_TRUE(isAcknowledgement(out.datagrams[0]));
        // deviceIndex is set by the simulator from the request and picks the device as well as,
        // further down, its reply among the discovery datagrams.
        EXPECT_EQ(sim.devices()[out.deviceIndex].essid, "changed");
        // The next discovery reports the new values, not a cached reply.
        const Outcome again = sim.handle(discoveryRequest());
        // The same call serves both Applied rows: the key is needed for the enciphered reply, and
        // the plain one is recognised with it as well.
        const auto reply = classifyReply(again.datagrams[out.deviceIndex], kNonce,
                                         deriveSessionKey(kNonce, kDefaultSessionKeyConstant));
        EXPECT_EQ(decodeReplyBody(reply.body).settings.essid, "changed");
    } else {
        EXPECT_TRUE(out.datagrams.empty());
        // Compares the whole list, so a refused request that had already written part of its
        // record to a device would be caught.
        EXPECT_EQ(sim.devices(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, ApplyTest, ::testing::ValuesIn(kApplyCases),
                         [](const ::testing::TestParamInfo<ApplyCase> &param) {
                             std::string name = param.param.name;
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameterised test name, and the row names contain spaces.
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST_F(SimulatorTest, NoAckTakesTheRecordWithoutAnswering)
{
    SimOptions options;
    options.noAck = true;
    Simulator sim = make(options);
    const Outcome out =
        sim.handle(buildPlainApply(wizardRecord(sim.devices()[1], [](DeviceSettings &v) { v.hostName = "renamed"; })));
    EXPECT_EQ(out.kind, Outcome::Kind::Applied);
    EXPECT_TRUE(out.datagrams.empty());
    EXPECT_EQ(sim.devices()[1].hostName, "renamed");
}

// After an apply a device restarts: it acknowledges first, then answers neither a search nor
// another apply until its restart delay is over, and then answers with its new values.
TEST_F(SimulatorTest, ARestartingDeviceIsSilentForItsDelayThenAnswersWithItsNewValues)
{
    SimOptions options;
    options.restartDelayMs = 30000;
    Simulator sim = make(options);
    // Builds from the device as it stands at the time of the call, so the second and third uses
    // already start from the new name.
    const auto rename = [&] {
        return enciphered(wizardRecord(sim.devices()[0], [](DeviceSettings &v) { v.hostName = "renamed"; }));
    };
    const std::int64_t appliedAt = 1000;
    const Outcome applied = sim.handle(rename(), appliedAt);
    ASSERT_EQ(applied.kind, Outcome::Kind::Applied) << applied.log;
    ASSERT_EQ(applied.datagrams.size(), 1u);
    EXPECT_TRUE(isAcknowledgement(applied.datagrams[0])) << "the acknowledgement comes before the restart";

    const SessionKey key = deriveSessionKey(kNonce, kDefaultSessionKeyConstant);
    // Lists the MACs in reply order, so the expected rows below must keep the device order. On the
    // way it checks that the restarted device reports its new name.
    const auto macsAnswering = [&](std::int64_t nowMs) {
        std::vector<MacAddress> macs;
        for (const Bytes &reply : sim.handle(discoveryRequest(), nowMs).datagrams) {
            const auto decoded = decodeReplyBody(classifyReply(reply, kNonce, key).body);
            macs.push_back(decoded.settings.mac);
            if (decoded.settings.mac == sim.devices()[0].mac) {
                EXPECT_EQ(decoded.settings.hostName, "renamed");
            }
        }
        return macs;
    };
    const MacAddress restarted = sim.devices()[0].mac, other = sim.devices()[1].mac;
    struct Row
    {
        std::int64_t nowMs;
        std::vector<MacAddress> answering;
    };
    // The end of the delay is inclusive: applied at 1000, the device is silent at 30999 and
    // answers at 31000. The other device answers throughout.
    for (const Row &row : {Row{appliedAt, {other}}, Row{appliedAt + 29999, {other}},
                           Row{appliedAt + 30000, {restarted, other}}, Row{appliedAt + 90000, {restarted, other}}}) {
        EXPECT_EQ(macsAnswering(row.nowMs), row.answering) << row.nowMs;
    }
    // Time steps back here, from 91000 in the last row to 11000. This works only while the restart
    // is judged from the time passed in, and not cleared once a later query has seen it end.
    const Outcome during = sim.handle(rename(), appliedAt + 10000);
    EXPECT_EQ(during.kind, Outcome::Kind::ApplyRestarting) << during.log;
    EXPECT_TRUE(during.datagrams.empty());

    // Without a delay a device answers at once.
    Simulator quick = make();
    // The record is built from the first simulator's device, but it carries the same MAC, so this
    // simulator takes it as its own.
    ASSERT_EQ(quick.handle(rename(), appliedAt).kind, Outcome::Kind::Applied);
    EXPECT_EQ(quick.handle(discoveryRequest(), appliedAt).datagrams.size(), 2u);
}

// Each datagram says which address its device answers from: its static address, before an
// apply's acknowledgement and after it the new one; none on DHCP or for noise.
TEST_F(SimulatorTest, EachDatagramNamesTheAddressItsDeviceAnswersFrom)
{
    SimOptions options;
    options.noise = 2;
    Simulator sim = make(options);
    const Ipv4Address first{10, 0, 0, 5}, moved{10, 0, 0, 77}, none{};
    const Outcome found = sim.handle(discoveryRequest());
    // Sources run parallel to the datagrams: the static device, the one on DHCP, then two for
    // noise.
    EXPECT_EQ(found.sources, (std::vector<Ipv4Address>{first, none, none, none}));

    const Outcome applied = sim.handle(enciphered(wizardRecord(sim.devices()[0], [](DeviceSettings &v) {
        v.ip = {10, 0, 0, 77};
    })));
    ASSERT_EQ(applied.kind, Outcome::Kind::Applied) << applied.log;
    // One entry: noise joins discovery replies but not an acknowledgement.
    EXPECT_EQ(applied.sources, (std::vector<Ipv4Address>{first})) << "acknowledged from where it was";
    EXPECT_EQ(sim.handle(discoveryRequest()).sources, (std::vector<Ipv4Address>{moved, none, none, none}));

    const Outcome toDhcp =
        sim.handle(enciphered(wizardRecord(sim.devices()[0], [](DeviceSettings &v) { v.setDhcp(true); })));
    ASSERT_EQ(toDhcp.kind, Outcome::Kind::Applied) << toDhcp.log;
    // The switch to DHCP is acknowledged from the static address still in use; the address
    // disappears from the next discovery on.
    EXPECT_EQ(toDhcp.sources, (std::vector<Ipv4Address>{moved}));
    EXPECT_EQ(sim.handle(discoveryRequest()).sources, (std::vector<Ipv4Address>{none, none, none, none}));
}

TEST(SimDeviceTest, UntouchedWizardRecordKeepsTheDevice)
{
    // What the wizard sends when the user changes nothing must leave the device as it was,
    // except what the wizard never carries over: the default key and the key groups of
    // sizes not in use.
    for (SimDevice device : twoDevices()) {
        SCOPED_TRACE(device.hostName);
        SimDevice applied = device;
        applyRecord(applied, wizardRecord(device, nullptr));
        // Derived from the device, so the exceptions stay visible: with 128-bit keys in force the
        // 64 and 256-bit groups are cleared, and with WEP off all three are.
        SimDevice expected = device;
        expected.defaultKey = 0;
        if (expected.wepMode() != WepMode::Bits64)
            expected.keys.bits64 = {};
        if (expected.wepMode() != WepMode::Bits128)
            expected.keys.bits128 = {};
        if (expected.wepMode() != WepMode::Bits256)
            expected.keys.bits256 = {};
        EXPECT_EQ(applied, expected);
    }
}

TEST(SimDeviceTest, ZeroNameOrPasswordLeavesTheDevicesOwn)
{
    SimDevice device = twoDevices()[0];
    DeviceRecord record = toRecord(device);
    // Clears both fields over their full 16 octets. A single zero at the start would leave old
    // text behind it in the record.
    std::fill_n(record.begin() + fieldSpec(Field::Name).offset, 16, 0);
    std::fill_n(record.begin() + fieldSpec(Field::Password).offset, 16, 0);
    applyRecord(device, record);
    EXPECT_EQ(device.password, "Admin1");
    EXPECT_EQ(device.name, "OFFICE");

    // Exactly 16 characters, so reading the field must stop at its length and not look for a
    // terminator, which would run on into the next field.
    const std::string password = "new-password-16c"; // fills the field, no NUL
    std::copy(password.begin(), password.end(), record.begin() + fieldSpec(Field::Password).offset);
    // The same record is used again and its name field is still zero, so the name must stay while
    // the password changes.
    applyRecord(device, record);
    EXPECT_EQ(device.password, password);
    EXPECT_EQ(device.name, "OFFICE");
}

TEST(SimDeviceTest, InitialDevices)
{
    struct Case
    {
        // Every n-th device answers in plain form, counted from one: with 3 that is the third of
        // four, with 1 all of them, and 0 means none.
        int plainEvery;
        std::vector<bool> enciphered;
    };
    for (const Case &c : {Case{0, {true, true, true, true}}, Case{1, {false, false, false, false}},
                          Case{2, {true, false, true, false}}, Case{3, {true, true, false, true}}}) {
        SCOPED_TRACE(c.plainEvery);
        const auto devices = makeInitialDevices(4, c.plainEvery, "vortu");
        ASSERT_EQ(devices.size(), 4u);
        for (std::size_t i = 0; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i].enciphered, c.enciphered[i]) << i;
            EXPECT_EQ(devices[i].password, "vortu");
            EXPECT_TRUE(decodeReplyBody(buildReplyBody(toRecord(devices[i]))).complete());
        }
    }
    const auto many = makeInitialDevices(1000, 2, "");
    std::vector<std::string> macs, names;
    for (const auto &d : many) {
        macs.push_back(formatMac(d.mac));
        names.push_back(d.hostName);
    }
    // std::unique compares neighbours only, so duplicates have to be brought together first; it
    // then returns the end when there were none.
    std::sort(macs.begin(), macs.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(macs.begin(), macs.end()), macs.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST(SimDeviceTest, LogHidesSecretsUnlessAsked)
{
    const SimDevice device = twoDevices()[0];
    const std::string quiet = describeDevice(device, false);
    const std::string loud = describeDevice(device, true);
    for (const std::string &secret : {device.password, device.passphrase, std::string("A0A1A2A3")}) {
        EXPECT_EQ(quiet.find(secret), std::string::npos) << secret;
        // Proves that the quiet check means something: the same texts are found when secrets are
        // shown, so their absence above is not due to a misspelt or reformatted value.
        EXPECT_NE(loud.find(secret), std::string::npos) << secret;
    }
}

TEST(SimulatorLog, DeviceTextsReachTheLogEscaped)
{
    SimDevice device = twoDevices()[0];
    device.hostName = "ap\x1B[2J";
    device.essid = "net\r\nx";
    device.passphrase = "p\x1B]0;t\x07";
    // Written as two literals because a hex escape takes as many hex digits as follow: joined, the
    // 31 would become part of it.
    device.password = "\x9B"
                      "31m";
    for (const bool showSecrets : {false, true}) {
        const std::string line = describeDevice(device, showSecrets);
        const auto control = std::find_if(line.begin(), line.end(), [](char c) {
            // Brings the octet into 0 to 255, so that 0x9B counts as at least 0x7F whether char is
            // signed or not.
            const auto octet = static_cast<unsigned char>(c);
            return octet < 0x20 || octet >= 0x7F;
        });
        // find_if returns the end when nothing matches, so the distance equals the size; on
        // failure the message gives the position of the first raw octet.
        EXPECT_EQ(control - line.begin(), std::ptrdiff_t(line.size())) << "a raw control octet in " << line;
        EXPECT_NE(line.find("host \"ap\\x1B[2J\""), std::string::npos) << line;
    }
    EXPECT_NE(describeDevice(device, true).find("password \"\\x9B31m\""), std::string::npos);
}

} // namespace
} // namespace ktr90::apsim
