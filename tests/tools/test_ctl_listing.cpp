// ktr90ctl's listing of the devices that answered a search: one entry a device, notes
// for replies that do not decode, the table and the JSON, with every text escaped.
#include "commandline.h"
#include "devicelisting.h"
#include "doubles/coredoubles.h"
#include "fixtures.h"
#include "hex.h"
#include "secretinput.h"
#include "setcommand.h"
#include "simulator.h"
#include "usertext.h"
#include "wepkeys.h"
#include "wepkeyscommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ktr90::ctl {
namespace {

using ktr90::testing::decodeDevice;
using ktr90::testing::twoDevices;

// The tests feed simulated replies into one DeviceSession and look at what it lists. A test calls
// search() first, then answers() to make the datagrams, then add() to hand them over; answers()
// itself never touches the session. Members are initialised in the order they stand, so random and
// clock must stay above session, which is built from them.
class CollectorTest : public ::testing::Test
{
protected:
    test::CountingRandom random;
    test::ManualClock clock;
    DeviceSession session{random, clock, kDefaultSessionKeyConstant};
    // Holds only its initial value until search() fills it, so calling answers() before that would
    // build a request that belongs to no search of the session.
    SessionNonce nonce{};

    // Reads the nonce back out of the request the session itself produced, so that the request
    // answers() rebuilds from it belongs to the search the session is waiting on.
    void search() { nonce = *parseDiscoveryRequest(session.startDiscovery(3000)); }
    // Builds a new simulator for each call and returns what it would send back to the current
    // search. The devices are taken by value, so a test can change its own vector afterwards and
    // call again to get a different answer from the same MAC.
    std::vector<Bytes> answers(std::vector<apsim::SimDevice> devices, apsim::SimOptions options = {})
    {
        apsim::Simulator sim(std::move(devices), options, random);
        const auto request = buildDiscoveryRequest(nonce);
        return sim.handle(Bytes(request.begin(), request.end())).datagrams;
    }
    // Gives the datagram to the session and turns the outcome into a note; an empty result means
    // there was nothing to tell the user. Leaving out arrival means that the receiving interface
    // is not known, which the JSON shows as null and the table as a question mark.
    std::optional<std::string> add(ByteSpan datagram, const InterfaceRef &arrival = {})
    {
        return replyNote(session.receive(datagram, {arrival}), datagram.size());
    }
    // Reads the entries by index in the session's own order, which lets the tests tell the first
    // device from the second by position.
    std::vector<SeenDevice> devices() const
    {
        std::vector<SeenDevice> out;
        for (std::size_t i = 0; i < session.deviceCount(); ++i)
            out.push_back(DeviceListing(session).at(i));
        return out;
    }
};

TEST_F(CollectorTest, ListsEachDeviceOnceWithItsForm)
{
    search();
    // This local variable hides the fixture's devices(), which is why the listing is fetched
    // through this->devices() further down.
    auto devices = twoDevices();
    for (const auto &d : answers(devices))
        EXPECT_FALSE(add(d));
    // The MAC stays the same and only the ESSID changes, so the second round must update the
    // existing entry: two devices answering twice still make two rows, and the first shows the
    // newer text.
    devices[0].essid = "second answer";
    for (const auto &d : answers(devices))
        EXPECT_FALSE(add(d));
    // Our own request and an acknowledgement pass without a note.
    const auto request = buildDiscoveryRequest(nonce);
    EXPECT_FALSE(add(request));
    EXPECT_FALSE(add(kAcknowledgement));

    const auto listed = this->devices();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(listed[0].enciphered);
    EXPECT_EQ(listed[0].settings.essid, "second answer");
    EXPECT_FALSE(listed[1].enciphered);
    EXPECT_TRUE(session.findDevice({0x00, 0x0A, 0x79, 0x0F, 0x0E, 0x0D}));
    // Differs from the second device's address in the last octet alone, 0E against 0D, so a lookup
    // that compared less than the whole MAC would fail here.
    EXPECT_FALSE(session.findDevice({0x00, 0x0A, 0x79, 0x0F, 0x0E, 0x0E}));
}

TEST_F(CollectorTest, RepliesThatDoNotDecodeAreNoted)
{
    search();
    auto devices = twoDevices();
    // Spoils the second device's reply only. The first must still be listed, and the note about
    // the second must carry its MAC so the user can tell which device was left out.
    devices[1].domainZero = true;
    const auto replies = answers(devices);
    EXPECT_FALSE(add(replies[0]));
    const auto refused = add(replies[1]);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("00-0A-79-0F-0E-0D"), std::string::npos) << *refused;
    EXPECT_NE(refused->find("domain code 0"), std::string::npos) << *refused;
    // A search with rfind from position 0 can match only at the start, so this checks how the note
    // begins.
    EXPECT_EQ(refused->rfind("skipped a plain reply of ", 0), 0u) << *refused;

