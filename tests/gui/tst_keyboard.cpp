// The whole wizard from the keyboard: the Tab chain of each page, Enter, Space, Alt+N,
// Alt+B and Escape, the wait and the error display.

#include "support/controls.h"
#include "support/wizardharness.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace ktr90;
using namespace ktr90::test;

namespace {

// Presses a key as the user does: it goes to the control with the focus, or to the
// window when no control has it.
void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(static_cast<QWidget *>(nullptr), k, mods);
}

QString focusName()
{
    const QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// The controls Tab visits, one round, starting at `start` when it is among them.
QStringList tabRound(const QString &start)
{
    QStringList seen;
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Tab);
        const QString name = focusName();
        if (name.isEmpty() || seen.contains(name))
            break;
        seen << name;
    }
    const qsizetype at = seen.indexOf(start);
    if (at > 0)
        seen = seen.mid(at) + seen.mid(0, at);
    return seen;
}

bool activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The stops of the page's fields that Tab reaches: each shown, enabled field that takes the
// focus by Tab and is no picture button, except that a group of radio buttons is one stop,
// its checked button (the arrow keys choose within the group).
QList<QWidget *> fieldStops(QWidget &window)
{
    QList<QWidget *> found;
    const auto children = window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (qobject_cast<SkinImage *>(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        auto *radio = qobject_cast<QRadioButton *>(w);
        if (radio && radio->group() && radio->group()->checkedButton() && radio->group()->checkedButton() != radio)
            continue;
        found << w;
    }
    return found;
}

QStringList namesOf(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *w : widgets)
        names << w->objectName();
    return names;
}

// Whether `a` and `b` stand on one row: the middle of one lies within the height of the other.
bool sameRow(const QWidget *a, const QWidget *b)
{
    const QRect ra = a->geometry(), rb = b->geometry();
    return (rb.center().y() >= ra.top() && rb.center().y() <= ra.bottom()) ||
           (ra.center().y() >= rb.top() && ra.center().y() <= rb.bottom());
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void walkFromWelcomeToFinalPage();
    void tabFollowsThePageTopToBottom_data();
    void tabFollowsThePageTopToBottom();
    void tabChainSkipsWhatTheWaitDisables();
    void errorDisplayDismissedBySpaceOrEnter_data();
    void errorDisplayDismissedBySpaceOrEnter();
    void focusedButtonTakesEnterAndSpace_data();
    void focusedButtonTakesEnterAndSpace();
    void backAndNoByAltB();
    void escapeClosesOnlyWhenCloseIsEnabled();
    void enterRunsThePageChecks();
    void enterInAnOpenListPicksAndStays_data();
    void enterInAnOpenListPicksAndStays();
};

void TestKeyboard::walkFromWelcomeToFinalPage()
{
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");

    QCOMPARE(tabRound("forwardButton"),
             QStringList({"forwardButton", "helpButton", "webButton", "exitButton", "minimizeButton", "closeButton"}));
    // Enter with the focus on Setup presses Setup.
    while (focusName() != QLatin1String("forwardButton"))
        key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("1"));
    QCOMPARE(tabRound("forwardButton"), QStringList({"forwardButton", "exitButton", "minimizeButton", "closeButton"}));

    // Alt+N searches; the device answers; the wait runs out.
    key(Qt::Key_N, Qt::AltModifier);
    SimDevice device;
    w.deliver(w.replyOf(device));
    w.finishWait();
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(tabRound("deviceList"),
             QStringList({"deviceList", "forwardButton", "exitButton", "minimizeButton", "closeButton"}));

    // In the device list Enter is Yes.
    while (focusName() != QLatin1String("deviceList"))
        key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("3"));
    QCOMPARE(tabRound("essidEdit"), QStringList({"essidEdit", "channelList", "hostNameEdit", "forwardButton",
                                                 "backButton", "minimizeButton", "closeButton"}));

    // Typing into the fields reaches the device.
    while (focusName() != QLatin1String("essidEdit"))
        key(Qt::Key_Tab);
    // Tab selected the whole text; End keeps it and types after it.
    key(Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "-2");
    key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.step(), QString("4"));
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("5"));
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("7"));
    // The new-settings column top to bottom, then the buttons.
    QCOMPARE(tabRound("addressEdit"), QStringList({"addressEdit", "summaryEssid", "summaryChannel", "summaryWep",
                                                   "forwardButton", "backButton", "minimizeButton", "closeButton"}));

    // The round ended on No; Alt+N is Yes wherever the focus is. Yes applies; the device
    // acknowledges.
    QCOMPARE(focusName(), QString("backButton"));
    key(Qt::Key_N, Qt::AltModifier);
    QVERIFY(w.lastApply().has_value());
    w.ack();
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
    const auto apply = w.lastApply();
    QVERIFY(apply.has_value());
    const std::size_t at = fieldSpec(Field::Essid).offset;
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(apply->record.data() + at), 9), QByteArray("office-2\0", 9));
    QCOMPARE(tabRound("exitButton"), QStringList({"exitButton", "minimizeButton", "closeButton"}));
    // The final page has no forward button: Enter does nothing.
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("8"));
}

