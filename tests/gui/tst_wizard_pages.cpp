// The wizard in the real main window, on the pages after the search: the password, the
// settings pages, the device list's entries, the summary's places and the pages' pictures.

#include "hint.h"
#include "passworddialog.h"
#include "rc4.h"
#include "support/artifacts.h"
#include "support/controls.h"
#include "support/wizarddevices.h"
#include "support/wizardharness.h"
#include "wepkeys.h"
#include "weppagemodel.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>

using namespace ktr90;
using namespace ktr90::test;

class TestWizardPages : public QObject
{
    Q_OBJECT
private slots:
    void wrongPasswordThreeTimes();
    void dhcpWithDefaults();
    void disabledFieldStillReported();
    void wepModes_data();
    void wepModes();
    void summaryPlacement_data();
    void summaryPlacement();
    void currentEntryDecides_data();
    void currentEntryDecides();
    void clickOnCurrentEntrySelectsItAgain();
    void fullWidthTextsSentWhole();
    void typedTextsKeepTheBoxLimit_data();
    void typedTextsKeepTheBoxLimit();
    void oneFirmwareNoticePerSelection();
    void textsOutsideLatin1Refused_data();
    void textsOutsideLatin1Refused();
    void renderPages();
};

void TestWizardPages::wrongPasswordThreeTimes()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice()});
    // The dialog stays open after a refusal; the harness presses OK once per opening, so
    // each Yes here is one press in a dialog that is still counting.
    for (int i = 0; i < 3; ++i) {
        w.passwords.enqueue("wrong");
        w.click(control<SkinImage>(f, "forwardButton"));
        QCOMPARE(w.step(), QString("2"));
    }
    QCOMPARE(w.boxTexts(), QStringList(3, "Wrong password!!"));
    QCOMPARE(f.wizard().passwordCheck().refusals(), 0);
    QCOMPARE(w.passwordDialogs, 3);
    // One dialog, made at the first Yes and kept for the run.
    QCOMPARE(f.findChildren<PasswordDialog *>().size(), 1);
    // The count has gone round: the right password now passes.
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("3"));
    QCOMPARE(f.findChild<PasswordDialog *>()->windowTitle(), QString("Connect to 10.0.0.7"));
    QVERIFY(f.findChild<PasswordDialog *>()->isHidden());
}

void TestWizardPages::dhcpWithDefaults()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice()});
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton")); // to the IP page
    QVERIFY(control<QRadioButton>(f, "dhcpChoice")->isChecked());
    QVERIFY(!control<SkinEdit>(f, "addressEdit")->isEnabled() && !control<SkinEdit>(f, "maskEdit")->isEnabled() &&
            !control<SkinEdit>(f, "gatewayEdit")->isEnabled());
    for (SkinEdit *e :
         {control<SkinEdit>(f, "addressEdit"), control<SkinEdit>(f, "maskEdit"), control<SkinEdit>(f, "gatewayEdit")})
        e->clear();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("5"));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->text(), QString("192.168.1.251"));
    QCOMPARE(control<SkinEdit>(f, "maskEdit")->text(), QString("255.255.255.0"));
    QCOMPARE(control<SkinEdit>(f, "gatewayEdit")->text(), QString("0.0.0.0"));

    pick(control<SkinComboBox>(f, "wepModeList"), 0);
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("7"));
    // Both columns say DHCP: the device's and the new choice.
    QVERIFY(!control<SkinLabel>(f, "deviceDhcp")->isHidden() && control<SkinLabel>(f, "deviceAddress")->isHidden());
    QVERIFY(!control<SkinEdit>(f, "summaryDhcp")->isHidden() && control<SkinEdit>(f, "addressEdit")->isHidden());
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto sent = w.lastApply();
    QVERIFY(sent);
    QCOMPARE(sent->record[317], std::uint8_t(0));
    QCOMPARE(asBytes(sent->record, Field::IpAddress), QByteArray("\xC0\xA8\x01\xFB"));
    QCOMPARE(asBytes(sent->record, Field::SubnetMask), QByteArray("\xFF\xFF\xFF\x00", 4));
    QCOMPARE(asBytes(sent->record, Field::Gateway), QByteArray(4, 0));
}

