/*
 * Checks how decoded device settings are read, changed, wiped and compared, and how MAC addresses
 * pass to and from text. Tests that need realistic values start from a decoded sample record and
 * alter single fields, so an expectation such as key size 2 or channel 6 comes from that sample.
 * Table-driven cases pair inputs with exact results, refused input being an empty optional.
 */
#include "devicesettings.h"
#include "record_samples.h"

#include <gtest/gtest.h>

namespace ktr90 {
namespace {

using namespace samples;

// Decodes afresh on each call and returns by value, so a test may change its copy without
// affecting another.
DeviceSettings soundSettings()
{
    return decodeReplyBody(soundBody()).settings;
}

TEST(WepModes, NamesAndKeySizes)
{
    const struct
    {
        WepMode mode;
        const char *name;
        const char *shortForm;
        std::size_t octets;
        // Off still maps to a group, the 64-bit one, although its keys have no octets; that is why
        // the width check below leaves it out. For the others the sum is 4 * 5 = 20, 4 * 13 = 52
        // and 4 * 29 = 116.
        Field group;
    } cases[] = {
        {WepMode::Off, "Disable", "off", 0, Field::WepKeys64},
        {WepMode::Bits64, "64Bits", "64", 5, Field::WepKeys64},
        {WepMode::Bits128, "128Bits", "128", 13, Field::WepKeys128},
        {WepMode::Bits256, "256Bits", "256", 29, Field::WepKeys256},
    };
    WepKeyGroups keys;
    for (const auto &c : cases) {
        EXPECT_EQ(wepModeName(c.mode), c.name);
        EXPECT_EQ(wepModeNamed(c.name), c.mode);
        // What a listing prints is taken back, as is the short form a command line uses.
        EXPECT_EQ(wepModeFromText(c.name), c.mode);
        EXPECT_EQ(wepModeFromText(c.shortForm), c.mode);
        EXPECT_EQ(wepKeyOctets(c.mode), c.octets);
        EXPECT_EQ(keyGroupOf(c.mode), c.group);
        // Four keys of the mode's size fill the record's group of that size exactly.
        if (c.mode != WepMode::Off) {
            EXPECT_EQ(4 * c.octets, fieldSpec(c.group).width);
        }
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(keys.key(c.mode, k).size(), c.octets);
    }
    // The name lookup is exact in case and length, and refuses even the short form "64" that
    // wepModeFromText accepts.
    for (const char *other : {"disable", "64", "", "512Bits", "64Bits "})
        EXPECT_FALSE(wepModeNamed(other)) << other;
    for (const char *other : {"disable", "Off", "64bits", "", "512", "64 ", "0"})
        EXPECT_FALSE(wepModeFromText(other)) << other;
}

TEST(DeviceSettingsAccessors, SettingAModeKeepsTheSizeOfAWepTurnedOff)
{
    DeviceSettings s = soundSettings(); // 128-bit
    s.setWepMode(WepMode::Off);
    // Off is carried by wepEnabled alone; the stored size stays 2, yet wepMode() must report Off.
    EXPECT_EQ(s.wepEnabled, 0);
    EXPECT_EQ(s.wepKeySize, 2);
    EXPECT_EQ(s.wepMode(), WepMode::Off);
    s.setWepMode(WepMode::Bits256);
    EXPECT_EQ(s.wepEnabled, 1);
    EXPECT_EQ(s.wepKeySize, 3);
    EXPECT_EQ(s.wepMode(), WepMode::Bits256);
    // The keys of the mode in force, off showing the 64-bit ones.
    EXPECT_EQ(s.key(2).data(), s.keys.key(WepMode::Bits256, 2).data());
    s.setWepMode(WepMode::Off);
    EXPECT_EQ(s.key(0).data(), s.keys.key(WepMode::Bits64, 0).data());
    // With a flag that is neither 0 nor 1, the key comes back empty instead of falling back to
    // some group.
    s.wepEnabled = 5;
    EXPECT_TRUE(s.key(0).empty());
}

TEST(DeviceSettingsAccessors, ChoosingAChannelByItsPlaceInTheList)
{
    const struct
    {
        std::uint8_t domain;
        std::optional<std::size_t> index;
        // Channel 0 means nothing was chosen: no index, an index past the end of the domain's
        // list, or a domain without a list. Domain 0x31 holds channels 10 and 11, so index 1 gives
        // 11 and index 2 gives 0.
        std::uint8_t channel;
    } cases[] = {
        {0x10, 0, 1}, {0x10, 10, 11}, {0x10, 11, 0},  {0x31, 0, 10},           {0x31, 1, 11},
        {0x31, 2, 0}, {0x40, 0, 14},  {0x41, 13, 14}, {0x30, std::nullopt, 0}, {0x05, 0, 0},
    };
    for (const auto &c : cases) {
        DeviceSettings s = soundSettings();
        s.domainCode = c.domain;
        s.chooseChannel(c.index);
        EXPECT_EQ(s.channel, c.channel) << int(c.domain) << " at " << c.index.value_or(99);
        // Several different indices end in channel 0, so only a real channel can be turned back
        // into the index it came from.
        if (c.channel != 0) {
            EXPECT_EQ(s.channelIndex(), c.index);
        }
    }
}

TEST(DeviceSettingsAccessors, DhcpChoice)
{
    DeviceSettings s;
    // A nonzero value other than 1 also counts as static; setDhcp itself writes only 0 or 1.
    s.useStaticIp = 7;
    EXPECT_FALSE(s.dhcp());
    s.setDhcp(true);
    EXPECT_EQ(s.useStaticIp, 0);
    EXPECT_EQ(s.dhcp(), true);
    s.setDhcp(false);
    EXPECT_EQ(s.useStaticIp, 1);
    EXPECT_EQ(s.dhcp(), false);
}

TEST(DeviceSettingsAccessors, WipingSecretsLeavesTheRest)
{
    DeviceSettings s = soundSettings();
    const DeviceSettings before = s;
    // Taken before the wipe, so the check below looks at the octets the password occupied.
    const char *passwordOctets = s.password.data();
    s.wipeSecrets();
    EXPECT_EQ(s.password, "");
    EXPECT_EQ(s.passphrase, "");
    EXPECT_EQ(s.keys, WepKeyGroups{});
    // Overwritten where it lay, not only forgotten (the short text lives in the string).
    EXPECT_EQ(std::string(passwordOctets, 5), std::string(5, '\0'));
    // Built from the untouched copy, so a wipe that altered any other compared field would fail
    // here.
    DeviceSettings expected = before;
    expected.password.clear();
    expected.passphrase.clear();
    expected.keys = {};
    EXPECT_EQ(s, expected);
}

TEST(Differences, FieldByFieldInRecordOrderWithoutSecretValues)
{
    const DeviceSettings before = soundSettings();
    EXPECT_TRUE(differences(before, before).empty());

    DeviceSettings after = before;
    after.ip = {10, 0, 0, 9};
    after.essid = "lab";
    after.chooseChannel(10); // ETSI channel 11
    // WEP is already on in the sample, so only the key size differs, 2 becoming 1, and no entry
    // for the enabled flag is expected.
    after.setWepMode(WepMode::Bits64);
    // One flipped bit in the last octet of the fourth key must be enough to report the whole
    // group.
    after.keys.bits64[3][4] ^= 0x01;
    after.passphrase = "new words";
    after.setDhcp(true);

    const auto found = differences(before, after);
    struct Expected
    {
        Field field;
        const char *before, *after;
        bool secret;
    };
    // Channel comes before Essid here although it was changed after it: the order follows the
    // record, not the assignments. Secret entries say that a field changed but leave both texts
    // empty.
    const Expected expected[] = {
        {Field::IpAddress, "192.168.1.251", "10.0.0.9", false},
        {Field::Channel, "6", "11", false},
        {Field::Essid, "corridor", "lab", false},
        {Field::Passphrase, "", "", true},
        {Field::WepKeySize, "2", "1", false},
        {Field::WepKeys64, "", "", true},
        {Field::UseStaticIp, "1", "0", false},
    };
    // Fatal on a mismatch, because the loop indexes both lists by the size of one.
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(fieldSpec(expected[i].field).name);
        EXPECT_EQ(found[i].field, expected[i].field);
        EXPECT_EQ(found[i].before, expected[i].before);
        EXPECT_EQ(found[i].after, expected[i].after);
        EXPECT_EQ(found[i].secret, expected[i].secret);
    }

