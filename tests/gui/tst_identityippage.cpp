// The identity and addressing pages on the real window, the rules as a user meets them:
// the boxes, where the focus goes, the fields' texts and enabling.

#include "hint.h"
#include "support/controls.h"
#include "support/wizardharness.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QtTest>

#include <memory>

using namespace ktr90;
using namespace ktr90::test;

namespace {

// The tests compare these texts with the recorded boxes character by character, so any change of
// wording in the wizard has to be repeated here.
const QString kIpMessage = QStringLiteral("Wrong IP address value!");
const QString kMaskMessage = QStringLiteral("Wrong NetMask IP address value!");
const QString kGatewayMessage = QStringLiteral("Wrong GateWay IP address value!");
const QString kEssidMessage = QStringLiteral("Wrong ESSID value!");

// The window, shown and active, on the identity page or the addressing page of a device
// that reported a static address (or DHCP); `other` is a control that takes the focus
// without being checked: the forward button.
struct Pages
{
    // Members are initialized in declaration order: the harness has to exist before the window
    // reference is bound, and the window before the controls are looked up in it. Keep this order
    // when adding fields.
    WizardHarness w;
    MainWindow &f = w.f();
    FakeMessageService &messages = w.messages;
    // It takes the focus only through setFocus; a click on it leaves the focus where it was. Tests
    // therefore use it both as a neutral starting place and as the sign that nothing moved the
    // focus.
    QWidget *other = control<SkinImage>(f, "forwardButton");
    SkinEdit *essidEdit = control<SkinEdit>(f, "essidEdit");
    SkinEdit *summaryEssid = control<SkinEdit>(f, "summaryEssid");
    SkinEdit *addressEdit = control<SkinEdit>(f, "addressEdit");
    SkinEdit *maskEdit = control<SkinEdit>(f, "maskEdit");
    SkinEdit *gatewayEdit = control<SkinEdit>(f, "gatewayEdit");
    SkinEdit *summaryDhcp = control<SkinEdit>(f, "summaryDhcp");
    QRadioButton *staticChoice = control<QRadioButton>(f, "staticChoice");
    QRadioButton *dhcpChoice = control<QRadioButton>(f, "dhcpChoice");

    // Brings the wizard to the wanted page by the route a user takes: one simulated device is
    // found, then Next is clicked until the page is reached, a click changes nothing or the last
    // step comes up. Tests that need the other addressing mode on the addressing page switch the
    // radio buttons themselves.
    explicit Pages(WizardStep at = WizardStep::Addressing, bool dhcp = false)
    {
        SimDevice device;
        device.useStaticIp = dhcp ? 0 : 1;
        w.setup();
        w.search({device});
        while (f.step() < at && f.step() != WizardStep::Final && press(Forward)) {
        }
        // Stopping the whole program here keeps a test from running its checks on the wrong page
        // and reporting misleading results.
        if (f.step() != at)
            qFatal("the wizard did not reach the %s page", qPrintable(stepName(at)));
        // QApplication::focusWidget() is only meaningful while the window is active, so every
        // focus comparison in the tests depends on this wait.
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f))
            qFatal("the window did not become active");
        // No address field holds the focus when a test starts, so setting bad texts with setText
        // cannot be followed by an unintended exit from a field.
        other->setFocus();
    }

    enum Button { Forward, Back };
    // Next or Back as a click; true when the page changed.
    bool press(Button button)
    {
        // A refused page is recognised only by the step staying the same, so a click that has
        // nowhere to go also returns false. The constructor's loop relies on this to end.
        const WizardStep before = f.step();
        w.click(control<SkinImage>(f, button == Forward ? "forwardButton" : "backButton"));
        return f.step() != before;
    }

    SkinEdit *field(const QString &name)
    {
        // Any name other than the two compared here means the address field, so a misspelled field
        // name in a data row would silently test the address.
        return name == u"maskEdit" ? maskEdit : name == u"gatewayEdit" ? gatewayEdit : addressEdit;
    }
    static AddressField addressField(const QString &name)
    {
        return name == u"maskEdit"      ? AddressField::Mask
               : name == u"gatewayEdit" ? AddressField::Gateway
                                        : AddressField::Address;
    }
    // Lets queued work (the checks that follow a focus change) run.
    static void settle()
    {
        // Work run in one pass may queue more, such as a focus change that follows a check, so
        // several passes are made before a test looks at the result.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

QString messageFor(const QString &field)
{
    // Falls back to the address text for other names, in step with field() and addressField(), so
    // that all three agree on what a data row means.
    return field == u"maskEdit" ? kMaskMessage : field == u"gatewayEdit" ? kGatewayMessage : kIpMessage;
}

} // namespace

