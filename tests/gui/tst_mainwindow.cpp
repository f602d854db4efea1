// The main window as a user meets it: hover faces over the real window, the pressed
// header buttons, the first Setup click, scaling and the screen adjustment, the rounded
// shape, the start state, and the datagram port opened on activation.

#include "controlstable.h"
#include "doubles/fakeservices.h"
#include "hint.h"
#include "mainwindow.h"
#include "passworddialog.h"
#include "readypicture.h"
#include "screenplace.h"
#include "support/controls.h"
#include "support/wizardharness.h"

#include <QCursor>
#include <QFontInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ktr90;
using namespace ktr90::test;

namespace {

struct Harness
{
    explicit Harness(int ppi = 96, Settings settings = testSettings(),
                     MainWindow::Pages pages = MainWindow::Pages::WithWindow)
        : platform(ppi)
    {
        form = std::make_unique<MainWindow>(socket, messages, platform, settings, nullptr, pages);
    }

    static Settings testSettings()
    {
        Settings s;
        s.broadcastAddress = "127.255.255.255";
        s.bindAddress = "127.0.0.1";
        return s;
    }

    template<typename T = QWidget> T *control(const QString &name) const
    {
        auto *c = qobject_cast<T *>(form->findControl(name));
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }

    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform;
    std::unique_ptr<MainWindow> form;
};

// Moves the pointer over the window as the desktop would, so the event lands on whatever
// control Qt's hit testing finds there (hidden and disabled controls included).
void pointerTo(MainWindow &form, QPoint windowPos)
{
    // The desktop reports no move for a move to where the pointer already is.
    if (form.mapToGlobal(windowPos) == QCursor::pos())
        windowPos += QPoint(1, 0);
    QTest::mouseMove(&form, windowPos);
}

QPoint centreOf(const QWidget *w)
{
    return w->geometry().center();
}

// Everything a user or the wizard's logic can tell about the window's controls, one line
// per control in the window's order, with each one's place among its siblings (which lies
// above which) and the keyboard's tab chain.
QStringList describeControls(const MainWindow &form)
{
    QStringList lines;
    for (const ControlSpec &row : kControls) {
        const QString name = QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
        auto *w = qobject_cast<QWidget *>(form.findControl(name));
        if (!w) {
            lines << name + QStringLiteral(" (no widget)");
            continue;
        }
        const QPalette &p = w->palette();
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6 hidden=%7 enabled=%8 font=%9 colours=%10/%11/%12")
                           .arg(name, QLatin1String(w->metaObject()->className()))
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(w->isHidden())
                           .arg(w->isEnabled())
                           .arg(w->font().key(), p.color(QPalette::Base).name(), p.color(QPalette::Window).name(),
                                p.color(QPalette::WindowText).name());
        line += QStringLiteral(" tip=%1/%2 cursor=%3 focus=%4 stack=%5")
                    .arg(w->toolTip())
                    .arg(w->toolTipDuration())
                    .arg(w->cursor().shape())
                    .arg(w->focusPolicy())
                    .arg(w->parentWidget()->children().indexOf(w));
        if (auto *label = qobject_cast<QLabel *>(w))
            line += QStringLiteral(" text=") + label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            line += QStringLiteral(" text=%1 max=%2 echo=%3 readOnly=%4")
                        .arg(edit->text())
                        .arg(edit->maxLength())
                        .arg(edit->echoMode())
                        .arg(edit->isReadOnly());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            line += QStringLiteral(" items=%1 current=%2").arg(combo->count()).arg(combo->currentIndex());
        if (auto *radio = qobject_cast<QRadioButton *>(w))
            line += QStringLiteral(" text=%1 checked=%2").arg(radio->text()).arg(radio->isChecked());
        if (auto *image = qobject_cast<SkinImage *>(w))
            line += QStringLiteral(" picture=") + image->pictureName() + QStringLiteral(" face=") + faceOf(image);
        lines << line;
    }
    QStringList chain;
    for (QWidget *w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
    }
    lines << QStringLiteral("tab chain: ") + chain.join(QLatin1Char(' '));
    return lines;
}

} // namespace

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

    void initialState();
    void findControlIgnoresCase();
    void tabOrder();
    void fonts_data();
    void fonts();

    void activationOpensPort();
    void portFailureToldOnce();
    void destroyClosesPort();
    void passwordDialogHost();
    void pagesOnDemand();
    void firstFramePicturesReady();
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