void TestKeyboard::tabFollowsThePageTopToBottom_data()
{
    QTest::addColumn<QString>("device");  // how the device is set up: its addressing and WEP
    QTest::addColumn<int>("nextPresses"); // Next pressed from the list page
    QTest::addColumn<int>("page");        // the step reached
    QTest::newRow("list") << "static" << 0 << 2;
    QTest::newRow("identity") << "static" << 1 << 3;
    QTest::newRow("IP, static address") << "static" << 2 << 4;
    QTest::newRow("IP, DHCP") << "dhcp" << 2 << 4;
    QTest::newRow("WEP off") << "static" << 3 << 5;
    QTest::newRow("WEP on") << "wep" << 3 << 5;
    QTest::newRow("key") << "wep" << 4 << 6;
    QTest::newRow("summary, static address") << "static" << 4 << 7;
    QTest::newRow("summary, DHCP") << "dhcp" << 4 << 7;
    QTest::newRow("summary after the key page") << "wep" << 5 << 7;
}

void TestKeyboard::tabFollowsThePageTopToBottom()
{
    QFETCH(QString, device);
    QFETCH(int, nextPresses);
    QFETCH(int, page);
    WizardHarness w;
    MainWindow &f = w.f();
    QVERIFY(activate(f));
    SimDevice d;
    d.useStaticIp = device == "dhcp" ? 0 : 1;
    d.wepEnabled = device == "wep" ? 1 : 0;
    w.setup();
    w.search({d});
    for (int i = 0; i < nextPresses; ++i)
        w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString::number(page));

    const QList<QWidget *> fields = fieldStops(f);
    QVERIFY(!fields.isEmpty());
    // From the field nearest the top (the leftmost of a row), Tab until it reaches a button.
    QWidget *first = *std::min_element(fields.cbegin(), fields.cend(), [](const QWidget *a, const QWidget *b) {
        return sameRow(a, b) ? a->x() < b->x() : a->y() < b->y();
    });
    first->setFocus(Qt::OtherFocusReason);
    QList<QWidget *> walked{first};
    for (int i = 0; i < fields.size(); ++i) {
        key(Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || qobject_cast<SkinImage *>(now) || walked.contains(now))
            break;
        walked << now;
    }
    // Every stop once, then the buttons.
    QStringList walkedNames = namesOf(walked), fieldNames = namesOf(fields);
    walkedNames.sort();
    fieldNames.sort();
    QCOMPARE(walkedNames, fieldNames);
    QVERIFY2(qobject_cast<SkinImage *>(QApplication::focusWidget()), qPrintable(focusName()));
    // Backtab from there comes back to the last field.
    key(Qt::Key_Backtab);
    QCOMPARE(focusName(), walked.last()->objectName());
    // Each field lower on the page than the one before, or on its row further right.
    for (qsizetype i = 1; i < walked.size(); ++i) {
        const QWidget *a = walked[i - 1], *b = walked[i];
        const bool inOrder = sameRow(a, b) ? a->x() < b->x() : a->y() < b->y();
        QVERIFY2(inOrder, qPrintable(QString("%1 at (%2, %3) before %4 at (%5, %6)")
                                         .arg(a->objectName())
                                         .arg(a->x())
                                         .arg(a->y())
                                         .arg(b->objectName())
                                         .arg(b->x())
                                         .arg(b->y())));
    }
}

void TestKeyboard::tabChainSkipsWhatTheWaitDisables()
{
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");
    key(Qt::Key_N, Qt::AltModifier);
    key(Qt::Key_N, Qt::AltModifier);
    QCOMPARE(w.step(), QString("1"));
    QVERIFY(control<SkinImage>(f, "forwardButton")->isVisible());
    // Every button of the connection page is disabled during the search.
    QCOMPARE(tabRound({}), QStringList());
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_N, Qt::Key_B}) {
        key(k, k == Qt::Key_N || k == Qt::Key_B ? Qt::AltModifier : Qt::NoModifier);
        QVERIFY(f.isVisible());
        QCOMPARE(w.step(), QString("1"));
    }
    QCOMPARE(w.finishWait(), 6);
}

void TestKeyboard::errorDisplayDismissedBySpaceOrEnter_data()
{
    QTest::addColumn<int>("pressed");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
}

void TestKeyboard::errorDisplayDismissedBySpaceOrEnter()
{
    QFETCH(int, pressed);
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");
    key(Qt::Key_Return);
    w.search({}); // nobody answers
    QVERIFY(w.errorShown());
    QCOMPARE(focusName(), QString("errorDisplay"));
    key(Qt::Key(pressed));
    QVERIFY(!w.errorShown());
    QCOMPARE(w.step(), QString("1"));
    // Back on the connection page with Next usable again, and not searching.
    QVERIFY(!f.wizard().waiting());
    QVERIFY(control<SkinImage>(f, "forwardButton")->isEnabled());
}

