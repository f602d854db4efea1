// The main window as it starts and ends: its state, its controls found by name, the Tab
// order and fonts, the datagram port's opening and closing, the password dialog's
// questions, and the pages made on demand.

#include "buttonface.h"
#include "controlstable.h"
#include "doubles/fakeservices.h"
#include "hint.h"
#include "mainwindow.h"
#include "memorypages.h"
#include "passworddialog.h"
#include "readypicture.h"
#include "screenplace.h"
#include "support/controls.h"
#include "support/mainwindowharness.h"
#include "support/wizardharness.h"

#include <QAccessible>
#include <QCursor>
#include <QFile>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace ktr90;
using namespace ktr90::test;

class TestMainWindowStart : public QObject
{
    Q_OBJECT
private slots:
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
    void heldPicturesAfterFirstFrame();
    void firstFramePicturesReady();
    void welcomePageDrawnFromItsFile_data();
    void welcomePageDrawnFromItsFile();
    void welcomePageDrawnAgainInPartAndWhole();
    void newMemoryPreparedForWriting();
};

void TestMainWindowStart::initialState()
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

void TestMainWindowStart::findControlIgnoresCase()
{
    Harness h;
    MainWindow &form = *h.form;
    QCOMPARE(form.findControl("helpFaceLit"), control<SkinImage>(form, "helpFaceLit"));
    QCOMPARE(form.findControl("HELPFACEPLAIN"), control<SkinImage>(form, "helpFacePlain"));
    QCOMPARE(form.findControl("helpFaceLi"), nullptr);
    QCOMPARE(form.findControl("FaceLit"), nullptr);
    QCOMPARE(form.findControl(""), nullptr);
}

void TestMainWindowStart::tabOrder()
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

void TestMainWindowStart::fonts_data()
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

void TestMainWindowStart::fonts()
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

void TestMainWindowStart::activationOpensPort()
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

void TestMainWindowStart::portFailureToldOnce()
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

void TestMainWindowStart::destroyClosesPort()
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
void TestMainWindowStart::passwordDialogHost()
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

// The real program makes the pages' controls at the first Setup press. Until then the
// welcome page works with its pictures alone; afterwards the window is the one a window
// made whole at once would be at that point.
void TestMainWindowStart::pagesOnDemand()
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

// On demand, the pictures the window only holds (faces, page pictures, the wait notice) are
// made once the first frame is complete, and earlier when something needs them: a pointer
// over a button before the first frame still lights it.
void TestMainWindowStart::heldPicturesAfterFirstFrame()
{
    {
        Harness lazy(96, Harness::testSettings(), MainWindow::Pages::OnDemand);
        MainWindow &form = *lazy.form;
        for (const char *name : {"setupFaceLit", "closeFacePressed", "listPage", "waitNotice", "hourglassFrame1"})
            QVERIFY2(!form.findControl(name), name);
        for (const char *name : {"pageImage", "forwardButton", "backButton", "errorDisplay", "closeButton"})
            QVERIFY2(form.findControl(name), name);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.findControl("setupFaceLit"));
        for (const char *name : {"closeFacePressed", "listPage", "waitNotice", "hourglassFrame1"})
            QVERIFY2(form.findControl(name), name);
        // So are the window's icon and the controls as assistive technology sees them.
        QVERIFY(!form.windowIcon().isNull());
        for (const auto &[name, role, text] :
             {std::tuple{"errorDisplay", QAccessible::AlertMessage, "No Access Point Found"},
              std::tuple{"waitNotice", QAccessible::StatusBar, "Checking the network connection"},
              std::tuple{"forwardButton", QAccessible::Button, "Setup"}}) {
            QAccessibleInterface *seen = QAccessible::queryAccessibleInterface(form.findControl(name));
            QVERIFY2(seen, name);
            QCOMPARE(seen->role(), role);
            QCOMPARE(seen->text(QAccessible::Name), QString(text));
        }
        // Stacked in the table's order: a later picture lies above an earlier one (the wait
        // notice above the Setup button it overlaps, the error display above the notice).
        qsizetype below = -1;
        for (const ControlSpec &row : kControls) {
            if (row.kind != ControlKind::Image)
                continue;
            const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
            const qsizetype place = form.children().indexOf(form.findControl(name));
            QVERIFY2(place > below, qPrintable(name));
            below = place;
        }
    }
    {
        Harness lazy(96, Harness::testSettings(), MainWindow::Pages::OnDemand);
        auto *forward = control<SkinImage>(*lazy.form, "forwardButton");
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), forward->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(forward, &move);
        QCOMPARE(forward->pictureName(), QString("setup-lit"));
        QVERIFY(lazy.form->findControl("setupFaceLit"));
    }
}