void TestMainWindow::initialState()
{
    Harness h;
    MainWindow &form = *h.form;
    QCOMPARE(form.step(), WizardStep::Welcome);
    QCOMPARE(form.wizard().session().enciphersApply(), true);
    QCOMPARE(form.wizard().hourglass(), HourglassPhase::Clear);
    QCOMPARE(WizardFlow::kTickMs, 500);
    QVERIFY(!form.wizard().waiting());
    QCOMPARE(form.wizard().ticksLeft(), 0);
    QCOMPARE(control<SkinProgressBar>(form, "progressBar")->minimum(), 0);
    QCOMPARE(control<SkinProgressBar>(form, "progressBar")->maximum(), 100);
    QVERIFY(!control<QRadioButton>(form, "dhcpChoice")->isChecked());
    QVERIFY(!control<QRadioButton>(form, "staticChoice")->isChecked());
    QCOMPARE(control<SkinComboBox>(form, "wepModeList")->count(), 4);
    QCOMPARE(control<SkinComboBox>(form, "wepModeList")->itemText(3), QString("256Bits"));
    QCOMPARE(control<SkinEdit>(form, "keyEdit1")->maxLength(), 10);
    QVERIFY(control<SkinEdit>(form, "keyEdit1")->passwordChar());
    QVERIFY(control<SkinEdit>(form, "keyEdit1")->upperCase());
    QVERIFY(control<SkinEdit>(form, "summaryEssid")->isReadOnly());
    QCOMPARE(control<SkinEdit>(form, "summaryDhcp")->text(), QString("DHCP"));
    QVERIFY(!control<SkinLabel>(form, "deviceDhcp")->isEnabled());
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    // The password dialog is made when first needed (tst_wizard: kept for the run).
    QVERIFY(!form.findChild<PasswordDialog *>());
    QVERIFY(form.mask().contains(QPoint(290, 218)));

    // The controls that show their hint keep it up for 40 seconds; the others show none.
    for (QWidget *w : std::initializer_list<QWidget *>{
             control<SkinLabel>(form, "deviceEssid"), control<SkinEdit>(form, "summaryEssid"),
             control<SkinEdit>(form, "keyEdit1"), control<SkinEdit>(form, "keyEdit2"),
             control<SkinEdit>(form, "keyEdit3"), control<SkinEdit>(form, "keyEdit4")}) {
        QCOMPARE(w->toolTipDuration(), 40000);
        setHint(w, "FULL TEXT");
        QCOMPARE(w->toolTip(), QString("FULL TEXT"));
    }
    setHint(control<SkinImage>(form, "forwardButton"), "FULL TEXT");
    QVERIFY(control<SkinImage>(form, "forwardButton")->toolTip().isEmpty());
    // Each button starts with the face it was loaded with.
    QCOMPARE(faceOf(control<SkinImage>(form, "helpButton")), QString("helpFacePlain"));
    QCOMPARE(faceOf(control<SkinImage>(form, "backButton")), QString("backFacePlain"));
}

void TestMainWindow::findControlIgnoresCase()
{
    Harness h;
    MainWindow &form = *h.form;
    QCOMPARE(form.findControl("helpFaceLit"), control<SkinImage>(form, "helpFaceLit"));
    QCOMPARE(form.findControl("HELPFACEPLAIN"), control<SkinImage>(form, "helpFacePlain"));
    QCOMPARE(form.findControl("helpFaceLi"), nullptr);
    QCOMPARE(form.findControl("FaceLit"), nullptr);
    QCOMPARE(form.findControl(""), nullptr);
}

