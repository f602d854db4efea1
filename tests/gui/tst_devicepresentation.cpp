// The rules by which the pages show a device's settings, and by which the user's choices
// on the pages become the settings the apply sends. Plain functions: no window is made.

#include "devicepresentation.h"
#include "hex.h"
#include "messages.h"
#include "settingschoices.h"

#include <QTest>

using namespace ktr90;

namespace {

// ETSI channel 6, 128-bit WEP, a static address; every key group filled so a key read from
// the wrong group shows.
DeviceSettings officeDevice()
{
    // Other tests lean on these values: channel 6 must be in the list of domain 0x30, and the
    // 128-bit mode must match the key lengths that the choices start from. A change here has to be
    // carried into their expected numbers.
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
            // The first octet encodes group and key, and the rest count up from it. Key index 2 of
            // the 128-bit group starts at 0x20 + 2 = 0x22 and runs to 0x2E over its 13 octets, so
            // a wrong group or a wrong index shows in the first two digits.
            std::uint8_t next = static_cast<std::uint8_t>(0x10 * int(mode) + k);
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
    // A DHCP state that is neither on nor off reads as off here, as the choice has room for only
    // two answers.
    c.dhcp = s.dhcp().value_or(false);
    c.ip = addressText(s.ip);
    c.mask = addressText(s.mask);
    c.gateway = addressText(s.gateway);
    c.hostName = latin1Text(s.hostName);
    c.essid = latin1Text(s.essid);
    c.passphrase = latin1Text(s.passphrase);
    // The choice is a position in the domain's channel list, not a channel number: channel 6 in
    // the ETSI list is index 5. A channel outside the list has no index, and the choice is then
    // left as it was constructed.
    if (s.channelIndex())
        c.channelIndex = *s.channelIndex();
    c.wepMode = s.wepMode();
    // The texts are those of the mode in force, so changing c.wepMode afterwards without also
    // replacing the keys can leave them at the wrong length.
    c.keys = keyTexts(s);
    return c;
}

QString hexQ(std::span<const std::uint8_t> octets)
{
    // The expected strings in the tests are upper case without separators, which is the form
    // hexText gives.
    return QString::fromStdString(hexText(octets));
}

} // namespace

// Checks both directions between a device's settings and the pages: first the texts, lists and
// hints derived from the settings, then settingsToSend, which lays the user's choices over the
// device's settings or returns nothing when a choice cannot be sent. Tests start from a fresh
// officeDevice, usually with untouchedChoices made from it, and change only what they are about,
// so a difference in the result can be traced to that change.
class TestDevicePresentation : public QObject
{
    Q_OBJECT
private slots:
    void listEntryAndTexts();
    void domainsAndChannels_data();
    void domainsAndChannels();
    void shortenedEssid_data();
    void shortenedEssid();
    void wepStates_data();
    void wepStates();
    void untouchedChoicesSendTheDevicesOwnSettings();
    void choicesTakeThePlaceOfWhatThePagesShow();
    void choicesThatCannotReachTheDevice_data();
    void choicesThatCannotReachTheDevice();
};

void TestDevicePresentation::listEntryAndTexts()
{
    DeviceSettings s = officeDevice();
    // The entry starts with one space, which stays even when the host name is empty.
    QCOMPARE(listEntryText(s), QStringLiteral(" office-ap"));
    s.hostName.clear();
    QCOMPARE(listEntryText(s), QStringLiteral(" "));
    // Device text is one octet per character in Latin-1, so the octet E9 has to become the single
    // character U+00E9. Read as UTF-8 it would be an incomplete sequence.
    s.hostName = "caf\xE9";
    QCOMPARE(listEntryText(s), QStringLiteral(" caf\u00e9"));
    // Markup in a device's text stays text.
    s.hostName = "<b>x</b>";
    QCOMPARE(listEntryText(s), QStringLiteral(" <b>x</b>"));
    // Address parts are decimal without padding, while MAC octets have two upper-case hexadecimal
    // digits: the value 10 is "10" in one and "0A" in the other.
    QCOMPARE(addressText({0, 10, 100, 255}), QStringLiteral("0.10.100.255"));
    QCOMPARE(macText({0x00, 0x0A, 0xA0, 0x0F, 0xFF, 0x01}), QStringLiteral("00-0A-A0-0F-FF-01"));
}

