// The main window as a user meets it: hover faces over the real window, the pressed
// header buttons, the first Setup click, scaling and the screen adjustment, the rounded
// shape, the start state, and the datagram port opened on activation.
// Here: the pointer over the buttons, the window's geometry and the controls' layout.

#include "controlstable.h"
#include "doubles/fakeservices.h"
#include "hint.h"
#include "mainwindow.h"
#include "passworddialog.h"
#include "readypicture.h"
#include "screenplace.h"
#include "support/controls.h"
#include "support/mainwindowharness.h"
#include "support/wizardharness.h"

#include <QCursor>
#include <QFontInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ktr90;
using namespace ktr90::test;

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void hover_data();
    void hover();
    void minimiseLeavesFaceLit();
    void closeOnReleaseOfAnyButton();
    void exitClickCloses();
    void adjustment_data();
    void adjustment();
    void adjustToScreenFormula_data();
    void adjustToScreenFormula();
    void region_data();
    void region();
    void layoutFollowsTable_data();
    void layoutFollowsTable();
    void layering();
};

// Each step is "<action> <control>": move (pointer over the control's centre; "move@"
// moves to a point 3 pixels further right and down), press / drag (left mouse button on the
// control, drag = move with the button held), click, hide, show, disable.
// Each expectation is "<control> <face> <picture>".
void TestMainWindow::hover_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expect");

    QTest::newRow("help lit") << QStringList{"move helpButton"}
                              << QStringList{"helpButton helpFaceLit help-lit",
                                             "forwardButton setupFacePlain setup-plain"};
    QTest::newRow("help back to plain over the page")
        << QStringList{"move helpButton", "move pageImage"} << QStringList{"helpButton helpFacePlain help-plain"};
    QTest::newRow("setup straight to exit")
        << QStringList{"move forwardButton", "move exitButton"}
        << QStringList{"forwardButton setupFacePlain setup-plain", "exitButton exitFaceLit exit-lit"};
    QTest::newRow("moving within a lit button keeps it lit")
        << QStringList{"move webButton", "move@ webButton"} << QStringList{"webButton webFaceLit web-lit"};
    QTest::newRow("lit button stays lit over an edit box")
        << QStringList{"show essidEdit", "move forwardButton", "move essidEdit"}
        << QStringList{"forwardButton setupFaceLit setup-lit"};
    QTest::newRow("lit button stays lit over a label")
        << QStringList{"show deviceMac", "move exitButton", "move deviceMac"}
        << QStringList{"exitButton exitFaceLit exit-lit"};
    QTest::newRow("lit button stays lit over the wait notice")
        << QStringList{"show waitNotice", "move helpButton", "move waitNotice"}
        << QStringList{"helpButton helpFaceLit help-lit"};
    QTest::newRow("disabled button takes no move") << QStringList{"disable forwardButton", "move forwardButton"}
                                                   << QStringList{"forwardButton setupFacePlain setup-plain"};
    QTest::newRow("move over a disabled lit button reaches the page and resets it")
        << QStringList{"move forwardButton", "disable forwardButton", "move@ forwardButton"}
        << QStringList{"forwardButton setupFacePlain setup-plain"};
    QTest::newRow("move over a disabled button resets another lit one")
        << QStringList{"move webButton", "disable exitButton", "move exitButton"}
        << QStringList{"webButton webFacePlain web-plain", "exitButton exitFacePlain exit-plain"};
    QTest::newRow("hidden button takes no move")
        << QStringList{"hide helpButton", "move helpButton"} << QStringList{"helpButton helpFacePlain help-plain"};
    QTest::newRow("button hidden while lit keeps its lit face")
        << QStringList{"move helpButton", "hide helpButton", "move@ helpButton", "move forwardButton"}
        << QStringList{"helpButton helpFaceLit help-lit", "forwardButton setupFaceLit setup-lit"};
    QTest::newRow("back lies over exit") << QStringList{"show backButton", "move backButton"}
                                         << QStringList{"backButton backFaceLit back-lit",
                                                        "exitButton exitFacePlain exit-plain"};
    QTest::newRow("header buttons light like the others")
        << QStringList{"move minimizeButton", "move closeButton"}
        << QStringList{"minimizeButton minimizeFacePlain minimize-plain", "closeButton closeFaceLit close-lit"};
    QTest::newRow("pressed close shows its pressed picture while dragged")
        << QStringList{"move closeButton", "press closeButton", "drag closeButton", "drag closeButton"}
        << QStringList{"closeButton closeFaceLit close-pressed"};
    QTest::newRow("close pressed while plain lights on the next move")
        << QStringList{"press closeButton", "drag closeButton"} << QStringList{"closeButton closeFaceLit close-lit"};
    QTest::newRow("pressed minimise") << QStringList{"move minimizeButton", "press minimizeButton",
                                                     "drag minimizeButton"}
                                      << QStringList{"minimizeButton minimizeFaceLit minimize-pressed"};
    QTest::newRow("setup click gives the plain next face under the pointer")
        << QStringList{"move forwardButton", "click forwardButton"}
        << QStringList{"forwardButton nextFacePlain next-plain"};
    QTest::newRow("next face lights on the following move")
        << QStringList{"move forwardButton", "click forwardButton", "move@ forwardButton"}
        << QStringList{"forwardButton nextFaceLit next-lit"};
}

