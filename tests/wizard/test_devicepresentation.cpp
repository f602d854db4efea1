// The rules by which the pages show a device's settings, and by which the user's choices on
// the pages become the settings the apply sends.

#include "devicepresentation.h"
#include "hex.h"
#include "printers.h"
#include "settingschoices.h"
#include "weppagemodel.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace ktr90 {
namespace {

// ETSI channel 6, 128-bit WEP, a static address; every key group filled so a key read from
// the wrong group shows.
DeviceSettings officeDevice()
{
    DeviceSettings s;
    s.ip = {192, 168, 1, 251};
    s.mask = {255, 255, 255, 0};
    s.gateway = {192, 168, 1, 1};
    s.hostName = "office-ap";
    s.firmware = "1.1.07";
    s.mac = {0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F};
    s.domainCode = 0x30;
    s.channel = 6;
    s.essid = "corridor";
    s.passphrase = "open sesame";
    s.setWepMode(WepMode::Bits128);
    for (const WepMode mode : {WepMode::Bits64, WepMode::Bits128, WepMode::Bits256}) {
        for (std::size_t k = 0; k < 4; ++k) {
            // Each octet is one more than the last, starting from 0x10 times the mode's number
            // plus the key's index. With Bits64 as 1, the first 64-bit key is 10 11 12 13 14 and
            // the second starts at 11; the first 128-bit key starts at 20 and the first 256-bit
            // key at 30.
            auto next = static_cast<std::uint8_t>(0x10 * int(mode) + k);
            for (std::uint8_t &o : s.keys.key(mode, k))
                o = next++;
        }
    }
    s.setDhcp(false);
    s.name = "admin";
    s.password = "vortu";
    return s;
}

// The choices the pages hold for a device the user walked through without a change.
SettingsChoices untouchedChoices(const DeviceSettings &s)
{
    SettingsChoices c;
    // dhcp() can be empty, and such a device counts here as having a static address.
    c.dhcp = s.dhcp().value_or(false);
    c.ip = addressText(s.ip);
    c.mask = addressText(s.mask);
    c.gateway = addressText(s.gateway);
    c.hostName = latin1Text(s.hostName);
    c.essid = latin1Text(s.essid);
    c.passphrase = latin1Text(s.passphrase);
    if (s.channelIndex())
        c.channelIndex = *s.channelIndex();
    c.wepMode = s.wepMode();
    // The texts come from the key group of the mode in force; with WEP off that is the 64-bit
    // group, as WepStates shows.
    c.keys = keyTexts(s);
    return c;
}

// Turns key octets into the form the expectations are written in, two upper-case digits per octet.
QString hexOf(std::span<const std::uint8_t> octets)
{
    return QString::fromStdString(hexText(octets));
}

TEST(DevicePresentation, ListEntryAndTexts)
{
    DeviceSettings s = officeDevice();
    EXPECT_EQ(listEntryText(s), " office-ap");
    s.hostName.clear();
    EXPECT_EQ(listEntryText(s), " ");
    // One octet, 0xE9, must come out as one character, which reading the name as UTF-8 would not
    // give.
    s.hostName = "caf\xE9";
    EXPECT_EQ(listEntryText(s), QStringLiteral(" caf\u00e9"));
    s.hostName = "<b>x</b>"; // markup in a device's text stays text
    EXPECT_EQ(listEntryText(s), " <b>x</b>");
    EXPECT_EQ(addressText({0, 10, 100, 255}), "0.10.100.255");
    EXPECT_EQ(macText({0x00, 0x0A, 0xA0, 0x0F, 0xFF, 0x01}), "00-0A-A0-0F-FF-01");
}

// A domain code settles the caption and the channel list. Spain's list starts at 10, so an entry's
// position and its channel number are different things.
TEST(DevicePresentation, DomainsAndChannels)
{
    const QStringList oneToEleven = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    const struct
    {
        std::uint8_t code, channel;
        QString caption;
        QStringList entries;
    } cases[] = {
        {0x10, 11, "FCC", oneToEleven},
        {0x20, 1, "Canada", oneToEleven},
        {0x30, 13, "ETSI", oneToEleven + QStringList{"12", "13"}},
        {0x31, 10, "Spain", {"10", "11"}},
        {0x32, 200, "France", {"10", "11", "12", "13"}},
        {0x40, 14, "Japan", {"14"}},
        {0x41, 0, "Japan(All)", oneToEleven + QStringList{"12", "13", "14"}},
        {0x05, 6, "Error", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        DeviceSettings s = officeDevice();
        s.domainCode = c.code;
        s.channel = c.channel;
        EXPECT_EQ(domainCaption(s), c.caption);
        // Code 0x05 names no domain, so knownDomain() is empty and must not be dereferenced; the
        // expected list is then empty.
        EXPECT_EQ(s.knownDomain() ? channelEntries(*s.knownDomain()) : QStringList(), c.entries);
        // The channel is shown as its number whether or not the list has it.
        EXPECT_EQ(channelText(s), QString::number(c.channel));
    }
}

// Fifteen characters is the longest text shown whole. From sixteen on, the first twelve and three
// dots remain, which makes fifteen again.
TEST(DevicePresentation, EssidIsShortenedFromSixteenCharacters)
{
    EXPECT_EQ(shortenedEssid(""), "");
    EXPECT_EQ(shortenedEssid("abcdefghijklmno"), "abcdefghijklmno");
    EXPECT_EQ(shortenedEssid("abcdefghijklmnop"), "abcdefghijkl...");
    EXPECT_EQ(shortenedEssid(QString(33, u'z')), "zzzzzzzzzzzz...");
}

TEST(DevicePresentation, WepStates)
{
    // The first key of each group as officeDevice() fills it: 5, 13 and 29 octets at two digits
    // each, so 10, 26 and 58 digits.
    const QString keys64 = "1011121314";
    const QString keys128 = "202122232425262728292A2B2C";
    const QString keys256 = "303132333435363738393A3B3C3D3E3F404142434445464748494A4B4C";
    const struct
    {
        // The two octets are read together. WepEnabled 0 means off whatever the size. With 1 to 3,
        // a size of 1 to 3 names the mode, and another size is captioned as its own two hex
        // digits, such as AB. From 4 on, the caption is WepEnabled itself: 4 with size 2 gives 04.
        std::uint8_t enabled, size;
        QString caption;
        QString firstKey; // of the four key fields; empty for a state no mode names
        bool hints;
    } cases[] = {
        {0, 0, "Disable", keys64, false}, {0, 3, "Disable", keys64, false}, // the size is not looked at
        {1, 1, "64Bits", keys64, true},   {1, 2, "128Bits", keys128, true}, {1, 3, "256Bits", keys256, true},
        {2, 2, "128Bits", keys128, true}, {3, 1, "64Bits", keys64, true},   {1, 0, "00", "", true},
        {1, 4, "04", "", true},           {3, 0xAB, "AB", "", true},        {4, 2, "04", "", false},
        {0x1F, 1, "1F", "", false},       {0xFF, 3, "FF", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "WepEnabled " << int(c.enabled) << " WepKeySize " << int(c.size));
        DeviceSettings s = officeDevice();
        s.wepEnabled = c.enabled;
        s.wepKeySize = c.size;
        EXPECT_EQ(wepCaption(s), c.caption);
        const std::array<QString, 4> keys = keyTexts(s);
        EXPECT_EQ(keys[0], c.firstKey);
        // For a state no mode names, the first key is empty, and so must the other three be.
        for (const QString &key : keys)
            EXPECT_EQ(key.size(), c.firstKey.size());
        EXPECT_EQ(keyHintsShown(s), c.hints);
        // Ties the mode's digit count to the length of the shown text; an unnamed state has no
        // mode to ask.
        if (const std::optional<WepMode> mode = s.wepMode()) {
            EXPECT_EQ(keyDigits(*mode), int(c.firstKey.size()));
        }
    }
}

// The choices are built from the device and turned back into settings, so whatever is lost on the
// way through the texts shows as a difference.
TEST(SettingsToSend, UntouchedChoicesSendTheDevicesOwnSettings)
{
    DeviceSettings spain = officeDevice();
    spain.domainCode = 0x31;
    // This is entry 1 of Spain's list of 10 and 11. Taking the index plus one for the channel
    // would give 2.
    spain.channel = 11;
    spain.setWepMode(WepMode::Off);
    spain.setDhcp(true);
    for (const DeviceSettings &device : {officeDevice(), spain}) {
        const std::optional<DeviceSettings> sent = settingsToSend(device, untouchedChoices(device));
        ASSERT_TRUE(sent);
        EXPECT_TRUE(*sent == device);
        EXPECT_EQ(encodeApplyRecord(*sent), encodeApplyRecord(device));
    }
}

TEST(SettingsToSend, ChoicesTakeThePlaceOfWhatThePagesShow)
{
    const DeviceSettings device = officeDevice();
    SettingsChoices c = untouchedChoices(device);
    c.dhcp = true;
    c.ip = "010.0x0A.$ff. 7"; // read as the address fields read it
    c.hostName = QString::fromLatin1("caf\xE9");
    c.channelIndex = 12; // ETSI's thirteenth entry
    c.wepMode = WepMode::Bits64;
    c.keys = {"abcdef0123", "1112131415", "2122232425", "3132333435FFFF"}; // lower case reads too
    std::optional<DeviceSettings> sent = settingsToSend(device, c);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->dhcp(), true);
    // 010 is decimal 10, not octal 8; 0x0A and $ff are hexadecimal 10 and 255; the blank before 7
    // is skipped.
    EXPECT_EQ(sent->ip, (Ipv4Address{10, 10, 255, 7}));
    EXPECT_EQ(sent->hostName, "caf\xE9");
    EXPECT_EQ(sent->channel, 13);
    EXPECT_EQ(sent->wepMode(), WepMode::Bits64);
    EXPECT_EQ(hexOf(sent->key(0)), "ABCDEF0123");
    // Only as many digits as the mode's keys have are taken from a key's start.
    EXPECT_EQ(hexOf(sent->key(3)), "3132333435");
    // The device's own MAC, firmware and domain; nothing read from what the pages show.
    EXPECT_EQ(sent->mac, device.mac);
    EXPECT_EQ(sent->firmware, device.firmware);
    EXPECT_EQ(sent->domainCode, device.domainCode);

    // No entry of the channel list: none is sent. WEP off: the keys stay as they were.
    c = untouchedChoices(device);
    c.channelIndex.reset();
    c.wepMode = WepMode::Off;
    // These are not the device's keys, so an overwrite would fail the comparison below.
    c.keys = {"0000000000", "0000000000", "0000000000", "0000000000"};
    sent = settingsToSend(device, c);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->channel, 0);
    EXPECT_EQ(sent->wepMode(), WepMode::Off);
    EXPECT_TRUE(sent->keys == device.keys);

