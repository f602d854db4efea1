/*
 * Checks how device settings are turned into the record that an apply sends. Most tests set up a
 * DeviceSettings, write it with writeApplyFields over a buffer filled with 0xA5 and look at single
 * fields, so that both the octets written and those left alone can be seen. encodeApplyRecord
 * makes the same kind of record but starts from zeros, and encodeRecord carries the raw octets of
 * the whole record. The round-trip tests send a sample record through buildReplyBody and
 * decodeReplyBody, encode the decoded settings again and compare the result with the sample.
 */
#include "devicesettings.h"
#include "record_samples.h"

#include <gtest/gtest.h>

#include <functional>

namespace ktr90 {
namespace {

using namespace samples;

// The result is a view into the record, so the record must outlive it, and later writes to the
// record show through it.
ByteSpan fieldOctets(const DeviceRecord &record, Field f)
{
    const FieldSpec &entry = fieldSpec(f);
    return ByteSpan(record).subspan(entry.offset, entry.width);
}

// Copies the octets out, because spans have no == and a comparison with EXPECT_EQ needs one.
Bytes fieldBytes(const DeviceRecord &record, Field f)
{
    const ByteSpan octets = fieldOctets(record, f);
    return Bytes(octets.begin(), octets.end());
}

// Reads the first octet of the field, which is the whole value for the one-octet fields it is used
// on.
std::uint8_t octetOf(const DeviceRecord &record, Field f)
{
    return record[fieldSpec(f).offset];
}

// The settings of a device the user has just walked through the wizard with.
DeviceSettings typedSettings()
{
    DeviceSettings s;
    s.setDhcp(false);
    s.ip = {10, 0, 0, 2};
    s.mask = {255, 255, 0, 0};
    s.gateway = {10, 0, 0, 1};
    s.hostName = "lab";
    s.firmware = "1.1.07";
    s.mac = {0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F};
    s.domainCode = 0x30;
    s.channel = 11;
    s.essid = "lab-net";
    s.passphrase = "pass";
    s.setWepMode(WepMode::Off);
    // The 64-bit keys are filled although WEP is off, and none of their octets is 0xA5, so a key
    // written by mistake would be visible in the buffer.
    s.keys.bits64 = {{{1, 2, 3, 4, 5},
                      {0x11, 0x12, 0x13, 0x14, 0x15},
                      {0x21, 0x22, 0x23, 0x24, 0x25},
                      {0x31, 0x32, 0x33, 0x34, 0x35}}};
    return s;
}

class ApplyRecordTest : public testing::Test
{
protected:
    // The record buffer starts as an earlier apply might have left it, so every octet
    // the apply must not write shows.
    DeviceRecord record = filled(0xA5);
    DeviceSettings settings = typedSettings();

    static DeviceRecord filled(std::uint8_t octet)
    {
        DeviceRecord r;
        r.fill(octet);
        return r;
    }
    // Writes over the same buffer on each call without refilling it, so octets the apply skips
    // keep their value from the call before. The returned reference is to that buffer; a test that
    // needs an earlier state must copy the record.
    const DeviceRecord &build()
    {
        writeApplyFields(settings, record);
        return record;
    }
};

TEST_F(ApplyRecordTest, WritesEachCarriedFieldIntoItsPlace)
{
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::UseStaticIp), 1);
    EXPECT_EQ(fieldBytes(r, Field::IpAddress), (Bytes{10, 0, 0, 2}));
    EXPECT_EQ(fieldBytes(r, Field::SubnetMask), (Bytes{255, 255, 0, 0}));
    EXPECT_EQ(fieldBytes(r, Field::Gateway), (Bytes{10, 0, 0, 1}));
    EXPECT_EQ(fieldBytes(r, Field::MacAddress), (Bytes{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}));
    EXPECT_EQ(octetOf(r, Field::Domain), 0x30);
    EXPECT_EQ(octetOf(r, Field::Channel), 11);
    EXPECT_EQ(octetOf(r, Field::DefaultKey), 0);
    // The texts are read back through the decoder because a short text does not fill its field:
    // "lab" takes three octets and a NUL, and the other 28 of the 32 octets still hold 0xA5.
    const DeviceSettings back = decodeReplyBody(buildReplyBody(r)).settings;
    EXPECT_EQ(back.hostName, "lab");
    EXPECT_EQ(back.firmware, "1.1.07");
    EXPECT_EQ(back.essid, "lab-net");
    EXPECT_EQ(back.passphrase, "pass");
}

