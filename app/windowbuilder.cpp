#include "windowbuilder.h"

#include "controlstable.h"
#include "hint.h"

#include <QFont>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace ktr90 {

namespace {

QString textOf(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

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
    }
    QFont f(family);
    f.setPixelSize(scaleToPpi(pixels, ppi));
    return f;
}

namespace {

QColor skinColour(SkinColour colour)
{
    switch (colour) {
    case SkinColour::White:
        return Qt::white;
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
    return kind != ControlKind::Image;
}

bool isWindowed(ControlKind kind)
{
    return kind != ControlKind::Image && kind != ControlKind::Label;
}

QString nameOf(const ControlSpec &entry)
{
    return QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
}

} // namespace

void buildControls(QWidget *window, int ppi, bool pages)
{
    std::vector<std::pair<const ControlSpec *, QWidget *>> windowed;

    for (const ControlSpec &entry : kControls) {
        if (onPages(entry.kind) != pages)
            continue;
        QWidget *w = nullptr;

        switch (entry.kind) {
        case ControlKind::Image: {
            auto *image = new SkinImage(window);
            image->loadPicture(textOf(entry.picture));
            image->setStretch(entry.flags & cf::Stretch);
            w = image;
            break;
        }
        case ControlKind::Label: {
            auto *label = new SkinLabel(window);
            w = label;
            break;
        }
        case ControlKind::Edit: {
            auto *edit = new SkinEdit(window);
            if (entry.maxLength > 0)
                edit->setMaxLength(entry.maxLength);
            edit->setReadOnly(entry.flags & cf::ReadOnly);
            edit->setUpperCase(entry.flags & cf::UpperCase);
            edit->setPasswordChar(entry.flags & cf::PasswordChar);
            w = edit;
            break;
        }
        case ControlKind::ComboBox: {
            auto *combo = new SkinComboBox(window);
            combo->setItemDelegate(new FixedRowDelegate(scaleToPpi(16, ppi), combo));
            if (!entry.items.empty())
                combo->addItems(textOf(entry.items).split(QLatin1Char('|')));
            w = combo;
            break;
        }
        case ControlKind::ListBox: {
            auto *list = new QListWidget(window);
            list->setItemDelegate(new FixedRowDelegate(scaleToPpi(13, ppi), list));
            w = list;
            break;
        }
        case ControlKind::ProgressBar:
            w = new SkinProgressBar(window);
            break;
        case ControlKind::RadioButton: {
            auto *radio = new QRadioButton(window);
            radio->setAutoFillBackground(true);
            w = radio;
            break;
        }
        }

        w->setObjectName(nameOf(entry));
        if (!entry.accessibleName.empty())
            w->setAccessibleName(textOf(entry.accessibleName));
        if (entry.font != SkinFont::Default || entry.kind == ControlKind::Label)
            w->setFont(skinFont(entry.font, ppi));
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
        if (entry.flags & cf::ShowsHint)
            setShowsHint(w, true);

        w->move(scaleToPpi(entry.left, ppi), scaleToPpi(entry.top, ppi));
        if (auto *label = qobject_cast<SkinLabel *>(w))
            label->setText(textOf(entry.text));
        else
            w->resize(scaleToPpi(entry.width, ppi), scaleToPpi(entry.height, ppi));
        if (auto *edit = qobject_cast<SkinEdit *>(w))
            edit->setText(textOf(entry.text));
        else if (auto *radio = qobject_cast<QRadioButton *>(w))
            radio->setText(textOf(entry.text));

        w->setVisible(entry.flags & cf::Visible);
        if (isWindowed(entry.kind))
            windowed.emplace_back(&entry, w);
    }

    // Among pictures and labels a later one lies above an earlier one, and fields, lists
    // and panels lie above them all, in the window's order. The pages' controls come after
    // the pictures, so the window's order is laid again once they exist.
    if (pages) {
        for (const ControlSpec &entry : kControls) {
            if (entry.kind == ControlKind::Image || entry.kind == ControlKind::Label) {
                if (auto *w = qobject_cast<QWidget *>(
                        window->findChild<QObject *>(nameOf(entry), Qt::FindDirectChildrenOnly)))
                    w->raise();
            }
        }
    }
    for (auto &[entry, w] : windowed)
        w->raise();
    // The back button covers the exit button at the same place; creation order already puts
    // it on top.

    // Tab order: the focusable controls chained by their tab number.
    std::stable_sort(windowed.begin(), windowed.end(),
                     [](const auto &a, const auto &b) { return a.first->tabOrder < b.first->tabOrder; });
    QWidget *last = nullptr;
    for (auto &[entry, w] : windowed) {
        if (entry->tabOrder < 0 || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (last)
            QWidget::setTabOrder(last, w);
        last = w;
    }
}

template<typename T> void take(const QWidget *window, T *&member, const char *name)
{
    member = qobject_cast<T *>(findControl(window, QLatin1String(name)));
    Q_ASSERT_X(member, "takeControls", name);
}

void takeWelcomeControls(const QWidget *window, WindowControls &c)
{
    take(window, c.page, "welcome");
    take(window, c.pages.connection, "step");
    take(window, c.pages.deviceList, "no1");
    take(window, c.pages.identity, "no2");
    take(window, c.pages.addressing, "no3");
    take(window, c.pages.wep, "no4");
    take(window, c.pages.keys, "no5");
    take(window, c.pages.summary, "no6");
    take(window, c.pages.final, "exit1");
    take(window, c.forwardButton, "b_setup");
    take(window, c.backButton, "b_back");
    take(window, c.exitButton, "b_exit");
    take(window, c.helpButton, "b_help");
    take(window, c.webButton, "b_web");
    take(window, c.closeButton, "b_close");
    take(window, c.minimizeButton, "b_min");
    const std::pair<FacePair *, const char *> faces[] = {
        {&c.faces.setup, "b_setup"}, {&c.faces.next, "b_next"},   {&c.faces.yes, "b_yes"}, {&c.faces.no, "b_no"},
        {&c.faces.back, "b_back"},   {&c.faces.help, "b_help"},   {&c.faces.web, "b_web"}, {&c.faces.exit, "b_exit"},
        {&c.faces.close, "b_close"}, {&c.faces.minimize, "b_min"}};
    for (const auto &[pair, stem] : faces) {
        take(window, pair->plain, (QByteArray(stem) + "_off").constData());
        take(window, pair->lit, (QByteArray(stem) + "_on").constData());
    }
    take(window, c.faces.nextPicture, "b_next");
    take(window, c.faces.closePressed, "b_close_x");
    take(window, c.faces.minimizePressed, "b_min_x");
    // Each button starts with the face it was loaded with.
    for (SkinImage *button : c.imageButtons())
        button->rememberFace(qobject_cast<SkinImage *>(findControl(window, button->pictureName())));
    take(window, c.waitNotice, "checklink");
    take(window, c.hourglass[0], "check01");
    take(window, c.hourglass[1], "check02");
    take(window, c.hourglass[2], "check03");
    take(window, c.errorDisplay, "errormsg");
}

void takePageControls(const QWidget *window, WindowControls &c)
{
    take(window, c.progressBar, "bar");
    take(window, c.deviceList, "ap_list");
    take(window, c.deviceDomain, "l_domain");
    take(window, c.deviceFirmware, "l_fw");
    take(window, c.deviceMac, "l_mac");
    take(window, c.deviceAddress, "l_ip");
    take(window, c.deviceEssid, "l_essid");
    take(window, c.deviceChannel, "l_ch");
    take(window, c.deviceWep, "l_wep");
    take(window, c.deviceDhcp, "l_dhcp");
    take(window, c.devicePassphrase, "wep_tmp");
    take(window, c.devicePassword, "l_pw");
    take(window, c.essidEdit, "e_essid");
    take(window, c.channelList, "s_ch");
    take(window, c.hostNameEdit, "e_ap");
    take(window, c.dhcpChoice, "ip_dhcp");
    take(window, c.staticChoice, "ip_ip");
    take(window, c.addressEdit, "e_ip");
    take(window, c.maskEdit, "e_mask");
    take(window, c.gatewayEdit, "e_gateway");
    take(window, c.wepModeList, "s_wep");
    take(window, c.passphraseEdit, "e_pas");
    for (int i = 0; i < 4; ++i)
        take(window, c.keyEdits[std::size_t(i)], QByteArray("e_64key").append(char('1' + i)).constData());
    take(window, c.summaryDhcp, "e_dhcp");
    take(window, c.summaryEssid, "e_ess");
    take(window, c.summaryChannel, "e_ch");
    take(window, c.summaryWep, "e_wep");
}

} // namespace ktr90
