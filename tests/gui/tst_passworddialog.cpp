/*
 * Drives the password dialog the way a user would, with key clicks, mouse clicks and changes of
 * the active window, and checks its layout, the prefilled password, the counting of refusals and
 * what reaches its host. A fake host supplies the device's password and address and counts
 * acceptances. Message boxes go either to a scripted service that records them or to the real one,
 * whose boxes a polling helper clicks away. The dialog must be opened and active before anything
 * is typed or pressed, since activation fills in the default password and puts the focus on OK.
 */
#include "doubles/fakeservices.h"
#include "passworddialog.h"
#include "qtmessageservice.h"
#include "support/artifacts.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest/QtTest>

using namespace ktr90;
using ktr90::test::FakeMessageService;

namespace {

// Plays the wizard's part for the dialog. Tests change the password or address between actions,
// and the next call sees the new value because each answer is read from the fields at that moment.
struct FakeHost : PasswordDialogHost
{
    // Equal to the default password that Dialog passes to the form, so OK pressed straight after
    // opening is accepted unless a test changes one of the two.
    QString password = "vortu";
    QString address = "192.168.1.250";
    // A count and not a flag, so that a second acceptance, or one reported twice, shows up in the
    // comparison.
    int identityPagesEntered = 0;

    // An exact comparison: letter case and spaces matter, and no trimming is done.
    bool passwordMatches(const QString &typed) const override { return typed == password; }
    QString deviceAddress() const override { return address; }
    void passwordAccepted() override { ++identityPagesEntered; }
};

// The dialog's control of that object name, as the window definition names it.
template<typename Control> Control *control(const QWidget &dialog, const char *name)
{
    // Both the type and the object name must match. A missing control ends the whole run through
    // qFatal, because QVERIFY can only return from a void function and this one has to return a
    // pointer. Callers therefore get a valid control and need no null check.
    auto *found = dialog.findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("the dialog has no %s", name);
    return found;
}

// A password dialog with a host and a message service of the test's choosing.
struct Dialog
{
    // The form is built from the host and the service, so the service must outlive this object.
    // The default password is what the dialog offers, which a test can set apart from the password
    // the host accepts.
    explicit Dialog(MessageService &service, const QString &defaultPassword = QStringLiteral("vortu"))
        : form(host, service, defaultPassword)
    {
    }

    // The order of these members matters: members are initialised as declared, so the host exists
    // before the form that is given it, and the form exists before the pointers below look up its
    // children.
    FakeHost host;
    PasswordDialog form;
    QLineEdit *passwordEdit = control<QLineEdit>(form, "passwordEdit");
    QPushButton *okButton = control<QPushButton>(form, "okButton");
    QPushButton *cancelButton = control<QPushButton>(form, "cancelButton");

    QLabel *label(const char *name) const { return control<QLabel>(form, name); }
    // Yes on the list page: the dialog shows and becomes the active window.
    void open()
    {
        form.show();
        form.activateWindow();
        // Fatal for the same reason as in control(): a QVERIFY here would leave only this helper,
        // and the calling test would go on with an inactive dialog.
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the password dialog did not become active");
    }
    void type(const QString &text)
    {
        passwordEdit->setFocus();
        // Selecting everything makes the keys replace the prefilled password instead of adding to
        // it. An empty text sends no keys and so leaves the old content in place.
        passwordEdit->selectAll();
        QTest::keyClicks(passwordEdit, text);
    }
    void pressOk() { QTest::mouseClick(okButton, Qt::LeftButton); }
};

// The dialog with boxes answered by the scripted message service.
struct ScriptedDialog
{
    // Declared before the dialog, which holds on to it: it is built first and destroyed last.
    FakeMessageService messages;
    Dialog d{messages};
};

// Answers every real message box the way a user does: once the box is the active window,
// note its text and click its OK.
class BoxAnswerer : public QObject
{
public:
    QStringList texts;

