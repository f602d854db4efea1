#include "record.h"
#include "record_samples.h"

#include <gtest/gtest.h>

#include <functional>

namespace ktr90 {
namespace {

using namespace samples;

ByteSpan fieldOctets(const DeviceRecord &record, Field f)
{
    const FieldSpec &entry = fieldSpec(f);
    return ByteSpan(record).subspan(entry.offset, entry.width);
}

std::uint8_t octetOf(const DeviceRecord &record, Field f)
{
    return record[fieldSpec(f).offset];
}

// What the controls hold for a device the user has just walked through the wizard with.
ApplyValues typedValues()
{
    ApplyValues v;
    v.dhcp = false;
    v.ip = "10.0.0.2";
    v.mask = "255.255.0.0";
    v.gateway = "10.0.0.1";
    v.hostName = "lab";
    v.firmware = "1.1.07";
    v.mac = "00-0A-1B-2C-FE-0F";
    v.domainLabel = "ETSI";
    v.channel = 11;
    v.essid = "lab-net";
    v.passphrase = "pass";
    v.wepMode = 0;
    v.keys = {"0102030405", "1112131415", "2122232425", "3132333435"};
    return v;
}

std::string repeatedKey(std::string_view pair, int octets)
{
    std::string out;
    for (int i = 0; i < octets; ++i)
        out += pair;
    return out;
}

class RecordBuilderTest : public testing::Test
{
protected:
    RecordBuilder builder;
    ApplyValues values = typedValues();

    const DeviceRecord &build()
    {
        EXPECT_TRUE(builder.write(values));
        return builder.record();
    }
};

TEST_F(RecordBuilderTest, WritesEveryControlIntoItsField)
{
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::UseStaticIp), 1);
    EXPECT_EQ(Bytes(fieldOctets(r, Field::IpAddress).begin(), fieldOctets(r, Field::IpAddress).end()),
              (Bytes{10, 0, 0, 2}));
    EXPECT_EQ(Bytes(fieldOctets(r, Field::SubnetMask).begin(), fieldOctets(r, Field::SubnetMask).end()),
              (Bytes{255, 255, 0, 0}));
    EXPECT_EQ(Bytes(fieldOctets(r, Field::Gateway).begin(), fieldOctets(r, Field::Gateway).end()),
              (Bytes{10, 0, 0, 1}));
    EXPECT_EQ(Bytes(fieldOctets(r, Field::MacAddress).begin(), fieldOctets(r, Field::MacAddress).end()),
              (Bytes{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}));
    EXPECT_EQ(octetOf(r, Field::Domain), 0x30);
    EXPECT_EQ(octetOf(r, Field::Channel), 11);
    const DecodedRecord d = decodeDeviceRecord(buildReplyBody(r));
    EXPECT_EQ(d.hostName, "lab");
    EXPECT_EQ(d.firmware, "1.1.07");
    EXPECT_EQ(d.essid, "lab-net");
    EXPECT_EQ(d.passphrase, "pass");
}

TEST_F(RecordBuilderTest, AddressesAreReadAsTheIpPageReadsThem)
{
    values.ip = "010.0x0A.$ff. 7";
    const DeviceRecord &r = build();
    EXPECT_EQ(Bytes(fieldOctets(r, Field::IpAddress).begin(), fieldOctets(r, Field::IpAddress).end()),
              (Bytes{10, 10, 255, 7}));
}

TEST_F(RecordBuilderTest, DhcpStillWritesTheAddresses)
{
    values.dhcp = true;
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::UseStaticIp), 0);
    EXPECT_EQ(r[0], 10);
    EXPECT_EQ(r[fieldSpec(Field::Gateway).offset + 3], 1);
}

TEST_F(RecordBuilderTest, DomainLabelsAndChannelSelection)
{
    const struct
    {
        const char *label;
        std::optional<int> channel;
        std::uint8_t code, channelOctet;
    } cases[] = {
        {"FCC", 1, 0x10, 1},
        {"Canada", 11, 0x20, 11},
        {"ETSI", 13, 0x30, 13},
        {"Spain", 10, 0x31, 10},
        {"France", 12, 0x32, 12},
        {"Japan", 14, 0x40, 14},
        {"Japan(All)", 14, 0x41, 14},
        {"Error", std::nullopt, 0x10, 0},
        {"", 3, 0x10, 3},
        {"ETSI", std::nullopt, 0x30, 0},
    };
    for (const auto &c : cases) {
        values.domainLabel = c.label;
        values.channel = c.channel;
        const DeviceRecord &r = build();
        EXPECT_EQ(octetOf(r, Field::Domain), c.code) << c.label;
        EXPECT_EQ(octetOf(r, Field::Channel), c.channelOctet) << c.label;
    }
}

TEST_F(RecordBuilderTest, WepOffWritesNeitherSizeNorKeys)
{
    // A record buffer that an earlier apply of the run has filled everywhere.
    builder.record().fill(0xA5);
    values.wepMode = 0;
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::WepEnabled), 0);
    EXPECT_EQ(octetOf(r, Field::DefaultKey), 0);
    EXPECT_EQ(octetOf(r, Field::WepKeySize), 0xA5);
    for (Field group : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256})
        for (auto o : fieldOctets(r, group))
            ASSERT_EQ(o, 0xA5);
}

