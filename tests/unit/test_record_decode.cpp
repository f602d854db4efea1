/*
 * Checks how the body of a device's reply is decoded into settings, and where decoding stops.
 * Tests change octets of a sample record, wrap it with buildReplyBody and pass it to
 * decodeReplyBody, which returns the settings together with the reason and the field of a stop.
 * Raw octets are kept even when they have no known meaning; accessors such as knownDomain,
 * channelIndex, wepMode and dhcp interpret them and report unknown values as absent. The
 * truncation test cuts the body at each length in turn and compares what was decoded with the
 * result for the whole body. The last tests use RecordReader and the domain lookups directly.
 */
#include "devicesettings.h"
#include "hex.h"
#include "record_samples.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ktr90 {
namespace {

using namespace samples;

DecodedSettings decodeRecord(const DeviceRecord &record)
{
    return decodeReplyBody(buildReplyBody(record));
}

// The span parameter lets keys of 5, 13 and 29 octets go through the same call.
std::string hexOf(std::span<const std::uint8_t> octets)
{
    return hexText(octets);
}

TEST(DecodeReplyBody, FullBodyDecodesEveryField)
{
    const DecodedSettings d = decodeRecord(soundRecord());
    ASSERT_TRUE(d.complete());
    const DeviceSettings &s = d.settings;
    EXPECT_EQ(s.ip, (Ipv4Address{192, 168, 1, 251}));
    EXPECT_EQ(s.mask, (Ipv4Address{255, 255, 255, 0}));
    EXPECT_EQ(s.gateway, (Ipv4Address{192, 168, 1, 1}));
    EXPECT_EQ(s.hostName, "office-ap");
    EXPECT_EQ(s.firmware, "1.1.07");
    EXPECT_EQ(s.mac, (MacAddress{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}));
    EXPECT_EQ(s.domainCode, 0x30);
    // Stops the test on a null pointer, since the next line dereferences it.
    ASSERT_NE(s.knownDomain(), nullptr);
    EXPECT_EQ(s.knownDomain()->label, "ETSI");
    EXPECT_EQ(s.channel, 6);
    // The index is a position in the domain's list and not the channel number: ETSI starts at
    // channel 1, so channel 6 is at 5.
    EXPECT_EQ(s.channelIndex(), 5u);
    EXPECT_EQ(s.essid, "corridor");
    EXPECT_EQ(s.passphrase, "open sesame");
    EXPECT_EQ(s.wepEnabled, 1);
    EXPECT_EQ(s.wepKeySize, 2);
    EXPECT_EQ(s.wepMode(), WepMode::Bits128);
    EXPECT_EQ(s.defaultKey, 3);
    // The 128-bit group starts at record offset 149 with the octet 0x20, stepping by 3.
    EXPECT_EQ(hexOf(s.key(0)), "202326292C2F3235383B3E4144");
    EXPECT_EQ(s.key(3).size(), 13u);
    EXPECT_EQ(s.key(3)[0], 0x95); // 0x20 + 39 * 3
    // The groups of the other sizes are kept as the device reported them.
    EXPECT_EQ(hexOf(s.keys.key(WepMode::Bits64, 0)), "101316191C");
    // Octet 28 of key 3 is octet 3 * 29 + 28 = 115 of the group. 0x30 + 345 is 393, which the cast
    // reduces to 137, the value the octet in the record wraps to as well.
    EXPECT_EQ(s.keys.key(WepMode::Bits256, 3)[28], std::uint8_t(0x30 + 115 * 3));
    EXPECT_EQ(s.useStaticIp, 1);
    EXPECT_EQ(s.dhcp(), false);
    EXPECT_EQ(s.name, "admin");
    EXPECT_EQ(s.password, "vortu");
    for (const auto &f : kRecordFields)
        EXPECT_TRUE(d.reached(f.id)) << f.name;
}

TEST(DecodeReplyBody, TextsEndAtTheirFirstNulOrFillTheirField)
{
    // Octets that hold a NUL are written with the s suffix, as a plain literal would end at the
    // NUL and the garbage behind it would not reach the record.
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
        {"name of 16 without NUL", Field::Name, std::string(16, 'n'), std::string(16, 'n')},
        {"password stops at NUL", Field::Password, "pw\0pw"s, "pw"},
        {"octets above 127 kept", Field::HostName, "\xC4\xE9"s, "\xC4\xE9"s},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setText(r, c.field, c.octets);
        const DecodedSettings d = decodeRecord(r);
        ASSERT_TRUE(d.complete()) << c.what;
        const DeviceSettings &s = d.settings;
        // Picks the member that belongs to the field. Whatever is not named here falls through to
        // the password, so a case for a further text field needs its own branch.
        const std::string &got = c.field == Field::HostName          ? s.hostName
                                 : c.field == Field::Essid           ? s.essid
                                 : c.field == Field::Passphrase      ? s.passphrase
                                 : c.field == Field::FirmwareVersion ? s.firmware
                                 : c.field == Field::Name            ? s.name
                                                                     : s.password;
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// The channel octet is a channel number: each domain's list is searched for it.
TEST(DecodeReplyBody, DomainTableAndChannelNumbers)
{
    struct Case
    {
        std::uint8_t domain, channel;
        const char *label; // nullptr: not in the table
        int first, last;
        // Position in the domain's list, which is the channel minus the first channel: France
        // starts at 10, so channel 12 is at 2. Empty when the channel is outside the list or the
        // domain is unknown.
        std::optional<std::size_t> index;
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
        const DecodedSettings d = decodeRecord(r);
        SCOPED_TRACE(testing::Message() << "domain " << int(c.domain) << " channel " << int(c.channel));
        // An unknown domain is kept, and the device is still listed.
        EXPECT_TRUE(d.complete());
        const DeviceSettings &s = d.settings;
        EXPECT_EQ(s.domainCode, c.domain);
        // Rows without a label expect no table entry, and their first and last values are not
        // looked at.
        if (c.label) {
            ASSERT_NE(s.knownDomain(), nullptr);
            EXPECT_EQ(s.knownDomain()->label, c.label);
            EXPECT_EQ(s.knownDomain()->firstChannel, c.first);
            EXPECT_EQ(s.knownDomain()->lastChannel, c.last);
        } else {
            EXPECT_EQ(s.knownDomain(), nullptr);
        }
        EXPECT_EQ(s.channel, c.channel);
        EXPECT_EQ(s.channelIndex(), c.index);
    }
}

TEST(DecodeReplyBody, DomainZeroIsRefusedAfterTheMacIsRead)
{
    DeviceRecord r = soundRecord();
    setOctet(r, Field::Domain, 0x00);
    const DecodedSettings d = decodeRecord(r);
    // Zero ends decoding, whereas other codes missing from the table, such as 0x05, are kept and
    // decoding goes on.
    EXPECT_EQ(d.stop, DecodeStop::Refused);
    EXPECT_EQ(d.stoppedAt, Field::Domain);
    EXPECT_EQ(d.settings.mac, (MacAddress{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}));
    EXPECT_EQ(d.settings.hostName, "office-ap");
    EXPECT_TRUE(d.reached(Field::MacAddress));
    EXPECT_FALSE(d.reached(Field::Domain));
    // Tells a refusal at the domain from a stop before it: the step was entered, although
    // reached() is false because no value was accepted. Later fields keep their empty defaults.
    EXPECT_TRUE(d.reachedDomainStep());
    EXPECT_FALSE(d.reached(Field::Channel));
    EXPECT_FALSE(d.reached(Field::Password));
    EXPECT_EQ(d.settings.essid, "");
    EXPECT_EQ(d.settings.password, "");
}

// In these rows state 0 is off whatever the size, 1 to 3 are on and need a size of 1 to 3 to name
// a mode, and 4 and above name no mode and do not count as on. With WEP off, key() gives the keys
// of the 64-bit group.
TEST(DecodeReplyBody, WepStates)
{
    const std::string keys64 = "101316191C"; // first key of the 64-bit group
    const std::string keys128 = "202326292C2F3235383B3E4144";
    const std::string keys256 = "303336393C3F4245484B4E5154575A5D606366696C6F7275787B7E8184";
    struct Case
    {
        std::uint8_t enabled, size;
        std::optional<WepMode> mode;
        bool on;
        std::string firstKey; // of the mode in force; empty for a state no mode names
    };
    const Case cases[] = {
        {0, 0, WepMode::Off, false, keys64},     {0, 3, WepMode::Off, false, keys64}, // the size is not looked at
        {1, 1, WepMode::Bits64, true, keys64},   {1, 2, WepMode::Bits128, true, keys128},
        {1, 3, WepMode::Bits256, true, keys256}, {2, 2, WepMode::Bits128, true, keys128},
        {3, 1, WepMode::Bits64, true, keys64},   {1, 0, std::nullopt, true, ""},
        {1, 4, std::nullopt, true, ""},          {3, 0xAB, std::nullopt, true, ""},
        {4, 2, std::nullopt, false, ""},         {0x1F, 1, std::nullopt, false, ""},
        {0xFF, 3, std::nullopt, false, ""},
    };
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setOctet(r, Field::WepEnabled, c.enabled);
        setOctet(r, Field::WepKeySize, c.size);
        const DecodedSettings d = decodeRecord(r);
        SCOPED_TRACE(testing::Message() << "WepEnabled " << int(c.enabled) << " WepKeySize " << int(c.size));
        ASSERT_TRUE(d.complete());
        const DeviceSettings &s = d.settings;
        // The octets are kept as they came, whatever they mean.
        EXPECT_EQ(s.wepEnabled, c.enabled);
        EXPECT_EQ(s.wepKeySize, c.size);
        EXPECT_EQ(s.wepMode(), c.mode);
        EXPECT_EQ(s.wepOn(), c.on);
        EXPECT_EQ(hexOf(s.key(0)), c.firstKey);
        // Two hex digits stand for one octet, so the 58 digits of the 256-bit key mean a size of
        // 29. For a state without a mode the four keys are empty.
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(s.key(k).size() * 2, c.firstKey.size());
    }
}

TEST(DecodeReplyBody, UseStaticIpAndDefaultKey)
{
    const struct
    {
        std::uint8_t octet;
        // Only 0 and 1 have a meaning; for other octets dhcp() gives no answer, while useStaticIp
        // still holds the octet.
        std::optional<bool> dhcp;
    } cases[] = {{0, true}, {1, false}, {2, std::nullopt}, {0xFF, std::nullopt}};
    for (const auto &c : cases) {
        DeviceRecord r = soundRecord();
        setOctet(r, Field::UseStaticIp, c.octet);
        const DeviceSettings s = decodeRecord(r).settings;
        EXPECT_EQ(s.dhcp(), c.dhcp) << int(c.octet);
        EXPECT_EQ(s.useStaticIp, c.octet);
    }

    // The two records differ in DefaultKey alone. Equal keys and an equal mode show that the octet
    // selects nothing during decoding, and 0xEE is kept although there are just four keys.
    DeviceRecord a = soundRecord();
    DeviceRecord b = soundRecord();
    setOctet(a, Field::DefaultKey, 0);
    setOctet(b, Field::DefaultKey, 0xEE);
    const DeviceSettings da = decodeRecord(a).settings, db = decodeRecord(b).settings;
    EXPECT_EQ(da.keys, db.keys);
    EXPECT_EQ(da.wepMode(), db.wepMode());
    EXPECT_EQ(db.defaultKey, 0xEE);
}

// Cuts the body at every length and checks where decoding stops. Each row is one WEP
// configuration (the WEP step reads only what its mode needs) with the decoding steps'
// numeric fields and the body length each needs.
struct TruncationCase
{
    const char *what;
    std::uint8_t enabled, size;
    // Must be in decoding order, because the test takes the first entry whose length is not met as
    // the expected stop.
    std::vector<std::pair<Field, std::size_t>> needs;
};

// Without it GoogleTest prints the case as raw bytes, padding included, which reads
// uninitialised memory (valgrind reports it).
std::ostream &operator<<(std::ostream &os, const TruncationCase &c)
{
    return os << c.what;
}

// Builds the list for one WEP configuration by putting its own entries between the state octet and
// UseStaticIp. A needed length is 24 octets ahead of the record, plus the field's record offset
// and width: the 128-bit group at offset 149 is 52 octets wide, so it needs 24 + 149 + 52 = 225.
// Text fields have no entry, as a text cut short does not stop decoding.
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
    const DecodedSettings whole = decodeReplyBody(full);
    // The whole body is the reference for the shorter ones, so it has to decode without a stop
    // first.
    ASSERT_TRUE(whole.complete());
    const DeviceSettings &w = whole.settings;

