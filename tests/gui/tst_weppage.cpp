// The WEP and key pages on the real window, the rules as a user meets them: what a pick
// of the mode does to the passphrase and the keys, the keys made on leaving the page,
// masking, the key page's check and the summary's mode.

#include "hint.h"
#include "support/controls.h"
#include "support/wizardharness.h"
#include "wepkeys.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QtTest>

using namespace ktr90;
using namespace ktr90::test;

namespace {

// The checks compare whole message texts, so a changed letter or mark in the window's wording
// fails the key page rows.
const QString kLengthMessage = QStringLiteral("Wrong Wep-Key1 Length!");
const QString kWordMessage = QStringLiteral("Wrong Wep-Key1 Word!");
// Twenty-six digits, the full length of a 128Bits key box, and already in upper case, so the boxes
// show it exactly as written here.
const QString kReported128 = QStringLiteral("0123456789ABCDEF0123456789");

// A device with the WEP mode at `mode` (-0 Disable .. 3 256Bits) and its passphrase; the
// 128-bit keys it reports are all kReported128, the 64-bit ones the harness's.
SimDevice deviceWith(int mode, const QString &passphrase)
{
    SimDevice d;
    // Mode and reported fields differ: the device sends an on/off flag and a key size. Mode 0
    // becomes flag 0 with size 1, mode 2 becomes flag 1 with size 2, so the size is never 0.
    d.wepEnabled = mode > 0 ? 1 : 0;
    d.wepKeySize = std::uint8_t(mode > 0 ? mode : 1);
    d.passphrase = passphrase.toStdString();
    d.keys128.fill(kReported128.toStdString());
    return d;
}

// The window, shown and active, on the WEP page of such a device.
struct Pages
{
    // The harness has to stay the first member. Members are initialised in order of declaration,
    // and the window reference and the control lookups below all reach into it.
    WizardHarness w;
    MainWindow &f = w.f();
    FakeMessageService &messages = w.messages;
    // A control that is not a text box, used to park the focus away from the fields under test. It
    // is the same button that forward() clicks.
    QWidget *other = control<SkinImage>(f, "forwardButton");
    QComboBox *wepModeList = control<SkinComboBox>(f, "wepModeList");
    SkinEdit *passphraseEdit = control<SkinEdit>(f, "passphraseEdit");
    std::array<SkinEdit *, 4> keys{control<SkinEdit>(f, "keyEdit1"), control<SkinEdit>(f, "keyEdit2"),
                                   control<SkinEdit>(f, "keyEdit3"), control<SkinEdit>(f, "keyEdit4")};

    // By default a 128Bits device with an empty passphrase. The search ends on the device list,
    // and the three forward clicks go from there over identity and addressing to the WEP page.
    explicit Pages(int mode = 2, const QString &devicePassphrase = QString())
    {
        w.setup();
        w.search({deviceWith(mode, devicePassphrase)});
        for (int i = 0; i < 3; ++i)
            forward();
        // QVERIFY would merely return from this constructor and let the test run on with a window
        // on the wrong page. qFatal ends the program instead.
        if (f.step() != WizardStep::Wep)
            qFatal("the wizard did not reach the WEP page");
        // Qt reports a focus widget only for an active window. checkKeyPage asks
        // QApplication::focusWidget(), so the window must be active before a test begins.
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f))
            qFatal("the window did not become active");
        other->setFocus();
    }

    void forward() { w.click(control<SkinImage>(f, "forwardButton")); }
    void back() { w.click(control<SkinImage>(f, "backButton")); }
    // The qualified name is needed: inside the struct a plain pick would find this member and hide
    // the free function.
    void pick(int index) { ktr90::test::pick(wepModeList, index); }
    // Reads all four boxes, whether or not they are on view, so it also works after the key page
    // has been skipped.
    QStringList keyTexts() const
    {
        QStringList out;
        for (const SkinEdit *key : keys)
            out << key->text();
        return out;
    }
    QStringList keyHints() const
    {
        QStringList out;
        for (const SkinEdit *key : keys)
            out << hintOf(key);
        return out;
    }
};

// The expected keys come from the program's own key maker. The tests therefore check which
// passphrase and mode the page hands over, not the making of keys itself. The rows that use this
// have modes 1 to 3 and a non-empty passphrase, so there is a result to read.
QStringList generated(int mode, const QByteArray &passphrase)
{
    const auto texts = makeWepKeyTexts(kWepModes[std::size_t(mode)],
                                       std::string_view(passphrase.constData(), std::size_t(passphrase.size())));
    // The key boxes show upper case, so the made texts are raised before they are compared.
    QStringList out;
    for (const std::string &t : *texts)
        out << QString::fromStdString(t).toUpper();
    return out;
}

} // namespace