    apsim::SimOptions cut;
    // Cuts the reply to 40 octets. The number in the expected note comes from the datagram size
    // that add() passes along, not from a length inside the reply.
    cut.truncate = 40;
    const auto truncated = add(answers(twoDevices(), cut)[0]);
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->rfind("skipped an enciphered reply of 40 octets", 0), 0u) << *truncated;
    // The one entry left is from replies[0]; neither the refused reply nor the truncated one added
    // or removed anything.
    EXPECT_EQ(this->devices().size(), 1u);
}

// A plain reply in the name of a device that answers enciphered (one anyone could send) is
// warned of once per device, whichever came first, and never listed over it.
TEST_F(CollectorTest, ADeviceAnsweringInBothFormsIsWarnedOfOnce)
{
    search();
    auto devices = twoDevices(); // the first answers enciphered
    devices.resize(1);
    // Copied after the resize, so both vectors hold the same single MAC and differ in the form of
    // the answer and the host name.
    auto forged = devices;
    forged[0].enciphered = false;
    forged[0].hostName = "forged";
    const Bytes plain = answers(forged)[0];
    const Bytes real = answers(devices)[0];
    // The first plain reply is quiet because no enciphered one has been heard yet. The real one
    // then brings the warning, since both forms are now known for that MAC, and the last two rows
    // stay quiet because the warning was already given.
    const struct
    {
        const Bytes *datagram;
        bool warned;
    } rows[] = {{&plain, false}, {&real, true}, {&plain, false}, {&real, false}};
    for (const auto &row : rows) {
        const auto note = add(*row.datagram);
        EXPECT_EQ(note.has_value(), row.warned);
        if (note) {
            EXPECT_NE(note->find("warning: 00-0A-79-01-02-03 answered both in clear and enciphered"), std::string::npos)
                << *note;
        }
    }
    const auto listed = this->devices();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].enciphered);
    // The plain reply came first and once more between the two real ones, yet the real host name
    // stands: the enciphered answer replaced the plain one and was not replaced in turn.
    EXPECT_EQ(listed[0].settings.hostName, "office-ap");
}

TEST_F(CollectorTest, AFullListIsNotedOnce)
{
    // The last argument limits this session to one device. The nonce is then taken from this
    // session's search, because answers() must reply to small and not to the fixture's session.
    DeviceSession small(random, clock, kDefaultSessionKeyConstant, 1);
    nonce = *parseDiscoveryRequest(small.startDiscovery(3000));
    std::vector<std::string> notes;
    for (const auto &d : answers(twoDevices())) {
        // Two devices sending twice make four calls. The first takes the only place and its repeat
        // is no new device; the second finds the list full, and its repeat must not say so again.
        for (int twice = 0; twice < 2; ++twice) {
            if (auto text = replyNote(small.receive(d), d.size()))
                notes.push_back(*text);
        }
    }
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].rfind("list full", 0), 0u) << notes[0];
}