// Every picture the first frame shows is compiled in ready to draw, looking exactly as the
// skin's own picture does when its control draws it, so the welcome page looks the same
// without a decoder and without scaling.
void TestMainWindowStart::firstFramePicturesReady()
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
    // The button with the focus when the window opens comes ready with its focus mark,
    // exactly as the picture and the mark drawn live; shown so in the window.
    QImage live(122, 38, QImage::Format_RGB32);
    QPainter painter(&live);
    painter.drawPixmap(0, 0, readyPicture("setup-plain"));
    paintFocusMark(painter, live.rect(), "setup-plain", live.size());
    painter.end();
    QVERIFY(live != readyPicture("setup-plain").toImage().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(readyFocusedPicture("setup-plain").toImage().convertToFormat(QImage::Format_RGB32), live);
    h.form->show();
    QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
    auto *forward = control<SkinImage>(*h.form, "forwardButton");
    QTRY_VERIFY(forward->hasFocus());
    QCOMPARE(forward->grab().toImage().convertToFormat(QImage::Format_RGB32), live);
    QVERIFY(readyFocusedPicture("help-plain").isNull());

    // A picture without a ready form is decoded as before.
    QVERIFY(readyPicture("page-list").isNull());
    QCOMPARE(skinPicture("page-list").size(), QSize(580, 435));
}

namespace {

// Where `drawn` first differs from `picture` drawn `top` rows down and shown only within
// `painted`, the rest of it left `ground`; empty when nowhere.
QString firstWrongPixel(const QImage &drawn, const QImage &picture, const QRect &painted, int top, const QColor &ground)
{
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb expected = painted.contains(x, y) ? picture.pixel(x, y - top) : ground.rgb();
            if (drawn.pixel(x, y) != expected)
                return QString("pixel %1,%2").arg(x).arg(y);
        }
    }
    return {};
}

} // namespace

// The welcome page's ready form lies in a file beside the program, drawn from there
// without being loaded (read into place, or mapped in bands): pixel for pixel the picture,
// in any part asked for.
void TestMainWindowStart::welcomePageDrawnFromItsFile_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QRect>("clip"); // the painter's own clip; none when null
    QTest::addColumn<int>("top");    // the image's rows above the picture
    const QRect part(100, 150, 200, 90);
    // Images of the window's pixel forms (its backing store offscreen, and on X11, whose
    // opaque pixels are the same), and one of another layout, which the painter draws.
    for (const auto &[form, format] : {std::pair{"window's form", QImage::Format_RGB32},
                                       std::pair{"X11 window's form", QImage::Format_ARGB32_Premultiplied},
                                       std::pair{"other form", QImage::Format_RGB888}}) {
        QTest::addRow("%s, whole", form) << format << QRect() << 0;
        QTest::addRow("%s, lower down", form) << format << QRect() << 7;
        QTest::addRow("%s, clipped", form) << format << part << 0;
    }
}