// Each test function builds its own Pages, and with it a new window and device, so neither rows
// nor tests depend on the order in which they run.
class TestWepPage : public QObject
{
    Q_OBJECT
private slots:
    void pickingAMode_data();
    void pickingAMode();
    void pickingTheSameModeAgainEmptiesPassphraseAgain();
    void noModeSelectedChangesNothing();
    void leaveWepPage_data();
    void leaveWepPage();
    void passphraseIsTakenAsLatin1();
    void maskingOnEntry_data();
    void maskingOnEntry();
    void checkKeyPage_data();
    void checkKeyPage();
    void generatedLowerCaseKeyShowsUpperCaseAndPasses();
    void summaryText_data();
    void summaryText();
};

// A pick empties the passphrase for the three modes that use one and keeps it, disabled, for
// Disable. The length limit follows the mode: 10, 26 or 58 digits.
void TestWepPage::pickingAMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("passphraseEnabled");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keyText");
    // Before each pick: the device's own passphrase "secret", masked; its 128-bit keys.
    QTest::newRow("Disable") << 0 << false << "secret" << 10 << "0000000000";
    QTest::newRow("64Bits") << 1 << true << "" << 10 << "0123456789";
    QTest::newRow("128Bits") << 2 << true << "" << 26 << kReported128;
    // The limit rises to 58 but the text stays at the 26 digits reported: a pick neither pads the
    // keys nor makes new ones. That happens on leaving the page.
    QTest::newRow("256Bits") << 3 << true << "" << 58 << kReported128;
}

void TestWepPage::pickingAMode()
{
    QFETCH(int, mode);
    QFETCH(bool, passphraseEnabled);
    QFETCH(QString, passphrase);
    QFETCH(int, maxLength);
    QFETCH(QString, keyText);
    // The device starts at 128Bits, so the row for mode 2 picks what is already selected and must
    // still empty the passphrase.
    Pages p(2, "secret");
    QCOMPARE(p.passphraseEdit->echoMode(), QLineEdit::Password);

    p.pick(mode);

    QCOMPARE(p.passphraseEdit->isEnabled(), passphraseEnabled);
    QCOMPARE(p.passphraseEdit->text(), passphrase);
    // For Disable the echo mode is left unchecked; the rows with a passphrase must show the field
    // in clear, ready for a new one.
    if (mode != 0)
        QCOMPARE(p.passphraseEdit->echoMode(), QLineEdit::Normal);
    for (const SkinEdit *key : p.keys) {
        QCOMPARE(key->maxLength(), maxLength);
        QCOMPARE(key->text(), keyText);
    }
}

void TestWepPage::pickingTheSameModeAgainEmptiesPassphraseAgain()
{
    Pages p;
    p.pick(2);
    p.passphraseEdit->setFocus();
    QTest::keyClicks(p.passphraseEdit, "new phrase");
    QCOMPARE(p.passphraseEdit->text(), QString("new phrase"));
    // The index is 2 before and after this pick, so the emptying must follow from the pick itself
    // and not from a change of index.
    p.pick(2);
    QCOMPARE(p.passphraseEdit->text(), QString());
}

void TestWepPage::noModeSelectedChangesNothing()
{
    Pages p(2, "secret");
    // An index of -1 is a combo box with nothing selected. It names no mode, so neither the
    // passphrase, the limit nor the keys may change.
    p.pick(-1);
    QCOMPARE(p.passphraseEdit->text(), QStringLiteral("secret"));
    QVERIFY(p.passphraseEdit->isEnabled());
    QCOMPARE(p.keys[0]->maxLength(), 26);
    QCOMPARE(p.keyTexts(), QStringList(4, kReported128));
}

// The keys are masked when they come from the device's own passphrase and shown when the user gave
// another one. An empty passphrase gives zero keys, always in clear in these rows.
void TestWepPage::leaveWepPage_data()
{
    QTest::addColumn<int>("mode"); // as the device reported it
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QString>("devicePassphrase");
    QTest::addColumn<bool>("keyPageFollows");
    QTest::addColumn<QString>("keys"); // "generated", "unchanged" or the text of all four
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("masked");

    QTest::newRow("Disable: keys untouched, no key page") << 0 << "phrase"
                                                          << "phrase" << false << "unchanged" << 10 << true;
    // The passphrase equals the device's here, both being empty, and yet the keys are in clear:
    // zero keys do not count as the device's own.
    QTest::newRow("64Bits, empty: zero keys in clear") << 1 << ""
                                                       << "" << true << "0000000000" << 10 << false;
    QTest::newRow("128Bits, empty") << 2 << ""
                                    << "old" << true << QString(26, u'0') << 26 << false;
    QTest::newRow("256Bits, empty") << 3 << ""
                                    << "old" << true << QString(58, u'0') << 58 << false;
    QTest::newRow("64Bits, device's own: masked") << 1 << "phrase"
                                                  << "phrase" << true << "generated" << 10 << true;
    QTest::newRow("128Bits, device's own: masked") << 2 << "phrase"
                                                   << "phrase" << true << "generated" << 26 << true;
    QTest::newRow("256Bits, new: in clear") << 3 << "new one"
                                            << "phrase" << true << "generated" << 58 << false;
    // The comparison with the device's passphrase minds the case, so one capital letter makes it a
    // new phrase and its keys are shown.
    QTest::newRow("64Bits, differs in case: in clear") << 1 << "Phrase"
                                                       << "phrase" << true << "generated" << 10 << false;
}