    // Runs from the empty body up to and including the full one, so both the first stop and the
    // complete case are covered.
    for (std::size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(testing::Message() << "body length " << length);
        const DecodedSettings d = decodeReplyBody(ByteSpan(full).first(length));
        const DeviceSettings &s = d.settings;

        std::optional<Field> expectedStop;
        // With 128-bit WEP a body of 160 octets passes the entries up to WepKeySize, which needs
        // 152, and fails at WepKeys128, which needs 225; that is the stop expected. From 342
        // octets on no entry fails.
        for (const auto &[field, need] : c.needs) {
            if (length < need) {
                expectedStop = field;
                break;
            }
        }
        if (!expectedStop) {
            ASSERT_EQ(d.stop, DecodeStop::None);
            EXPECT_EQ(s.hostName, w.hostName);
            EXPECT_EQ(hexOf(s.key(0)), hexOf(w.key(0)));
            EXPECT_EQ(s.useStaticIp, w.useStaticIp);
            // Only the texts behind UseStaticIp can still be short.
            EXPECT_EQ(w.name.rfind(s.name, 0), 0u);
            // rfind with position 0 gives 0 exactly when the whole text begins with the decoded
            // one. An empty text passes too, as it must when the body ends before the field.
            EXPECT_EQ(w.password.rfind(s.password, 0), 0u);
            continue;
        }
        // Both checks end the test on failure, because the comparisons below rely on the stop
        // being the expected one.
        ASSERT_EQ(d.stop, DecodeStop::Truncated);
        ASSERT_EQ(d.stoppedAt, *expectedStop);
        EXPECT_FALSE(d.complete());
        EXPECT_FALSE(d.reached(*expectedStop));

        // Whatever was reached holds the values of the whole body (texts may be cut short).
        for (const auto &f : kRecordFields) {
            if (!d.reached(f.id))
                continue;
            switch (f.id) {
            case Field::IpAddress:
                EXPECT_EQ(s.ip, w.ip);
                break;
            case Field::Gateway:
                EXPECT_EQ(s.gateway, w.gateway);
                break;
            case Field::HostName:
                EXPECT_EQ(w.hostName.rfind(s.hostName, 0), 0u);
                break;
            case Field::MacAddress:
                EXPECT_EQ(s.mac, w.mac);
                break;
            case Field::Domain:
                EXPECT_EQ(s.domainCode, w.domainCode);
                break;
            case Field::Channel:
                EXPECT_EQ(s.channel, w.channel);
                break;
            case Field::Essid:
                EXPECT_EQ(w.essid.rfind(s.essid, 0), 0u);
                break;
            case Field::WepEnabled:
                // WepEnabled may count as reached only once the size and keys its mode needs have
                // been read. At 160 octets in the 128-bit case the state octet is present but the
                // keys are not, so the key comparison would fail if the field were reported as
                // reached.
                EXPECT_EQ(s.wepMode(), w.wepMode());
                EXPECT_EQ(hexOf(s.key(0)), hexOf(w.key(0)));
                break;
            default:
                break;
            }
        }
        // Nothing beyond the stop was decoded.
        if (!d.reached(Field::WepEnabled)) {
            // A stop inside the WEP step leaves none of it behind: the state, the size and the key
            // groups all have their defaults, even if the body held the first octets of them.
            EXPECT_EQ(s.wepEnabled, 0);
            EXPECT_EQ(s.wepKeySize, 0);
            EXPECT_EQ(s.keys, WepKeyGroups{});
        }
        if (!d.reached(Field::Domain)) {
            // The default is the same 0 that is refused when a device reports it, so it cannot be
            // mistaken for an accepted domain.
            EXPECT_EQ(s.domainCode, 0);
        }
        // UseStaticIp is the last field that can stop decoding, so after a stop it still has its
        // default and not the 1 of the sample.
        EXPECT_EQ(s.useStaticIp, 0);
        EXPECT_EQ(s.password, "");
    }
}