    // No entry of the mode list: WEP goes as on, with no key size and no keys.
    c = untouchedChoices(device);
    c.wepMode.reset();
    sent = settingsToSend(device, c);
    ASSERT_TRUE(sent);
    const DeviceRecord record = encodeApplyRecord(*sent);
    EXPECT_EQ(record[fieldSpec(Field::WepEnabled).offset], 1);
    EXPECT_EQ(record[fieldSpec(Field::WepKeySize).offset], 0);
    // The device's own key would put 0x20 here, the first octet of its 128-bit group.
    EXPECT_EQ(record[fieldSpec(Field::WepKeys128).offset], 0);
}

// One choice at a time is made unusable, and the result must be empty rather than settings with
// that choice left out.
TEST(SettingsToSend, ChoicesThatCannotReachTheDeviceSendNothing)
{
    enum Target { Ip, Mask, Gateway, HostName, Passphrase, Key1, Key3, Key4 };
    const struct
    {
        const char *what;
        Target target;
        // Each text breaks one rule: the key with the z has the full 26 characters, so its length
        // is not what fails.
        QString text;
        WepMode mode;
    } cases[] = {
        {"address with three parts", Ip, "10.0.0", WepMode::Bits128},
        {"address above 255", Ip, "10.0.0.256", WepMode::Bits128},
        {"empty mask", Mask, "", WepMode::Bits128},
        {"gateway with a sign", Gateway, "-1.0.0.0", WepMode::Bits128},
        {"host name outside Latin-1", HostName, QStringLiteral("ap\u20AC"), WepMode::Bits128},
        {"passphrase outside Latin-1", Passphrase, QStringLiteral("\u0100"), WepMode::Bits128},
        {"64-bit key too short", Key3, "010203040", WepMode::Bits64},
        {"128-bit key not hexadecimal", Key4, QString(25, u'1') + "z", WepMode::Bits128},
        {"256-bit key of 64-bit length", Key1, "0102030405", WepMode::Bits256},
    };
    const DeviceSettings device = officeDevice();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SettingsChoices choices = untouchedChoices(device);
        // The untouched keys have 26 digits for 128 bits. Another mode needs another length, so
        // all four are refilled to fit, with 10 digits for 64 bits and 58 for 256.
        choices.wepMode = c.mode;
        const auto digits = qsizetype(2 * wepKeyOctets(c.mode));
        choices.keys = {QString(digits, u'1'), QString(digits, u'2'), QString(digits, u'3'), QString(digits, u'4')};
        // Without this, a refusal below could have another cause than the changed text.
        ASSERT_TRUE(settingsToSend(device, choices)) << "sound before the change";
        switch (c.target) {
        case Ip:
            choices.ip = c.text;
            break;
        case Mask:
            choices.mask = c.text;
            break;
        case Gateway:
            choices.gateway = c.text;
            break;
        case HostName:
            choices.hostName = c.text;
            break;
        case Passphrase:
            choices.passphrase = c.text;
            break;
        case Key1:
            choices.keys[0] = c.text;
            break;
        case Key3:
            choices.keys[2] = c.text;
            break;
        case Key4:
            choices.keys[3] = c.text;
            break;
        }
        EXPECT_FALSE(settingsToSend(device, choices));
    }
}

} // namespace
} // namespace ktr90