void TestWepPage::leaveWepPage()
{
    QFETCH(int, mode);
    QFETCH(QString, passphrase);
    QFETCH(QString, devicePassphrase);
    QFETCH(bool, keyPageFollows);
    QFETCH(QString, keys);
    QFETCH(int, maxLength);
    QFETCH(bool, masked);
    Pages p(mode, devicePassphrase);
    // Taken before the page is left, because leaving it may write new keys into these same boxes.
    const QStringList reported = p.keyTexts();
    p.passphraseEdit->setText(passphrase);

    p.forward();

    QCOMPARE(p.f.step(), keyPageFollows ? WizardStep::Keys : WizardStep::Summary);
    // The column holds a word or a literal key. For "128Bits, empty" it is 26 zeros, so four such
    // texts are expected; "generated" makes the keys from the row's passphrase in Latin-1.
    const QStringList expected = keys == u"unchanged"   ? reported
                                 : keys == u"generated" ? generated(mode, passphrase.toLatin1())
                                                        : QStringList(4, keys);
    QCOMPARE(p.keyTexts(), expected);
    for (const SkinEdit *key : p.keys)
        QCOMPARE(key->maxLength(), maxLength);
    // The key boxes stay hidden without the key page; the device's keys stay masked in
    // them, with no tool tip.
    if (!keyPageFollows) {
        QCOMPARE(p.keyHints(), masked ? QStringList(4, QString()) : expected);
        return;
    }
    for (const SkinEdit *key : p.keys)
        QCOMPARE(key->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
    // A box in clear repeats its text as a tool tip, while a masked one has none, as the tip would
    // give the key away.
    QCOMPARE(p.keyHints(), masked ? QStringList(4, QString()) : expected);
}

void TestWepPage::passphraseIsTakenAsLatin1()
{
    // One octet per character: e-acute is 0xE9, not its two UTF-8 octets.
    Pages p;
    p.passphraseEdit->setText(QStringLiteral("caf\u00e9"));
    p.forward();
    QCOMPARE(p.keyTexts(), generated(2, QByteArray("caf\xe9")));
    // Shows that the two encodings really give different keys. Without this the comparison above
    // could pass whichever one the page used.
    QVERIFY(p.keyTexts() != generated(2, QByteArray("caf\xc3\xa9")));
}

void TestWepPage::maskingOnEntry_data()
{
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QString>("devicePassphrase");
    QTest::addColumn<bool>("masked");
    QTest::newRow("device's own") << "phrase"
                                  << "phrase" << true;
    QTest::newRow("changed") << "phrase2"
                             << "phrase" << false;
    QTest::newRow("emptied") << ""
                             << "phrase" << false;
    // Two empty passphrases are equal, so the field is masked. The zero keys made from an empty
    // passphrase are treated the other way round, in clear.
    QTest::newRow("both empty") << ""
                                << "" << true;
}

void TestWepPage::maskingOnEntry()
{
    QFETCH(QString, passphrase);
    QFETCH(QString, devicePassphrase);
    QFETCH(bool, masked);
    Pages p(2, devicePassphrase);
    // Start from the opposite state, so a no-op fails: a pick shows the passphrase in
    // clear; the device's own non-empty one comes masked.
    if (masked)
        p.pick(2);
    else if (!devicePassphrase.isEmpty())
        QCOMPARE(p.passphraseEdit->echoMode(), QLineEdit::Password);
    // The text is set after the pick, since a pick empties the field. Going back and forward then
    // enters the page anew, which is when the masking is decided.
    p.passphraseEdit->setText(passphrase);
    p.back();
    p.forward();
    QCOMPARE(p.f.step(), WizardStep::Wep);
    QCOMPARE(p.passphraseEdit->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(p.passphraseEdit->text(), passphrase);
}

void TestWepPage::checkKeyPage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: passes
    QTest::addColumn<QString>("after");

    // The key field shows what is typed in upper case.
    QTest::newRow("64: ten digits") << 1 << "ABCDEF0123" << QString() << "ABCDEF0123";
    QTest::newRow("64: lower case passes as upper") << 1 << "abcdef0123" << QString() << "ABCDEF0123";
    QTest::newRow("64: nine digits") << 1 << "ABCDEF012" << kLengthMessage << "ABCDEF012";
    QTest::newRow("64: empty") << 1 << "" << kLengthMessage << "";
    QTest::newRow("128: 25 digits") << 2 << QString(25, u'1') << kLengthMessage << QString(25, u'1');
    QTest::newRow("128: 26 digits") << 2 << QString(26, u'f') << QString() << QString(26, u'F');
    QTest::newRow("256: 58 zeros") << 3 << QString(58, u'0') << QString() << QString(58, u'0');
    QTest::newRow("G first") << 1 << "G123456789" << kWordMessage << "G123456789";
    // Nine valid digits and a last "g": the field raises it to "G", but the check still refuses
    // it.
    QTest::newRow("g last") << 1 << "abcdef012g" << kWordMessage << "ABCDEF012G";
    // The blank counts towards the length. These are ten characters, so the length check passes
    // and the word check refuses them.
    QTest::newRow("blank inside") << 1 << "ABCDE 0123" << kWordMessage << "ABCDE 0123";
    // One "G" breaks both rules, and the single message expected shows that the length is checked
    // first.
    QTest::newRow("short and bad: length first") << 1 << "G" << kLengthMessage << "G";
}

void TestWepPage::checkKeyPage()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);
    Pages p(mode);
    p.forward();
    QCOMPARE(p.f.step(), WizardStep::Keys);
    p.keys[0]->setFocus();
    // The box arrives full, with ten zeros for 64Bits, and its length limit would turn away typed
    // digits. The old key must go first.
    p.keys[0]->selectAll();
    p.keys[0]->del();
    // Real key events rather than setText, so the field's own handling of input, such as raising
    // to upper case, takes part.
    QTest::keyClicks(p.keys[0], typed);
    // The focus leaves the key box here, so finding it there at the end proves that the failed
    // check moved it back.
    p.other->setFocus();

    p.forward();

    QCOMPARE(p.f.step(), message.isEmpty() ? WizardStep::Summary : WizardStep::Keys);
    QCOMPARE(p.keys[0]->text(), after);
    if (message.isEmpty()) {
        QVERIFY(p.messages.boxes.isEmpty());
        return;
    }
    QCOMPARE(p.messages.texts(), QStringList{message});
    QCOMPARE(p.messages.boxes[0].caption, QStringLiteral("Warning"));
    QCOMPARE(p.messages.boxes[0].icon, MessageService::Icon::Warning);
    QCOMPARE(QApplication::focusWidget(), p.keys[0]);
}