void TestDevicePresentation::domainsAndChannels_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("entries");

    const QStringList oneToEleven = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    QTest::newRow("FCC") << 0x10 << 11 << "FCC" << oneToEleven;
    QTest::newRow("Canada") << 0x20 << 1 << "Canada" << oneToEleven;
    QTest::newRow("ETSI") << 0x30 << 13 << "ETSI" << (oneToEleven + QStringList{"12", "13"});
    QTest::newRow("Spain") << 0x31 << 10 << "Spain" << QStringList{"10", "11"};
    // Channel 200 is in no list; it is there to show that the channel text does not depend on the
    // entries. Channel 0 in the Japan(All) row does the same at the low end.
    QTest::newRow("France") << 0x32 << 200 << "France" << QStringList{"10", "11", "12", "13"};
    QTest::newRow("Japan") << 0x40 << 14 << "Japan" << QStringList{"14"};
    QTest::newRow("Japan(All)") << 0x41 << 0 << "Japan(All)" << (oneToEleven + QStringList{"12", "13", "14"});
    // A code that names no domain gives the caption "Error" and no entries, even though channel 6
    // is an ordinary channel elsewhere.
    QTest::newRow("unknown") << 0x05 << 6 << "Error" << QStringList();
}

void TestDevicePresentation::domainsAndChannels()
{
    QFETCH(int, code);
    QFETCH(int, channel);
    QFETCH(QString, caption);
    QFETCH(QStringList, entries);
    DeviceSettings s = officeDevice();
    s.domainCode = std::uint8_t(code);
    s.channel = std::uint8_t(channel);
    QCOMPARE(domainCaption(s), caption);
    // knownDomain is empty for an unknown code, so it is tested before being dereferenced, and an
    // empty list stands in.
    QCOMPARE(s.knownDomain() ? channelEntries(*s.knownDomain()) : QStringList(), entries);
    // The channel is shown as its number whether or not the list has it.
    QCOMPARE(channelText(s), QString::number(channel));
}

void TestDevicePresentation::shortenedEssid_data()
{
    QTest::addColumn<QString>("essid");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("15") << "abcdefghijklmno"
                        << "abcdefghijklmno";
    // Up to 15 characters are shown whole. From 16 on, the first 12 and three dots are shown,
    // again 15 in total, so the shown text does not grow beyond that.
    QTest::newRow("16") << "abcdefghijklmnop"
                        << "abcdefghijkl...";
    QTest::newRow("33") << QString(33, u'z') << "zzzzzzzzzzzz...";
}

void TestDevicePresentation::shortenedEssid()
{
    QFETCH(QString, essid);
    QFETCH(QString, shown);
    // The qualifier is needed: inside this member the plain name would find the test slot and not
    // the function under test.
    QCOMPARE(ktr90::shortenedEssid(essid), shown);
}

void TestDevicePresentation::wepStates_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstKey"); // of the four key fields; empty for a state no mode names
    QTest::addColumn<bool>("hints");

    // These are key index 0 of the groups filled by officeDevice, with 5, 13 and 29 octets, hence
    // 10, 26 and 58 digits. They start with 10, 20 and 30, so the wrong group cannot pass for the
    // right one.
    const QString keys64 = "1011121314";
    const QString keys128 = "202122232425262728292A2B2C";
    const QString keys256 = "303132333435363738393A3B3C3D3E3F404142434445464748494A4B4C";
    QTest::newRow("off") << 0 << 0 << "Disable" << keys64 << false;
    // With WEP off the key size plays no part: size 3 still shows the 64-bit keys and not the
    // 256-bit ones.
    QTest::newRow("off, size not looked at") << 0 << 3 << "Disable" << keys64 << false;
    QTest::newRow("64") << 1 << 1 << "64Bits" << keys64 << true;
    QTest::newRow("128") << 1 << 2 << "128Bits" << keys128 << true;
    QTest::newRow("256") << 1 << 3 << "256Bits" << keys256 << true;
    // The states 1, 2 and 3 all count as on, and the size then decides the caption.
    QTest::newRow("on as 2") << 2 << 2 << "128Bits" << keys128 << true;
    QTest::newRow("on as 3") << 3 << 1 << "64Bits" << keys64 << true;
    QTest::newRow("on, size 0") << 1 << 0 << "00" << QString() << true;
    QTest::newRow("on, size 4") << 1 << 4 << "04" << QString() << true;
    // When WEP is on but the size names no mode, the caption is the size octet as two hexadecimal
    // digits, and the hints remain. In the state rows below it is the state octet that is shown,
    // and the hints go.
    QTest::newRow("on, size AB") << 3 << 0xAB << "AB" << QString() << true;
    QTest::newRow("state 4") << 4 << 2 << "04" << QString() << false;
    QTest::newRow("state 1F") << 0x1F << 1 << "1F" << QString() << false;
    QTest::newRow("state FF") << 0xFF << 3 << "FF" << QString() << false;
}