    DeviceSettings renamed = before;
    renamed.mac[5] = 0x10;
    renamed.domainCode = 0x05;
    const auto other = differences(before, renamed);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].before, "00-0A-1B-2C-FE-0F");
    EXPECT_EQ(other[0].after, "00-0A-1B-2C-FE-10");
    // The domain code is shown in decimal, 0x30 as 48, while MAC octets are shown in hexadecimal.
    EXPECT_EQ(other[1].before, "48");
    EXPECT_EQ(other[1].after, "5");
}

TEST(MacText, ReadsBack)
{
    const struct
    {
        const char *text;
        // Six non-empty hexadecimal groups joined by dashes are needed, in either case and without
        // padding. An overlong group keeps its low octet, so 100 reads as 0x00 and 1FF as 0xFF.
        std::optional<MacAddress> octets;
    } cases[] = {
        {"00-0A-1B-2C-FE-0F", MacAddress{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}},
        {"0-a-1b-2c-fe-f", MacAddress{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F}},
        {"100-0A-1B-2C-FE-1FF", MacAddress{0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0xFF}}, // low 8 bits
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
    // Output is stricter than input: two uppercase digits for each octet, so 0x01 prints as 01.
    EXPECT_EQ(formatMac({0x00, 0x0A, 0xA0, 0x0F, 0xFF, 0x01}), "00-0A-A0-0F-FF-01");
}

} // namespace
} // namespace ktr90