// Each test function, and each data row of it, builds its own Pages, so no texts, focus or
// recorded boxes carry over from one to the next.
class TestIdentityIpPage : public QObject
{
    Q_OBJECT
private slots:
    void checkIpField_data();
    void checkIpField();
    void checkIpPage_data();
    void checkIpPage();
    void dhcpChoiceEnablesFields();
    void disabledFieldSendsFocusToManualChoice();
    void leavingAFieldChecksIt_data();
    void leavingAFieldChecksIt();
    void noLoopOfBoxesBetweenTwoBadFields();
    void focusMovesDuringABoxAreNotExits_data();
    void focusMovesDuringABoxAreNotExits();
    void windowDeactivationIsNotAnExit();
    void noExitCheckWhileAModalDialogIsOpen();
    void pageCheckWhileFocusInAnotherBadField();
    void leavingDhcpSummaryChecksAddress();
    void checkIdentityPage_data();
    void checkIdentityPage();
};

void TestIdentityIpPage::checkIpField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    const struct
    {
        const char *text;
        bool passes;
    } cases[] = {
        {"192.168.1.10", true},
        {"192.168.1", false},      // three fields
        {"1.2.3.4.5", false},      // five fields
        {"1.2.3.4.", false},       // trailing dot
        {"1..2.3", false},         // empty field
        {"", false},               // nothing typed
        {"256.0.0.0", false},      // above 255
        {"255.255.255.255", true}, // any four octets, in every field
        {"0.0.0.0", true},
        {"+1.2.3.4", false}, // no sign
        {"-0.1.2.3", false},
        {" -1.2.3.4", false}, // not even after blanks
        {" 7.1.2.3", true},   // leading blanks are allowed
        {"7 .1.2.3", false},  // trailing ones are not
        {"0x0A.0.0.1", true}, // hex prefixes
        {"$FF.0.0.0", true},
        {"X1f.x0.0X1.$a", true},
        {"$100.0.0.0", false}, // 256
        {"0x.1.1.1", false},   // prefix without digits
        {"010.001.1.1", true}, // leading zeros are decimal
        {"1.2.3.a", false},
    };
    // The field name is part of the row's tag because every text occurs three times; without it a
    // failure would not show which field was meant.
    for (const char *field : {"addressEdit", "maskEdit", "gatewayEdit"})
        for (const auto &c : cases)
            QTest::addRow("%s \"%s\"", field, c.text)
                << QString::fromLatin1(field) << QString::fromLatin1(c.text) << c.passes;
}