// With DHCP chosen the address fields are disabled, yet a bad one is still reported and
// the user can get at it through the manual choice.
void TestWizardPages::disabledFieldStillReported()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice()});
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "maskEdit")->setText("255.255.255.256");
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("4"));
    QCOMPARE(w.boxTexts().last(), QString("Wrong NetMask IP address value!"));
    QVERIFY(control<QRadioButton>(f, "staticChoice")->hasFocus() ||
            QApplication::focusWidget() == control<QRadioButton>(f, "staticChoice"));
    QTest::mouseClick(control<QRadioButton>(f, "staticChoice"), Qt::LeftButton);
    QVERIFY(control<QRadioButton>(f, "staticChoice")->isChecked() && control<SkinEdit>(f, "maskEdit")->isEnabled());
    control<SkinEdit>(f, "maskEdit")->setText("255.255.255.0");
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("5"));
}

void TestWizardPages::wepModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<bool>("keyPage");

    for (int mode = 0; mode <= 3; ++mode) {
        const QByteArray name = QByteArray(wepModeName(kWepModes[std::size_t(mode)]).data());
        QTest::newRow(name + ", no passphrase") << mode << QString() << (mode != 0);
        // With WEP off the passphrase field is disabled: nothing can be typed.
        if (mode != 0)
            QTest::newRow(name + ", passphrase") << mode << QString("correct horse") << true;
    }
}

void TestWizardPages::wepModes()
{
    QFETCH(int, mode);
    QFETCH(QString, passphrase);
    QFETCH(bool, keyPage);

    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("5"));
    pick(control<SkinComboBox>(f, "wepModeList"), mode);
    if (mode != 0)
        control<SkinEdit>(f, "passphraseEdit")->setText(passphrase);
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), keyPage ? QString("6") : QString("7"));

    QStringList expected;
    if (mode == 0) {
        expected = QStringList(4, "0000000000");
    } else {
        const auto keys = makeWepKeyTexts(kWepModes[std::size_t(mode)], passphrase.toStdString());
        for (const std::string &k : *keys)
            expected << QString::fromStdString(k).toUpper();
    }
    for (int i = 0; i < 4; ++i)
        QCOMPARE(keyField(f, i)->text(), expected[i]);
    if (keyPage) {
        // A new passphrase, or none: keys shown in clear.
        QCOMPARE(control<SkinEdit>(f, "keyEdit1")->echoMode(), QLineEdit::Normal);
        w.click(control<SkinImage>(f, "forwardButton"));
        QCOMPARE(w.step(), QString("7"));
    }
    QCOMPARE(control<SkinEdit>(f, "summaryWep")->text(), QString(wepModeName(kWepModes[std::size_t(mode)]).data()));

    w.click(control<SkinImage>(f, "forwardButton"));
    const auto sent = w.lastApply();
    QVERIFY(sent);
    QVERIFY(!sent->enciphered);
    const DeviceRecord &rec = sent->record;
    QCOMPARE(int(rec[126]), mode == 0 ? 0 : 1);
    QCOMPARE(int(rec[127]), mode == 0 ? 0 : mode); // not written with WEP off
    QCOMPARE(int(rec[128]), 0);
    const Field groups[] = {Field::WepKeys64, Field::WepKeys64, Field::WepKeys128, Field::WepKeys256};
    for (Field g : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256}) {
        const QByteArray octets = asBytes(rec, g);
        if (mode != 0 && g == groups[mode])
            QCOMPARE(octets, QByteArray::fromHex(expected.join("").toLatin1()));
        else
            QCOMPARE(octets, QByteArray(octets.size(), 0));
    }
    QCOMPARE(asBytes(rec, Field::Passphrase).left(passphrase.size()), passphrase.toLatin1());
}

void TestWizardPages::summaryPlacement_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<bool>("fromWepPage");
    QTest::addColumn<QPoint>("lIp");
    QTest::addColumn<QPoint>("eIp");
    QTest::addColumn<QPoint>("lEssid");

    QTest::newRow("96, from the key page") << 96 << false << QPoint(128, 257) << QPoint(336, 257) << QPoint(128, 273);
    QTest::newRow("96, from the WEP page") << 96 << true << QPoint(128, 257) << QPoint(336, 258) << QPoint(128, 273);
    QTest::newRow("120, from the key page") << 120 << false << QPoint(160, 316) << QPoint(414, 316) << QPoint(160, 336);
    QTest::newRow("120, from the WEP page") << 120 << true << QPoint(160, 316) << QPoint(414, 317) << QPoint(160, 336);
}

