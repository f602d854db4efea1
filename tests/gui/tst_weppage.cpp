#include "doubles/fakeservices.h"
#include "hint.h"
#include "wepkeys.h"
#include "weppage.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QtTest>

using namespace ktr90;
using ktr90::test::FakeMessageService;

namespace {

const QString kLengthMessage = QStringLiteral("Wrong Wep-Key1 Length!");
const QString kWordMessage = QStringLiteral("Wrong Wep-Key1 Word!");

// The WEP and key pages' controls as the window starts them: keys of 10, masked.
struct Pages
{
    QWidget window;
    QLineEdit *other = new QLineEdit(&window);
    QComboBox *wepModeList = new QComboBox(&window);
    QLineEdit *passphraseEdit = new QLineEdit(&window);
    // The passphrase the selected device reported, as the wizard's session holds it.
    QString devicePassphrase;
    WepPage::KeyFields keys{new QLineEdit(&window), new QLineEdit(&window), new QLineEdit(&window),
                            new QLineEdit(&window)};
    FakeMessageService messages;
    WepPage page{wepModeList, passphraseEdit, [this](const QString &typed) { return typed == devicePassphrase; },
                 keys,        messages,       &window};

    Pages()
    {
        wepModeList->addItems({"Disable", "64Bits", "128Bits", "256Bits"});
        passphraseEdit->setMaxLength(32);
        int y = 10;
        for (QWidget *w : {static_cast<QWidget *>(other), static_cast<QWidget *>(wepModeList),
                           static_cast<QWidget *>(passphraseEdit)})
            w->setGeometry(10, y += 26, 200, 22);
        for (QLineEdit *key : keys) {
            key->setGeometry(10, y += 26, 400, 22);
            key->setMaxLength(10);
            key->setEchoMode(QLineEdit::Password);
            // As in the window: a key's hint shows as its tool tip.
            setShowsHint(key, true);
        }
        window.resize(420, y + 40);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qFatal("the test window did not become active");
        other->setFocus();
    }

    void pick(int index)
    {
        wepModeList->setCurrentIndex(index);
        emit wepModeList->activated(index);
    }
    void setKeys(const QString &text, int maxLength)
    {
        for (QLineEdit *key : keys) {
            key->setMaxLength(maxLength);
            key->setText(text);
        }
    }
    QStringList keyTexts() const
    {
        QStringList out;
        for (QLineEdit *key : keys)
            out << key->text();
        return out;
    }
    QStringList keyHints() const
    {
        QStringList out;
        for (QLineEdit *key : keys)
            out << hintOf(key);
        return out;
    }
};

QStringList generated(int mode, const QByteArray &passphrase)
{
    const auto texts = makeWepKeyTexts(kWepModes[std::size_t(mode)],
                                       std::string_view(passphrase.constData(), std::size_t(passphrase.size())));
    QStringList out;
    for (const std::string &t : *texts)
        out << QString::fromStdString(t).toUpper();
    return out;
}

} // namespace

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

void TestWepPage::pickingAMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("passphraseEnabled");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keyText");
    // Before each pick: passphrase "secret", masked and disabled; keys "ABC", limit 26.
    QTest::newRow("Disable") << 0 << false << "secret" << 10 << "0000000000";
    QTest::newRow("64Bits") << 1 << true << "" << 10 << "ABC";
    QTest::newRow("128Bits") << 2 << true << "" << 26 << "ABC";
    QTest::newRow("256Bits") << 3 << true << "" << 58 << "ABC";
}

void TestWepPage::pickingAMode()
{
    QFETCH(int, mode);
    QFETCH(bool, passphraseEnabled);
    QFETCH(QString, passphrase);
    QFETCH(int, maxLength);
    QFETCH(QString, keyText);
    Pages p;
    p.passphraseEdit->setText("secret");
    p.passphraseEdit->setEchoMode(QLineEdit::Password);
    p.passphraseEdit->setEnabled(false);
    p.setKeys("ABC", 26);

    p.pick(mode);

    QCOMPARE(p.passphraseEdit->isEnabled(), passphraseEnabled);
    QCOMPARE(p.passphraseEdit->text(), passphrase);
    if (mode != 0)
        QCOMPARE(p.passphraseEdit->echoMode(), QLineEdit::Normal);
    for (QLineEdit *key : p.keys) {
        QCOMPARE(key->maxLength(), maxLength);
        QCOMPARE(key->text(), keyText);
    }
}

void TestWepPage::pickingTheSameModeAgainEmptiesPassphraseAgain()
{
    Pages p;
    p.pick(2);
    QTest::keyClicks(p.passphraseEdit, "new phrase");
    p.pick(2);
    QCOMPARE(p.passphraseEdit->text(), QString());
}

void TestWepPage::noModeSelectedChangesNothing()
{
    Pages p;
    p.passphraseEdit->setText("secret");
    p.passphraseEdit->setEnabled(false);
    p.setKeys("ABC", 26);
    p.wepModeList->setCurrentIndex(-1);
    p.page.wepModePicked();
    QCOMPARE(p.passphraseEdit->text(), QStringLiteral("secret"));
    QVERIFY(!p.passphraseEdit->isEnabled());
    QCOMPARE(p.keys[0]->maxLength(), 26);
    QCOMPARE(p.keyTexts(), QStringList(4, "ABC"));
}