TEST_F(ApplyRecordTest, DhcpStillWritesTheAddresses)
{
    settings.setDhcp(true);
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::UseStaticIp), 0);
    // The address is the first field of the record, so its first octet is at offset 0. The gateway
    // is checked at its last octet, the 1 of 10.0.0.1.
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ(r[fieldSpec(Field::Gateway).offset + 3], 1);
}

// An unknown domain goes out as FCC; a channel goes out only when it is in a known
// domain's list, else as 0.
TEST_F(ApplyRecordTest, DomainsAndChannels)
{
    // Domain 0x05 with channel 6 shows that the channel is looked up in the domain as set, not in
    // the FCC fallback: 6 is in FCC's list of 1 to 11, yet 0 goes out. Domain 0x31 holds channels
    // 10 and 11, so channel 1 becomes 0 there while the domain is kept.
    const struct
    {
        std::uint8_t domain, channel;
        std::uint8_t code, channelOctet;
    } cases[] = {
        {0x10, 1, 0x10, 1},   {0x20, 11, 0x20, 11}, {0x30, 13, 0x30, 13}, {0x31, 10, 0x31, 10},
        {0x32, 12, 0x32, 12}, {0x40, 14, 0x40, 14}, {0x41, 14, 0x41, 14}, {0x05, 6, 0x10, 0},
        {0xFF, 1, 0x10, 0},   {0x30, 0, 0x30, 0},   {0x10, 13, 0x10, 0},  {0x31, 1, 0x31, 0},
    };
    for (const auto &c : cases) {
        settings.domainCode = c.domain;
        settings.channel = c.channel;
        const DeviceRecord &r = build();
        // Without the conversion to int the octets would be streamed as characters.
        SCOPED_TRACE(testing::Message() << "domain " << int(c.domain) << " channel " << int(c.channel));
        EXPECT_EQ(octetOf(r, Field::Domain), c.code);
        EXPECT_EQ(octetOf(r, Field::Channel), c.channelOctet);
    }
}

TEST_F(ApplyRecordTest, WepOffWritesNeitherSizeNorKeys)
{
    settings.wepKeySize = 2; // what the device had before WEP went off
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::WepEnabled), 0);
    EXPECT_EQ(octetOf(r, Field::DefaultKey), 0);
    // The size keeps the filler and not the 2 set above, which shows that the octet is skipped and
    // not written as zero. The state and default key octets, in contrast, are written as 0.
    EXPECT_EQ(octetOf(r, Field::WepKeySize), 0xA5);
    for (Field group : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256})
        for (auto o : fieldOctets(r, group))
            ASSERT_EQ(o, 0xA5);
}