void TestIdentityIpPage::checkIpField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    Pages p;
    SkinEdit *edit = p.field(field);
    edit->setText(text);

    // Calls the check directly instead of moving the focus. It does its work before returning, so
    // the box and the focus can be compared without settle().
    p.f.wizard().addressFieldLeft(Pages::addressField(field));
    QCOMPARE(p.messages.boxes.isEmpty(), passes);

    QCOMPARE(edit->text(), text); // never corrected, never defaulted
    // A passing check must leave the focus alone: it is still on the forward button, where the
    // constructor put it.
    if (passes) {
        QVERIFY(p.messages.boxes.isEmpty());
        QCOMPARE(QApplication::focusWidget(), p.other);
        return;
    }
    // A failing check gives exactly one box and then pulls the focus into the offending field,
    // although the focus was elsewhere before.
    QCOMPARE(p.messages.boxes.size(), 1);
    QCOMPARE(p.messages.boxes[0].text, messageFor(field));
    QCOMPARE(p.messages.boxes[0].caption, QStringLiteral("Warning"));
    QCOMPARE(p.messages.boxes[0].icon, MessageService::Icon::Warning);
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestIdentityIpPage::checkIpPage_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QStringList>("typed");    // address, mask, gateway
    QTest::addColumn<QStringList>("after");    // their texts afterwards
    QTest::addColumn<QString>("message");      // empty: passes
    QTest::addColumn<QString>("focusedAfter"); // object name

    // An empty field is filled with its default when the page is checked, unlike when a single
    // field is left, where empty text is an error.
    const QStringList defaults{"192.168.1.251", "255.255.255.0", "0.0.0.0"};
    QTest::newRow("all empty: defaults") << false << QStringList{"", "", ""} << defaults << QString()
                                         << "forwardButton";
    QTest::newRow("all valid") << false << QStringList{"10.0.0.2", "255.0.0.0", "10.0.0.1"}
                               << QStringList{"10.0.0.2", "255.0.0.0", "10.0.0.1"} << QString() << "forwardButton";
    // Fields are handled one at a time in the order address, mask, gateway, and the first error
    // ends the check. Here the address already has its default when the mask, with only three
    // octets, is refused, and the gateway is never reached and stays empty.
    QTest::newRow("empty address, bad mask")
        << false << QStringList{"", "255.255.255", ""} << QStringList{"192.168.1.251", "255.255.255", ""}
        << kMaskMessage << "maskEdit";
    QTest::newRow("bad address: later fields not defaulted")
        << false << QStringList{"1.2.3", "", ""} << QStringList{"1.2.3", "", ""} << kIpMessage << "addressEdit";
    QTest::newRow("bad gateway after defaults")
        << false << QStringList{"", "", "1.1.1.256"} << QStringList{"192.168.1.251", "255.255.255.0", "1.1.1.256"}
        << kGatewayMessage << "gatewayEdit";
    QTest::newRow("address checked before a bad mask")
        << false << QStringList{"x", "y", "z"} << QStringList{"x", "y", "z"} << kIpMessage << "addressEdit";
    QTest::newRow("dhcp: empty fields still defaulted")
        << true << QStringList{"", "", ""} << defaults << QString() << "forwardButton";
    // With DHCP chosen the mask field is disabled and cannot take the focus, so the focus goes to
    // the radio button that would enable it.
    QTest::newRow("dhcp: bad mask still refused, focus to manual choice")
        << true << QStringList{"", "255.255.255.0.", ""} << QStringList{"192.168.1.251", "255.255.255.0.", ""}
        << kMaskMessage << "staticChoice";
}

void TestIdentityIpPage::checkIpPage()
{
    QFETCH(bool, dhcp);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, after);
    QFETCH(QString, message);
    QFETCH(QString, focusedAfter);
    Pages p;
    (dhcp ? p.dhcpChoice : p.staticChoice)->setChecked(true);
    p.addressEdit->setText(typed[0]);
    p.maskEdit->setText(typed[1]);
    p.gatewayEdit->setText(typed[2]);

    // The page must change exactly when no message is expected.
    QCOMPARE(p.press(Pages::Forward), message.isEmpty());
    // Anything queued by the focus moving during the page check runs here, so a surplus box would
    // show up in the comparison of the texts below.
    Pages::settle();

    QCOMPARE((QStringList{p.addressEdit->text(), p.maskEdit->text(), p.gatewayEdit->text()}), after);
    QCOMPARE(p.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(QApplication::focusWidget()->objectName(), focusedAfter);
    // The check may fill in texts but must not alter the enabling, which follows the radio buttons
    // alone.
    QCOMPARE(p.addressEdit->isEnabled(), !dhcp);
}