void TestMainWindowStart::welcomePageDrawnFromItsFile()
{
    QFETCH(QImage::Format, format);
    QFETCH(QRect, clip);
    QFETCH(int, top);
    const QImage picture = readyPicture("page-welcome").toImage();
    QCOMPARE(picture.size(), QSize(kDesignWidth, kDesignHeight));
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/ready/page-welcome.px"));

    const QColor ground(12, 34, 56);
    const QRect target(0, top, kDesignWidth, kDesignHeight);
    QImage drawn(kDesignWidth, top + kDesignHeight + 5, format);
    drawn.fill(ground);
    QPainter painter(&drawn);
    if (!clip.isNull())
        painter.setClipRect(clip);
    QVERIFY(drawReadyPictureFile(painter, target, "page-welcome"));
    painter.end();
    const QString wrong = firstWrongPixel(drawn, picture, clip.isNull() ? target : target & clip, top, ground);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestMainWindowStart::welcomePageDrawnAgainInPartAndWhole()
{
    // A pointer over a button repaints the page under it: only that part is painted, on a
    // device of the window's form too.
    Harness lazy(96, Harness::testSettings(), MainWindow::Pages::OnDemand);
    SkinImage *page = control<SkinImage>(*lazy.form, "pageImage");
    const QImage picture = readyPicture("page-welcome").toImage();
    const QColor ground(12, 34, 56);
    const QRect part(100, 150, 200, 90);
    QImage drawn(page->size(), QImage::Format_RGB32);
    drawn.fill(ground);
    page->render(&drawn, part.topLeft(), QRegion(part)); // the part is put where it lies
    const QString wrong = firstWrongPixel(drawn, picture, part, 0, ground);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // Only the window's size is drawn from the file; a picture without a file is left to
    // the caller.
    QImage other(kDesignWidth * 2, kDesignHeight * 2, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&other);
    QVERIFY(!drawReadyPictureFile(painter, other.rect(), "page-welcome"));
    QVERIFY(!drawReadyPictureFile(painter, QRect(0, 0, kDesignWidth, kDesignHeight), "page-list"));
    QVERIFY(!drawReadyPictureFile(painter, QRect(0, 0, 122, 38), "setup-plain"));
    painter.end();

    // The window's first frame shows it as the picture is.
    const QImage shown = page->grab().toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
}

// The first frame's backing store is made ready for the welcome page in one request: the
// pages the range touches are present afterwards, and only those, with what they held.
void TestMainWindowStart::newMemoryPreparedForWriting()
{
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = 8;
    auto *memory = static_cast<unsigned char *>(
        ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    QVERIFY(memory != MAP_FAILED);
    const auto unmap = qScopeGuard([&] { ::munmap(memory, pages * page); });
    auto present = [&] {
        std::vector<unsigned char> state(pages);
        if (::mincore(memory, pages * page, state.data()) != 0)
            return QString("mincore failed");
        QString shown;
        for (unsigned char s : state)
            shown += (s & 1) ? QLatin1Char('P') : QLatin1Char('.');
        return shown;
    };
    QCOMPARE(present(), QString("........"));

    // Nothing to prepare: nothing is made present.
    QVERIFY(prepareForWriting(memory + 100, 0));
    QCOMPARE(present(), QString("........"));

    memory[0] = 0x11;
    memory[3 * page + 7] = 0x33;
    QCOMPARE(present(), QString("P..P...."));
    // From inside the first page to just inside the sixth: the pages at either end whole.
    QVERIFY(prepareForWriting(memory + 100, 5 * page));
    QCOMPARE(present(), QString("PPPPPP.."));
    QCOMPARE(memory[0], 0x11);
    QCOMPARE(memory[3 * page + 7], 0x33);
    QCOMPARE(memory[5 * page + 99], 0);

    // Memory the caller may not write is refused, and stays as it was.
    QCOMPARE(::mprotect(memory + 6 * page, 2 * page, PROT_READ), 0);
    QVERIFY(!prepareForWriting(memory + 6 * page, 2 * page));
    QCOMPARE(present(), QString("PPPPPP.."));
}

QTEST_MAIN(TestMainWindowStart)
#include "tst_mainwindow_start.moc"
