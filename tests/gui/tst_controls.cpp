// The control kinds on their own: the behaviour the wizard's logic relies on that plain Qt
// widgets do not give.

#include "controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

using namespace ktr90;

class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void editUpperCase_data();
    void editUpperCase();
    void editPasswordMask();
    void editExitedWhenFocusLeaves();
    void comboCloseUpOnEveryPick();
    void progressClamps_data();
    void progressClamps();
    void labelWidthFollowsCaption();
    void imageClick_data();
    void imageClick();
    void imagePictureTravelsWithItsName();
    void disabledImageIsTransparentToThePointer();
};

void TestControls::editUpperCase_data()
{
    QTest::addColumn<bool>("upper");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("afterTyping");
    QTest::addColumn<QString>("afterAssigning");

    QTest::newRow("hex key typed and set") << true << 10 << "0a1b2c"
                                           << "ab12cd34ef"
                                           << "0A1B2C"
                                           << "AB12CD34EF";
    QTest::newRow("typing stops at the limit") << true << 10 << "abcdef012345"
                                               << ""
                                               << "ABCDEF0123"
                                               << "";
    QTest::newRow("plain box keeps case") << false << 32 << "MyNet"
                                          << "home-ap"
                                          << "MyNet"
                                          << "home-ap";
}

void TestControls::editUpperCase()
{
    QFETCH(bool, upper);
    QFETCH(int, maxLength);
    QFETCH(QString, typed);
    QFETCH(QString, assigned);
    QFETCH(QString, afterTyping);
    QFETCH(QString, afterAssigning);

    SkinEdit edit;
    edit.setMaxLength(maxLength);
    edit.setUpperCase(upper);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), afterTyping);
    edit.setText(assigned);
    QCOMPARE(edit.text(), afterAssigning);
}

void TestControls::editPasswordMask()
{
    SkinEdit edit;
    edit.setText("A1B2");
    edit.setPasswordChar(true);
    QCOMPARE(edit.text(), QString("A1B2"));
    QCOMPARE(edit.displayText(), QString("****"));
    edit.setPasswordChar(false);
    QCOMPARE(edit.displayText(), QString("A1B2"));
}

void TestControls::editExitedWhenFocusLeaves()
{
    QWidget window;
    auto *first = new SkinEdit(&window);
    auto *second = new SkinEdit(&window);
    second->move(0, 30);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy firstExited(first, &SkinEdit::exited);
    QSignalSpy secondExited(second, &SkinEdit::exited);
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(firstExited.count(), 1);
    QCOMPARE(secondExited.count(), 0);

    // Focus taken by a message box or another program is not leaving the box.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(second, &out);
    }
    QCOMPARE(secondExited.count(), 0);
}

void TestControls::comboCloseUpOnEveryPick()
{
    SkinComboBox combo;
    combo.addItems({"Disable", "64Bits", "128Bits", "256Bits"});
    QSignalSpy closeUp(&combo, &SkinComboBox::closeUp);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);

    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    for (int pick : {2, 2}) {
        combo.showPopup();
        QAbstractItemView *view = combo.view();
        view->setCurrentIndex(view->model()->index(pick, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(combo.currentIndex(), pick);
    }
    // The second pick changed nothing, yet the list closed after a pick again.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(closeUp.count(), 2);
}

void TestControls::progressClamps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    QTest::newRow("within") << 0 << 20 << 20;
    QTest::newRow("sixth step of 20 stops at 100") << 100 << 120 << 100;
    QTest::newRow("above from the middle") << 40 << 500 << 100;
    QTest::newRow("below") << 60 << -20 << 0;
}

void TestControls::progressClamps()
{
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(int, expected);
    SkinProgressBar bar;
    bar.setValue(start);
    bar.setValue(set);
    QCOMPARE(bar.value(), expected);
}

void TestControls::labelWidthFollowsCaption()
{
    QWidget window;
    auto *label = new SkinLabel(&window);
    window.show();
    label->setText("l_domain");
    const int placeholder = label->width();
    label->setText("00-0A-1B-2C-3D-4E");
    QVERIFY(label->width() > placeholder);
    QCOMPARE(label->width(), label->sizeHint().width());
    label->setText("1");
    QVERIFY(label->width() < placeholder);

    // A hidden label takes the size of its last caption when it is shown, whether it or
    // its window is what gets shown.
    label->hide();
    label->setText("00-0A-1B-2C-3D-4E");
    label->show();
    QCOMPARE(label->width(), label->sizeHint().width());
    window.hide();
    label->setText("1");
    window.show();
    QCOMPARE(label->width(), label->sizeHint().width());
    QVERIFY(label->width() < placeholder);
}

void TestControls::imageClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left inside") << Qt::LeftButton << QPoint(5, 5) << 1;
    QTest::newRow("left released outside") << Qt::LeftButton << QPoint(200, 5) << 0;
    QTest::newRow("right") << Qt::RightButton << QPoint(5, 5) << 0;
}

void TestControls::imageClick()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);

    SkinImage image;
    image.resize(122, 38);
    QSignalSpy clicked(&image, &SkinImage::clicked);
    QSignalSpy pressed(&image, &SkinImage::pressed);
    QSignalSpy released(&image, &SkinImage::released);
    QTest::mousePress(&image, button, {}, QPoint(5, 5));
    QTest::mouseRelease(&image, button, {}, releaseAt);
    QCOMPARE(clicked.count(), clicks);
    // Press and release reach the handlers whatever the button and place.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.first().first().value<Qt::MouseButton>(), button);
}

void TestControls::imagePictureTravelsWithItsName()
{
    SkinImage holder, button;
    QPixmap face(122, 35);
    face.fill(Qt::yellow);
    holder.setPicture(face, "b_help_on");
    button.setPictureFrom(&holder);
    QCOMPARE(button.pictureName(), QString("b_help_on"));
    QCOMPARE(button.picture().cacheKey(), holder.picture().cacheKey());

    // A missing resource gives an empty picture but keeps the name.
    button.loadPicture("no_such_face");
    QVERIFY(button.picture().isNull());
    QCOMPARE(button.pictureName(), QString("no_such_face"));
}

void TestControls::disabledImageIsTransparentToThePointer()
{
    QWidget window;
    window.resize(200, 100);
    auto *page = new SkinImage(&window);
    page->resize(200, 100);
    auto *button = new SkinImage(&window);
    button->setGeometry(20, 20, 100, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.childAt(50, 40), button);
    button->setEnabled(false);
    QCOMPARE(window.childAt(50, 40), page);
    button->setEnabled(true);
    QCOMPARE(window.childAt(50, 40), button);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
