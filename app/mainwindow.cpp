#include "mainwindow.h"

#include "controlstable.h"
#include "datagramportbase.h"
#include "desktopservices.h"
#include "helplinks.h"
#include "keyboardnavigation.h"
#include "readypicture.h"
#include "screenplace.h"
#include "services.h"
#include "skinpictures.h"
#include "windowaccessibility.h"
#include "windowbuilder.h"
#include "windowmover.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <cmath>

// The skin's pictures are compiled into a static library; nothing references their
// registration, so the linker would drop it without these calls.
static void registerSkinPictures()
{
    Q_INIT_RESOURCE(skin);
    Q_INIT_RESOURCE(ready);
}

namespace ktr90 {

namespace {

// The operating system's source holds no state, so one serves every window.
RandomSource &systemRandom()
{
    static SystemRandom random;
    return random;
}

// Whether the windowing system cuts a window to its mask.
bool masksShapeWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

MainWindow::MainWindow(DatagramPortBase &port, MessageService &messages, Platform &platform, const Settings &settings,
                       QWidget *parent, Pages pages)
    : MainWindow(port, messages, platform, settings, systemRandom(), parent, pages)
{
}

MainWindow::MainWindow(DatagramPortBase &port, MessageService &messages, Platform &platform, const Settings &settings,
                       RandomSource &random, QWidget *parent, Pages pages)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_platform(platform), m_settings(settings),
      m_ppi(platform.pixelsPerInch()), m_messages(messages), m_port(port),
      m_view(new PageView(this, m_controls, messages, m_ppi))
{
    registerSkinPictures();
    installFontSubstitutes();
    setObjectName(QStringLiteral("mainWindow"));
    // No title bar: the task-bar button shows the application's display name, which Qt
    // uses for a window whose own title is empty.
    setWindowTitle(QString());
    setFont(skinFont(SkinFont::Default, m_ppi));
    setMouseTracking(true);
    // The page picture covers the whole window: filling the window's ground first would
    // only be painted over. A translucent window (where no mask shapes it) keeps the ground
    // Qt clears to transparent, which its rounded corners show.
    if (!masksShapeWindows())
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(scaleToPpi(kDesignWidth, m_ppi), scaleToPpi(kDesignHeight, m_ppi));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    buildControls(this, m_ppi, ControlGroup::FirstFrame);
    takeFirstFrameControls(this, m_controls);
    m_flow = std::make_unique<WizardFlow>(*m_view, port, m_settings, random);
    m_helpLinks = std::make_unique<HelpLinks>(m_platform, *m_view, QString::fromStdString(m_settings.supportAddress));
    m_mover = new WindowMover(this);
    wireHandlers();
    m_keyboard = new KeyboardNavigation(this, m_controls);
    setShape();
    // The skin's Setup slot was fitted on such screens with the button one pixel lower.
    if (m_ppi % kDesignPpi != 0)
        m_controls.forwardButton->move(m_controls.forwardButton->x(), m_controls.forwardButton->y() + 1);
    if (pages == Pages::WithWindow)
        buildPages();
}

void MainWindow::completeWindow()
{
    if (m_windowComplete)
        return;
    m_windowComplete = true;
    buildControls(this, m_ppi, ControlGroup::HeldPictures);
    takeHeldPictures(this, m_controls);
    setWindowIcon(QIcon(skinPicture(pictureName(picture::icon))));
    new WindowAccessibility(this, m_controls); // the window owns it
}

MainWindow::~MainWindow()
{
    m_port.close();
    // Tearing the window down moves the focus and hides controls; none of that may reach
    // the handlers of a window that is half gone.
    const auto children = findChildren<QObject *>();
    for (QObject *child : children)
        child->disconnect(this);
    m_port.disconnect(this);
}

void MainWindow::buildPages()
{
    if (m_pagesBuilt)
        return;
    m_pagesBuilt = true;
    completeWindow();
    buildControls(this, m_ppi, ControlGroup::Pages);
    takePageControls(this, m_controls);
    // The fields' edits, the choices and the device list's entries go to the flow.
    m_view->bindPages(*m_flow);
    m_keyboard->orderTabChain();
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Tab and Backtab in any control end here, and so does Qt's move of the focus away
    // from a control being hidden: the chain is put in the order of the page first.
    m_keyboard->orderTabChain();
    return QWidget::focusNextPrevChild(next);
}

void MainWindow::wireHandlers()
{
    const WindowControls &c = m_controls;
    for (SkinImage *button : c.imageButtons())
        connect(button, &SkinImage::mouseMoved, this, [this, button] { lightButton(button); });
    connect(c.page, &SkinImage::mouseMoved, this, [this] { restButtons(m_controls.page); });
    // The window has no title bar: a drag on the page picture moves it.
    connect(c.page, &SkinImage::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            m_mover->startMove(QCursor::pos());
    });