void TestWepPage::leaveWepPage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QString>("devicePassphrase");
    QTest::addColumn<bool>("keyPageFollows");
    QTest::addColumn<QString>("keys"); // "generated", "unchanged" or the text of all four
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("masked");

    QTest::newRow("Disable: keys untouched, no key page") << 0 << "phrase"
                                                          << "phrase" << false << "unchanged" << 26 << true;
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
    QTest::newRow("64Bits, differs in case: in clear") << 1 << "Phrase"
                                                       << "phrase" << true << "generated" << 10 << false;
    QTest::newRow("no mode, device's own: masked") << -1 << "phrase"
                                                   << "phrase" << true << "unchanged" << 26 << true;
    QTest::newRow("no mode, new: in clear") << -1 << "other"
                                            << "phrase" << true << "unchanged" << 26 << false;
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
    Pages p;
    // Keys as a device reported them for 128 bits.
    p.setKeys("0123456789ABCDEF0123456789", 26);
    p.wepModeList->setCurrentIndex(mode);
    p.passphraseEdit->setText(passphrase);
    p.devicePassphrase = devicePassphrase;

    QCOMPARE(p.page.leaveWepPage(), keyPageFollows);

    const QStringList expected = keys == u"unchanged"   ? QStringList(4, "0123456789ABCDEF0123456789")
                                 : keys == u"generated" ? generated(mode, passphrase.toLatin1())
                                                        : QStringList(4, keys);
    QCOMPARE(p.keyTexts(), expected);
    for (QLineEdit *key : p.keys)
        QCOMPARE(key->maxLength(), maxLength);
    if (!keyPageFollows) {
        QCOMPARE(p.keyHints(), expected);
        return;
    }
    for (QLineEdit *key : p.keys)
        QCOMPARE(key->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(p.keyHints(), masked ? QStringList(4, QString()) : expected);
}

void TestWepPage::passphraseIsTakenAsLatin1()
{
    // One octet per character: e-acute is 0xE9, not its two UTF-8 octets.
    Pages p;
    p.wepModeList->setCurrentIndex(2);
    p.passphraseEdit->setText(QStringLiteral("caf\u00e9"));
    p.page.leaveWepPage();
    QCOMPARE(p.keyTexts(), generated(2, QByteArray("caf\xe9")));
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
    QTest::newRow("both empty") << ""
                                << "" << true;
}

void TestWepPage::maskingOnEntry()
{
    QFETCH(QString, passphrase);
    QFETCH(QString, devicePassphrase);
    QFETCH(bool, masked);
    Pages p;
    p.passphraseEdit->setText(passphrase);
    p.devicePassphrase = devicePassphrase;
    // Start from the opposite state, so a no-op fails.
    p.passphraseEdit->setEchoMode(masked ? QLineEdit::Normal : QLineEdit::Password);
    p.page.maskPassphraseOnEntry();
    QCOMPARE(p.passphraseEdit->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(p.passphraseEdit->text(), passphrase);
}

void TestWepPage::checkKeyPage_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: passes
    QTest::addColumn<QString>("after");

    QTest::newRow("64: ten digits") << 10 << "ABCDEF0123" << QString() << "ABCDEF0123";
    QTest::newRow("64: lower case passes as upper") << 10 << "abcdef0123" << QString() << "ABCDEF0123";
    QTest::newRow("64: nine digits") << 10 << "ABCDEF012" << kLengthMessage << "ABCDEF012";
    QTest::newRow("64: empty") << 10 << "" << kLengthMessage << "";
    QTest::newRow("128: 25 digits") << 26 << QString(25, u'1') << kLengthMessage << QString(25, u'1');
    QTest::newRow("128: 26 digits") << 26 << QString(26, u'f') << QString() << QString(26, u'F');
    QTest::newRow("256: 58 zeros") << 58 << QString(58, u'0') << QString() << QString(58, u'0');
    QTest::newRow("G first") << 10 << "G123456789" << kWordMessage << "G123456789";
    QTest::newRow("g last, left as typed") << 10 << "abcdef012g" << kWordMessage << "abcdef012g";
    QTest::newRow("blank inside") << 10 << "ABCDE 0123" << kWordMessage << "ABCDE 0123";
    QTest::newRow("short and bad: length first") << 10 << "G" << kLengthMessage << "G";
}

void TestWepPage::checkKeyPage()
{
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);
    Pages p;
    p.keys[0]->setMaxLength(maxLength);
    p.keys[0]->setFocus();
    QTest::keyClicks(p.keys[0], typed);
    p.other->setFocus();

    QCOMPARE(p.page.checkKeyPage(), message.isEmpty());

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
    QVERIFY(std::any_of(raw[0].begin(), raw[0].end(), [](char c) { return c >= 'a' && c <= 'f'; }));
    Pages p;
    p.pick(2);
    p.passphraseEdit->setText("lower case digits");
    QVERIFY(p.page.leaveWepPage());
    QCOMPARE(p.keys[0]->text(), QString::fromStdString(raw[0]).toUpper());
    QVERIFY(p.page.checkKeyPage());
    QVERIFY(p.messages.boxes.isEmpty());
}

void TestWepPage::summaryText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::newRow("none keeps the previous text") << -1 << "previous";
    QTest::newRow("0") << 0 << "Disable";
    QTest::newRow("1") << 1 << "64Bits";
    QTest::newRow("2") << 2 << "128Bits";
    QTest::newRow("3") << 3 << "256Bits";
}

void TestWepPage::summaryText()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    Pages p;
    p.wepModeList->setCurrentIndex(mode);
    QCOMPARE(p.page.summaryText("previous"), text);
}

QTEST_MAIN(TestWepPage)
#include "tst_weppage.moc"