    // The box runs while the test's own click on OK is still being handled, so the answer has to
    // come from a timer that fires inside the event loop.
    BoxAnswerer()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Waiting until the box is the active window, not merely shown, makes sure the dialog
            // has really lost the activation before the box closes. Clicking sooner would skip the
            // very change the test is about.
            if (!box || QApplication::activeWindow() != box)
                return;
            // Noted before the click, while the box is sure to exist. The box must have an OK
            // button.
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        // An interval of zero fires each time the event loop has handled its pending events, so a
        // box is answered as soon as it becomes active.
        m_poll.start(0);
    }

private:
    QTimer m_poll;
};

// One user action and the state it leaves.
struct Step
{
    QString action; // open, type:<text>, ok, enter, cancel, closebox
    bool openAfter;
    // The dialog's current count of wrong passwords, which can fall back to 0. The two fields
    // below are running totals since the start of the row and never go down.
    int count;
    int entered;
    int boxes;
};

} // namespace

// Lets a QVariant carry the list, as a test data column requires. It stands outside the unnamed
// namespace because the macro belongs at global scope.
Q_DECLARE_METATYPE(QList<Step>)

class TestPasswordDialog : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void fontsStandInForDesignFamilies();
    void defaultPasswordComesFromSettings();
    void activationPrefillsAndFocusesOk();
    void everyActivationPrefillsAgain();
    void counting_data();
    void counting();
    void refusalKeepsTypedTextWithRealBoxes();
    void enterMovesToOkThenPresses();
    void captionFollowsSelectedDevice();
    void render();
};