void TestKeyboard::focusedButtonTakesEnterAndSpace_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("platformCall"); // what the desktop was asked to do
    QTest::newRow("User Guide by space") << "helpButton" << int(Qt::Key_Space) << "";
    QTest::newRow("Support Web by return") << "webButton" << int(Qt::Key_Return) << "openUrl";
    QTest::newRow("minimise by space") << "minimizeButton" << int(Qt::Key_Space) << "minimize";
}

void TestKeyboard::focusedButtonTakesEnterAndSpace()
{
    QFETCH(QString, button);
    QFETCH(int, pressed);
    QFETCH(QString, platformCall);
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");
    for (int i = 0; i < 10 && focusName() != button; ++i)
        key(Qt::Key_Tab);
    QCOMPARE(focusName(), button);
    const qsizetype callsBefore = w.platform.calls.size();
    const qsizetype boxesBefore = w.messages.boxes.size();
    key(Qt::Key(pressed));
    // Not the page's forward button: still the welcome page.
    QCOMPARE(w.step(), QString("0"));
    // The press reached the button: the desktop was asked, or a box told why not.
    const bool answered = w.platform.calls.size() > callsBefore || w.messages.boxes.size() > boxesBefore;
    QVERIFY2(answered, qPrintable(button));
    if (!platformCall.isEmpty() && w.platform.calls.size() > callsBefore)
        QVERIFY2(w.platform.calls.last().startsWith(platformCall), qPrintable(w.platform.calls.last()));
}

void TestKeyboard::backAndNoByAltB()
{
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");
    // No Back on the welcome page: Alt+B does nothing.
    key(Qt::Key_B, Qt::AltModifier);
    QCOMPARE(w.step(), QString("0"));
    QVERIFY(f.isVisible());
    key(Qt::Key_Return);
    w.search({SimDevice{}});
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("3"));
    key(Qt::Key_B, Qt::AltModifier);
    QCOMPARE(w.step(), QString("2"));
    // On the list page Alt+B is No, which leaves the wizard.
    key(Qt::Key_B, Qt::AltModifier);
    QVERIFY(!f.isVisible());
}

void TestKeyboard::escapeClosesOnlyWhenCloseIsEnabled()
{
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");
    control<SkinImage>(f, "closeButton")->setEnabled(false);
    key(Qt::Key_Escape);
    QVERIFY(f.isVisible());
    control<SkinImage>(f, "closeButton")->setEnabled(true);
    key(Qt::Key_Escape);
    QVERIFY(!f.isVisible());
}

void TestKeyboard::enterRunsThePageChecks()
{
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");
    key(Qt::Key_Return);
    w.search({SimDevice{}});
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("3"));
    // An empty ESSID stops Enter as it stops a click on Next.
    auto *essid = control<SkinEdit>(f, "essidEdit");
    essid->setFocus();
    essid->selectAll();
    key(Qt::Key_Delete);
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("3"));
    QCOMPARE(w.messages.boxes.size(), 1);
    // A bad address stops it on the IP page, the field's own message first.
    QTest::keyClicks(essid, "lab");
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("4"));
    auto *address = control<SkinEdit>(f, "addressEdit");
    address->setFocus();
    address->selectAll();
    QTest::keyClicks(address, "300.1.1.1");
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("4"));
    QVERIFY(w.messages.boxes.size() >= 2);
}

void TestKeyboard::enterInAnOpenListPicksAndStays_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("byAltDown"); // opened by Alt+Down, else by a click
    QTest::newRow("channel, Alt+Down") << "3" << true;
    QTest::newRow("channel, click") << "3" << false;
    QTest::newRow("WEP mode, Alt+Down") << "5" << true;
    QTest::newRow("WEP mode, click") << "5" << false;
}

// An Enter that picks an entry in an open drop-down list belongs to the list: the entry is
// taken, and the page does not move on.
void TestKeyboard::enterInAnOpenListPicksAndStays()
{
    QFETCH(QString, page);
    QFETCH(bool, byAltDown);
    WizardHarness w;
    MainWindow &f = w.f();
    if (!activate(f))
        QSKIP("the window did not become active");
    key(Qt::Key_Return);
    SimDevice device;
    device.channel = 6;
    w.search({device});
    key(Qt::Key_Return);
    QCOMPARE(w.step(), QString("3"));
    while (w.step() != page)
        key(Qt::Key_Return);
    QComboBox *list = control<SkinComboBox>(f, page == "3" ? ControlId::ChannelList : ControlId::WepModeList);
    QVERIFY(list->isVisible());
    const int before = list->currentIndex();
    QVERIFY(before >= 0 && before + 1 < list->count());
    const QString wanted = list->itemText(before + 1);

    if (byAltDown) {
        list->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Down, Qt::AltModifier);
    } else {
        QTest::mouseClick(list, Qt::LeftButton);
    }
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    QCOMPARE(w.step(), page);
    QCOMPARE(list->currentText(), wanted);
    QVERIFY(list->isVisible());
    // The next Enter, which no control takes, is Next again.
    // Sent to the field with the focus: the offscreen platform keeps the closed popup as
    // its focus window, where a real desktop gives the window back.
    QVERIFY(QApplication::focusWidget() == list);
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(w.step() != page);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