    connect(c.forwardButton, &SkinImage::clicked, this, &MainWindow::forward);
    connect(c.backButton, &SkinImage::clicked, this, &MainWindow::back);
    connect(c.exitButton, &SkinImage::clicked, this, &QWidget::close);
    connect(c.helpButton, &SkinImage::clicked, this, [this] { m_helpLinks->openUserGuide(); });
    connect(c.webButton, &SkinImage::clicked, this, [this] { m_helpLinks->openSupportSite(); });
    connect(c.errorDisplay, &SkinImage::clicked, this, [this] { m_flow->errorDisplayClicked(); });
    connect(c.closeButton, &SkinImage::pressed, this, [this] {
        completeWindow();
        m_controls.closeButton->setPictureFrom(m_controls.faces.closePressed);
    });
    connect(c.closeButton, &SkinImage::released, this, &QWidget::close);
    connect(c.minimizeButton, &SkinImage::pressed, this, [this] {
        completeWindow();
        m_controls.minimizeButton->setPictureFrom(m_controls.faces.minimizePressed);
    });
    connect(c.minimizeButton, &SkinImage::released, this, [this] {
        completeWindow();
        m_platform.minimizeApplication();
        // Not pressed-looking when restored; the button keeps its lit face until the next
        // move over the page or another button.
        m_controls.minimizeButton->setPictureFrom(m_controls.faces.minimize.plain);
    });

    connect(&m_port, &DatagramPortBase::datagramReceived, this,
            [this](const Datagram &datagram) { m_flow->onDatagram(datagram); });
    // The device list is bound when the pages are made; the address fields, the DHCP choice
    // and the WEP mode list are bound by their pages.
}

namespace {

// A circle of `diameter` pixels as a region: a pixel is inside where its centre lies in the
// circle. Made row by row, it costs a fourth of Qt's ellipse region, which goes through a
// painter path and a polygon (0.05 against 0.2 ms at start), and it is symmetric.
QRegion circleRegion(int diameter)
{
    const double radius = diameter / 2.0;
    QRegion circle;
    for (int y = 0; y < diameter; ++y) {
        const double dy = y + 0.5 - radius;
        const double half = std::sqrt(radius * radius - dy * dy);
        const int left = int(std::ceil(radius - half - 0.5));
        const int right = int(std::floor(radius + half - 0.5));
        if (right >= left)
            circle += QRect(left, y, right - left + 1, 1);
    }
    return circle;
}

} // namespace

// Rounded corners: the rectangle of the window's outer size with circles of 20 pixels at
// its corners, set once; the window has no border, so outer size is its size.
void MainWindow::setShape()
{
    const int w = width();
    const int h = height();
    const int d = 20;
    QRegion shape(d / 2, 0, w - d, h);
    shape += QRegion(0, d / 2, w, h - d);
    // One circle, moved to each corner.
    const QRegion corner = circleRegion(d);
    shape += corner;
    shape += corner.translated(w - d, 0);
    shape += corner.translated(0, h - d);
    shape += corner.translated(w - d, h - d);
    // X11 cuts the window to the mask. A Wayland compositor takes it for where the window
    // receives the pointer only, and shows what the window paints: there the page picture
    // paints rounded corners over a transparent background.
    setMask(shape);
    if (!masksShapeWindows())
        m_controls.page->setCornerRadius(d / 2);
}

QObject *MainWindow::findControl(const QString &name) const
{
    return ktr90::findControl(this, name);
}

void MainWindow::forward()
{
    buildPages();
    m_flow->next();
}

void MainWindow::back()
{
    m_flow->back();
}

void MainWindow::activate()
{
    // The flow shows the welcome page's buttons with their faces.
    completeWindow();
    m_activationWaiting = false;
    m_flow->activate();
}

void MainWindow::lightButton(SkinImage *button)
{
    restButtons(button);
    const auto &f = m_controls.faces;
    for (const FacePair &pair : {f.setup, f.next, f.yes, f.no, f.back, f.help, f.web, f.exit, f.close, f.minimize}) {
        if (button->face() == pair.plain) {
            button->setFace(pair.lit);
            return;
        }
    }
}

void MainWindow::restButtons(const QWidget *leaveOut)
{
    completeWindow();
    const WindowControls &c = m_controls;
    const auto &f = c.faces;
    // A button's own visibility counts, not whether the window is on screen yet.
    for (SkinImage *button : c.imageButtons()) {
        if (button->isHidden() || button == leaveOut)
            continue;
        for (const FacePair &pair :
             {f.setup, f.next, f.yes, f.no, f.back, f.help, f.web, f.exit, f.close, f.minimize}) {
            if (button->face() == pair.lit)
                button->setFace(pair.plain);
        }
    }
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (m_activateAfterFrame && !m_frameComplete)
            m_activationWaiting = true;
        else
            activate();
    }
    QWidget::changeEvent(event);
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_framePainted)
        return;
    m_framePainted = true;
    // The controls paint after the window, in the same update: the frame is complete when
    // the event loop gets control back. An activation that came meanwhile waits until then.
    QTimer::singleShot(0, this, [this] {
        m_frameComplete = true;
        completeWindow();
        if (m_activationWaiting && isActiveWindow())
            activate();
        m_activationWaiting = false;
    });
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_mover->startMove(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
}

} // namespace ktr90