void TestWizardPages::summaryPlacement()
{
    QFETCH(int, ppi);
    QFETCH(bool, fromWepPage);
    QFETCH(QPoint, lIp);
    QFETCH(QPoint, eIp);
    QFETCH(QPoint, lEssid);

    WizardHarness w(ppi);
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    pick(control<SkinComboBox>(f, "wepModeList"), fromWepPage ? 0 : 1);
    w.click(control<SkinImage>(f, "forwardButton"));
    if (!fromWepPage)
        w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("7"));
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->pos(), lIp);
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->pos(), eIp);
    QCOMPARE(control<SkinLabel>(f, "deviceEssid")->pos(), lEssid);
    QVERIFY(!control<SkinLabel>(f, "deviceAddress")->isEnabled() && control<SkinEdit>(f, "addressEdit")->isEnabled() &&
            control<SkinEdit>(f, "addressEdit")->isReadOnly());

    w.click(control<SkinImage>(f, "backButton"));
    const auto back = [ppi](int x, int y) {
        return ppi % 96 ? QPoint(x * ppi / 96 - 6, y * ppi / 96 - 5) : QPoint(x, y);
    };
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->pos(), back(314, 302));
    QCOMPARE(control<SkinLabel>(f, "deviceWep")->pos(), back(314, 352));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->pos(), back(89, 269));
}

// Any change of the list's current entry (a click, an arrow key, a drag) decides which
// device the details, the password check, the firmware notice and the apply are for.
void TestWizardPages::currentEntryDecides_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("arrow key") << "key";
    QTest::newRow("click") << "click";
    QTest::newRow("drag") << "drag";
}

void TestWizardPages::currentEntryDecides()
{
    QFETCH(QString, how);
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice(), secretDevice()});
    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(w.notices, 0);

    if (how == "key") {
        QTest::keyClick(list, Qt::Key_Up);
    } else if (how == "click") {
        w.selectRow(0);
    } else {
        // Pressed on the newest entry, released on the oldest.
        const QPoint from = list->visualItemRect(list->item(1)).center();
        const QPoint to = list->visualItemRect(list->item(0)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(list->viewport()->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    }
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0A"));
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString("old-ap"));
    QCOMPARE(w.notices, 1);

    // The older device has no password, so Yes asks for none; its apply goes in clear
    // with its own MAC.
    w.listToSummary();
    QCOMPARE(w.passwordDialogs, 0);
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto apply = w.lastApply();
    QVERIFY(apply);
    QVERIFY(!apply->enciphered);
    QCOMPARE(asBytes(apply->record, Field::MacAddress), QByteArray("\x02\x4B\x00\x00\x00\x0A", 6));
}

// Back on the list page after editing the identity, a click on the device's entry (already
// the current one) brings its own values back and shows its firmware notice again; a click
// that moves to another entry selects once, not twice.
void TestWizardPages::clickOnCurrentEntrySelectsItAgain()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice(), plainDevice()});
    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(w.notices, 1); // the newest, older-firmware device selected at the end of the wait

    w.click(control<SkinImage>(f, "forwardButton")); // Yes: identity page
    QCOMPARE(w.step(), QString("3"));
    control<SkinEdit>(f, "hostNameEdit")->setText("edited");
    w.click(control<SkinImage>(f, "backButton"));
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString("edited"));

    w.selectRow(1);
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString("old-ap"));
    QCOMPARE(w.notices, 2);

    w.selectRow(0); // another entry: the enciphered device, no notice
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString::fromStdString(secretDevice().mac));
    w.selectRow(1);
    QCOMPARE(w.notices, 3);
}

// The older device with a host name and an ESSID that fill their fields' whole width.
SimDevice fullWidthDevice()
{
    SimDevice d = plainDevice();
    d.hostName = std::string(32, 'h');
    d.essid = std::string(33, 'e');
    return d;
}

// Texts filling the record's whole width (no closing NUL) are shown and sent back whole,
// although the boxes let a user type one character less.
void TestWizardPages::fullWidthTextsSentWhole()
{
    WizardHarness w;
    MainWindow &f = w.f();
    const SimDevice d = fullWidthDevice();
    w.setup();
    w.search({d});
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString(32, 'h'));
    QCOMPARE(control<SkinEdit>(f, "essidEdit")->text(), QString(33, 'e'));
    w.listToSummary();
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto apply = w.lastApply();
    QVERIFY(apply);
    QCOMPARE(asBytes(apply->record, Field::HostName), QByteArray(32, 'h'));
    QCOMPARE(asBytes(apply->record, Field::Essid), QByteArray(33, 'e'));
}

void TestWizardPages::typedTextsKeepTheBoxLimit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("typedLimit");
    QTest::newRow("host name") << "hostNameEdit" << 32 << 31;
    QTest::newRow("ESSID") << "essidEdit" << 33 << 32;
}

