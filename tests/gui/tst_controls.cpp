// The control kinds on their own: the behaviour the wizard's logic relies on that plain Qt
// widgets do not give.

#include "controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace ktr90;

// Drives the skinned edit, combo box, progress bar, label and image through Qt events and plain
// setters, then checks them by getters, signal spies and, for the label, a picture of what it
// paints. Qt Test calls the private slots in the order they are declared; where a slot of the same
// name ending in _data exists, it fills a table first and the test runs once per row. The class
// has no members, and the tests build their own widgets. Those that need focus, a popup, a tool
// tip or a child lookup show a window and wait for it before they act.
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
    void textShownAsWritten_data();
    void textShownAsWritten();
    void imageClick_data();
    void imageClick();
    void imagePictureTravelsWithItsName();
    void disabledImageIsTransparentToThePointer();
};

void TestControls::editUpperCase_data()
{
    // The typed text arrives as key presses and the assigned text through setText, since upper
    // case has to hold on either path. In the limit row twelve typed characters meet a maximum of
    // 10, so the first ten remain, as ABCDEF0123.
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
    // The mask may change displayText only: text still has to return the real characters, or
    // whatever reads the box would get asterisks.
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
    // A widget gets keyboard focus only in an active window, so the hasFocus checks below would
    // time out without this wait. The spies are made after it, which keeps focus changes during
    // activation out of their counts.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy firstExited(first, &SkinEdit::exited);
    QSignalSpy secondExited(second, &SkinEdit::exited);
    first->setFocus();
    // The first box must really hold focus before it moves on, or it would have none to lose and
    // no exit to report.
    QTRY_VERIFY(first->hasFocus());
    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(firstExited.count(), 1);
    QCOMPARE(secondExited.count(), 0);

    // Focus taken by a message box or another program is not leaving the box.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // The event goes straight to the box, so no second window is needed to take the focus.
        // sendEvent returns after delivery, and the count can be read at once.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(second, &out);
    }
    QCOMPARE(secondExited.count(), 0);
}

void TestControls::comboCloseUpOnEveryPick()
{
    SkinComboBox combo;
    // Filling an empty combo box moves its current index from -1 to 0, which is itself a change.
    // The spies come after this so that only the picks are counted.
    combo.addItems({"Disable", "64Bits", "128Bits", "256Bits"});
    QSignalSpy closeUp(&combo, &SkinComboBox::closeUp);
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);

    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    // The same row is picked twice on purpose: the first pick moves the index from 0 to 2, the
    // second from 2 to 2. A plain currentIndexChanged is silent on the second, so code that must
    // react to it needs closeUp.
    for (int pick : {2, 2}) {
        combo.showPopup();
        QAbstractItemView *view = combo.view();
        // Making the row current in the view does not pick it yet; the Return key does, and closes
        // the list as a user would.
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
    // A plain QProgressBar ignores a value outside its range and would stay at 40 here, so this
    // row tells clamping from ignoring. The row starting at 100 could not, as both end at 100. The
    // row below does the same for the lower end: 60, then -20, must give 0.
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
    // Widths depend on the font in use, so captions are compared with this measured width and not
    // with fixed pixel numbers.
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
    // Hiding the window leaves the label without a hide of its own, so showing the window brings
    // it back. This is a different path from the label's own hide and show above.
    window.hide();
    label->setText("1");
    window.show();
    QCOMPARE(label->width(), label->sizeHint().width());
    // The width must now be that of "1"; a label still sized for the long caption it had before
    // would be wider than the placeholder.
    QVERIFY(label->width() < placeholder);
}

namespace {

// The words a label puts on screen: its text, or what remains of it read as markup when
// the label takes it for markup.
QString shownText(const QLabel *label)
{
    // AutoText is the default of a QLabel and lets Qt guess from the content, so it counts as
    // markup only when Qt's own test says so.
    const bool markup = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!markup)
        return label->text();
    // Reading the markup back gives the visible letters: "<b>Lobby</b>" comes out as "Lobby" and
    // fails the comparison, while the same text with its brackets escaped comes out as written and
    // passes.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText().replace(QChar::Nbsp, u' ');
}

} // namespace