TEST_F(RecordBuilderTest, OnlyTheChosenKeyGroupIsWritten)
{
    const struct
    {
        int mode;
        Field group;
        int octets;
    } cases[] = {{1, Field::WepKeys64, 5}, {2, Field::WepKeys128, 13}, {3, Field::WepKeys256, 29}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        RecordBuilder fresh;
        fresh.record().fill(0xA5);
        values.wepMode = c.mode;
        for (int i = 0; i < 4; ++i)
            values.keys[static_cast<std::size_t>(i)] = repeatedKey(std::string("0") + char('1' + i), c.octets);
        values.keys[1] = "ab" + values.keys[1].substr(2); // lower case reads too
        ASSERT_TRUE(fresh.write(values));
        const DeviceRecord &r = fresh.record();
        EXPECT_EQ(octetOf(r, Field::WepEnabled), 1);
        EXPECT_EQ(octetOf(r, Field::WepKeySize), c.mode);
        const FieldSpec &entry = fieldSpec(c.group);
        for (std::size_t i = 0; i < entry.width; ++i) {
            const std::size_t key = i / static_cast<std::size_t>(c.octets);
            const bool first = i % static_cast<std::size_t>(c.octets) == 0;
            const std::uint8_t expected = key == 1 && first ? 0xAB : static_cast<std::uint8_t>(key + 1);
            ASSERT_EQ(r[entry.offset + i], expected) << "group octet " << i;
        }
        for (Field other : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256}) {
            if (other == c.group)
                continue;
            for (auto o : fieldOctets(r, other))
                ASSERT_EQ(o, 0xA5);
        }
    }
}

TEST_F(RecordBuilderTest, NoWepSelectionCountsAsOnWithoutSizeOrKeys)
{
    builder.record().fill(0xA5);
    values.wepMode.reset();
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::WepEnabled), 1);
    EXPECT_EQ(octetOf(r, Field::WepKeySize), 0xA5);
    EXPECT_EQ(fieldOctets(r, Field::WepKeys64)[0], 0xA5);
}

TEST_F(RecordBuilderTest, TextFieldRule)
{
    const auto text = [](const DeviceRecord &r, Field f) {
        const auto o = fieldOctets(r, f);
        return std::string(o.begin(), o.end());
    };
    using namespace std::string_literals;

    // Full width: no NUL, the next field untouched.
    values.passphrase = std::string(32, 'p');
    values.hostName = std::string(32, 'h');
    values.essid = std::string(33, 'e');
    values.wepMode = 1;
    values.keys = {"0102030405", "0102030405", "0102030405", "0102030405"};
    DeviceRecord r = build();
    EXPECT_EQ(text(r, Field::Passphrase), std::string(32, 'p'));
    EXPECT_EQ(text(r, Field::HostName), std::string(32, 'h'));
    EXPECT_EQ(text(r, Field::Essid), std::string(33, 'e'));
    EXPECT_EQ(octetOf(r, Field::WepEnabled), 1);

    // Shorter on the next apply: one NUL, then what the earlier apply left.
    values.passphrase = "abc";
    values.hostName = "";
    r = build();
    EXPECT_EQ(text(r, Field::Passphrase), "abc\0"s + std::string(28, 'p'));
    EXPECT_EQ(text(r, Field::HostName), "\0"s + std::string(31, 'h'));

    // Longer than the field: cut to the field.
    values.passphrase = std::string(40, 'q');
    values.firmware = "1234567890AB";
    r = build();
    EXPECT_EQ(text(r, Field::Passphrase), std::string(32, 'q'));
    EXPECT_EQ(text(r, Field::FirmwareVersion), "123456789");
}

TEST_F(RecordBuilderTest, DefaultKeyNamePasswordAreNeverCarried)
{
    builder.record() = soundRecord(); // DefaultKey 3, Name "admin", Password "vortu"
    builder.record()[fieldSpec(Field::DefaultKey).offset] = 3;
    const DeviceRecord &r = build();
    EXPECT_EQ(octetOf(r, Field::DefaultKey), 0);

    RecordBuilder fresh;
    ASSERT_TRUE(fresh.write(applyValuesFromDecoded(decodeDeviceRecord(soundBody()))));
    for (Field f : {Field::Name, Field::Password})
        for (auto o : fieldOctets(fresh.record(), f))
            ASSERT_EQ(o, 0);
}