void TestMainWindow::tabOrder()
{
    Harness h;
    MainWindow &form = *h.form;

    auto chainFrom = [](QWidget *first, const QStringList &names) {
        QStringList seen;
        QWidget *w = first;
        do {
            if (names.contains(w->objectName()) && !seen.contains(w->objectName()))
                seen << w->objectName();
            w = w->nextInFocusChain();
        } while (w != first);
        return seen;
    };

    const QStringList windowChain{"addressEdit",  "essidEdit",  "summaryChannel", "passphraseEdit", "channelList",
                                  "hostNameEdit", "maskEdit",   "gatewayEdit",    "wepModeList",    "keyEdit1",
                                  "keyEdit2",     "keyEdit3",   "keyEdit4",       "deviceList",     "summaryWep",
                                  "summaryEssid", "dhcpChoice", "staticChoice",   "summaryDhcp"};
    QCOMPARE(chainFrom(control<SkinEdit>(form, "addressEdit"), windowChain), windowChain);
}

void TestMainWindow::fonts_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");

    QTest::newRow("F1 edit 96") << 96 << "essidEdit"
                                << "Liberation Sans Narrow" << 12;
    QTest::newRow("F1 label 120") << 120 << "deviceMac"
                                  << "Liberation Sans Narrow" << 15;
    QTest::newRow("default list 192") << 192 << "deviceList"
                                      << "Liberation Sans" << 22;
}

void TestMainWindow::fonts()
{
    QFETCH(int, ppi);
    QFETCH(QString, control);
    QFETCH(QString, family);
    QFETCH(int, pixels);

    Harness h(ppi);
    auto *w = h.control(control);
    QFontInfo info(w->font());
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), pixels);
}

void TestMainWindow::activationOpensPort()
{
    Harness h;
    MainWindow &form = *h.form;
    QCOMPARE(h.socket.openCalls, 0); // not before the window is active
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(h.socket.openCalls, 1);
    QVERIFY(h.socket.opened);
    QCOMPARE(h.socket.settings.localPort, 27155);
    QCOMPARE(h.socket.settings.remotePort, 27155);
    QCOMPARE(h.socket.settings.remoteAddress, QString("127.255.255.255"));
    QCOMPARE(h.socket.settings.localAddress, QString("127.0.0.1"));
    QVERIFY(h.messages.boxes.isEmpty());

    // Every activation opens with the settings again.
    h.socket.settings = {};
    form.activate();
    QCOMPARE(h.socket.openCalls, 2);
    QCOMPARE(h.socket.settings.remoteAddress, QString("127.255.255.255"));
}

void TestMainWindow::portFailureToldOnce()
{
    Harness h;
    h.socket.failOpen = true;
    h.form->activate();
    h.form->activate();
    QCOMPARE(h.socket.openCalls, 2);
    QCOMPARE(h.messages.boxes.size(), 1);
    const auto &box = h.messages.boxes.first();
    QVERIFY(box.text.contains("27155"));
    QVERIFY(box.text.contains("127.0.0.1"));
    QVERIFY(box.text.contains(h.socket.error));
    QCOMPARE(box.icon, MessageService::Icon::Warning);
    QVERIFY(!box.question);
}

void TestMainWindow::destroyClosesPort()
{
    Harness h;
    h.form->activate();
    QCOMPARE(h.socket.closeCalls, 0);
    h.form->close(); // closing alone keeps the port until the window goes
    QCOMPARE(h.socket.closeCalls, 0);
    h.form.reset();
    QCOMPARE(h.socket.closeCalls, 1);
    QVERIFY(!h.socket.opened);
}