void TestWepPage::generatedLowerCaseKeyShowsUpperCaseAndPasses()
{
    const auto raw = wepKeys128("lower case digits");
    // Guards the sample itself: if the made key held no lower case letter, the raising to upper
    // case below would prove nothing.
    QVERIFY(std::any_of(raw[0].begin(), raw[0].end(), [](char c) { return c >= 'a' && c <= 'f'; }));
    Pages p;
    p.pick(2);
    p.passphraseEdit->setText("lower case digits");
    p.forward();
    QCOMPARE(p.f.step(), WizardStep::Keys);
    QCOMPARE(p.keys[0]->text(), QString::fromStdString(raw[0]).toUpper());
    p.forward();
    QCOMPARE(p.f.step(), WizardStep::Summary);
    QVERIFY(p.messages.boxes.isEmpty());
}

void TestWepPage::summaryText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Disable";
    QTest::newRow("1") << 1 << "64Bits";
    QTest::newRow("2") << 2 << "128Bits";
    QTest::newRow("3") << 3 << "256Bits";
}

void TestWepPage::summaryText()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    // The device reports another mode than the one picked.
    Pages p(mode == 1 ? 2 : 1);
    // For mode 1 the device reports 2, for the others 1, so a summary that still showed the
    // reported mode would fail in each row.
    p.pick(mode);
    p.forward();
    // Disable goes straight to the summary, the others stop at the key page. The pick emptied the
    // passphrase, so the boxes hold zero keys of full length, which pass the check.
    if (p.f.step() == WizardStep::Keys)
        p.forward();
    QCOMPARE(p.f.step(), WizardStep::Summary);
    QCOMPARE(control<SkinEdit>(p.f, "summaryWep")->text(), text);
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWepPage)
#include "tst_weppage.moc"