// The rows differ in what the WEP step reads: off needs the 64-bit keys but no size, an unknown
// size needs no keys, and an unknown state needs neither. Test names are built from the index
// because the descriptions hold spaces and hyphens, which GoogleTest does not accept in names.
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
    // HostName starts at octet 36 of the body, so 40 octets hold its first four characters. A text
    // that lies wholly behind the end reads as empty, while a numeric field there is reported as
    // not held.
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

TEST(Renderings, DomainsAreFoundByCodeAndByLabel)
{
    // The loop variable must be a reference, since the addresses are compared: the lookups return
    // the table entry itself and not a copy. This also requires codes and labels to be unique, or
    // a search would return an earlier entry.
    for (const auto &d : kDomains) {
        EXPECT_EQ(findDomain(d.code), &d);
        EXPECT_EQ(findDomainByLabel(d.label), &d);
    }
    // Labels must match in full and in case, so "fcc" finds nothing although "FCC" is in the
    // table.
    for (const char *other : {"Error", "", "fcc", "Japan(all)", "0"})
        EXPECT_EQ(findDomainByLabel(other), nullptr) << other;
    // Code 0 has no entry in the table, in line with its refusal during decoding.
    EXPECT_EQ(findDomain(0x00), nullptr);
}

} // namespace
} // namespace ktr90
