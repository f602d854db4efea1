/*
 * Checks QtMessageService against real Qt boxes with nobody at the keyboard. The calls under test
 * are expected to block until the box or dialog is closed, so each test first queues a zero-delay
 * timer and only then makes the call. The timer fires inside the nested event loop, reads what is
 * open and closes it. For message boxes the readings travel back through a SeenBox on the test's
 * stack and are compared once the call has returned.
 */
#include "qtmessageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QtTest>

using namespace ktr90;

namespace {

struct SeenBox
{
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Once the box's own loop runs: note what it shows and press `answer`.
void answerNextBox(SeenBox &seen, QMessageBox::StandardButton answer)
{
    QTimer::singleShot(0, [&seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Aborts the whole run: with no message box to press, the blocked call would have nothing
        // to end it.
        if (!box)
            qFatal("no message box is open");
        seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
        box->button(answer)->click();
    });
}

} // namespace

class TestQtMessageService : public QObject
{
    Q_OBJECT
private slots:
    void message_data();
    void message();
    void question_data();
    void question();
    void runModalReturnsWhenClosed();
};

void TestQtMessageService::message_data()
{
    // Both enums travel as int, so the data columns need no metatype of their own.
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("boxIcon");
    QTest::newRow("warning") << int(MessageService::Icon::Warning) << int(QMessageBox::Warning);
    QTest::newRow("information") << int(MessageService::Icon::Information) << int(QMessageBox::Information);
}

void TestQtMessageService::message()
{
    QFETCH(int, icon);
    QFETCH(int, boxIcon);
    QtMessageService service;
    SeenBox seen;
    answerNextBox(seen, QMessageBox::Ok);
    service.message(nullptr, "Wrong IP address value!", "Warning", MessageService::Icon(icon));
    QCOMPARE(seen.text, QStringLiteral("Wrong IP address value!"));
    QCOMPARE(seen.caption, QStringLiteral("Warning"));
    QCOMPARE(int(seen.icon), boxIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestQtMessageService::question_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    // The answer must survive the trip through the box: Yes has to come back as true, No as false.
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
}

void TestQtMessageService::question()
{
    QFETCH(int, answer);
    QFETCH(bool, result);
    QtMessageService service;
    SeenBox seen;
    answerNextBox(seen, QMessageBox::StandardButton(answer));
    QCOMPARE(service.question(nullptr, "Install the reader?", "Question", MessageService::Icon::Information), result);
    QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.caption, QStringLiteral("Question"));
}

void TestQtMessageService::runModalReturnsWhenClosed()
{
    QtMessageService service;
    QDialog dialog;
    bool wasModal = false;
    // runModal has to run an event loop for this to fire; if it returned at once, wasModal would
    // still be false at the check below.
    QTimer::singleShot(0, &dialog, [&] {
        wasModal = QApplication::activeModalWidget() == &dialog;
        dialog.reject();
    });
    service.runModal(&dialog);
    QVERIFY(wasModal);
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestQtMessageService)
#include "tst_qtmessageservice.moc"