void TestMainWindow::hover()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expect);

    Harness h;
    MainWindow &form = *h.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    pointerTo(form, QPoint(30, 420)); // start over the page, away from every button

    QList<QWidget *> held;
    for (const QString &step : steps) {
        const QString action = step.section(' ', 0, 0);
        auto *target = h.control(step.section(' ', 1, 1));
        if (action == "move")
            pointerTo(form, centreOf(target));
        else if (action == "move@")
            pointerTo(form, centreOf(target) + QPoint(3, 3));
        else if (action == "press") {
            QTest::mousePress(target, Qt::LeftButton);
            held << target;
        } else if (action == "drag")
            QTest::mouseMove(target, target->rect().center() + QPoint(1, 0));
        else if (action == "click")
            QTest::mouseClick(target, Qt::LeftButton);
        else if (action == "hide")
            target->hide();
        else if (action == "show")
            target->show();
        else if (action == "disable")
            target->setEnabled(false);
        else
            QFAIL(qPrintable("unknown step " + step));
    }

    for (const QString &e : expect) {
        const QStringList parts = e.split(' ');
        auto *button = h.control<SkinImage>(parts[0]);
        QCOMPARE(faceOf(button), parts[1]);
        QCOMPARE(button->pictureName(), parts[2]);
    }
    // Leave no button held for the next row.
    for (QWidget *w : held)
        QTest::mouseRelease(w, Qt::LeftButton);
}

void TestMainWindow::minimiseLeavesFaceLit()
{
    Harness h;
    MainWindow &form = *h.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    pointerTo(form, QPoint(30, 420));

    pointerTo(form, centreOf(control<SkinImage>(form, "minimizeButton")));
    QTest::mousePress(control<SkinImage>(form, "minimizeButton"), Qt::LeftButton);
    QTest::mouseRelease(control<SkinImage>(form, "minimizeButton"), Qt::LeftButton);
    QCOMPARE(h.platform.minimizeCalls, 1);
    QCOMPARE(control<SkinImage>(form, "minimizeButton")->pictureName(), QString("minimize-plain"));
    QCOMPARE(faceOf(control<SkinImage>(form, "minimizeButton")), QString("minimizeFaceLit"));

    // Back over the button: its face is the lit one already, so it does not light.
    pointerTo(form, centreOf(control<SkinImage>(form, "minimizeButton")) + QPoint(2, 0));
    QCOMPARE(control<SkinImage>(form, "minimizeButton")->pictureName(), QString("minimize-plain"));
    // The page puts the face back to plain; then the button lights again.
    pointerTo(form, QPoint(30, 420));
    QCOMPARE(faceOf(control<SkinImage>(form, "minimizeButton")), QString("minimizeFacePlain"));
    pointerTo(form, centreOf(control<SkinImage>(form, "minimizeButton")));
    QCOMPARE(control<SkinImage>(form, "minimizeButton")->pictureName(), QString("minimize-lit"));
}

void TestMainWindow::closeOnReleaseOfAnyButton()
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        Harness h;
        MainWindow &form = *h.form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mousePress(control<SkinImage>(form, "closeButton"), button);
        QVERIFY(form.isVisible());
        // Released away from the button: still a close.
        QTest::mouseRelease(control<SkinImage>(form, "closeButton"), button, {}, QPoint(-40, 60));
        QVERIFY2(!form.isVisible(), qPrintable(QString::number(button)));
    }
}