void TestPasswordDialog::layout()
{
    ScriptedDialog s;
    Dialog &d = s.d;
    // The address is asked for on activation, so before that the caption ends after its fixed
    // words.
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to ")); // not yet activated
    QCOMPARE(d.form.size(), QSize(320, 291));
    QVERIFY(d.form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(d.form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    const struct
    {
        const char *name;
        QPoint at;
        QString text;
    } labels[] = {
        {"passwordCaption", {27, 87}, "Password"},
        {"defaultPasswordIntro", {20, 120}, "The default password is                 ."},
        {"defaultPasswordValue", {169, 120}, "vortu"},
        {"adviceLine1", {223, 120}, "You will use "},
        {"adviceLine2", {20, 141}, "this password later to access the Web-Based"},
        {"adviceLine3", {20, 162}, "Configuration Utility or the next time you use this"},
        {"adviceLine4", {20, 183}, "Setup Wizard.  For enhanced security, change"},
        {"adviceLine5", {20, 204}, "this password through the Web-Based"},
        {"adviceLine6", {20, 225}, "Configuration Utility's Management page."},
    };
    for (const auto &l : labels) {
        QCOMPARE(d.label(l.name)->pos(), l.at);
        QCOMPARE(d.label(l.name)->text(), l.text);
    }
    QCOMPARE(d.label("bannerImage")->geometry(), QRect(0, 0, 320, 60));
    QCOMPARE(d.passwordEdit->geometry(), QRect(107, 85, 177, 21));
    QCOMPARE(d.okButton->geometry(), QRect(144, 256, 75, 25));
    QCOMPARE(d.cancelButton->geometry(), QRect(232, 256, 75, 25));
    QCOMPARE(d.okButton->text(), QStringLiteral("OK"));
    QCOMPARE(d.cancelButton->text(), QStringLiteral("Cancel"));
    QCOMPARE(d.passwordEdit->echoMode(), QLineEdit::Password);
    // The style is asked with the edit itself as the widget, so a style that answers for this one
    // field is seen too.
    QCOMPARE(d.passwordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d.passwordEdit),
             int('*'));

    d.open();
    // The field appears again at the end to prove that Tab wraps round from Cancel. The focus is
    // set by hand first, as opening leaves it on OK.
    QWidget *expectedOrder[] = {d.passwordEdit, d.okButton, d.cancelButton, d.passwordEdit};
    d.passwordEdit->setFocus();
    for (QWidget *expected : expectedOrder) {
        QCOMPARE(QApplication::focusWidget(), expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // No limit of its own: a long password is kept whole.
    d.passwordEdit->setText(QString(100, u'p'));
    QCOMPARE(d.passwordEdit->text().size(), 100);

    // The bold default password sits in the gap of the sentence, clear of its full stop
    // and of the next words.
    const QLabel *sentence = d.label("defaultPasswordIntro");
    // The first column past the sentence. QRect::right() is the last column inside, hence the
    // strict comparison for the value label, while the next label may start up to 2 pixels before
    // this edge: at x = 223 the sentence may end at 225 at most.
    const int stop = sentence->x() + sentence->width();
    QVERIFY(d.label("defaultPasswordValue")->geometry().right() < stop);
    QVERIFY(stop <= d.label("adviceLine1")->x() + 2);
}

void TestPasswordDialog::fontsStandInForDesignFamilies()
{
    ScriptedDialog s;
    Dialog &d = s.d;
    QCOMPARE(d.form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(d.form.font().pixelSize(), 11);
    QCOMPARE(d.label("passwordCaption")->font().pixelSize(), 15);
    QVERIFY(d.label("passwordCaption")->font().bold());
    QCOMPARE(d.label("defaultPasswordIntro")->font().pixelSize(), 13);
    QVERIFY(d.label("defaultPasswordValue")->font().bold());
    QVERIFY(!d.label("defaultPasswordIntro")->font().bold());
    // font() gives the family that was asked for, while QFontInfo gives the one really used on
    // this machine, so only this check shows which font stands in.
    QCOMPARE(QFontInfo(d.label("defaultPasswordIntro")->font()).family(), QStringLiteral("Liberation Sans"));
}

void TestPasswordDialog::defaultPasswordComesFromSettings()
{
    // The default password is a setting: whatever it holds is shown as typed, never as markup.
    const QString setting = QStringLiteral("<b>s3</b>cret");
    FakeMessageService messages;
    Dialog d(messages, setting);
    d.open();
    QCOMPARE(d.label("defaultPasswordValue")->text(), setting);
    // Left to detect the format itself, a QLabel would take the tags in this setting for rich text
    // and show a bold "s3" without them.
    QCOMPARE(d.label("defaultPasswordValue")->textFormat(), Qt::PlainText);
    QCOMPARE(d.passwordEdit->text(), setting);
}

void TestPasswordDialog::activationPrefillsAndFocusesOk()
{
    ScriptedDialog s;
    Dialog &d = s.d;
    // Text present before opening must not survive it.
    d.passwordEdit->setText("left over");
    d.open();
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to 192.168.1.250"));
    QCOMPARE(d.passwordEdit->text(), QStringLiteral("vortu"));
    // The whole text is selected although the focus is on OK: Enter accepts the default at once,
    // and a user who moves to the field can type over it.
    QCOMPARE(d.passwordEdit->selectedText(), QStringLiteral("vortu"));
    QCOMPARE(QApplication::focusWidget(), d.okButton);
}

void TestPasswordDialog::everyActivationPrefillsAgain()
{
    ScriptedDialog s;
    Dialog &d = s.d;
    d.open();
    d.type("half typed");
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Losing the activation changes nothing; the text is replaced only when the dialog becomes
    // active again.
    QCOMPARE(d.passwordEdit->text(), QStringLiteral("half typed"));
    d.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    QCOMPARE(d.passwordEdit->text(), QStringLiteral("vortu"));
    QCOMPARE(QApplication::focusWidget(), d.okButton);
}

// The rule behind the rows: each wrong password adds one to the count and shows a box. With two
// already counted, the next OK is refused even if the password is right, shows a third box, closes
// the dialog and sets the count to 0. Closing the dialog in other ways, or an accepted password,
// leaves the count as it is.
void TestPasswordDialog::counting_data()
{
    QTest::addColumn<QString>("devicePassword");
    QTest::addColumn<QList<Step>>("steps");

    // {action, dialog open afterwards, wrong password count, identity pages entered, boxes}
    QTest::newRow("factory password, one Enter") << "vortu"
                                                 << QList<Step>{
                                                        {"open", true, 0, 0, 0},
                                                        {"enter", false, 0, 1, 0},
                                                    };
    // The count goes 0, 1, 2, and then the correct "vortu" is refused as the third press and the
    // count returns to 0. Reopened, the prefilled "vortu" passes without a further box, so the
    // total stays at 3.
    QTest::newRow("two wrong, then right: refused and closed; next opening passes")
        << "vortu"
        << QList<Step>{
               {"open", true, 0, 0, 0}, {"type:wrong", true, 0, 0, 0},
               {"ok", true, 1, 0, 1},   {"type:wrong2", true, 1, 0, 0 + 1},
               {"ok", true, 2, 0, 2},   {"type:vortu", true, 2, 0, 2},
               {"ok", false, 0, 0, 3},  {"open", true, 0, 0, 3},
               {"ok", false, 0, 1, 3},
           };
    // Cancel leaves the count at 1, so "y" after reopening makes it 2, and the correct "pw1" is
    // then the third press and fails.
    QTest::newRow("one wrong, Cancel, one wrong stays, then right refused and closed")
        << "pw1"
        << QList<Step>{
               {"open", true, 0, 0, 0},    {"type:x", true, 0, 0, 0},   {"ok", true, 1, 0, 1},
               {"cancel", false, 1, 0, 1}, {"open", true, 1, 0, 1},     {"type:y", true, 1, 0, 1},
               {"ok", true, 2, 0, 2},      {"type:pw1", true, 2, 0, 2}, {"ok", false, 0, 0, 3},
           };
    // The prefilled "vortu" is the first refusal here and "VORTU" the second, so the exact "Vortu"
    // comes too late.
    QTest::newRow("letter case matters") << "Vortu"
                                         << QList<Step>{
                                                {"open", true, 0, 0, 0},       {"ok", true, 1, 0, 1},
                                                {"type:VORTU", true, 1, 0, 1}, {"ok", true, 2, 0, 2},
                                                {"type:Vortu", true, 2, 0, 2}, {"ok", false, 0, 0, 3},
                                            };
    // Here the prefilled "vortu" is wrong. "abc" passes with the count still at 1, and after
    // reopening "no" raises it to 2, so the next "abc" is refused: refusals on both sides of a
    // success add up.
    QTest::newRow("success keeps a refusal counted")
        << "abc"
        << QList<Step>{
               {"open", true, 0, 0, 0}, {"ok", true, 1, 0, 1},       {"type:abc", true, 1, 0, 1},
               {"ok", false, 1, 1, 1},  {"open", true, 1, 1, 1},     {"type:no", true, 1, 1, 1},
               {"ok", true, 2, 1, 2},   {"type:abc", true, 2, 1, 2}, {"ok", false, 0, 1, 3},
           };
    // Closing the window works like Cancel: the count of 1 survives. One earlier refusal is not
    // enough to block the right password.
    QTest::newRow("close box keeps the count")
        << "abc"
        << QList<Step>{
               {"open", true, 0, 0, 0}, {"ok", true, 1, 0, 1},       {"closebox", false, 1, 0, 1},
               {"open", true, 1, 0, 1}, {"type:abc", true, 1, 0, 1}, {"ok", false, 1, 1, 1},
           };
}

// The checks run after every step, so a row fails at the first action that leaves a wrong state.
// An action spelled in no known way does nothing, and only the checks would notice.
void TestPasswordDialog::counting()
{
    QFETCH(QString, devicePassword);
    QFETCH(QList<Step>, steps);
    ScriptedDialog s;
    Dialog &d = s.d;
    d.host.password = devicePassword;
    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        if (step.action == u"open")
            d.open();
        else if (step.action.startsWith(u"type:"))
            d.type(step.action.mid(5));
        else if (step.action == u"ok")
            d.pressOk();
        else if (step.action == u"enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (step.action == u"cancel")
            QTest::mouseClick(d.cancelButton, Qt::LeftButton);
        else if (step.action == u"closebox")
            d.form.close();
        // Index and action, such as "3 type:wrong2", tell which step of the row failed.
        const QByteArray where = QByteArray::number(i) + " " + step.action.toUtf8();
        QVERIFY2(d.form.isVisible() == step.openAfter, where);
        QVERIFY2(d.form.wrongPasswordCount() == step.count, where);
        QVERIFY2(d.host.identityPagesEntered == step.entered, where);
        QVERIFY2(s.messages.boxes.size() == step.boxes, where);
    }
    // Covers the third refusal as well: it says the same as the first two, even when the password
    // typed was right.
    for (const auto &box : s.messages.boxes) {
        QCOMPARE(box.text, QStringLiteral("Wrong password!!"));
        QCOMPARE(box.caption, QStringLiteral("Warning"));
        QCOMPARE(box.icon, MessageService::Icon::Information);
    }
}

// With the program's own message boxes: each box takes the activation from the dialog and
// hands it back when it closes. That return is not the user coming back from another
// window, so the text stays as typed; a real return still fills in the default password.
void TestPasswordDialog::refusalKeepsTypedTextWithRealBoxes()
{
    QtMessageService service;
    Dialog d(service);
    d.host.password = "right";
    // Must be running before the first refusal, since nothing else in the test closes the real
    // boxes.
    BoxAnswerer answerer;
    d.open();

    const QString attempts[] = {"wrong1", "wrong2"};
    for (const QString &typed : attempts) {
        d.type(typed);
        d.pressOk();
        QVERIFY(d.form.isVisible());
        // A desktop hands the activation back to the dialog when its box closes; the
        // offscreen platform has no window manager to do it.
        d.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d.form));
        QCOMPARE(d.passwordEdit->text(), typed);
    }
    // Two copies of the same text: one box for each attempt, and none left unanswered or shown
    // twice.
    QCOMPARE(answerer.texts, QStringList(2, QStringLiteral("Wrong password!!")));
    QCOMPARE(d.form.wrongPasswordCount(), 2);

    // The user goes to another window and comes back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    d.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    QCOMPARE(d.passwordEdit->text(), QStringLiteral("vortu"));
    QCOMPARE(QApplication::focusWidget(), d.okButton);

    // The third refusal closes the dialog; the next opening starts with the default again.
    d.type("right");
    d.pressOk();
    QVERIFY(!d.form.isVisible());
    // The right password still brings a third box, because two refusals were already counted.
    QCOMPARE(answerer.texts.size(), 3);
    QCOMPARE(d.form.wrongPasswordCount(), 0);
    QCOMPARE(d.host.identityPagesEntered, 0);
    // After the third box the dialog closes without this test handing the activation back to it.
    // The next opening must still count as a real activation and replace this text, not be taken
    // for the return from a box.
    d.passwordEdit->setText("left over");
    d.open();
    QCOMPARE(d.passwordEdit->text(), QStringLiteral("vortu"));
    QCOMPARE(QApplication::focusWidget(), d.okButton);
}

void TestPasswordDialog::enterMovesToOkThenPresses()
{
    ScriptedDialog s;
    Dialog &d = s.d;
    d.host.password = "secret";
    d.open();
    d.type("secret");
    // In the field, Return only moves the focus to OK: the host hears nothing and the typed text
    // stays. It takes the second Return, sent to the button, to submit it.
    QTest::keyClick(d.passwordEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.okButton);
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.host.identityPagesEntered, 0);
    QCOMPARE(d.passwordEdit->text(), QStringLiteral("secret"));

    QTest::keyClick(d.okButton, Qt::Key_Return);
    QCOMPARE(d.host.identityPagesEntered, 1);
    QVERIFY(!d.form.isVisible());
    QVERIFY(s.messages.boxes.isEmpty());
}

void TestPasswordDialog::captionFollowsSelectedDevice()
{
    ScriptedDialog s;
    Dialog &d = s.d;
    d.open();
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to 192.168.1.250"));
    // The dialog has to be closed and shown again, as it is the new activation that makes it ask
    // the host for the address.
    QTest::mouseClick(d.cancelButton, Qt::LeftButton);
    d.host.address = "10.0.0.7"; // another entry chosen on the list page
    d.open();
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to 10.0.0.7"));
}

void TestPasswordDialog::render()
{
    ScriptedDialog s;
    s.d.open();
    const QString file = ktr90::test::saveArtifact(&s.d.form, "passworddialog");
    // An empty name means that no picture was asked for, so the test is skipped and not failed.
    if (file.isEmpty())
        QSKIP("KTR90_ARTIFACTS is not set");
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