TEST_F(CollectorTest, JsonHasTheAgreedKeysAndNoSecrets)
{
    search();
    const auto replies = answers(twoDevices());
    ASSERT_EQ(replies.size(), 2u);
    // The first reply arrives on a named interface and the second on none, so both ways of showing
    // the interface can be checked below.
    add(replies[0], {7, "enp0s31f6"});
    add(replies[1]);

    // The flag decides whether secrets are written. With false neither the password nor the
    // passphrase may appear anywhere in the text; the same two searches are made again with true
    // further down, which proves that they could have been found.
    const std::string plainJson = devicesJson(session, false);
    EXPECT_EQ(plainJson.find("Admin1"), std::string::npos);
    EXPECT_EQ(plainJson.find("secret words"), std::string::npos);
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(plainJson)).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject office = array[0].toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. It is compared
    // whole: a key added to the quiet output, such as one for a password, fails here.
    EXPECT_EQ(office.keys(), (QStringList{"channel", "dhcp", "domain", "enciphered", "essid", "firmware", "gateway",
                                          "host_name", "interface", "ip", "mac", "mask", "wep"}));
    EXPECT_EQ(office["interface"].toString(), "enp0s31f6");
    EXPECT_TRUE(array[1].toObject()["interface"].isNull()) << "heard on an interface not known";
    EXPECT_EQ(office["mac"].toString(), "00-0A-79-01-02-03");
    EXPECT_EQ(office["domain"].toString(), "ETSI");
    EXPECT_EQ(office["channel"].toInt(), 11);
    EXPECT_EQ(office["wep"].toString(), "128Bits");
    // The default is the opposite of the expected value, so a missing or non-boolean entry reads
    // as true and fails instead of passing as false.
    EXPECT_EQ(office["dhcp"].toBool(true), false);
    EXPECT_TRUE(office["enciphered"].toBool());
    EXPECT_TRUE(array[1].toObject()["dhcp"].toBool());
    EXPECT_FALSE(array[1].toObject()["enciphered"].toBool(true));

    const std::string loud = devicesJson(session, true);
    EXPECT_NE(loud.find("Admin1"), std::string::npos);
    EXPECT_NE(loud.find("secret words"), std::string::npos);
    const std::string table = devicesTable(session, false);
    EXPECT_EQ(table.find("Admin1"), std::string::npos);
    EXPECT_NE(table.find("office-ap"), std::string::npos);
    // The form column is as wide as its longest entry, the 10 letters of "enciphered", plus two
    // spaces. The last column is not padded, so the line break follows the interface at once.
    EXPECT_NE(table.find("FORM        INTERFACE\n"), std::string::npos) << table;
    EXPECT_NE(table.find("enciphered  enp0s31f6\n"), std::string::npos) << table;
    EXPECT_NE(table.find("plain       ?\n"), std::string::npos) << table;
}

TEST_F(CollectorTest, ANonAsciiPasswordMatchesTheDevicesLatin1One)
{
    auto devices = twoDevices();
    // The octet E9 is é in Latin-1, the form in which the device holds its password. A UTF-8
    // terminal sends the same letter as the two octets C3 A9, which typedDeviceText has to turn
    // back into one.
    devices[0].password = "S\xE9same";
    search();
    add(answers(devices)[0]);
    ASSERT_TRUE(session.select(0));
    ASSERT_TRUE(session.passwordRequired());
    std::string error;
    const auto typed = typedDeviceText("S\xC3\xA9same", "password", error);
    ASSERT_TRUE(typed) << error;
    EXPECT_TRUE(session.passwordMatches(*typed));
    EXPECT_FALSE(session.passwordMatches("S\xC3\xA9same")) << "the raw UTF-8 octets are not the password";
    // The euro sign, U+20AC, lies beyond Latin-1 and has no single octet, so the text is refused
    // and the message names the character instead of replacing it with another.
    EXPECT_FALSE(typedDeviceText("S\xE2\x82\xACsame", "password", error));
    EXPECT_NE(error.find("password: the character U+20AC"), std::string::npos) << error;
}

// Rows come sorted by MAC, in the table and in JSON, so two runs over the same devices
// read alike whatever order the replies came in.
TEST(ListingOrderTest, RowsAreSortedByMac)
{
    // The order is mixed on purpose. 00-FF must come after 00-0A, which holds only if octets
    // compare as unsigned numbers, and the two 02-4B addresses differ in their last octet alone.
    std::vector<SeenDevice> seen;
    for (const MacAddress &mac : {MacAddress{0x02, 0x4B, 0x54, 0x00, 0x00, 0x10}, MacAddress{0x00, 0xFF, 0, 0, 0, 0},
                                  MacAddress{0x02, 0x4B, 0x54, 0x00, 0x00, 0x02}, MacAddress{0x00, 0x0A, 0, 0, 0, 1}}) {
        SeenDevice device;
        device.settings.mac = mac;
        seen.push_back(device);
    }
    const std::vector<std::string> expected = {"00-0A-00-00-00-01", "00-FF-00-00-00-00", "02-4B-54-00-00-02",
                                               "02-4B-54-00-00-10"};

    std::vector<std::string> tableMacs;
    std::istringstream table(devicesTable(seen, false));
    std::string row;
    std::getline(table, row); // the head
    while (std::getline(table, row))
        tableMacs.push_back(row.substr(0, row.find(' ')));
    EXPECT_EQ(tableMacs, expected);

    std::vector<std::string> jsonMacs;
    for (const QJsonValue &device :
         QJsonDocument::fromJson(QByteArray::fromStdString(devicesJson(seen, false))).array())
        jsonMacs.push_back(device["mac"].toString().toStdString());
    EXPECT_EQ(jsonMacs, expected);
}

