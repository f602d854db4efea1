#include "record.h"
#include "record_samples.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ktr90 {
namespace {

using namespace samples;

DecodedRecord decodeRecord(const DeviceRecord &record)
{
    return decodeDeviceRecord(buildReplyBody(record));
}

TEST(DecodeDeviceRecord, FullBodyDecodesEveryField)
{
    const DecodedRecord d = decodeRecord(soundRecord());
    ASSERT_EQ(d.stop, DecodeStop::None);
    EXPECT_EQ(d.ip, "192.168.1.251");
    EXPECT_EQ(d.mask, "255.255.255.0");
    EXPECT_EQ(d.gateway, "192.168.1.1");
    EXPECT_EQ(d.hostName, "office-ap");
    EXPECT_EQ(d.entryText, " office-ap");
    EXPECT_EQ(d.firmware, "1.1.07");
    EXPECT_EQ(d.mac, "00-0A-1B-2C-FE-0F");
    EXPECT_EQ(d.domainCode, 0x30);
    ASSERT_NE(d.domain, nullptr);
    EXPECT_EQ(d.domain->label, "ETSI");
    EXPECT_EQ(d.channel, 6);
    EXPECT_EQ(d.channelText, "6");
    EXPECT_EQ(d.channelIndex, 5);
    EXPECT_EQ(d.essid, "corridor");
    EXPECT_EQ(d.essidShort, "corridor");
    EXPECT_EQ(d.passphrase, "open sesame");
    EXPECT_EQ(d.wep.label, "128Bits");
    EXPECT_EQ(d.wep.modeIndex, 2);
    EXPECT_EQ(d.wep.passEnabled, true);
    EXPECT_EQ(d.wep.keyMaxLength, 26);
    EXPECT_TRUE(d.wep.setKeyHints);
    // The 128-bit group starts at record offset 149 with the octet 0x20, stepping by 3.
    EXPECT_EQ(d.wep.keys[0], "202326292C2F3235383B3E4144");
    EXPECT_EQ(d.wep.keys[3].size(), 26u);
    EXPECT_EQ(d.wep.keys[3].substr(0, 2), "95"); // 0x20 + 39 * 3
    EXPECT_EQ(d.dhcp, false);
    EXPECT_EQ(d.password, "vortu");
    for (const auto &f : kRecordFields)
        EXPECT_TRUE(d.reached(f.id)) << f.name;
}

TEST(DecodeDeviceRecord, TextsEndAtTheirFirstNulOrFillTheirField)
{
    struct Case
    {
        const char *what;
        Field field;
        std::string octets; // written from the field start, may hold NULs
        std::string expected;
    };
    using namespace std::string_literals;
    const std::vector<Case> cases = {
        {"host name stops at NUL", Field::HostName, "ap\0garbage"s, "ap"},
        {"host name of 32 without NUL", Field::HostName, std::string(32, 'h'), std::string(32, 'h')},
        {"empty host name", Field::HostName, ""s, ""},
        {"ESSID stops at NUL", Field::Essid, "net\0x"s, "net"},
        {"ESSID of 33 without NUL", Field::Essid, std::string(33, 'e'), std::string(33, 'e')},
        {"passphrase of 32 without NUL", Field::Passphrase, std::string(32, 'p'), std::string(32, 'p')},
        {"firmware of 9 without NUL", Field::FirmwareVersion, "2.2.01-rc", "2.2.01-rc"},
        {"password stops at NUL", Field::Password, "pw\0pw"s, "pw"},
        {"octets above 127 kept", Field::HostName, "\xC4\xE9"s, "\xC4\xE9"s},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setText(r, c.field, c.octets);
        const DecodedRecord d = decodeRecord(r);
        ASSERT_EQ(d.stop, DecodeStop::None) << c.what;
        const std::string &got = c.field == Field::HostName          ? d.hostName
                                 : c.field == Field::Essid           ? d.essid
                                 : c.field == Field::Passphrase      ? d.passphrase
                                 : c.field == Field::FirmwareVersion ? d.firmware
                                                                     : d.password;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(DecodeDeviceRecord, EmptyHostNameIsListedAsOneBlank)
{
    DeviceRecord r = soundRecord();
    setText(r, Field::HostName, "");
    EXPECT_EQ(decodeRecord(r).entryText, " ");
}

TEST(DecodeDeviceRecord, EssidLabelIsShortenedFromSixteenCharacters)
{
    const struct
    {
        std::string essid, shown;
    } cases[] = {
        {"", ""},
        {"abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmnop", "abcdefghijkl..."},
        {std::string(33, 'z'), "zzzzzzzzzzzz..."},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setText(r, Field::Essid, c.essid);
        const DecodedRecord d = decodeRecord(r);
        EXPECT_EQ(d.essidShort, c.shown) << c.essid;
        EXPECT_EQ(d.essid, c.essid);
    }
}

TEST(DecodeDeviceRecord, OctetsRenderAsTwoUpperCaseDigitsAndAddressesWithoutLeadingZeros)
{
    DeviceRecord r = soundRecord();
    setOctets(r, Field::MacAddress, {0x00, 0x0A, 0xA0, 0x0F, 0xFF, 0x01});
    setOctets(r, Field::IpAddress, {0, 10, 100, 255});
    setOctet(r, Field::WepKeySize, 1);
    setOctets(r, Field::WepKeys64, {0x0A, 0x00, 0xBC, 0x01, 0xFF});
    const DecodedRecord d = decodeRecord(r);
    EXPECT_EQ(d.mac, "00-0A-A0-0F-FF-01");
    EXPECT_EQ(d.ip, "0.10.100.255");
    EXPECT_EQ(d.wep.keys[0], "0A00BC01FF");
}

// The channel octet is a channel number: each domain's list is searched for it.
TEST(DecodeDeviceRecord, DomainTableAndChannelNumbers)
{
    struct Case
    {
        std::uint8_t domain, channel;
        const char *label; // nullptr: not in the table
        int first, last;
        std::optional<int> index;
    };
    const Case cases[] = {
        {0x10, 1, "FCC", 1, 11, 0},
        {0x10, 11, "FCC", 1, 11, 10},
        {0x10, 13, "FCC", 1, 11, std::nullopt},
        {0x20, 6, "Canada", 1, 11, 5},
        {0x30, 13, "ETSI", 1, 13, 12},
        {0x31, 10, "Spain", 10, 11, 0},
        {0x31, 11, "Spain", 10, 11, 1},
        {0x31, 1, "Spain", 10, 11, std::nullopt},
        {0x32, 12, "France", 10, 13, 2},
        {0x40, 14, "Japan", 14, 14, 0},
        {0x40, 1, "Japan", 14, 14, std::nullopt},
        {0x41, 14, "Japan(All)", 1, 14, 13},
        {0x30, 0, "ETSI", 1, 13, std::nullopt},
        {0x41, 15, "Japan(All)", 1, 14, std::nullopt},
        {0x30, 200, "ETSI", 1, 13, std::nullopt},
        {0x05, 6, nullptr, 0, 0, std::nullopt},
        {0xFF, 1, nullptr, 0, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setOctet(r, Field::Domain, c.domain);
        setOctet(r, Field::Channel, c.channel);
        const DecodedRecord d = decodeRecord(r);
        SCOPED_TRACE(testing::Message() << "domain " << int(c.domain) << " channel " << int(c.channel));
        // An unknown domain shows "Error" but the device is still listed.
        EXPECT_EQ(d.stop, DecodeStop::None);
        EXPECT_EQ(d.entryText, " office-ap");
        EXPECT_EQ(d.domainCode, c.domain);
        if (c.label) {
            ASSERT_NE(d.domain, nullptr);
            EXPECT_EQ(d.domain->label, c.label);
            EXPECT_EQ(d.domain->firstChannel, c.first);
            EXPECT_EQ(d.domain->lastChannel, c.last);
        } else {
            EXPECT_EQ(d.domain, nullptr);
        }
        EXPECT_EQ(d.channelText, std::to_string(c.channel));
        EXPECT_EQ(d.channelIndex, c.index);
    }
}

TEST(DecodeDeviceRecord, DomainZeroIsRefusedAfterTheMacIsRendered)
{
    DeviceRecord r = soundRecord();
    setOctet(r, Field::Domain, 0x00);
    const DecodedRecord d = decodeRecord(r);
    EXPECT_EQ(d.stop, DecodeStop::Refused);
    EXPECT_EQ(d.stoppedAt, Field::Domain);
    EXPECT_EQ(d.entryText, "");
    EXPECT_EQ(d.mac, "00-0A-1B-2C-FE-0F");
    EXPECT_EQ(d.hostName, "office-ap");
    EXPECT_TRUE(d.reached(Field::MacAddress));
    EXPECT_FALSE(d.reached(Field::Domain));
    EXPECT_FALSE(d.reached(Field::Channel));
    EXPECT_FALSE(d.reached(Field::Password));
    EXPECT_EQ(d.essid, "");
}

TEST(DecodeDeviceRecord, WepStateTable)
{
    const std::string keys64 = "101316191C"; // first key of the 64-bit group
    const std::string keys128 = "202326292C2F3235383B3E4144";
    const std::string keys256 = "303336393C3F4245484B4E5154575A5D606366696C6F7275787B7E8184";
    struct Case
    {
        std::uint8_t enabled, size;
        const char *label;
        std::optional<int> mode;
        std::optional<bool> pass;
        std::optional<int> maxLength;
        std::string firstKey;
        bool hints;
    };
    const Case cases[] = {
        {0, 0, "Disable", 0, false, 10, keys64, false},
        {0, 3, "Disable", 0, false, 10, keys64, false}, // the size is not looked at
        {1, 1, "64Bits", 1, true, 10, keys64, true},
        {1, 2, "128Bits", 2, true, 26, keys128, true},
        {1, 3, "256Bits", 3, true, 58, keys256, true},
        {2, 2, "128Bits", 2, true, 26, keys128, true},
        {3, 1, "64Bits", 1, true, 10, keys64, true},
        {1, 0, "00", std::nullopt, std::nullopt, std::nullopt, "", true},
        {1, 4, "04", std::nullopt, std::nullopt, std::nullopt, "", true},
        {3, 0xAB, "AB", std::nullopt, std::nullopt, std::nullopt, "", true},
        {4, 2, "04", std::nullopt, std::nullopt, std::nullopt, "", false},
        {0x1F, 1, "1F", std::nullopt, std::nullopt, std::nullopt, "", false},
        {0xFF, 3, "FF", std::nullopt, std::nullopt, std::nullopt, "", false},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setOctet(r, Field::WepEnabled, c.enabled);
        setOctet(r, Field::WepKeySize, c.size);
        const DecodedRecord d = decodeRecord(r);
        SCOPED_TRACE(testing::Message() << "WepEnabled " << int(c.enabled) << " WepKeySize " << int(c.size));
        ASSERT_EQ(d.stop, DecodeStop::None);
        EXPECT_EQ(d.wep.label, c.label);
        EXPECT_EQ(d.wep.modeIndex, c.mode);
        EXPECT_EQ(d.wep.passEnabled, c.pass);
        EXPECT_EQ(d.wep.keyMaxLength, c.maxLength);
        EXPECT_EQ(d.wep.setKeyHints, c.hints);
        EXPECT_EQ(d.wep.keys[0], c.firstKey);
        for (const auto &k : d.wep.keys)
            EXPECT_EQ(k.size(), c.firstKey.size());
    }
}

TEST(DecodeDeviceRecord, UseStaticIpAndDefaultKey)
{
    const struct
    {
        std::uint8_t octet;
        std::optional<bool> dhcp;
    } cases[] = {{0, true}, {1, false}, {2, std::nullopt}, {0xFF, std::nullopt}};
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setOctet(r, Field::UseStaticIp, c.octet);
        EXPECT_EQ(decodeRecord(r).dhcp, c.dhcp) << int(c.octet);
    }

    DeviceRecord a = soundRecord();
    DeviceRecord b = soundRecord();
    setOctet(a, Field::DefaultKey, 0);
    setOctet(b, Field::DefaultKey, 0xEE);
    const DecodedRecord da = decodeRecord(a), db = decodeRecord(b);
    EXPECT_EQ(da.wep.keys, db.wep.keys);
    EXPECT_EQ(da.wep.label, db.wep.label);
    EXPECT_EQ(da.wep.modeIndex, db.wep.modeIndex);
}

// Cuts the body at every length and checks where decoding stops. Each row is one WEP
// configuration (the WEP step reads only what its mode needs) with the decoding steps'
// numeric fields and the body length each needs.
struct TruncationCase
{
    const char *what;
    std::uint8_t enabled, size;
    std::vector<std::pair<Field, std::size_t>> needs;
};

// Without it GoogleTest prints the case as raw bytes, padding included, which reads
// uninitialised memory (valgrind reports it).
std::ostream &operator<<(std::ostream &os, const TruncationCase &c)
{
    return os << c.what;
}

std::vector<std::pair<Field, std::size_t>> needsWith(std::vector<std::pair<Field, std::size_t>> wep)
{
    std::vector<std::pair<Field, std::size_t>> needs = {
        {Field::IpAddress, 28}, {Field::SubnetMask, 32}, {Field::Gateway, 36},    {Field::MacAddress, 83},
        {Field::Domain, 84},    {Field::Channel, 85},    {Field::WepEnabled, 151}};
    needs.insert(needs.end(), wep.begin(), wep.end());
    needs.push_back({Field::UseStaticIp, 342});
    return needs;
}

class DecodeTruncated : public testing::TestWithParam<TruncationCase>
{
};

TEST_P(DecodeTruncated, EveryLengthStopsAtTheFirstFieldItDoesNotHold)
{
    const auto &c = GetParam();
    SCOPED_TRACE(c.what);
    DeviceRecord r = soundRecord();
    setOctet(r, Field::WepEnabled, c.enabled);
    setOctet(r, Field::WepKeySize, c.size);
    const Bytes full = buildReplyBody(r);
    const DecodedRecord whole = decodeDeviceRecord(full);
    ASSERT_EQ(whole.stop, DecodeStop::None);

    for (std::size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "body length " << length);
        const DecodedRecord d = decodeDeviceRecord(ByteSpan(full).first(length));

        std::optional<Field> expectedStop;
        for (const auto &[field, need] : c.needs) {
            if (length < need) {
                expectedStop = field;
                break;
            }
        }
        if (!expectedStop) {
            ASSERT_EQ(d.stop, DecodeStop::None);
            EXPECT_EQ(d.entryText, whole.entryText);
            EXPECT_EQ(d.wep.keys, whole.wep.keys);
            EXPECT_EQ(d.dhcp, whole.dhcp);
            // Only the password text can still be short.
            EXPECT_EQ(whole.password.rfind(d.password, 0), 0u);
            continue;
        }
        ASSERT_EQ(d.stop, DecodeStop::Truncated);
        ASSERT_EQ(d.stoppedAt, *expectedStop);
        EXPECT_EQ(d.entryText, "");
        EXPECT_FALSE(d.reached(*expectedStop));

        // Whatever was reached holds the values of the whole body (texts may be cut short).
        for (const auto &f : kRecordFields) {
            if (!d.reached(f.id))
                continue;
            switch (f.id) {
            case Field::IpAddress:
                EXPECT_EQ(d.ip, whole.ip);
                break;
            case Field::Gateway:
                EXPECT_EQ(d.gateway, whole.gateway);
                break;
            case Field::HostName:
                EXPECT_EQ(whole.hostName.rfind(d.hostName, 0), 0u);
                break;
            case Field::MacAddress:
                EXPECT_EQ(d.mac, whole.mac);
                break;
            case Field::Domain:
                EXPECT_EQ(d.domain, whole.domain);
                break;
            case Field::Channel:
                EXPECT_EQ(d.channelIndex, whole.channelIndex);
                break;
            case Field::Essid:
                EXPECT_EQ(whole.essid.rfind(d.essid, 0), 0u);
                break;
            case Field::WepEnabled:
                EXPECT_EQ(d.wep.label, whole.wep.label);
                EXPECT_EQ(d.wep.keys, whole.wep.keys);
                break;
            default:
                break;
            }
        }
        // Nothing beyond the stop was decoded.
        if (!d.reached(Field::WepEnabled)) {
            EXPECT_EQ(d.wep.label, "");
            EXPECT_FALSE(d.wep.modeIndex.has_value());
        }
        EXPECT_FALSE(d.dhcp.has_value());
        EXPECT_EQ(d.password, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    WepModes, DecodeTruncated,
    testing::Values(TruncationCase{"off reads the 64-bit keys", 0, 0, needsWith({{Field::WepKeys64, 173}})},
                    TruncationCase{"64-bit", 1, 1, needsWith({{Field::WepKeySize, 152}, {Field::WepKeys64, 173}})},
                    TruncationCase{"128-bit", 1, 2, needsWith({{Field::WepKeySize, 152}, {Field::WepKeys128, 225}})},
                    TruncationCase{"256-bit", 1, 3, needsWith({{Field::WepKeySize, 152}, {Field::WepKeys256, 341}})},
                    TruncationCase{"unknown size reads no keys", 1, 9, needsWith({{Field::WepKeySize, 152}})},
                    TruncationCase{"unknown state reads no size", 7, 1, needsWith({})}),
    [](const testing::TestParamInfo<TruncationCase> &p) { return "Case" + std::to_string(p.index); });

TEST(RecordReader, TextFieldsAreAlwaysHeldNumericOnlyWhenWhole)
{
    const Bytes full = samples::soundBody();
    const RecordReader shortBody(ByteSpan(full).first(40)); // ends inside HostName
    EXPECT_TRUE(shortBody.holds(Field::HostName));
    EXPECT_TRUE(shortBody.holds(Field::Password));
    EXPECT_TRUE(shortBody.holds(Field::Gateway));
    EXPECT_FALSE(shortBody.holds(Field::MacAddress));
    EXPECT_EQ(shortBody.text(Field::HostName), "offi");
    EXPECT_EQ(shortBody.text(Field::Password), "");

    const RecordReader partIp(ByteSpan(full).first(27)); // three of the four address octets
    EXPECT_FALSE(partIp.holds(Field::IpAddress));
}

TEST(Renderings, MacTextReadsBack)
{
    const struct
    {
        const char *text;
        std::optional<std::array<std::uint8_t, 6>> octets;
    } cases[] = {
        {"00-0A-1B-2C-FE-0F", std::array<std::uint8_t, 6>{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}},
        {"0-a-1b-2c-fe-f", std::array<std::uint8_t, 6>{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}},
        {"100-0A-1B-2C-FE-1FF", std::array<std::uint8_t, 6>{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0xFF}}, // low 8 bits
        {"00-0A-1B-2C-FE", std::nullopt},
        {"00-0A-1B-2C-FE-0F-00", std::nullopt},
        {"00-0A--2C-FE-0F", std::nullopt},
        {"00-0A-1B-2C-FE-", std::nullopt},
        {"00-0A-1G-2C-FE-0F", std::nullopt},
        {"00:0A:1B:2C:FE:0F", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseMac(c.text), c.octets) << c.text;
}

TEST(Renderings, DomainLabelsMapToCodesAndUnknownTextsToFcc)
{
    for (const auto &d : kDomains) {
        EXPECT_EQ(domainCodeForLabel(d.label), d.code);
        EXPECT_EQ(findDomain(d.code), &d);
        EXPECT_EQ(findDomainByLabel(d.label), &d);
    }
    for (const char *other : {"Error", "", "fcc", "Japan(all)", "0"})
        EXPECT_EQ(domainCodeForLabel(other), 0x10) << other;
    EXPECT_EQ(findDomain(0x00), nullptr);
}

} // namespace
} // namespace ktr90
