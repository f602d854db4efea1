#include "support/artifacts.h"
#include "support/pagefakes.h"
#include "tform2.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QtTest/QtTest>

using namespace ktr90;
using ktr90::test::ScriptedMessages;

namespace {

struct FakeHost : PasswordDialogHost
{
    QString password = "vortu";
    QString address = "192.168.1.250";
    int identityPagesEntered = 0;

    QString devicePassword() const override { return password; }
    QString deviceAddress() const override { return address; }
    void EnterIdentityPage() override { ++identityPagesEntered; }
};

struct Dialog
{
    FakeHost host;
    ScriptedMessages messages;
    TForm2 form{host, messages, QStringLiteral("vortu")};

    // Yes on the list page: the dialog shows and becomes the active window.
    void open()
    {
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            qFatal("the password dialog did not become active");
    }
    void type(const QString &text)
    {
        form.Edit2->setFocus();
        form.Edit2->selectAll();
        QTest::keyClicks(form.Edit2, text);
    }
    void pressOk() { QTest::mouseClick(form.Button1, Qt::LeftButton); }
};

// One user action and the state it leaves.
struct Step
{
    QString action; // open, type:<text>, ok, enter, cancel, closebox
    bool openAfter;
    int count;
    int entered;
    int boxes;
};

} // namespace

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
    void enterMovesToOkThenPresses();
    void captionFollowsSelectedDevice();
    void render();
};