void TestIdentityIpPage::dhcpChoiceEnablesFields()
{
    Pages p;
    const auto enabled = [&p] {
        return QList<bool>{p.addressEdit->isEnabled(), p.maskEdit->isEnabled(), p.gatewayEdit->isEnabled()};
    };
    // A recognisable text, used further down to show that switching modes disables the field
    // without clearing it.
    p.addressEdit->setText("1.2.3.4");
    // Checking from code is a click.
    p.dhcpChoice->setChecked(true);
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    QTest::mouseClick(p.staticChoice, Qt::LeftButton);
    QVERIFY(p.staticChoice->isChecked());
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    QTest::mouseClick(p.dhcpChoice, Qt::LeftButton);
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    QCOMPARE(p.addressEdit->text(), QStringLiteral("1.2.3.4"));

    // The wizard applies the rule again when it shows the page.
    const auto showAgain = [&p] {
        QVERIFY(p.press(Pages::Forward));
        QVERIFY(p.press(Pages::Back));
    };
    // Puts one field at odds with the chosen mode on purpose; leaving the page and coming back has
    // to undo that. The mask field is treated the same way in the opposite direction below.
    p.addressEdit->setEnabled(true);
    showAgain();
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    p.staticChoice->setChecked(true);
    p.maskEdit->setEnabled(false);
    showAgain();
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
}

void TestIdentityIpPage::disabledFieldSendsFocusToManualChoice()
{
    Pages p;
    p.dhcpChoice->setChecked(true);
    // The last octet, 300, is above 255. The field is disabled under DHCP, yet its text is still
    // checked.
    p.addressEdit->setText("10.0.0.300");

    QVERIFY(!p.press(Pages::Forward));
    QCOMPARE(p.messages.texts(), QStringList{kIpMessage});
    QCOMPARE(QApplication::focusWidget(), p.staticChoice);

    // The user switches to manual with the keyboard, corrects, and switches back.
    QTest::keyClick(p.staticChoice, Qt::Key_Space);
    // Space acts on the radio button because the refused page left the focus on it, so a keyboard
    // user is one key away from an editable field.
    QVERIFY(p.staticChoice->isChecked());
    QVERIFY(p.addressEdit->isEnabled());
    p.addressEdit->setFocus();
    p.addressEdit->clear();
    QTest::keyClicks(p.addressEdit, "10.0.0.30");
    QTest::mouseClick(p.dhcpChoice, Qt::LeftButton);
    Pages::settle();
    QVERIFY(!p.addressEdit->isEnabled());
    QVERIFY(p.press(Pages::Forward));
    // Still the single box from the first attempt: neither leaving the corrected field by choosing
    // DHCP nor the second Next added another.
    QCOMPARE(p.messages.boxes.size(), 1);
}

// An empty field is an error here, whereas the page check would replace it with a default. The bad
// mask differs from a valid one only by its trailing blank.
void TestIdentityIpPage::leavingAFieldChecksIt_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty address") << "addressEdit"
                                   << "" << kIpMessage;
    QTest::newRow("empty mask") << "maskEdit"
                                << "" << kMaskMessage;
    QTest::newRow("empty gateway") << "gatewayEdit"
                                   << "" << kGatewayMessage;
    QTest::newRow("bad mask") << "maskEdit"
                              << "255.255.255.0 " << kMaskMessage;
    QTest::newRow("valid address") << "addressEdit"
                                   << "192.168.1.2" << QString();
    QTest::newRow("valid gateway") << "gatewayEdit"
                                   << "0.0.0.0" << QString();
}

void TestIdentityIpPage::leavingAFieldChecksIt()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Pages p;
    // All fields start out valid so that only the field under test can cause a box, whichever
    // control Tab moves to.
    for (SkinEdit *e : {p.addressEdit, p.maskEdit, p.gatewayEdit})
        e->setText("1.1.1.1");
    SkinEdit *edit = p.field(field);
    edit->setText(text);
    edit->setFocus();

    // A real key press produces a focus change with the Tab reason, which counts as the user
    // leaving the field. The check itself is queued, hence the settle() that follows.
    QTest::keyClick(edit, Qt::Key_Tab);
    Pages::settle();

    QCOMPARE(p.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(edit->text(), text); // no default when leaving a field
    // After a valid text it only matters that the focus has moved on; after a bad one the check
    // must have brought it back.
    if (message.isEmpty())
        QVERIFY(QApplication::focusWidget() != edit);
    else
        QCOMPARE(QApplication::focusWidget(), edit);
}