// The dialog asks the wizard about the device selected on the list page: its password,
// which no control of the window holds, and its address for the caption.
void TestMainWindow::passwordDialogHost()
{
    test::SimDevice device;
    device.ip = "192.168.100.200";
    device.password = "s\xE9"
                      "cret";
    test::WizardHarness w;
    w.setup();
    w.search({device});
    // A copy of the wizard's rules, so the refusals below count in the copy alone.
    PasswordCheck check = w.f().wizard().passwordCheck();
    QCOMPARE(check.press(QString::fromLatin1("s\xE9"
                                             "cret")),
             PasswordCheck::Verdict::Accepted);
    for (const QString &wrong : {QString::fromLatin1("S\xE9"
                                                     "cret"),
                                 QStringLiteral("s"), QString(),
                                 QString::fromLatin1("s\xE9"
                                                     "cret "),
                                 QStringLiteral("s\u20ACcret")})
        QVERIFY2(check.press(wrong) != PasswordCheck::Verdict::Accepted, qPrintable(wrong));
    w.passwords.enqueue(QString::fromLatin1("s\xE9"
                                            "cret"));
    w.click(control<SkinImage>(w.f(), "forwardButton"));
    QCOMPARE(w.step(), QString("3"));
    QCOMPARE(w.f().findChild<PasswordDialog *>()->windowTitle(), QString("Connect to 192.168.100.200"));
    for (const QLabel *label : w.f().findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(QString::fromLatin1("s\xE9"
                                                             "cret")),
                 qPrintable(label->objectName()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

// The real program makes the pages' controls at the first Setup press. Until then the
// welcome page works with its pictures alone; afterwards the window is the one a window
// made whole at once would be at that point.
void TestMainWindow::pagesOnDemand()
{
    Harness lazy(96, Harness::testSettings(), MainWindow::Pages::OnDemand);
    MainWindow &form = *lazy.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.pagesBuilt());
    for (const char *name : {"addressEdit", "deviceMac", "deviceList", "staticChoice"})
        QVERIFY2(!form.findControl(name), name);

    // What the welcome page offers works: faces under the pointer, help, a datagram that
    // arrives before any search (ignored), activation opening the port.
    pointerTo(form, centreOf(control<SkinImage>(form, "forwardButton")));
    QCOMPARE(control<SkinImage>(form, "forwardButton")->pictureName(), QString("setup-lit"));
    pointerTo(form, QPoint(200, 100));
    QCOMPARE(control<SkinImage>(form, "forwardButton")->pictureName(), QString("setup-plain"));
    QTest::mouseClick(control<SkinImage>(form, "webButton"), Qt::LeftButton);
    QCOMPARE(lazy.platform.calls.size(), 1);
    lazy.socket.deliver(QByteArray("\x00\x01garbage", 9));
    form.activate();
    QVERIFY(lazy.socket.isOpen());
    QVERIFY(!form.pagesBuilt());

    Harness whole;
    whole.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(whole.form.get()));
    pointerTo(*whole.form, QPoint(200, 100));

    form.forward();
    whole.form->forward();
    QVERIFY(form.pagesBuilt());
    QCOMPARE(stepNumber(form), stepNumber(*whole.form));
    QCOMPARE(describeControls(form), describeControls(*whole.form));

    // Made once: a second press goes on with the same controls.
    SkinEdit *const ip = control<SkinEdit>(form, "addressEdit");
    form.buildPages();
    QCOMPARE(control<SkinEdit>(form, "addressEdit"), ip);
    QCOMPARE(form.findChildren<SkinEdit *>().size(), whole.form->findChildren<SkinEdit *>().size());
}

// Every picture the first frame shows is compiled in ready to draw, looking exactly as the
// skin's own picture does when its control draws it, so the welcome page looks the same
// without a decoder and without scaling.
void TestMainWindow::firstFramePicturesReady()
{
    Harness h(96, Harness::testSettings(), MainWindow::Pages::OnDemand);
    QStringList shown;
    for (const SkinImage *image : h.form->findChildren<SkinImage *>()) {
        if (image->isHidden())
            continue;
        shown << image->pictureName();
        const QPixmap ready = readyPicture(image->pictureName());
        QVERIFY2(!ready.isNull(), qPrintable(image->pictureName() + " has no ready form"));
        QImage expected(image->size(), QImage::Format_RGB32);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(expected.rect(), QPixmap(":/skin/" + image->pictureName() + ".jpg"));
        painter.end();
        QCOMPARE(ready.toImage().convertToFormat(QImage::Format_RGB32), expected);
    }
    QVERIFY(shown.contains("page-welcome"));
    QVERIFY(shown.contains("setup-plain"));

    const QPixmap icon = readyPicture("icon-32");
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(icon.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QImage(":/skin/icon-32.png").convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A picture without a ready form is decoded as before.
    QVERIFY(readyPicture("page-list").isNull());
    QCOMPARE(skinPicture("page-list").size(), QSize(580, 435));
}