void TestPasswordDialog::layout()
{
    Dialog d;
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to ")); // not yet activated
    QCOMPARE(d.form.size(), QSize(320, 291));
    QVERIFY(d.form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(d.form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    const struct
    {
        QWidget *control;
        QPoint at;
        QString text;
    } controls[] = {
        {d.form.Label2, {27, 87}, "Password"},
        {d.form.Label1, {20, 120}, "The default password is                 ."},
        {d.form.Label7, {169, 120}, "vortu"},
        {d.form.Label6, {223, 120}, "You will use "},
        {d.form.Label3, {20, 141}, "this password later to access the Web-Based"},
        {d.form.Label4, {20, 162}, "Configuration Utility or the next time you use this"},
        {d.form.Label5, {20, 183}, "Setup Wizard.  For enhanced security, change"},
        {d.form.Label8, {20, 204}, "this password through the Web-Based"},
        {d.form.Label9, {20, 225}, "Configuration Utility's Management page."},
    };
    for (const auto &c : controls) {
        QCOMPARE(c.control->pos(), c.at);
        QCOMPARE(static_cast<QLabel *>(c.control)->text(), c.text);
    }
    QCOMPARE(d.form.Image1->geometry(), QRect(0, 0, 320, 60));
    QCOMPARE(d.form.Edit2->geometry(), QRect(107, 85, 177, 21));
    QCOMPARE(d.form.Button1->geometry(), QRect(144, 256, 75, 25));
    QCOMPARE(d.form.Button2->geometry(), QRect(232, 256, 75, 25));
    QCOMPARE(d.form.Button1->text(), QStringLiteral("OK"));
    QCOMPARE(d.form.Button2->text(), QStringLiteral("Cancel"));
    QCOMPARE(d.form.Edit2->echoMode(), QLineEdit::Password);
    QCOMPARE(d.form.Edit2->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d.form.Edit2), int('*'));

    d.open();
    QWidget *expectedOrder[] = {d.form.Edit2, d.form.Button1, d.form.Button2, d.form.Edit2};
    d.form.Edit2->setFocus();
    for (QWidget *expected : expectedOrder) {
        QCOMPARE(QApplication::focusWidget(), expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // No limit of its own: a long password is kept whole.
    d.form.Edit2->setText(QString(100, u'p'));
    QCOMPARE(d.form.Edit2->text().size(), 100);

    // The bold default password sits in the gap of the sentence, clear of its full stop
    // and of the next words.
    const int stop = d.form.Label1->x() + d.form.Label1->width();
    QVERIFY(d.form.Label7->geometry().right() < stop);
    QVERIFY(stop <= d.form.Label6->x() + 2);
}

void TestPasswordDialog::fontsStandInForDesignFamilies()
{
    Dialog d;
    QCOMPARE(d.form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(d.form.font().pixelSize(), 11);
    QCOMPARE(d.form.Label2->font().pixelSize(), 15);
    QVERIFY(d.form.Label2->font().bold());
    QCOMPARE(d.form.Label1->font().pixelSize(), 13);
    QVERIFY(d.form.Label7->font().bold());
    QVERIFY(!d.form.Label1->font().bold());
    QCOMPARE(QFontInfo(d.form.Label1->font()).family(), QStringLiteral("Liberation Sans"));
}

void TestPasswordDialog::defaultPasswordComesFromSettings()
{
    FakeHost host;
    ScriptedMessages messages;
    TForm2 form(host, messages, QStringLiteral("s3cret"));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.Label7->text(), QStringLiteral("s3cret"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("s3cret"));
}

void TestPasswordDialog::activationPrefillsAndFocusesOk()
{
    Dialog d;
    d.form.Edit2->setText("left over");
    d.open();
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to 192.168.1.250"));
    QCOMPARE(d.form.Edit2->text(), QStringLiteral("vortu"));
    QCOMPARE(d.form.Edit2->selectedText(), QStringLiteral("vortu"));
    QCOMPARE(QApplication::focusWidget(), d.form.Button1);
}

void TestPasswordDialog::everyActivationPrefillsAgain()
{
    Dialog d;
    d.open();
    d.type("half typed");
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(d.form.Edit2->text(), QStringLiteral("half typed"));
    d.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    QCOMPARE(d.form.Edit2->text(), QStringLiteral("vortu"));
    QCOMPARE(QApplication::focusWidget(), d.form.Button1);
}

void TestPasswordDialog::counting_data()
{
    QTest::addColumn<QString>("devicePassword");
    QTest::addColumn<QList<Step>>("steps");

    // {action, dialog open afterwards, WrongPasswordCount, identity pages entered, boxes}
    QTest::newRow("factory password, one Enter") << "vortu"
                                                 << QList<Step>{
                                                        {"open", true, 0, 0, 0},
                                                        {"enter", false, 0, 1, 0},
                                                    };
    QTest::newRow("two wrong, then right: refused and closed; next opening passes")
        << "vortu"
        << QList<Step>{
               {"open", true, 0, 0, 0}, {"type:wrong", true, 0, 0, 0},
               {"ok", true, 1, 0, 1},   {"type:wrong2", true, 1, 0, 0 + 1},
               {"ok", true, 2, 0, 2},   {"type:vortu", true, 2, 0, 2},
               {"ok", false, 0, 0, 3},  {"open", true, 0, 0, 3},
               {"ok", false, 0, 1, 3},
           };
    QTest::newRow("one wrong, Cancel, one wrong stays, then right refused and closed")
        << "pw1"
        << QList<Step>{
               {"open", true, 0, 0, 0},    {"type:x", true, 0, 0, 0},   {"ok", true, 1, 0, 1},
               {"cancel", false, 1, 0, 1}, {"open", true, 1, 0, 1},     {"type:y", true, 1, 0, 1},
               {"ok", true, 2, 0, 2},      {"type:pw1", true, 2, 0, 2}, {"ok", false, 0, 0, 3},
           };
    QTest::newRow("letter case matters") << "Vortu"
                                         << QList<Step>{
                                                {"open", true, 0, 0, 0},       {"ok", true, 1, 0, 1},
                                                {"type:VORTU", true, 1, 0, 1}, {"ok", true, 2, 0, 2},
                                                {"type:Vortu", true, 2, 0, 2}, {"ok", false, 0, 0, 3},
                                            };
    QTest::newRow("success keeps a refusal counted")
        << "abc"
        << QList<Step>{
               {"open", true, 0, 0, 0}, {"ok", true, 1, 0, 1},       {"type:abc", true, 1, 0, 1},
               {"ok", false, 1, 1, 1},  {"open", true, 1, 1, 1},     {"type:no", true, 1, 1, 1},
               {"ok", true, 2, 1, 2},   {"type:abc", true, 2, 1, 2}, {"ok", false, 0, 1, 3},
           };
    QTest::newRow("close box keeps the count")
        << "abc"
        << QList<Step>{
               {"open", true, 0, 0, 0}, {"ok", true, 1, 0, 1},       {"closebox", false, 1, 0, 1},
               {"open", true, 1, 0, 1}, {"type:abc", true, 1, 0, 1}, {"ok", false, 1, 1, 1},
           };
}

void TestPasswordDialog::counting()
{
    QFETCH(QString, devicePassword);
    QFETCH(QList<Step>, steps);
    Dialog d;
    d.host.password = devicePassword;
    for (int i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        if (s.action == u"open")
            d.open();
        else if (s.action.startsWith(u"type:"))
            d.type(s.action.mid(5));
        else if (s.action == u"ok")
            d.pressOk();
        else if (s.action == u"enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (s.action == u"cancel")
            QTest::mouseClick(d.form.Button2, Qt::LeftButton);
        else if (s.action == u"closebox")
            d.form.close();
        const QByteArray where = QByteArray::number(i) + " " + s.action.toUtf8();
        QVERIFY2(d.form.isVisible() == s.openAfter, where);
        QVERIFY2(d.form.WrongPasswordCount == s.count, where);
        QVERIFY2(d.host.identityPagesEntered == s.entered, where);
        QVERIFY2(d.messages.boxes.size() == s.boxes, where);
    }
    for (const auto &box : d.messages.boxes) {
        QCOMPARE(box.text, QStringLiteral("Wrong password!!"));
        QCOMPARE(box.caption, QStringLiteral("Warning"));
        QCOMPARE(box.icon, MessageService::Icon::Information);
    }
}

void TestPasswordDialog::enterMovesToOkThenPresses()
{
    Dialog d;
    d.host.password = "secret";
    d.open();
    d.type("secret");
    QTest::keyClick(d.form.Edit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.form.Button1);
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.host.identityPagesEntered, 0);
    QCOMPARE(d.form.Edit2->text(), QStringLiteral("secret"));

    QTest::keyClick(d.form.Button1, Qt::Key_Return);
    QCOMPARE(d.host.identityPagesEntered, 1);
    QVERIFY(!d.form.isVisible());
    QVERIFY(d.messages.boxes.isEmpty());
}

void TestPasswordDialog::captionFollowsSelectedDevice()
{
    Dialog d;
    d.open();
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to 192.168.1.250"));
    QTest::mouseClick(d.form.Button2, Qt::LeftButton);
    d.host.address = "10.0.0.7"; // another entry chosen on the list page
    d.open();
    QCOMPARE(d.form.windowTitle(), QStringLiteral("Connect to 10.0.0.7"));
}

void TestPasswordDialog::render()
{
    Dialog d;
    d.open();
    const QString file = ktr90::test::saveArtifact(&d.form, "tform2");
    if (file.isEmpty())
        QSKIP("KTR90_ARTIFACTS is not set");
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(TestPasswordDialog)
#include "tst_passworddialog.moc"