void TestIdentityIpPage::noLoopOfBoxesBetweenTwoBadFields()
{
    // Putting the focus back into the address field takes it out of the bad mask field;
    // that must not count as the user leaving the mask, or the two would take turns.
    Pages p;
    p.addressEdit->setText("");
    p.maskEdit->setText("300.0.0.0");
    p.addressEdit->setFocus();
    QTest::keyClick(p.addressEdit, Qt::Key_Tab);
    // Before the queue runs, the focus has really arrived in the mask field. Without this the case
    // of the focus being taken out of a bad field would not be exercised.
    QCOMPARE(QApplication::focusWidget(), p.maskEdit);
    Pages::settle();

    QCOMPARE(p.messages.texts(), QStringList{kIpMessage});
    QCOMPARE(QApplication::focusWidget(), p.addressEdit);

    // The user then leaves the address field correctly: the mask is reported once.
    QTest::keyClicks(p.addressEdit, "10.1.1.1");
    QTest::keyClick(p.addressEdit, Qt::Key_Tab);
    Pages::settle();
    QTest::keyClick(p.maskEdit, Qt::Key_Tab);
    Pages::settle();
    QCOMPARE(p.messages.texts(), (QStringList{kIpMessage, kMaskMessage}));
    QCOMPARE(QApplication::focusWidget(), p.maskEdit);
}

void TestIdentityIpPage::focusMovesDuringABoxAreNotExits_data()
{
    // The Tab reason is included although it normally marks an exit by the user: while a box is
    // open, no reason may count as one.
    QTest::addColumn<int>("reason");
    QTest::newRow("box activates") << int(Qt::ActiveWindowFocusReason);
    QTest::newRow("focus moved by code") << int(Qt::OtherFocusReason);
    QTest::newRow("tab inside the box's window") << int(Qt::TabFocusReason);
}

void TestIdentityIpPage::focusMovesDuringABoxAreNotExits()
{
    QFETCH(int, reason);
    Pages p;
    p.addressEdit->setText("");
    p.maskEdit->setText("bad");
    p.gatewayEdit->setText("bad");
    // While the address box is open the focus wanders through the other bad fields.
    p.messages.onBox = [&p, reason](const FakeMessageService::Box &) {
        p.maskEdit->setFocus(Qt::FocusReason(reason));
        p.gatewayEdit->setFocus(Qt::FocusReason(reason));
        // Runs queued work while the box is still open, giving a check wrongly started by these
        // moves the chance to show its own box.
        QCoreApplication::processEvents();
    };
    p.addressEdit->setFocus();
    QTest::keyClick(p.addressEdit, Qt::Key_Tab);
    Pages::settle();

    // One message only, and the focus ends in the address field even though the callback left it
    // in the gateway.
    QCOMPARE(p.messages.texts(), QStringList{kIpMessage});
    QCOMPARE(QApplication::focusWidget(), p.addressEdit);
}

void TestIdentityIpPage::windowDeactivationIsNotAnExit()
{
    Pages p;
    p.addressEdit->setFocus();
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // The event is sent straight to the field, so the focus does not actually move and only
        // the reason differs between rounds.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(p.addressEdit, &out);
        Pages::settle();
    }
    QVERIFY(p.messages.boxes.isEmpty());
}

void TestIdentityIpPage::noExitCheckWhileAModalDialogIsOpen()
{
    Pages p;
    p.addressEdit->setFocus();
    p.other->setFocus(Qt::MouseFocusReason);
    // Declared after the Pages object, so it is destroyed first and leaves its parent window
    // before that goes; the parent therefore never tries to delete an object on the stack.
    QDialog modal(&p.f);
    modal.setModal(true);
    // The dialog is shown after the focus move but before the queue runs, so it is already open
    // when settle() handles what the move queued. show() is used because exec() would block the
    // test.
    modal.show();
    Pages::settle();
    QVERIFY(p.messages.boxes.isEmpty());
}

