#include "tform1.h"

#include "apply.h"
#include "controlstable.h"
#include "discovery.h"
#include "helplinks.h"
#include "hint.h"
#include "identityippage.h"
#include "readypicture.h"
#include "services.h"
#include "stepmachine.h"
#include "udpsocket.h"
#include "waittimer.h"
#include "weppage.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QRegion>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

// The skin's pictures are compiled into the static UI library; nothing references their
// registration, so the linker would drop it without these calls.
static void registerSkinPictures()
{
    Q_INIT_RESOURCE(skin);
    Q_INIT_RESOURCE(ready);
}

namespace ktr90 {

namespace {

// The skin was designed around these faces; this system has neither, so each name is
// mapped to a metric-compatible free font and the table keeps the original names.
void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont skinFont(SkinFont font, int ppi)
{
    QString family = QStringLiteral("MS Sans Serif");
    int pixels = 11;
    switch (font) {
    case SkinFont::Default:
        break;
    case SkinFont::F1:
        family = QStringLiteral("Arial Narrow");
        pixels = 12;
        break;
    case SkinFont::F2:
        family = QStringLiteral("Arial Narrow");
        pixels = 9;
        break;
    case SkinFont::F3:
        pixels = 12;
        break;
    }
    QFont f(family);
    f.setPixelSize(scaleToPpi(pixels, ppi));
    return f;
}

QColor skinColour(SkinColour colour)
{
    switch (colour) {
    case SkinColour::White:
        return Qt::white;
    case SkinColour::C1:
        return {184, 189, 211};
    case SkinColour::C2:
        return {103, 102, 204};
    case SkinColour::C3:
        return {218, 221, 235};
    case SkinColour::InactiveCaptionText:
        // This desktop has no such system colour; the field takes the white of its slot
        // like the other address fields (a grey ground made it look disabled).
        return Qt::white;
    case SkinColour::None:
        break;
    }
    return {};
}

// List rows of a fixed height, as the window's lists were designed with.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// The kinds of control that only the pages beyond the welcome page use.
bool onPages(ControlKind kind)
{
    return kind != ControlKind::Image && kind != ControlKind::Timer && kind != ControlKind::Socket;
}

bool isWindowed(ControlKind kind)
{
    return kind != ControlKind::Image && kind != ControlKind::Label && kind != ControlKind::Timer &&
           kind != ControlKind::Socket;
}

QString nameOf(const ControlSpec &entry)
{
    return QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
}

// The operating system's source holds no state, so one serves every window.
RandomSource &systemRandom()
{
    static SystemRandom random;
    return random;
}

QString textOf(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TForm1::TForm1(UdpSocketControl &socket, MessageService &messages, Platform &platform, const Settings &settings,
               QWidget *parent, Pages pages)
    : TForm1(socket, messages, platform, settings, systemRandom(), parent, pages)
{
}

TForm1::TForm1(UdpSocketControl &socket, MessageService &messages, Platform &platform, const Settings &settings,
               RandomSource &random, QWidget *parent, Pages pages)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), YOX_UDPSocket1(&socket), m_messages(messages),
      m_platform(platform), m_settings(settings), m_ppi(platform.pixelsPerInch()), m_random(&random)
{
    registerSkinPictures();
    installFontSubstitutes();
    setObjectName(QStringLiteral("Form1"));
    // No title bar: the task-bar button shows the application's display name, which Qt
    // uses for a window whose own title is empty.
    setWindowTitle(QString());
    setWindowIcon(QIcon(skinPicture(QStringLiteral("icon"), "png")));
    setFont(skinFont(SkinFont::Default, m_ppi));
    setMouseTracking(true);
    setFixedSize(scaleToPpi(kDesignWidth, m_ppi), scaleToPpi(kDesignHeight, m_ppi));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    buildControls(false);
    createWizard();
    wireHandlers();
    FormCreate();
    if (pages == Pages::WithWindow)
        buildPages();
}

void TForm1::buildPages()
{
    if (m_pagesBuilt)
        return;
    m_pagesBuilt = true;
    buildControls(true);

    // The pages bind themselves to their fields' events (leaving an address field, the
    // DHCP choice, a pick of the WEP mode).
    // Qt's automatic exclusiveness takes in every radio button below the same parent, the
    // hidden ones in the panels too; the DHCP choice is a group of two of its own.
    auto *addressing = new QButtonGroup(this);
    addressing->addButton(ip_ip);
    addressing->addButton(ip_dhcp);
    identityIpPage = new IdentityIpPage(e_essid, e_ess, e_ip, e_mask, e_gateway, ip_ip, ip_dhcp, m_messages, this);
    identityIpPage->checkAddressOnLeaving(e_dhcp);
    wepPage = new WepPage(s_wep, e_pas, wep_tmp, {e_64key1, e_64key2, e_64key3, e_64key4}, m_messages, this);
    connect(ap_list, &QListWidget::itemClicked, this, &TForm1::ap_listClick);
    ShowHints();
}

PasswordDialog &TForm1::passwordDialog()
{
    if (!Form2) {
        Form2 = new PasswordDialog(*this, m_messages, QString::fromStdString(m_settings.defaultDevicePassword), this);
        Form2->hide();
    }
    return *Form2;
}

void TForm1::createWizard()
{
    m_steps = std::make_unique<StepMachine>(*this);
    m_wait = std::make_unique<WaitTimer>(*this);
    m_discovery = std::make_unique<Discovery>(*this);
    m_apply = std::make_unique<ApplySettings>(*this);
    m_helpLinks =
        std::make_unique<HelpLinks>(m_platform, m_messages, QString::fromStdString(m_settings.supportAddress), this);
}

TForm1::~TForm1()
{
    FormDestroy();
    // Tearing the window down moves the focus and hides controls; none of that may reach
    // the handlers of a window that is half gone.
    const auto children = findChildren<QObject *>();
    for (QObject *child : children)
        child->disconnect(this);
    YOX_UDPSocket1->disconnect(this);
}

void TForm1::buildControls(bool pages)
{
    QHash<QString, QObject *> made;
    std::vector<std::pair<const ControlSpec *, QWidget *>> windowed;

    for (const ControlSpec &entry : kControls) {
        if (onPages(entry.kind) != pages)
            continue;
        const QString name = nameOf(entry);
        QWidget *parentWidget = entry.parent.empty() ? this : qobject_cast<QWidget *>(made.value(textOf(entry.parent)));
        Q_ASSERT(parentWidget);
        QWidget *w = nullptr;

        switch (entry.kind) {
        case ControlKind::Image: {
            auto *image = new SkinImage(parentWidget);
            image->loadPicture(textOf(entry.picture));
            image->setStretch(entry.flags & cf::Stretch);
            w = image;
            break;
        }
        case ControlKind::Label: {
            auto *label = new SkinLabel(parentWidget);
            w = label;
            break;
        }
        case ControlKind::Edit: {
            auto *edit = new SkinEdit(parentWidget);
            if (entry.maxLength > 0)
                edit->setMaxLength(entry.maxLength);
            edit->setReadOnly(entry.flags & cf::ReadOnly);
            edit->setUpperCase(entry.flags & cf::UpperCase);
            edit->setPasswordChar(entry.flags & cf::PasswordChar);
            w = edit;
            break;
        }
        case ControlKind::ComboBox: {
            auto *combo = new SkinComboBox(parentWidget);
            combo->setItemDelegate(new FixedRowDelegate(scaleToPpi(16, m_ppi), combo));
            if (!entry.items.empty())
                combo->addItems(textOf(entry.items).split(QLatin1Char('|')));
            w = combo;
            break;
        }
        case ControlKind::ListBox: {
            auto *list = new QListWidget(parentWidget);
            list->setItemDelegate(new FixedRowDelegate(scaleToPpi(13, m_ppi), list));
            w = list;
            break;
        }
        case ControlKind::ProgressBar:
            w = new SkinProgressBar(parentWidget);
            break;
        case ControlKind::Panel:
            w = new SkinPanel(parentWidget);
            break;
        case ControlKind::RadioButton: {
            auto *radio = new QRadioButton(parentWidget);
            radio->setAutoFillBackground(true);
            radio->setChecked(entry.flags & cf::Checked);
            w = radio;
            break;
        }
        case ControlKind::Timer: {
            auto *timer = new SkinTimer(this);
            timer->setObjectName(name);
            made.insert(name, timer);
            continue;
        }
        case ControlKind::Socket:
            // The port is given by the creator; it has nothing to place.
            continue;
        }

        w->setObjectName(name);
        if (entry.font != SkinFont::Default || entry.kind == ControlKind::Label)
            w->setFont(skinFont(entry.font, m_ppi));
        if (entry.font == SkinFont::F2) {
            QPalette p = w->palette();
            p.setColor(QPalette::WindowText, Qt::white);
            w->setPalette(p);
        }
        if (entry.colour != SkinColour::None) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, skinColour(entry.colour));
            p.setColor(QPalette::Window, skinColour(entry.colour));
            w->setPalette(p);
        }
        if (entry.flags & cf::HandCursor)
            w->setCursor(Qt::PointingHandCursor);
        if (entry.flags & cf::ArrowCursor)
            w->setCursor(Qt::ArrowCursor);
        if (entry.flags & cf::Disabled)
            w->setEnabled(false);
        if (!entry.hint.empty())
            setHint(w, textOf(entry.hint));