void TestMainWindow::exitClickCloses()
{
    Harness h;
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    // Whatever face Exit wears.
    control<SkinImage>(*h.form, "exitButton")->setFace(control<SkinImage>(*h.form, "noFacePlain"));
    QTest::mouseClick(control<SkinImage>(*h.form, "exitButton"), Qt::LeftButton);
    QVERIFY(!h.form->isVisible());
}

void TestMainWindow::adjustment_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<QRect>("setupAtStart");
    QTest::addColumn<QPoint>("setupAfterSetup");

    // 120 and 144: loaded scaled, one pixel lower; after Setup top = 299 * ppi / 96 - 5.
    // 96 and 192: no correction, the design top is only scaled (exactly, at a multiple of 96).
    QTest::newRow("96") << 96 << QRect(453, 226, 122, 38) << QPoint(453, 299);
    QTest::newRow("120") << 120 << QRect(566, 283 + 1, 153, 48) << QPoint(566, 368);
    QTest::newRow("144") << 144 << QRect(680, 339 + 1, 183, 57) << QPoint(680, 443);
    QTest::newRow("192") << 192 << QRect(906, 452, 244, 76) << QPoint(906, 598);
}

void TestMainWindow::adjustment()
{
    QFETCH(int, ppi);
    QFETCH(QRect, setupAtStart);
    QFETCH(QPoint, setupAfterSetup);

    Harness h(ppi);
    MainWindow &form = *h.form;
    QCOMPARE(control<SkinImage>(form, "forwardButton")->geometry(), setupAtStart);
    // Nothing else is corrected at load.
    QCOMPARE(control<SkinImage>(form, "helpButton")->y(), scaleToPpi(263, ppi));

    QTest::mouseClick(control<SkinImage>(form, "forwardButton"), Qt::LeftButton);
    QCOMPARE(control<SkinImage>(form, "forwardButton")->pos(), setupAfterSetup);
    QCOMPARE(form.step(), WizardStep::Connection);
    QCOMPARE(control<SkinImage>(form, "pageImage")->pictureName(), QString("page-connection"));
    QVERIFY(control<SkinImage>(form, "helpButton")->isHidden());
    QVERIFY(control<SkinImage>(form, "webButton")->isHidden());
    QVERIFY(!control<SkinImage>(form, "exitButton")->isHidden());
    // Only the control just placed moves.
    QCOMPARE(control<SkinImage>(form, "exitButton")->pos(), QPoint(scaleToPpi(453, ppi), scaleToPpi(335, ppi)));
}

void TestMainWindow::adjustToScreenFormula_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("c");
    QTest::addColumn<QPoint>("expected");

    // Design place (128, 257), the summary's old address label; products first, truncating.
    QTest::newRow("96") << 96 << 0 << QPoint(128, 257);
    QTest::newRow("120 labels") << 120 << 0 << QPoint(160, 316);
    QTest::newRow("120 field") << 120 << 6 << QPoint(154, 316);
    QTest::newRow("144") << 144 << 6 << QPoint(186, 380);
    QTest::newRow("110 truncates") << 110 << 0 << QPoint(146, 289); // 146.67 and 294.48 - 5
    QTest::newRow("192") << 192 << 6 << QPoint(256, 514);
}

void TestMainWindow::adjustToScreenFormula()
{
    QFETCH(int, ppi);
    QFETCH(int, c);
    QFETCH(QPoint, expected);

    Harness h(ppi);
    placeOnScreen(control<SkinLabel>(*h.form, "deviceAddress"), (*h.form).pixelsPerInch(), 128, 257, c);
    QCOMPARE(control<SkinLabel>(*h.form, "deviceAddress")->pos(), expected);
}

void TestMainWindow::region_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<QSize>("size");
    QTest::newRow("96") << 96 << QSize(580, 436);
    QTest::newRow("120") << 120 << QSize(725, 545);
    QTest::newRow("192") << 192 << QSize(1160, 872);
}