void TestDevicePresentation::wepStates()
{
    QFETCH(int, enabled);
    QFETCH(int, size);
    QFETCH(QString, caption);
    QFETCH(QString, firstKey);
    QFETCH(bool, hints);
    DeviceSettings s = officeDevice();
    // The raw octets are set directly because setWepMode takes a named mode and could not express
    // states such as 4 or sizes such as 0xAB.
    s.wepEnabled = std::uint8_t(enabled);
    s.wepKeySize = std::uint8_t(size);
    QCOMPARE(wepCaption(s), caption);
    const std::array<QString, 4> keys = keyTexts(s);
    QCOMPARE(keys[0], firstKey);
    // The other three keys are compared by length only. That is enough to see that they have the
    // digits of the same mode, or are empty as well when no mode applies.
    for (const QString &key : keys)
        QCOMPARE(key.size(), firstKey.size());
    QCOMPARE(keyHintsShown(s), hints);
    // The field must hold exactly as many characters as a key of the mode has digits: 10, 26 or
    // 58. A state that names no mode has no such length, so the check is skipped.
    if (const std::optional<WepMode> mode = s.wepMode())
        QCOMPARE(keyFieldLength(*mode), int(firstKey.size()));
}

void TestDevicePresentation::untouchedChoicesSendTheDevicesOwnSettings()
{
    // The second device takes the other branches: DHCP on, WEP off, and a channel list that does
    // not start at 1. Spain's channel 11 is index 1, and an index merely raised by one would send
    // channel 2.
    for (DeviceSettings device : {officeDevice(), [] {
                                      DeviceSettings spain = officeDevice();
                                      spain.domainCode = 0x31;
                                      spain.channel = 11;
                                      spain.setWepMode(WepMode::Off);
                                      spain.setDhcp(true);
                                      return spain;
                                  }()}) {
        const std::optional<DeviceSettings> sent = settingsToSend(device, untouchedChoices(device));
        QVERIFY(sent);
        QCOMPARE(*sent == device, true);
        // The same octets as the device's own settings give.
        QCOMPARE(encodeApplyRecord(*sent), encodeApplyRecord(device));
    }
}

void TestDevicePresentation::choicesTakeThePlaceOfWhatThePagesShow()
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
    // The result is checked before it is used, since the lines below dereference it and an empty
    // optional there would be undefined behaviour.
    QVERIFY(sent);
    QCOMPARE(sent->dhcp(), std::optional<bool>(true));
    // The four parts show four ways of writing a number: 010 is decimal ten and not octal eight,
    // 0x0A and $ff are hexadecimal for 10 and 255, and the blank before 7 is skipped.
    QCOMPARE(sent->ip, (Ipv4Address{10, 10, 255, 7}));
    // The character goes back to the single octet E9, the reverse of what latin1Text does for
    // display.
    QCOMPARE(sent->hostName, std::string("caf\xE9"));
    QCOMPARE(sent->channel, std::uint8_t(13));
    QCOMPARE(sent->wepMode(), std::optional<WepMode>(WepMode::Bits64));
    QCOMPARE(hexQ(sent->key(0)), QStringLiteral("ABCDEF0123"));
    // Only as many digits as the mode's keys have are taken from a key's start.
    QCOMPARE(hexQ(sent->key(3)), QStringLiteral("3132333435"));
    // The device's own MAC, firmware and domain; nothing read from what the pages show.
    QCOMPARE(sent->mac, device.mac);
    QCOMPARE(sent->firmware, device.firmware);
    QCOMPARE(sent->domainCode, device.domainCode);

    // No entry of the channel list: none is sent. WEP off: the keys stay as they were.
    c = untouchedChoices(device);
    c.channelIndex.reset();
    c.wepMode = WepMode::Off;
    c.keys = {"0000000000", "0000000000", "0000000000", "0000000000"};
    sent = settingsToSend(device, c);
    QVERIFY(sent);
    // Without a chosen entry the channel becomes 0; the device's own channel 6 is not kept.
    QCOMPARE(sent->channel, std::uint8_t(0));
    QCOMPARE(sent->wepMode(), std::optional<WepMode>(WepMode::Off));
    // The all-zero texts put into the choices must not reach the settings: with WEP off the key
    // fields are not taken over, and a later switch back to WEP still finds the old keys.
    QVERIFY(sent->keys == device.keys);

    // No entry of the mode list: WEP goes as on, with no key size and no keys.
    c = untouchedChoices(device);
    c.wepMode.reset();
    sent = settingsToSend(device, c);
    QVERIFY(sent);
    // This case is checked in the encoded record, because what matters is the octets that go out.
    // The device's first 128-bit key starts with 0x20, so a 0 at that offset shows that the old
    // key was not carried along.
    const DeviceRecord record = encodeApplyRecord(*sent);
    QCOMPARE(int(record[fieldSpec(Field::WepEnabled).offset]), 1);
    QCOMPARE(int(record[fieldSpec(Field::WepKeySize).offset]), 0);
    QCOMPARE(int(record[fieldSpec(Field::WepKeys128).offset]), 0);
}