        w->move(scaleToPpi(entry.left, m_ppi), scaleToPpi(entry.top, m_ppi));
        if (auto *label = qobject_cast<SkinLabel *>(w))
            label->setText(textOf(entry.text));
        else
            w->resize(scaleToPpi(entry.width, m_ppi), scaleToPpi(entry.height, m_ppi));
        if (auto *edit = qobject_cast<SkinEdit *>(w))
            edit->setText(textOf(entry.text));
        else if (auto *radio = qobject_cast<QRadioButton *>(w))
            radio->setText(textOf(entry.text));

        w->setVisible(entry.flags & cf::Visible);
        made.insert(name, w);
        if (isWindowed(entry.kind))
            windowed.emplace_back(&entry, w);
    }

    // Among pictures and labels a later one lies above an earlier one, and fields, lists
    // and panels lie above them all, in the window's order. The pages' controls come after
    // the pictures, so the window's order is laid again once they exist.
    if (pages) {
        for (const ControlSpec &entry : kControls) {
            if (entry.parent.empty() && (entry.kind == ControlKind::Image || entry.kind == ControlKind::Label)) {
                if (auto *w = qobject_cast<QWidget *>(findChild<QObject *>(nameOf(entry), Qt::FindDirectChildrenOnly)))
                    w->raise();
            }
        }
    }
    for (auto &[entry, w] : windowed) {
        if (entry->parent.empty())
            w->raise();
    }
    // b_back covers b_exit at the same place; creation order already puts it on top.