void TestMainWindow::region()
{
    QFETCH(int, ppi);
    QFETCH(QSize, size);

    Harness h(ppi);
    MainWindow &form = *h.form;
    QCOMPARE(form.size(), size);
    QCOMPARE(form.frameGeometry().size(), size); // no border: outer size is the window's
    const QRegion mask = form.mask();
    QCOMPARE(mask.boundingRect(), QRect(QPoint(0, 0), size));

    const int w = size.width(), hgt = size.height();
    for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, hgt - 1), QPoint(w - 1, hgt - 1), QPoint(2, 2)})
        QVERIFY2(!mask.contains(corner), qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
    // The corner ellipse is 20 x 20, unscaled: 10 pixels in, the edge is inside again.
    for (QPoint inside : {QPoint(w / 2, hgt / 2), QPoint(10, 0), QPoint(0, 10), QPoint(w - 11, hgt - 1), QPoint(4, 4)})
        QVERIFY2(mask.contains(inside), qPrintable(QString("%1,%2").arg(inside.x()).arg(inside.y())));
    // The four corners are cut alike, each the mirror of the top left one.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool in = mask.contains(QPoint(x, y));
            for (QPoint mirrored : {QPoint(w - 1 - x, y), QPoint(x, hgt - 1 - y), QPoint(w - 1 - x, hgt - 1 - y)})
                QVERIFY2(mask.contains(mirrored) == in,
                         qPrintable(QString("%1,%2 against %3,%4").arg(mirrored.x()).arg(mirrored.y()).arg(x).arg(y)));
        }
    }
}

void TestMainWindow::layoutFollowsTable_data()
{
    QTest::addColumn<int>("ppi");
    QTest::newRow("96") << 96;
    QTest::newRow("120") << 120;
}

void TestMainWindow::layoutFollowsTable()
{
    QFETCH(int, ppi);
    Harness h(ppi);
    for (const ControlSpec &entry : kControls) {
        const QString name = QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
        QObject *object = h.form->findControl(name);
        QVERIFY2(object, qPrintable(name));
        QCOMPARE(findControl(h.form.get(), entry.id), object);
        auto *w = qobject_cast<QWidget *>(object);
        if (!w)
            continue;
        QCOMPARE(w->objectName(), name);
        const int extraTop = (entry.id == ControlId::ForwardButton && ppi % 96) ? 1 : 0;
        QCOMPARE(w->pos(), QPoint(scaleToPpi(entry.left, ppi), scaleToPpi(entry.top, ppi) + extraTop));
        if (entry.kind != ControlKind::Label)
            QCOMPARE(w->size(), QSize(scaleToPpi(entry.width, ppi), scaleToPpi(entry.height, ppi)));
        QCOMPARE(!w->isHidden(), bool(entry.flags & cf::Visible));
        if (auto *image = qobject_cast<SkinImage *>(w))
            QCOMPARE(image->pictureName().toStdString(), std::string(entry.picture));
    }
}

void TestMainWindow::layering()
{
    Harness h;
    MainWindow &form = *h.form;
    auto topAt = [&form](QWidget *w) { return form.childAt(w->geometry().center()); };

    // Fields over every picture, even the error display and the wait notice.
    control<SkinImage>(form, "errorDisplay")->show();
    control<SkinEdit>(form, "addressEdit")->show();
    QCOMPARE(topAt(control<SkinEdit>(form, "addressEdit")), control<SkinEdit>(form, "addressEdit"));
    control<SkinImage>(form, "waitNotice")->show();
    control<SkinProgressBar>(form, "progressBar")->show();
    QCOMPARE(topAt(control<SkinProgressBar>(form, "progressBar")), control<SkinProgressBar>(form, "progressBar"));
    // Later pictures over earlier ones and over earlier labels.
    control<SkinImage>(form, "hourglassFrame1")->show();
    QCOMPARE(topAt(control<SkinImage>(form, "hourglassFrame1")), control<SkinImage>(form, "hourglassFrame1"));
    control<SkinLabel>(form, "deviceAddress")->show();
    QCOMPARE(topAt(control<SkinLabel>(form, "deviceAddress")), control<SkinImage>(form, "errorDisplay"));
    // Back covers Exit.
    control<SkinImage>(form, "backButton")->show();
    QCOMPARE(topAt(control<SkinImage>(form, "exitButton")), control<SkinImage>(form, "backButton"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