TEST(Latin1Test, TheTableEscapesControlCharactersAndShowsLatin1AsUtf8)
{
    auto devices = twoDevices();
    // Terminal commands: the first clears the screen, and the second sets the window title, ending
    // with the BEL octet 07. Printed raw, a device's host name could run them in the user's
    // terminal.
    devices[0].hostName = "\x1B[2J\x1B]0;owned\x07";
    devices[0].essid = "caf\xE9";
    // The literal is split because a hex escape takes in all hex digits that follow: written as
    // one, the 1 would become part of the escape.
    devices[1].firmware = "1.0\x9B"
                          "1m";
    std::vector<SeenDevice> seen;
    for (const auto &d : devices)
        seen.push_back(SeenDevice{decodeDevice(d).settings, d.enciphered, "eth0"});
    const std::string table = devicesTable(seen, false);
    EXPECT_EQ(table.find('\x1B'), std::string::npos);
    EXPECT_EQ(table.find('\x07'), std::string::npos);
    // C2 9B is the UTF-8 form of U+009B, so turning Latin-1 into UTF-8 without escaping would
    // still let this control character through.
    EXPECT_EQ(table.find("\xC2\x9B"), std::string::npos) << "no C1 control either";
    EXPECT_NE(table.find("\\x1B[2J\\x1B]0;owned\\x07"), std::string::npos) << table;
    EXPECT_NE(table.find("1.0\\x9B1m"), std::string::npos) << table;
    EXPECT_NE(table.find("caf\xC3\xA9"), std::string::npos) << table;
    // Columns line up by characters: every line is as long as the head, counted in code points.
    const auto characters = [](const std::string &utf8) {
        // UTF-8 continuation octets have the top bits 10, and all others start a character. The é,
        // C3 A9, therefore counts once.
        return std::count_if(utf8.begin(), utf8.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = table.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(table.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u);
    const auto column = lines[0].find("ESSID");
    for (const auto &l : lines) {
        // Takes what stands before the ESSID in each line, found by a piece of text that starts
        // that column: the title in the head, "caf" in the first row and "legacy" in the second.
        const std::string before = l.substr(0, l.find(l == lines[0] ? "ESSID" : (l == lines[1] ? "caf" : "legacy")));
        EXPECT_EQ(characters(before), static_cast<std::ptrdiff_t>(column)) << l;
    }
}

TEST(Latin1Test, JsonCarriesEveryTextWholeAndAsItsCharacters)
{
    auto devices = twoDevices();
    // A quote, a backslash and an ESC must be escaped for the JSON to be valid at all; 7F and 9B
    // are added to show that they too come back as the same characters.
    devices[0].hostName = "q\"uote\\back\x1B[0m\x7F\x9B";
    devices[0].essid = "caf\xE9 \xFF";
    devices[0].passphrase = "\t<tab>";
    std::vector<SeenDevice> seen;
    for (const auto &d : devices)
        seen.push_back(SeenDevice{decodeDevice(d).settings, d.enciphered, "eth0"});
    const std::string json = devicesJson(seen, true);
    EXPECT_EQ(json.find('\x1B'), std::string::npos) << "control characters are escaped";
    QJsonParseError error{};
    const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
    ASSERT_EQ(array.size(), 2);
    const QJsonObject office = array[0].toObject();
    EXPECT_EQ(office["host_name"].toString(), QString::fromLatin1("q\"uote\\back\x1B[0m\x7F\x9B"));
    EXPECT_EQ(office["essid"].toString(), QString::fromLatin1("caf\xE9 \xFF"));
    EXPECT_EQ(office["passphrase"].toString(), QStringLiteral("\t<tab>"));
    EXPECT_EQ(office["keys"].toArray().size(), 4);
    // A 128-bit WEP key has 13 secret octets, which makes 26 hex digits.
    EXPECT_EQ(office["keys"].toArray()[0].toString().size(), 26);
    // With no devices the output is still a valid JSON array, so a reader of it needs no special
    // case.
    EXPECT_EQ(devicesJson(std::vector<SeenDevice>{}, false), "[]\n");
}

} // namespace
} // namespace ktr90::ctl