    // Tab order: each parent's focusable controls chained by their tab number.
    std::stable_sort(windowed.begin(), windowed.end(),
                     [](const auto &a, const auto &b) { return a.first->tabOrder < b.first->tabOrder; });
    QHash<QWidget *, QWidget *> lastInParent;
    for (auto &[entry, w] : windowed) {
        if (entry->tabOrder < 0 || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        QWidget *&last = lastInParent[w->parentWidget()];
        if (last)
            setTabOrder(last, w);
        last = w;
    }

    auto take = [&made]<typename T>(T *&member, const char *name) {
        member = qobject_cast<T *>(made.value(QLatin1String(name)));
        Q_ASSERT_X(member, "TForm1", name);
    };
#define KTR90_TAKE(member) take(member, #member)
    if (pages) {
        KTR90_TAKE(l_domain), KTR90_TAKE(l_fw), KTR90_TAKE(l_mac), KTR90_TAKE(l_ip), KTR90_TAKE(l_essid);
        KTR90_TAKE(l_ch), KTR90_TAKE(l_wep), KTR90_TAKE(wep_tmp), KTR90_TAKE(l_dhcp), KTR90_TAKE(l_name);
        KTR90_TAKE(l_pw);
        KTR90_TAKE(e_ip), KTR90_TAKE(e_essid), KTR90_TAKE(e_ch), KTR90_TAKE(e_pas), KTR90_TAKE(e_ap);
        KTR90_TAKE(e_mask), KTR90_TAKE(e_gateway), KTR90_TAKE(e_64key1), KTR90_TAKE(e_64key2);
        KTR90_TAKE(e_64key3), KTR90_TAKE(e_64key4), KTR90_TAKE(e_wep), KTR90_TAKE(e_ess), KTR90_TAKE(e_dhcp);
        KTR90_TAKE(s_ch), KTR90_TAKE(s_wep), KTR90_TAKE(ap_list), KTR90_TAKE(bar), KTR90_TAKE(wepsel);
        KTR90_TAKE(weptype);
        KTR90_TAKE(wepkey1), KTR90_TAKE(wepkey2), KTR90_TAKE(wepkey3), KTR90_TAKE(wepkey4);
        KTR90_TAKE(wep_ascii), KTR90_TAKE(wep_hex), KTR90_TAKE(ip_dhcp), KTR90_TAKE(ip_ip);
        return;
    }
    KTR90_TAKE(welcome), KTR90_TAKE(step), KTR90_TAKE(no1), KTR90_TAKE(no2), KTR90_TAKE(no3), KTR90_TAKE(no4);
    KTR90_TAKE(no5), KTR90_TAKE(no6), KTR90_TAKE(exit1);
    KTR90_TAKE(b_setup), KTR90_TAKE(b_help), KTR90_TAKE(b_web), KTR90_TAKE(b_exit), KTR90_TAKE(b_back);
    KTR90_TAKE(b_next), KTR90_TAKE(b_close), KTR90_TAKE(b_min);
    KTR90_TAKE(checklink), KTR90_TAKE(errormsg), KTR90_TAKE(check01), KTR90_TAKE(check02), KTR90_TAKE(check03);
    KTR90_TAKE(b_setup_on), KTR90_TAKE(b_setup_off), KTR90_TAKE(b_help_off), KTR90_TAKE(b_help_on);
    KTR90_TAKE(b_web_off), KTR90_TAKE(b_web_on), KTR90_TAKE(b_exit_off), KTR90_TAKE(b_exit_on);
    KTR90_TAKE(b_next_off), KTR90_TAKE(b_next_on), KTR90_TAKE(b_yes_off), KTR90_TAKE(b_yes_on);
    KTR90_TAKE(b_no_off), KTR90_TAKE(b_no_on), KTR90_TAKE(b_back_off), KTR90_TAKE(b_back_on);
    KTR90_TAKE(b_close_on), KTR90_TAKE(b_min_on), KTR90_TAKE(b_min_off), KTR90_TAKE(b_close_off);
    KTR90_TAKE(b_min_x), KTR90_TAKE(b_close_x);
    KTR90_TAKE(Timer);
#undef KTR90_TAKE
}

void TForm1::wireHandlers()
{
    for (SkinImage *button : {b_setup, b_help, b_web, b_exit, b_back, b_close, b_min})
        connect(button, &SkinImage::mouseMoved, this, [this, button] { b_setupMouseMove(button); });
    connect(welcome, &SkinImage::mouseMoved, this, &TForm1::welcomeMouseMove);

    connect(b_setup, &SkinImage::clicked, this, &TForm1::b_setupClick);
    connect(b_back, &SkinImage::clicked, this, &TForm1::b_backClick);
    connect(b_exit, &SkinImage::clicked, this, &TForm1::b_exitClick);
    connect(b_help, &SkinImage::clicked, this, &TForm1::b_helpClick);
    connect(b_web, &SkinImage::clicked, this, &TForm1::b_webClick);
    connect(errormsg, &SkinImage::clicked, this, &TForm1::errormsgClick);
    connect(b_close, &SkinImage::pressed, this, &TForm1::b_closeMouseDown);
    connect(b_close, &SkinImage::released, this, &TForm1::b_closeMouseUp);
    connect(b_min, &SkinImage::pressed, this, &TForm1::b_minMouseDown);
    connect(b_min, &SkinImage::released, this, &TForm1::b_minMouseUp);

    connect(Timer, &QTimer::timeout, this, &TForm1::TimerTimer);
    connect(YOX_UDPSocket1, &UdpSocketControl::OnRecv, this, &TForm1::YOX_UDPSocket1Recv);
    // The device list is bound when the pages are made; the address fields, the DHCP choice
    // and the WEP mode list are bound by their pages.
}

QObject *TForm1::findControl(const QString &name) const
{
    return ktr90::findControl(this, name);
}

// A design place is scaled like everything the window loaded. Off a whole multiple of 96
// ppi the place is also pulled up by 5 pixels (and left by c), which is where the skin's
// slots expect it. On 192 ppi and the like, the place is scaled exactly: left at its
// unscaled design value it would sit far above its slot.
void TForm1::AdjustToScreen(QWidget *control, int designLeft, int designTop, int c)
{
    if (m_ppi % kDesignPpi != 0)
        control->move(designLeft * m_ppi / kDesignPpi - c, designTop * m_ppi / kDesignPpi - 5);
    else
        control->move(designLeft * m_ppi / kDesignPpi, designTop * m_ppi / kDesignPpi);
}

void TForm1::AdjustToScreen(QWidget *control, int designTop)
{
    if (m_ppi % kDesignPpi != 0)
        control->move(control->x(), designTop * m_ppi / kDesignPpi - 5);
    else
        control->move(control->x(), designTop * m_ppi / kDesignPpi);
}

QString TForm1::devicePassword() const
{
    return l_pw->text();
}

QString TForm1::deviceAddress() const
{
    return l_ip->text();
}

void TForm1::passwordAccepted()
{
    m_steps->EnterIdentityPage();
}

QString TForm1::WizardStep() const
{
    return hintOf(welcome);
}

void TForm1::setWizardStep(const QString &value)
{
    setHint(welcome, value);
}

void TForm1::BeginWait()
{
    m_wait->BeginWait();
}

void TForm1::ShowErrorDisplay()
{
    m_wait->ShowErrorDisplay();
}

QString TForm1::DecodeDeviceRecord(const QByteArray &body)
{
    return ktr90::DecodeDeviceRecord(*this, body);
}

void TForm1::EnterSummaryPage(SummaryCaller caller)
{
    m_steps->EnterSummaryPage(caller == SummaryCaller::WepPage);
}

void TForm1::LeaveSummaryPage()
{
    m_steps->LeaveSummaryPage();
}

void TForm1::b_setupClick()
{
    buildPages();
    m_steps->next();
}

void TForm1::b_backClick()
{
    m_steps->back();
}

void TForm1::b_exitClick()
{
    close();
}

void TForm1::b_helpClick()
{
    m_helpLinks->b_helpClick();
}

void TForm1::b_webClick()
{
    m_helpLinks->b_webClick();
}

void TForm1::errormsgClick()
{
    m_wait->errormsgClick();
}

void TForm1::b_setupMouseMove(SkinImage *Sender)
{
    ResetButtonFaces(Sender);
    const QString hint = hintOf(Sender);
    if (hint.contains(QLatin1String("_on")))
        return;
    const qsizetype off = hint.indexOf(QLatin1String("_off"));
    const QString face = off < 0 ? QString() : hint.left(off);
    auto *lit = qobject_cast<SkinImage *>(findControl(face + QLatin1String("_on")));
    if (!lit)
        return;
    Sender->setPictureFrom(lit);
    setHint(Sender, face + QLatin1String("_on"));
}

void TForm1::welcomeMouseMove()
{
    ResetButtonFaces(welcome);
}

void TForm1::ResetButtonFaces(QWidget *leaveOut)
{
    // A button's own visibility counts, not whether the window is on screen yet.
    for (SkinImage *button : {b_setup, b_help, b_web, b_exit, b_back, b_min, b_close}) {
        if (button->isHidden() || button == leaveOut)
            continue;
        const QString hint = hintOf(button);
        const qsizetype on = hint.indexOf(QLatin1String("_on"));
        if (on < 0)
            continue;
        const QString face = hint.left(on);
        auto *plain = qobject_cast<SkinImage *>(findControl(face + QLatin1String("_off")));
        if (!plain)
            return;
        button->setPictureFrom(plain);
        setHint(button, face + QLatin1String("_off"));
    }
}

void TForm1::b_closeMouseDown()
{
    b_close->setPictureFrom(b_close_x);
}

void TForm1::b_closeMouseUp()
{
    close();
}

void TForm1::b_minMouseDown()
{
    b_min->setPictureFrom(b_min_x);
}

void TForm1::b_minMouseUp()
{
    m_platform.minimizeApplication();
    // Not pressed-looking when restored; the Hint keeps its lit face until the next move
    // over the page or another button.
    b_min->setPictureFrom(b_min_off);
}

void TForm1::TimerTimer()
{
    m_wait->TimerTimer();
}

void TForm1::YOX_UDPSocket1Recv(const QByteArray &datagram)
{
    const QString current = WizardStep();
    if (current == QLatin1String("1"))
        m_discovery->receive(datagram);
    else if (current == QLatin1String("7"))
        m_apply->receive(datagram);
}

void TForm1::ap_listClick()
{
    m_discovery->ap_listClick();
}

void TForm1::e_ipExit()
{
    identityIpPage->e_ipExit();
}

void TForm1::e_maskExit()
{
    identityIpPage->e_maskExit();
}

void TForm1::e_gatewayExit()
{
    identityIpPage->e_gatewayExit();
}

void TForm1::s_wepCloseUp()
{
    wepPage->s_wepCloseUp();
}

void TForm1::ip_dhcpClick()
{
    identityIpPage->ip_dhcpClick();
}

void TForm1::ip_ipClick()
{
    identityIpPage->ip_ipClick();
}

void TForm1::FormCreate()
{
    PlainReplyMacs.clear();
    SkipMacRecord = false;
    EncipherApply = true;

    ShowHints();

    // Rounded corners: the rectangle of the window's outer size with 20 x 20 corner
    // ellipses, set once; the window has no border, so outer size is its size.
    const int w = width();
    const int h = height();
    const int d = 20;
    QRegion shape(d / 2, 0, w - d, h);
    shape += QRegion(0, d / 2, w, h - d);
    shape += QRegion(0, 0, d, d, QRegion::Ellipse);
    shape += QRegion(w - d, 0, d, d, QRegion::Ellipse);
    shape += QRegion(0, h - d, d, d, QRegion::Ellipse);
    shape += QRegion(w - d, h - d, d, d, QRegion::Ellipse);
    setMask(shape);

    // The skin's Setup slot was fitted on such screens with the button one pixel lower.
    if (m_ppi % kDesignPpi != 0)
        b_setup->move(b_setup->x(), b_setup->y() + 1);

    setHint(welcome, QStringLiteral("0"));
}

// The controls marked to show their Hint turn it into a tool tip; those not made yet are
// marked when they are.
void TForm1::ShowHints()
{
    for (const ControlSpec &entry : kControls) {
        if (entry.flags & cf::ShowsHint) {
            if (auto *w = qobject_cast<QWidget *>(findControl(nameOf(entry))))
                setShowsHint(w, true);
        }
    }
}

void TForm1::SetUpPort()
{
    YOX_UDPSocket1->lclPort = kDevicePort;
    YOX_UDPSocket1->rmtPort = kDevicePort;
    YOX_UDPSocket1->RmtAddr = QString::fromStdString(m_settings.broadcastAddress);
    YOX_UDPSocket1->LclAddr = QString::fromStdString(m_settings.bindAddress);
}

void TForm1::FormActivate()
{
    SetUpPort();
    if (YOX_UDPSocket1->UdpOpen() || m_portFailureShown)
        return;
    // Without the port the wizard cannot find a device; say so once, not at every activation.
    m_portFailureShown = true;
    ShowPortFailure();
}

bool TForm1::PortReady()
{
    if (YOX_UDPSocket1->isOpen())
        return true;
    SetUpPort();
    if (YOX_UDPSocket1->UdpOpen())
        return true;
    ShowPortFailure();
    return false;
}

void TForm1::ShowPortFailure()
{
    m_messages.message(this,
                       QStringLiteral("UDP port %1 on %2 cannot be opened: %3\n\nThe wizard cannot find access points "
                                      "without it. If another program uses this port, close it and start the "
                                      "wizard again.")
                           .arg(kDevicePort)
                           .arg(YOX_UDPSocket1->LclAddr, YOX_UDPSocket1->errorString()),
                       QStringLiteral("KTR90 Utility"), MessageService::Icon::Warning);
}

void TForm1::FormClose()
{
    // The datagram port is part of the program, so there is no control to unregister.
}

void TForm1::FormDestroy()
{
    YOX_UDPSocket1->UdpClose();
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

} // namespace ktr90