TEST_F(ApplyRecordTest, OnlyTheChosenKeyGroupIsWritten)
{
    const struct
    {
        WepMode mode;
        Field group;
        // Length of one key. A group holds four keys back to back, so the groups are 20, 52 and
        // 116 octets wide.
        std::size_t octets;
    } cases[] = {{WepMode::Bits64, Field::WepKeys64, 5},
                 {WepMode::Bits128, Field::WepKeys128, 13},
                 {WepMode::Bits256, Field::WepKeys256, 29}};
    for (const auto &c : cases) {
        SCOPED_TRACE(wepModeName(c.mode));
        DeviceRecord r = filled(0xA5);
        DeviceSettings s = typedSettings();
        s.setWepMode(c.mode);
        // Every group filled, so one written from the wrong group shows.
        for (WepMode other : {WepMode::Bits64, WepMode::Bits128, WepMode::Bits256})
            for (std::size_t k = 0; k < 4; ++k)
                for (auto &o : s.keys.key(other, k))
                    o = other == c.mode ? static_cast<std::uint8_t>(k + 1) : 0x5A;
        // Marks the start of the second key, so that a key placed one octet too early or too late
        // is noticed.
        s.keys.key(c.mode, 1)[0] = 0xAB;
        writeApplyFields(s, r);
        EXPECT_EQ(octetOf(r, Field::WepEnabled), 1);
        // The value of the mode doubles as the size octet in the record: 1, 2 and 3 for 64, 128
        // and 256 bits.
        EXPECT_EQ(octetOf(r, Field::WepKeySize), static_cast<std::uint8_t>(c.mode));
        const FieldSpec &entry = fieldSpec(c.group);
        for (std::size_t i = 0; i < entry.width; ++i) {
            // Finds the key a group octet belongs to. With 13-octet keys, octet 12 is the last of
            // key 0 and must be 1, octet 13 starts key 1 and must be 0xAB, octet 14 must be 2 and
            // octet 26 starts key 2 with 3.
            const std::size_t key = i / c.octets;
            const bool first = i % c.octets == 0;
            const std::uint8_t expected = key == 1 && first ? 0xAB : static_cast<std::uint8_t>(key + 1);
            ASSERT_EQ(r[entry.offset + i], expected) << "group octet " << i;
        }
        for (Field other : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256}) {
            if (other == c.group)
                continue;
            // A 0x5A here would mean that a group of another size was copied into the record as
            // well.
            for (auto o : fieldOctets(r, other))
                ASSERT_EQ(o, 0xA5);
        }
    }
}

// A WEP state no mode names (no entry of the mode list selected) goes out as on, with
// neither size nor keys.
TEST_F(ApplyRecordTest, AnUnnamedWepStateGoesAsOnWithoutSizeOrKeys)
{
    // In the first pair the size is the unknown part; in the other two the state octet itself is,
    // and it goes out as 1 instead of its own value. The first pair spells out its type so that
    // the type of the list can be deduced.
    for (const auto &[enabled, size] : {std::pair<std::uint8_t, std::uint8_t>{1, 7}, {9, 2}, {0xFF, 1}}) {
        SCOPED_TRACE(testing::Message() << int(enabled) << "/" << int(size));
        DeviceRecord r = filled(0xA5);
        settings.wepEnabled = enabled;
        settings.wepKeySize = size;
        writeApplyFields(settings, r);
        EXPECT_EQ(octetOf(r, Field::WepEnabled), 1);
        EXPECT_EQ(octetOf(r, Field::WepKeySize), 0xA5);
        EXPECT_EQ(fieldOctets(r, Field::WepKeys64)[0], 0xA5);
        EXPECT_EQ(fieldOctets(r, Field::WepKeys128)[0], 0xA5);
    }
}

// The steps build on each other: each apply writes into the buffer the previous one left, so their
// order decides which old octets are expected after a NUL.
TEST_F(ApplyRecordTest, TextFieldRule)
{
    // Returns the field at its full width, NULs and leftovers included, unlike the decoder, which
    // stops at the first NUL.
    const auto text = [](const DeviceRecord &r, Field f) {
        const auto o = fieldOctets(r, f);
        return std::string(o.begin(), o.end());
    };
    using namespace std::string_literals;

    // Full width: no NUL, the next field untouched.
    settings.passphrase = std::string(32, 'p');
    settings.hostName = std::string(32, 'h');
    settings.essid = std::string(33, 'e');
    settings.setWepMode(WepMode::Bits64);
    DeviceRecord r = build();
    EXPECT_EQ(text(r, Field::Passphrase), std::string(32, 'p'));
    EXPECT_EQ(text(r, Field::HostName), std::string(32, 'h'));
    EXPECT_EQ(text(r, Field::Essid), std::string(33, 'e'));
    // WEP was switched on above so that this octet is non-zero; a NUL left in it by a full-width
    // text would read as off.
    EXPECT_EQ(octetOf(r, Field::WepEnabled), 1);

    // Shorter on the next apply into the same buffer: one NUL, then what was there.
    settings.passphrase = "abc";
    settings.hostName = "";
    r = build();
    // The s suffix makes a string that includes the NUL; a plain literal would be cut at it. Four
    // octets are new and 28 are left from the first apply, which adds up to 32.
    EXPECT_EQ(text(r, Field::Passphrase), "abc\0"s + std::string(28, 'p'));
    EXPECT_EQ(text(r, Field::HostName), "\0"s + std::string(31, 'h'));

    // Longer than the field: cut to the field.
    settings.passphrase = std::string(40, 'q');
    settings.firmware = "1234567890AB";
    r = build();
    EXPECT_EQ(text(r, Field::Passphrase), std::string(32, 'q'));
    // Nine of the twelve characters fit, and they fill the field, so no NUL is written.
    EXPECT_EQ(text(r, Field::FirmwareVersion), "123456789");

    // A whole apply record starts from zero: the rest of a shorter text is zero.
    const DeviceRecord fresh = encodeApplyRecord(settings);
    // The host name is still empty here. In the reused buffer 31 old octets followed its NUL; in a
    // record of its own the field is zero throughout.
    EXPECT_EQ(text(fresh, Field::HostName), std::string(32, '\0'));
}