void TestWizardPages::typedTextsKeepTheBoxLimit()
{
    QFETCH(QString, field);
    QFETCH(int, reported);
    QFETCH(int, typedLimit);
    WizardHarness w;
    MainWindow &f = w.f();
    const SimDevice d = fullWidthDevice();
    w.setup();
    w.search({d});
    w.click(control<SkinImage>(f, "forwardButton")); // Yes: the identity page
    QCOMPARE(w.step(), QString("3"));
    SkinEdit *edit = control<SkinEdit>(f, qPrintable(field));
    QCOMPARE(edit->text().size(), reported);

    // One character off the reported value, then another typed in its place: the typed
    // text would be longer than the box allows.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text().size(), reported - 1);
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(edit->text().size(), typedLimit);
    QVERIFY(!edit->text().contains('x'));

    edit->selectAll();
    QTest::keyClicks(edit, QString(40, 'n'));
    QCOMPARE(edit->text(), QString(typedLimit, 'n'));
}

// A device that answered in clear in two searches, the second time a thousand times,
// shows the firmware notice once for each time it is selected.
void TestWizardPages::oneFirmwareNoticePerSelection()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    QCOMPARE(w.notices, 1);
    w.listToSummary();
    w.click(control<SkinImage>(f, "backButton")); // No: a new search
    QCOMPARE(w.step(), QString("1"));

    w.click(control<SkinImage>(f, "forwardButton"));
    const QByteArray reply = w.replyOf(plainDevice());
    for (int i = 0; i < 1000; ++i)
        w.deliver(reply);
    w.finishWait();
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 1);
    QCOMPARE(w.notices, 2);
}

// A character a device cannot hold is refused with a box naming the field, and the focus
// goes back there; the same text in Latin-1 passes.
void TestWizardPages::textsOutsideLatin1Refused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QString tail = QString::fromUtf8(": the character U+20AC (\u20ac) is not in Latin-1, the character set of "
                                           "the device's texts");
    QTest::newRow("ESSID") << "essidEdit"
                           << "ESSID" + tail;
    QTest::newRow("host name") << "hostNameEdit"
                               << "Host name" + tail;
    QTest::newRow("passphrase") << "passphraseEdit"
                                << "Passphrase" + tail;
}

void TestWizardPages::textsOutsideLatin1Refused()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(control<SkinImage>(f, "forwardButton")); // Yes: the identity page
    if (field == "passphraseEdit") {
        w.click(control<SkinImage>(f, "forwardButton"));
        w.click(control<SkinImage>(f, "forwardButton"));
        QCOMPARE(w.step(), QString("5"));
        pick(control<SkinComboBox>(f, "wepModeList"), 1);
    }
    SkinEdit *edit = control<SkinEdit>(f, qPrintable(field));
    const QString step = w.step();
    edit->setText(QString::fromUtf8("caf\u00e9 \u20ac5"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), step);
    QCOMPARE(w.boxTexts().value(w.boxTexts().size() - 1), expected);
    QCOMPARE(QApplication::focusWidget(), edit);

    edit->setText(QString::fromUtf8("caf\u00e9 5"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QVERIFY(w.step() != step);
}

// Every page and display as the user meets it, written to PNG for a person to look at.
void TestWizardPages::renderPages()
{
    WizardHarness w;
    MainWindow &f = w.f();
    SimDevice d = secretDevice();
    d.useStaticIp = 1;
    const auto shot = [&](const char *name) { saveArtifact(&f, QStringLiteral("wizard-%1").arg(name)); };
    shot("0-welcome");
    w.setup();
    shot("1-connection");
    w.click(control<SkinImage>(f, "forwardButton"));
    f.wizard().tick();
    f.wizard().tick();
    shot("1-wait");
    w.finishWait();
    shot("1-error");
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.deliver(w.replyOf(plainDevice()));
    w.deliver(w.replyOf(d));
    w.finishWait();
    shot("2-list");
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("3-identity");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("4-ip");
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "passphraseEdit")->setText("new phrase");
    shot("5-wep");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("6-key");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("7-summary");
    w.click(control<SkinImage>(f, "forwardButton"));
    w.finishWait();
    shot("7-error");
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.ack();
    w.finishWait();
    shot("8-final");
    QCOMPARE(w.step(), QString("8"));
}

QTEST_MAIN(TestWizardPages)
#include "tst_wizard_pages.moc"