// Labels and tool tips carry what a device reports (an ESSID, a firmware text) and what
// the user typed: they show it letter for letter, never as markup.
void TestControls::textShownAsWritten_data()
{
    QTest::addColumn<QString>("text");
    // Each text would lose something if read as markup: the bold row would show "Lobby", and the
    // entity row "a&b".
    QTest::newRow("picture and link") << QStringLiteral("<img src=x><a href=y>b</a>");
    QTest::newRow("bold") << QStringLiteral("<b>Lobby</b>");
    QTest::newRow("entity") << QStringLiteral("a&amp;b");
    QTest::newRow("line break tag") << QStringLiteral("<br>x");
}

void TestControls::textShownAsWritten()
{
    QFETCH(QString, text);
    QWidget window;
    window.resize(400, 60);
    auto *label = new SkinLabel(&window);
    label->setText(text);
    // The reference: a label told to show plain text, beside it in the same window.
    auto *plain = new QLabel(&window);
    plain->setTextFormat(Qt::PlainText);
    plain->setText(text);
    // A child outside a layout keeps a default size until told otherwise, so the reference is
    // fitted to its text by hand. The skinned label has to reach the same size unaided.
    plain->adjustSize();
    plain->move(0, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(shownText(label), text);
    QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(text));
    QCOMPARE(label->size(), plain->size());
    // Equal pixels catch what the text format alone cannot, such as a different font, margin or
    // alignment. Each grab paints its own widget, so the different positions do not matter.
    QCOMPARE(label->grab().toImage(), plain->grab().toImage());

    // The same text as the tool tip of a label (the list page's ESSID) and of a box (the
    // summary's ESSID, the keys).
    auto *edit = new SkinEdit(&window);
    edit->move(0, 30);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    edit->show();
    for (QWidget *control : std::initializer_list<QWidget *>{label, edit}) {
        control->setToolTip(text);
        // Sending the help event directly avoids moving the pointer and waiting out the hover
        // delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(control, &help);
        QLabel *tip = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // Qt offers no public access to the tip's widget, so it is found among the top-level
            // widgets by the object name Qt gives it.
            if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
                tip = qobject_cast<QLabel *>(top);
        }
        QVERIFY2(tip, control->metaObject()->className());
        QCOMPARE(shownText(tip), text);
        QToolTip::hideText();
    }
}

void TestControls::imageClick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left inside") << Qt::LeftButton << QPoint(5, 5) << 1;
    // The image is 122 wide, so x = 200 lies outside it while y stays within its height.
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
    // The first argument of the signal is the button, so a handler can tell left from right by
    // itself.
    QCOMPARE(released.first().first().value<Qt::MouseButton>(), button);
}

void TestControls::imagePictureTravelsWithItsName()
{
    SkinImage holder, button;
    QPixmap face(122, 35);
    face.fill(Qt::yellow);
    holder.setPicture(face, "help-lit");
    button.setPictureFrom(&holder);
    QCOMPARE(button.pictureName(), QString("help-lit"));
    // Equal cache keys mean both images hold the same pixmap content, not merely one that looks
    // alike.
    QCOMPARE(button.picture().cacheKey(), holder.picture().cacheKey());

    // A missing resource gives an empty picture but keeps the name.
    button.loadPicture("no_such_face");
    // The button held the yellow picture until now, so a null picture also shows that a failed
    // load clears the old one.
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

    // The point (50, 40) lies in both siblings; the button wins because it was created later and
    // so is stacked above the page.
    QCOMPARE(window.childAt(50, 40), button);
    button->setEnabled(false);
    // Being disabled is not enough for this in plain Qt, where childAt still finds a disabled
    // widget. It passes over one that is transparent for mouse events, so the image has to switch
    // that along with its enabled state, and back again.
    QCOMPARE(window.childAt(50, 40), page);
    button->setEnabled(true);
    QCOMPARE(window.childAt(50, 40), button);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