TEST_F(ApplyRecordTest, DefaultKeyNamePasswordAreNeverCarried)
{
    settings.defaultKey = 3;
    settings.name = "admin";
    settings.password = "vortu";
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::DefaultKey), 0);
    for (Field f : {Field::Name, Field::Password})
        for (auto o : fieldOctets(r, f))
            ASSERT_EQ(o, 0xA5) << fieldSpec(f).name;

    // In a record started from zeros the fields that are not carried come out as zeros, even when
    // the settings were decoded from a device's reply.
    const DeviceRecord fresh = encodeApplyRecord(decodeReplyBody(soundBody()).settings);
    for (Field f : {Field::Name, Field::Password})
        for (auto o : fieldOctets(fresh, f))
            ASSERT_EQ(o, 0) << fieldSpec(f).name;
}

// decode -> settings -> the apply's record gives back the device's record, except for
// what the apply never carries: DefaultKey (0), Name and Password (zero), the key groups
// of other sizes, the key size when WEP is off, and octets after a text's NUL. The
// records below keep those areas zero, apart from DefaultKey, Name and Password.
TEST(RecordRoundTrip, DecodedSettingsBuildTheSameApplyRecord)
{
    // Empties the three key groups of the sample, since the apply writes at most one of them and
    // the others would differ from the built record.
    const auto base = [] {
        DeviceRecord r = soundRecord();
        for (Field f : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256})
            clearField(r, f);
        return r;
    };
    const auto wep = [](std::uint8_t size, Field group) {
        // The inner lambda is called after wep has returned, so it must capture size and group by
        // value.
        return [size, group](DeviceRecord &r) {
            setOctet(r, Field::WepEnabled, 1);
            setOctet(r, Field::WepKeySize, size);
            fillKeyGroup(r, group, 0x41);
        };
    };
    const std::vector<std::pair<const char *, std::function<void(DeviceRecord &)>>> cases = {
        {"128-bit WEP, static", wep(2, Field::WepKeys128)},
        {"64-bit WEP", wep(1, Field::WepKeys64)},
        {"256-bit WEP", wep(3, Field::WepKeys256)},
        {"WEP off",
         [](DeviceRecord &r) {
             setOctet(r, Field::WepEnabled, 0);
             setOctet(r, Field::WepKeySize, 0);
         }},
        {"DHCP", [](DeviceRecord &r) { setOctet(r, Field::UseStaticIp, 0); }},
        {"Spain channel 10",
         [](DeviceRecord &r) {
             setOctet(r, Field::Domain, 0x31);
             setOctet(r, Field::Channel, 10);
         }},
        {"Japan channel 14",
         [](DeviceRecord &r) {
             setOctet(r, Field::Domain, 0x40);
             setOctet(r, Field::Channel, 14);
         }},
        {"full-width texts",
         [](DeviceRecord &r) {
             setText(r, Field::HostName, std::string(32, 'H'));
             setText(r, Field::FirmwareVersion, std::string(9, 'F'));
             setText(r, Field::Essid, std::string(33, 'E'));
             setText(r, Field::Passphrase, std::string(32, 'P'));
         }},
        {"empty texts",
         [](DeviceRecord &r) {
             setText(r, Field::HostName, "");
             setText(r, Field::Essid, "");
             setText(r, Field::Passphrase, "");
         }},
    };
    for (const auto &[what, change] : cases) {
        SCOPED_TRACE(what);
        DeviceRecord original = base();
        // Comes before the change so that a case can set another size. Cases that leave WEP alone
        // run as 128-bit.
        setOctet(original, Field::WepKeySize, 2);
        change(original);

        const DecodedSettings decoded = decodeReplyBody(buildReplyBody(original));
        ASSERT_TRUE(decoded.complete());
        const DeviceRecord built = encodeApplyRecord(decoded.settings);

        DeviceRecord expected = original;
        setOctet(expected, Field::DefaultKey, 0);
        clearField(expected, Field::Name);
        clearField(expected, Field::Password);
        // With WEP off the apply skips the size, which then stays at the zero the record started
        // from.
        if (octetOf(original, Field::WepEnabled) == 0)
            setOctet(expected, Field::WepKeySize, 0);
        // Compares octet by octet so that a failure names the record offset.
        for (std::size_t i = 0; i < kRecordSize; ++i)
            ASSERT_EQ(built[i], expected[i]) << "record octet " << i;
    }
}