TEST_F(RecordBuilderTest, ATextThatDoesNotConvertLeavesTheBufferAlone)
{
    const std::vector<std::pair<const char *, std::function<void(ApplyValues &)>>> cases = {
        {"address with three parts", [](ApplyValues &v) { v.ip = "10.0.0"; }},
        {"address above 255", [](ApplyValues &v) { v.ip = "10.0.0.256"; }},
        {"empty mask", [](ApplyValues &v) { v.mask = ""; }},
        {"gateway with a sign", [](ApplyValues &v) { v.gateway = "-1.0.0.0"; }},
        {"MAC of five parts", [](ApplyValues &v) { v.mac = "00-0A-1B-2C-FE"; }},
        {"MAC not hexadecimal", [](ApplyValues &v) { v.mac = "00-0A-1B-2C-FE-0G"; }},
        {"64-bit key too short",
         [](ApplyValues &v) {
             v.wepMode = 1;
             v.keys[2] = "010203040";
         }},
        {"128-bit key not hexadecimal",
         [](ApplyValues &v) {
             v.wepMode = 2;
             v.keys = {std::string(26, '1'), std::string(26, '1'), std::string(26, '1'), std::string(25, '1') + "z"};
         }},
        {"256-bit key of 64-bit length", [](ApplyValues &v) { v.wepMode = 3; }},
    };
    for (const auto &[what, change] : cases) {
        SCOPED_TRACE(what);
        RecordBuilder b;
        b.record() = soundRecord();
        ApplyValues v = typedValues();
        change(v);
        EXPECT_FALSE(b.write(v));
        EXPECT_EQ(b.record(), soundRecord());
    }
}

// decode -> the controls' values -> a new record gives back the device's record, except
// for what the apply never carries: DefaultKey (0), Name and Password (zero), the key
// groups of other sizes, the key size when WEP is off, and octets after a text's NUL.
// The records below keep those areas zero, apart from DefaultKey, Name and Password.
TEST(RecordRoundTrip, DecodedValuesBuildTheSameRecord)
{
    const auto base = [] {
        DeviceRecord r = soundRecord();
        for (Field f : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256})
            clearField(r, f);
        return r;
    };
    const auto wep = [](std::uint8_t size, Field group) {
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
        setOctet(original, Field::WepKeySize, 2);
        change(original);

        RecordBuilder builder;
        const DecodedRecord decoded = decodeDeviceRecord(buildReplyBody(original));
        ASSERT_EQ(decoded.stop, DecodeStop::None);
        ASSERT_TRUE(builder.write(applyValuesFromDecoded(decoded)));

        DeviceRecord expected = original;
        setOctet(expected, Field::DefaultKey, 0);
        clearField(expected, Field::Name);
        clearField(expected, Field::Password);
        if (octetOf(original, Field::WepEnabled) == 0)
            setOctet(expected, Field::WepKeySize, 0);
        for (std::size_t i = 0; i < kRecordSize; ++i)
            ASSERT_EQ(builder.record()[i], expected[i]) << "record octet " << i;
    }
}

// Values the device may report but the controls cannot hold come back normalised.
TEST(RecordRoundTrip, OutOfRangeOctetsComeBackAsTheControlsHoldThem)
{
    const struct
    {
        const char *what;
        Field field;
        std::uint8_t reported;
        Field checked;
        std::uint8_t written;
    } cases[] = {
        {"unknown domain goes out as FCC", Field::Domain, 0x05, Field::Domain, 0x10},
        {"unknown domain selects no channel", Field::Domain, 0x05, Field::Channel, 0},
        {"channel not in the list", Field::Channel, 14, Field::Channel, 0},
        {"WepEnabled 3 is on", Field::WepEnabled, 3, Field::WepEnabled, 1},
        {"UseStaticIp 2 leaves DHCP unchecked", Field::UseStaticIp, 2, Field::UseStaticIp, 1},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setOctet(r, c.field, c.reported);
        RecordBuilder builder;
        ASSERT_TRUE(builder.write(applyValuesFromDecoded(decodeDeviceRecord(buildReplyBody(r))))) << c.what;
        EXPECT_EQ(octetOf(builder.record(), c.checked), c.written) << c.what;
    }
}

TEST(ApplyValuesFromDecoded, MirrorsTheControlsAfterDecoding)
{
    DeviceRecord r = soundRecord();
    setOctet(r, Field::Domain, 0x31);
    setOctet(r, Field::Channel, 11);
    ApplyValues v = applyValuesFromDecoded(decodeDeviceRecord(buildReplyBody(r)));
    EXPECT_EQ(v.domainLabel, "Spain");
    EXPECT_EQ(v.channel, 11);
    EXPECT_EQ(v.wepMode, 2);
    EXPECT_EQ(v.keys[0], "202326292C2F3235383B3E4144");
    EXPECT_FALSE(v.dhcp);
    EXPECT_EQ(v.mac, "00-0A-1B-2C-FE-0F");

    setOctet(r, Field::Domain, 0x77);
    setOctet(r, Field::WepEnabled, 9);
    v = applyValuesFromDecoded(decodeDeviceRecord(buildReplyBody(r)));
    EXPECT_EQ(v.domainLabel, "Error");
    EXPECT_FALSE(v.channel.has_value());
    EXPECT_FALSE(v.wepMode.has_value());
    EXPECT_EQ(v.keys[0], "");
}

} // namespace
} // namespace ktr90
