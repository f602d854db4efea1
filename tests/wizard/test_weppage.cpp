/*
 * Drives the WEP page's model through the steps a user takes: pick a mode, type the passphrase,
 * check the page, leave it, then check the key page. pickMode sets the mode, the key length and
 * the passphrase's state; leave() builds the four keys from mode and passphrase and says whether
 * the key page or the summary comes next; checkKeyPage judges key one against the key length.
 * These steps share the page's fields, so their order matters: picking a mode other than Off
 * empties the passphrase, which therefore has to be set afterwards.
 */
#include "printers.h"
#include "weppagemodel.h"

#include <gtest/gtest.h>

namespace ktr90 {
namespace {

using Keys = WepKeyFieldTexts;

Keys allFour(const QString &key)
{
    return {key, key, key, key};
}

// Keys of the passphrase "secret", computed independently (Python: hashlib for MD5, the
// 40-bit generator's loop written out), in upper case as the key fields show them.
const Keys kSecret64 = {"C93CA31ECA", "DC1124096F", "AF8C5062BF", "DD15219276"};
const Keys kSecret128 = {"1CF58820903C808D6C0242CEA0", "C152F0FDB7B586D604A2668C51", "609CF32EE19C51D64C0A7FC550",
                         "F56D3BD749DC5E113A53D51F3D"};
// Of the passphrase "a".
const Keys kA256 = {"014842D480B571495A4A0363793F736792C4830CE1C486E60DB9631B6E",
                    "8A5312FEC7C86B26CBEA23797C7A9782F7BDE3CE2E5C7C80703745BD34",
                    "3FF71AB90EDD5F8CBC793BB5BC0F2990884CDBE7A52EF2CBE28117DB95",
                    "3908789F54A77E6A7DBBEEF4285BB7C5392C477818AE0A11C9D2E9DF87"};
// Of "caf\xE9": e-acute as the one octet 0xE9.
const Keys kCafe64 = {"FAC53FF554", "E1AF91F9C5", "C259DAB679", "DD99D9328E"};
const Keys kCafe128 = {"6B15039BAB4F3F2D512C73E17D", "94939EEEF04B295C234DE5B0D6", "545165F634D5DE5357BED8547C",
                       "6CF675BD9AC76E0551082802E3"};

// Keys as a device reported them for 128 bits, passphrase masked and disabled.
WepPageModel reportedPage()
{
    WepPageModel page;
    page.mode = WepMode::Bits128;
    page.passphrase = "secret";
    page.passphraseIsDevicesOwn = true;
    page.passphraseEnabled = false;
    page.passphraseMasked = true;
    // 26 digits are the full length for 128 bits, and the first ten are 0123456789, which is what
    // a cut to 64 bits must leave.
    page.keys = allFour("0123456789ABCDEF0123456789");
    page.keyHints = page.keys;
    page.keyLength = 26;
    page.keysMasked = true;
    return page;
}

// A mode's place in the list is checked in both directions, along with its names and its key
// length; no mode at all stands at position -1.
TEST(WepModes, ListPositionsNamesAndLengths)
{
    const struct
    {
        int position;
        std::optional<WepMode> mode;
        const char *name;
        int digits;
    } modes[] = {
        {0, WepMode::Off, "Disable", 10},
        {1, WepMode::Bits64, "64Bits", 10},
        {2, WepMode::Bits128, "128Bits", 26},
        {3, WepMode::Bits256, "256Bits", 58},
    };
    for (const auto &m : modes) {
        EXPECT_EQ(wepModeAt(m.position), m.mode);
        EXPECT_EQ(positionOf(m.mode), m.position);
        EXPECT_EQ(wepModeText(*m.mode), m.name);
        EXPECT_EQ(summaryWepMode(m.mode, "previous"), m.name);
        EXPECT_EQ(keyDigits(*m.mode), m.digits);
    }
    for (int position : {-1, 4})
        EXPECT_EQ(wepModeAt(position), std::nullopt) << position;
    EXPECT_EQ(positionOf(std::nullopt), -1);
    // No entry chosen: the summary keeps its text.
    EXPECT_EQ(summaryWepMode(std::nullopt, "previous"), "previous");
}

// Picking has three outcomes. Off disables the passphrase but keeps its text and mask, and sets
// the keys to ten zeros. A mode with keys enables the passphrase, empties and unmasks it, and cuts
// keys that exceed the new length. No pick leaves the page as it was.
TEST(WepPage, PickingAMode)
{
    const struct
    {
        const char *what;
        std::optional<WepMode> picked;
        bool passphraseEnabled;
        QString passphrase;
        bool passphraseMasked;
        int keyLength;
        // Keys are cut but not filled up: going from 128 to 256 bits raises the limit to 58, and
        // the 26 digits stay as they are.
        QString keys;
    } cases[] = {
        {"Disable: passphrase off, ten zeros", WepMode::Off, false, "secret", true, 10, "0000000000"},
        {"64Bits: shorter limit cuts the keys", WepMode::Bits64, true, "", false, 10, "0123456789"},
        {"128Bits: keys stay", WepMode::Bits128, true, "", false, 26, "0123456789ABCDEF0123456789"},
        {"256Bits: keys stay", WepMode::Bits256, true, "", false, 58, "0123456789ABCDEF0123456789"},
        {"nothing picked: nothing changes", std::nullopt, false, "secret", true, 26, "0123456789ABCDEF0123456789"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WepPageModel page = reportedPage();
        page.pickMode(c.picked);
        EXPECT_EQ(page.mode, c.picked ? c.picked : WepMode::Bits128);
        EXPECT_EQ(page.passphraseEnabled, c.passphraseEnabled);
        EXPECT_EQ(page.passphrase, c.passphrase);
        EXPECT_EQ(page.passphraseMasked, c.passphraseMasked);
        EXPECT_EQ(page.keyLength, c.keyLength);
        EXPECT_EQ(page.keys, allFour(c.keys));
        // Hints follow the keys only when the page is left.
        EXPECT_EQ(page.keyHints, allFour("0123456789ABCDEF0123456789"));
    }
}

// Picking the mode already in force is not skipped; it empties the passphrase like a change of
// mode, so a phrase typed in between is lost.
TEST(WepPage, PickingTheSameModeAgainEmptiesThePassphraseAgain)
{
    WepPageModel page = reportedPage();
    page.pickMode(WepMode::Bits128);
    page.passphrase = "new phrase";
    page.pickMode(WepMode::Bits128);
    EXPECT_EQ(page.passphrase, "");
}

TEST(WepPage, PassphraseMaskedOnEntryWhileItIsTheDevicesOwn)
{
    // Whether the passphrase is still the device's own is the device session's answer.
    const struct
    {
        // The last two rows have the same empty text and differ in masking, so the flag decides,
        // not the text.
        QString passphrase;
        bool devicesOwn;
        bool masked;
    } cases[] = {
        {"phrase", true, true},
        {"phrase2", false, false},
        {"", false, false},
        {"", true, true},
    };
    for (const auto &c : cases) {
        // With both starting values, a method that only set the mask or only cleared it would fail
        // in one of the rounds.
        for (bool maskedBefore : {false, true}) {
            WepPageModel page;
            page.passphrase = c.passphrase;
            page.passphraseIsDevicesOwn = c.devicesOwn;
            page.passphraseMasked = maskedBefore;
            page.maskPassphraseOnEntry();
            EXPECT_EQ(page.passphraseMasked, c.masked) << c.passphrase.toStdString();
            EXPECT_EQ(page.passphrase, c.passphrase);
        }
    }
}

// With WEP off, leave() goes to the summary and keeps the keys. With a mode that has keys, an
// empty passphrase gives zero keys in clear, even when it is the device's own, and a filled one
// gives generated keys, masked if it is the device's own. Without a mode there is no key size to
// generate for, and the old keys stay.
TEST(WepPage, Leaving)
{
    const Keys reported = allFour("0123456789ABCDEF0123456789");
    const struct
    {
        const char *what;
        std::optional<WepMode> mode;
        QString passphrase;
        bool devicesOwn; // the device session's answer for the passphrase
        AfterWepPage after;
        Keys keys;
        int keyLength;
        bool masked;
    } cases[] = {
        {"Disable: keys untouched, straight to the summary", WepMode::Off, "secret", true, AfterWepPage::Summary,
         reported, 26, true},
        {"64Bits, empty and the device's own: zero keys in clear", WepMode::Bits64, "", true, AfterWepPage::KeyPage,
         allFour("0000000000"), 10, false},
        {"128Bits, empty", WepMode::Bits128, "", false, AfterWepPage::KeyPage, allFour(QString(26, u'0')), 26, false},
        {"256Bits, empty", WepMode::Bits256, "", false, AfterWepPage::KeyPage, allFour(QString(58, u'0')), 58, false},
        {"64Bits, the device's own: masked", WepMode::Bits64, "secret", true, AfterWepPage::KeyPage, kSecret64, 10,
         true},
        {"128Bits, the device's own: masked", WepMode::Bits128, "secret", true, AfterWepPage::KeyPage, kSecret128, 26,
         true},
        {"128Bits, new: in clear", WepMode::Bits128, "secret", false, AfterWepPage::KeyPage, kSecret128, 26, false},
        {"256Bits, new: in clear", WepMode::Bits256, "a", false, AfterWepPage::KeyPage, kA256, 58, false},
        {"no mode, the device's own: keys stay, masked", std::nullopt, "secret", true, AfterWepPage::KeyPage, reported,
         26, true},
        {"no mode, new: keys stay, in clear", std::nullopt, "other", false, AfterWepPage::KeyPage, reported, 26, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WepPageModel page = reportedPage();
        // Set directly instead of by pickMode(), which would change the passphrase and cut the
        // keys before leave() sees them.
        page.mode = c.mode;
        page.passphrase = c.passphrase;
        page.passphraseIsDevicesOwn = c.devicesOwn;
        page.keysMasked = !c.masked; // the opposite, so a page that leaves it alone fails
        if (c.after == AfterWepPage::Summary)
            page.keysMasked = c.masked; // the key page does not follow: masking is not touched

        EXPECT_EQ(page.leave(), c.after);

        EXPECT_EQ(page.keys, c.keys);
        // The row with WEP off ends at 26: leave() does not touch the length then, although ten is
        // the count for Off.
        EXPECT_EQ(page.keyLength, c.keyLength);
        EXPECT_EQ(page.keysMasked, c.masked);
        // A masked key has no hint to give it away; any other shows its text as its hint.
        EXPECT_EQ(page.keyHints, c.masked && c.after == AfterWepPage::KeyPage ? Keys{} : c.keys);
    }
}

// Here the mode is picked first, so the keys are already zeros, and leaving carries them into the
// hints, which pickMode() had left at the old keys.
TEST(WepPage, DisableLeavesMaskingAlone)
{
    for (bool masked : {false, true}) {
        WepPageModel page = reportedPage();
        page.pickMode(WepMode::Off);
        // Set after picking, so the value compared below is the one leave() found.
        page.keysMasked = masked;
        EXPECT_EQ(page.leave(), AfterWepPage::Summary);
        EXPECT_EQ(page.keysMasked, masked);
        EXPECT_EQ(page.keyHints, allFour("0000000000"));
    }
}

// The e-acute is one character and has to enter the key generators as 0xE9. Its two UTF-8 octets,
// C3 A9, would give other keys.
TEST(WepPage, PassphraseIsTakenAsOneOctetPerCharacter)
{
    WepPageModel page = reportedPage();
    page.passphrase = QString::fromUtf8("caf\u00e9");
    page.mode = WepMode::Bits128;
    page.leave();
    EXPECT_EQ(page.keys, kCafe128);
    page.mode = WepMode::Bits64;
    page.leave();
    EXPECT_EQ(page.keys, kCafe64);
}

TEST(WepPage, PassphraseMustFitLatin1)
{
    WepPageModel page;
    page.mode = WepMode::Bits64;
    page.passphrase = QString::fromUtf8("caf\u00e9");
    EXPECT_EQ(page.checkPage(), std::nullopt);
    page.passphrase = QString::fromUtf8("caf\u00e9 \u20ac5");
    const PageProblem refusal{{QString::fromUtf8("Passphrase: the character U+20AC (\u20ac) is not in Latin-1, the "
                                                 "character set of the device's texts"),
                               "Warning", Notice::Icon::Warning},
                              PageField::Passphrase};
    EXPECT_EQ(page.checkPage(), refusal);
    EXPECT_EQ(page.passphrase, QString::fromUtf8("caf\u00e9 \u20ac5"));

    // U+001B lies within Latin-1's range, so this refusal comes from the rule on control
    // characters and carries its own words.
    page.passphrase = QString::fromUtf8("caf\u00e9\u001b");
    const PageProblem control{{QString::fromUtf8("Passphrase: the character U+001B is a control character, which the "
                                                 "device's texts may not hold"),
                               "Warning", Notice::Icon::Warning},
                              PageField::Passphrase};
    EXPECT_EQ(page.checkPage(), control);
    EXPECT_EQ(page.passphrase, QString::fromUtf8("caf\u00e9\u001b")) << "nothing typed is changed";
}

// Next on the WEP page: a mode must be chosen, and a refusal never sends the focus to the
// passphrase while WEP is disabled (the field cannot take it then): the mode list, which
// unlocks it, takes it instead.
TEST(WepPage, NextNeedsAModeAndSendsTheFocusWhereTheUserCanAct)
{
    const QString euro = QString::fromUtf8("\u20ac5");
    const struct
    {
        const char *what;
        std::optional<WepMode> mode;
        QString passphrase;
        std::optional<QString> refusal; // the box's text begins so; nullopt: the page may be left
        // Compared only for a refusal; in the rows that pass, the value is not read.
        PageField focus;
    } rows[] = {
        {"no mode chosen", std::nullopt, "phrase", QString("Select the WEP mode."), PageField::WepMode},
        {"no mode chosen and a passphrase outside Latin-1", std::nullopt, euro, QString("Select the WEP mode."),
         PageField::WepMode},
        {"a mode and a Latin-1 passphrase", WepMode::Bits64, "phrase", std::nullopt, PageField::Essid},
        {"a mode and a passphrase outside Latin-1", WepMode::Bits128, euro, QString("Passphrase: "),
         PageField::Passphrase},
        {"WEP disabled and a Latin-1 passphrase", WepMode::Off, "phrase", std::nullopt, PageField::Essid},
        {"WEP disabled and a passphrase outside Latin-1", WepMode::Off, euro, QString("Passphrase: "),
         PageField::WepMode},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        WepPageModel page;
        // pickMode() sets whether the passphrase is enabled, and with nullopt it would change
        // nothing. The rows without a mode therefore pick 64 bits first and lose the mode on the
        // next line, so their focus comes from the missing mode, not from a disabled field.
        page.pickMode(row.mode ? row.mode : std::optional<WepMode>(WepMode::Bits64));
        page.mode = row.mode;
        // Must follow pickMode(), which empties the passphrase for a mode other than Off.
        page.passphrase = row.passphrase;
        const std::optional<PageProblem> problem = page.checkPage();
        ASSERT_EQ(problem.has_value(), row.refusal.has_value());
        if (!problem)
            continue;
        EXPECT_TRUE(problem->notice.text.startsWith(*row.refusal)) << problem->notice.text.toStdString();
        EXPECT_EQ(problem->notice.caption, "Warning");
        EXPECT_EQ(problem->focus, row.focus);
    }
}

// checkKeyPage() reports a wrong length before a wrong digit, and only a key that passes both
// checks is turned to upper case. A refused key stays as typed.
TEST(WepPage, KeyPageChecksKeyOne)
{
    const QString length = QStringLiteral("Wrong Wep-Key1 Length!");
    const QString word = QStringLiteral("Wrong Wep-Key1 Word!");
    const struct
    {
        const char *what;
        int keyLength;
        QString typed;
        QString message; // empty: passes
        QString after;
    } cases[] = {
        {"64: ten digits", 10, "ABCDEF0123", {}, "ABCDEF0123"},
        {"64: lower case passes as upper", 10, "abcdef0123", {}, "ABCDEF0123"},
        {"64: nine digits", 10, "ABCDEF012", length, "ABCDEF012"},
        {"64: empty", 10, "", length, ""},
        {"128: 25 digits", 26, QString(25, u'1'), length, QString(25, u'1')},
        {"128: 26 digits", 26, QString(26, u'f'), {}, QString(26, u'F')},
        {"256: 58 zeros", 58, QString(58, u'0'), {}, QString(58, u'0')},
        {"G first", 10, "G123456789", word, "G123456789"},
        {"g last, left as typed", 10, "abcdef012g", word, "abcdef012g"},
        {"blank inside", 10, "ABCDE 0123", word, "ABCDE 0123"},
        {"short and bad: length first", 10, "G", length, "G"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WepPageModel page;
        // The mode stays at 64 bits in the rows with 26 and 58 digits too, so it is keyLength that
        // sets the expected length.
        page.mode = WepMode::Bits64;
        page.keyLength = c.keyLength;
        // Keys two to four are not hexadecimal, and yet rows pass, so only key one is judged.
        page.keys = {c.typed, "k2", "k3", "k4"};
        const auto problem = page.checkKeyPage();
        if (c.message.isEmpty())
            EXPECT_EQ(problem, std::nullopt);
        else
            EXPECT_EQ(problem, (PageProblem{{c.message, "Warning", Notice::Icon::Warning}, PageField::Key1}));
        EXPECT_EQ(page.keys, (Keys{c.after, "k2", "k3", "k4"}));
    }
}

TEST(WepPage, GeneratedKeyPassesTheKeyPage)
{
    // The 128-bit generator writes lower-case digits; the page shows and checks them in
    // upper case.
    WepPageModel page = reportedPage();
    // The pick comes before the passphrase, which it empties; leave() then generates the keys, and
    // checkKeyPage() has to accept the first.
    page.pickMode(WepMode::Bits128);
    page.passphrase = "secret";
    ASSERT_EQ(page.leave(), AfterWepPage::KeyPage);
    EXPECT_EQ(page.checkKeyPage(), std::nullopt);
    // checkKeyPage() leaves keys two to four as they are, so those must already be in upper case
    // when leave() returns.
    EXPECT_EQ(page.keys, kSecret128);
}

} // namespace
} // namespace ktr90