// Values a device may report but no choice of the pages can make go out as a device knows them.
TEST(RecordRoundTrip, OddOctetsGoOutAsADeviceKnowsThem)
{
    const struct
    {
        const char *what;
        Field field;
        std::uint8_t reported;
        // The field looked at may differ from the one changed: an unknown domain also affects the
        // channel. Channel 14 goes out as 0 because the sample's domain, 0x30, ends at 13.
        Field checked;
        std::uint8_t written;
    } cases[] = {
        {"unknown domain goes out as FCC", Field::Domain, 0x05, Field::Domain, 0x10},
        {"unknown domain selects no channel", Field::Domain, 0x05, Field::Channel, 0},
        {"channel not in the list", Field::Channel, 14, Field::Channel, 0},
        {"WepEnabled 3 is on", Field::WepEnabled, 3, Field::WepEnabled, 1},
        {"UseStaticIp 2 goes as static", Field::UseStaticIp, 2, Field::UseStaticIp, 1},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setOctet(r, c.field, c.reported);
        const DeviceSettings s = decodeReplyBody(buildReplyBody(r)).settings;
        EXPECT_EQ(octetOf(encodeApplyRecord(s), c.checked), c.written) << c.what;
    }
}

// The whole record: every field, raw octets as they are.
TEST(EncodeRecord, DecodingGivesBackTheSameSettingsAndRecord)
{
    // Takes the record by value, so the sample stays as it is and a changed copy comes back. The
    // values are ones an apply would replace or skip, except the name, which fills its 16 octets
    // without a NUL.
    const auto odd = [](DeviceRecord r) {
        setOctet(r, Field::Domain, 0x05);
        setOctet(r, Field::Channel, 200);
        setOctet(r, Field::WepEnabled, 7);
        setOctet(r, Field::WepKeySize, 9);
        setOctet(r, Field::UseStaticIp, 3);
        setText(r, Field::Name, std::string(16, 'n'));
        return r;
    };
    for (const DeviceRecord &original : {soundRecord(), odd(soundRecord())}) {
        const DecodedSettings decoded = decodeReplyBody(buildReplyBody(original));
        ASSERT_TRUE(decoded.complete());
        // Holds because decoding keeps the raw octets, including key groups of sizes not in force.
        // encodeApplyRecord would change the domain, the channel and the WEP state of the odd
        // record.
        EXPECT_EQ(encodeRecord(decoded.settings), original);
        EXPECT_EQ(decodeReplyBody(buildReplyBody(encodeRecord(decoded.settings))).settings, decoded.settings);
    }
}

} // namespace
} // namespace ktr90