void TestIdentityIpPage::pageCheckWhileFocusInAnotherBadField()
{
    // Next is an image and takes no focus, so the cursor may still sit in a bad gateway
    // when the page check reports the mask; only the mask may be reported.
    Pages p;
    // Three octets only. The gateway is bad as well, but the page check stops at the mask, and
    // taking the focus from the gateway to the mask must not count as an exit.
    p.maskEdit->setText("255.255.0");
    p.gatewayEdit->setText("bad");
    p.gatewayEdit->setFocus();
    QVERIFY(!p.press(Pages::Forward));
    Pages::settle();
    QCOMPARE(p.messages.texts(), QStringList{kMaskMessage});
    QCOMPARE(QApplication::focusWidget(), p.maskEdit);
}

void TestIdentityIpPage::leavingDhcpSummaryChecksAddress()
{
    // The DHCP field of the summary exists for a device that reported DHCP. Leaving it checks the
    // text of the address field, which is a different control from the one being left.
    Pages p(WizardStep::Summary, true);
    p.addressEdit->setText("1.2.3");
    p.summaryDhcp->setFocus();
    QTest::keyClick(p.summaryDhcp, Qt::Key_Tab);
    Pages::settle();
    QCOMPARE(p.messages.texts(), QStringList{kIpMessage});

    // Drops the first half's box so that the second half can expect an empty list.
    p.messages.boxes.clear();
    p.addressEdit->setText("1.2.3.4");
    p.summaryDhcp->setFocus();
    QTest::keyClick(p.summaryDhcp, Qt::Key_Tab);
    Pages::settle();
    QVERIFY(p.messages.boxes.isEmpty());
}

void TestIdentityIpPage::checkIdentityPage_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("essid");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("summary"); // summaryEssid afterwards
    QTest::addColumn<QString>("hint");    // summaryEssid's hint afterwards

    // "ESSID" with an empty hint is what the summary holds before the identity page has been
    // passed with Next, so a refused page must leave both as they were.
    QTest::newRow("empty, Next") << true << "" << false << "ESSID"
                                 << "";
    QTest::newRow("empty, Back") << false << "" << false << "ESSID"
                                 << "";
    // A blank counts as a value; the text is not trimmed before the test for emptiness.
    QTest::newRow("one blank") << true << " " << true << " "
                               << " ";
    QTest::newRow("15 characters whole") << true << "abcdefghijklmno" << true << "abcdefghijklmno"
                                         << "abcdefghijklmno";
    // Up to 15 characters are shown whole. A longer name keeps its first 12 plus three dots, 15
    // again, and the hint carries the full name.
    QTest::newRow("16 characters cut") << true << "abcdefghijklmnop" << true << "abcdefghijkl..."
                                       << "abcdefghijklmnop";
    QTest::newRow("32 characters cut") << true << QString(32, u'Z') << true << QString(12, u'Z') + "..."
                                       << QString(32, u'Z');
    // Back also demands a value, but only Next copies it to the summary, so a valid name leaves
    // the initial text and hint in place.
    QTest::newRow("Back leaves the summary alone") << false << "abcdefghijklmnop" << true << "ESSID"
                                                   << "";
}

void TestIdentityIpPage::checkIdentityPage()
{
    QFETCH(bool, forward);
    QFETCH(QString, essid);
    QFETCH(bool, passes);
    QFETCH(QString, summary);
    QFETCH(QString, hint);
    Pages p(WizardStep::Identity);
    p.essidEdit->setText(essid);

    QCOMPARE(p.press(forward ? Pages::Forward : Pages::Back), passes);

    QCOMPARE(p.summaryEssid->text(), summary);
    QCOMPARE(hintOf(p.summaryEssid), hint);
    QCOMPARE(p.messages.texts(), passes ? QStringList() : QStringList{kEssidMessage});
    QCOMPARE(QApplication::focusWidget(), passes ? p.other : p.essidEdit);
    // The list of boxes is empty when the page passes, so indexing it is only valid in the refused
    // case.
    if (!passes)
        QCOMPARE(p.messages.boxes[0].caption, QStringLiteral("Warning"));
}

QTEST_MAIN(TestIdentityIpPage)
#include "tst_identityippage.moc"