void TestDevicePresentation::choicesThatCannotReachTheDevice_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");

    QTest::newRow("address with three parts") << "ip"
                                              << "10.0.0" << 2;
    QTest::newRow("address above 255") << "ip"
                                       << "10.0.0.256" << 2;
    QTest::newRow("empty mask") << "mask"
                                << "" << 2;
    QTest::newRow("gateway with a sign") << "gateway"
                                         << "-1.0.0.0" << 2;
    // U+20AC has no Latin-1 octet, and U+0100 in the next row is the first code point past the
    // Latin-1 range. Either has to stop the apply instead of being sent as some other character.
    QTest::newRow("host name outside Latin-1") << "hostName" << QStringLiteral("ap\u20AC") << 2;
    QTest::newRow("passphrase outside Latin-1") << "passphrase" << QStringLiteral("\u0100") << 2;
    // Nine digits where ten are needed. Too few digits are refused, while surplus ones are cut
    // off, as the choices test above shows.
    QTest::newRow("64-bit key too short") << "key3"
                                          << "010203040" << 1;
    // The length is right at 25 + 1 = 26 characters, so only the final z can be the reason for the
    // refusal.
    QTest::newRow("128-bit key not hexadecimal") << "key4" << QString(25, u'1') + "z" << 2;
    QTest::newRow("256-bit key of 64-bit length") << "key1"
                                                  << "0102030405" << 3;
}

void TestDevicePresentation::choicesThatCannotReachTheDevice()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, mode);
    const DeviceSettings device = officeDevice();
    SettingsChoices c = untouchedChoices(device);
    c.wepMode = kWepModes[std::size_t(mode)];
    // An octet takes two digits, so the keys get 10, 26 or 58 of them. The device's own texts have
    // 26 and would not fit the 64-bit and 256-bit rows.
    const std::size_t digits = 2 * wepKeyOctets(*c.wepMode);
    c.keys = {QString(int(digits), u'1'), QString(int(digits), u'2'), QString(int(digits), u'3'),
              QString(int(digits), u'4')};
    // Without this check a row could pass for the wrong reason, when the choices were already
    // unsendable before its text was put in.
    QVERIFY(settingsToSend(device, c)); // sound before the change
    // Field names not listed here fall through to the keys, where the last character gives the
    // number: "key4" is index 3. A new row for another field needs its own branch, or its name
    // would be turned into an index that makes no sense.
    if (field == u"ip")
        c.ip = text;
    else if (field == u"mask")
        c.mask = text;
    else if (field == u"gateway")
        c.gateway = text;
    else if (field == u"hostName")
        c.hostName = text;
    else if (field == u"passphrase")
        c.passphrase = text;
    else
        c.keys[std::size_t(field.back().digitValue() - 1)] = text;
    QVERIFY(!settingsToSend(device, c));
}

QTEST_MAIN(TestDevicePresentation)
#include "tst_devicepresentation.moc"
