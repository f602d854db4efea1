/*
 * Turns the rows of the controls table into child widgets of the window and later finds them again
 * to fill WindowControls. buildControls runs once for each group, in the order of the groups, and
 * gives each widget its row's name; the take functions look the widgets up by that name, so each
 * must follow the building of its group. takeHeldPictures also needs the image buttons that
 * takeFirstFrameControls has stored.
 */
#include "windowbuilder.h"

#include "controlstable.h"
#include "hint.h"

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <algorithm>
#include <tuple>
#include <vector>

namespace ktr90 {

namespace {

QString textOf(std::string_view text)
{
    // A string_view need not end in a zero byte, so the length is passed along.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The skin was designed around these faces; this system has neither, so each name is
// mapped to a metric-compatible free font and the table keeps the original names.
void installFontSubstitutes()
{
    // Qt turns to a substitute when it matches a font whose family is not installed, so skinFont
    // can go on asking for the original names. Where several are given, they are tried in order.
    QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

// The size is set in pixels, scaled from the table's base size by `ppi`, so that text grows with
// the positions and sizes buildControls scales the same way. A point size would follow the
// screen's own resolution instead.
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
    case SkinColour::Footer:
        return {226, 232, 242};
    case SkinColour::None:
        break;
    }
    // An invalid colour stands for "none"; buildControls tests for None first and then leaves the
    // palette alone.
    return {};
}

// List rows of a fixed height, as the window's lists were designed with.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    // `height` is in final pixels: the caller has already scaled it.
    FixedRowDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }

private:
    int m_height;
};

// The kind decides first: whatever is not an image belongs to Pages. An image counts for the first
// frame if it is visible or has the hand cursor, so a hidden picture that can be pressed is made
// early too, while a hidden one without that cursor is merely held.
ControlGroup groupOf(const ControlSpec &entry)
{
    if (entry.kind != ControlKind::Image)
        return ControlGroup::Pages;
    if (entry.flags & (cf::Visible | cf::HandCursor))
        return ControlGroup::FirstFrame;
    return ControlGroup::HeldPictures;
}

// The kinds that lie above all pictures and labels and can take part in the tab order.
bool isWindowed(ControlKind kind)
{
    return kind != ControlKind::Image && kind != ControlKind::Label;
}

QString nameOf(const ControlSpec &entry)
{
    return QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
}

} // namespace

void buildControls(QWidget *window, int ppi, ControlGroup group)
{
    // Each widget is kept with its row, because the tab order below is sorted by the row's number.
    // groupOf puts every such kind into Pages, so for the other two groups this stays empty and
    // the raising and chaining at the end do nothing.
    std::vector<std::pair<const ControlSpec *, QWidget *>> windowed;

    for (const ControlSpec &entry : kControls) {
        if (groupOf(entry) != group)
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
            // Zero means the table sets no limit, and the field keeps its own default.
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
            // A view does not take ownership of its delegate, so the combo box is made its parent
            // and deletes it.
            combo->setItemDelegate(new FixedRowDelegate(scaleToPpi(16, ppi), combo));
            // The entries stand in one string, parted by bars: "A|B|C" gives three. Splitting an
            // empty string would give one blank entry, hence the test.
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

        // This name is the key by which the take functions, nameFirstFrameControls and the
        // restacking below find the widget.
        w->setObjectName(nameOf(entry));
        if (!entry.accessibleName.empty() && group != ControlGroup::FirstFrame)
            w->setAccessibleName(textOf(entry.accessibleName));
        // A label gets its font set even when it is the default one; the other kinds then keep the
        // font they inherit.
        if (entry.font != SkinFont::Default || entry.kind == ControlKind::Label)
            w->setFont(skinFont(entry.font, ppi));
        // Fields and lists paint their ground with Base, labels with Window, so both roles get the
        // colour. Starting from the widget's own palette keeps the other roles as they were.
        if (entry.colour != SkinColour::None) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, skinColour(entry.colour));
            p.setColor(QPalette::Window, skinColour(entry.colour));
            w->setPalette(p);
            // A label with a ground of its own paints it (labels let the page show through).
            if (entry.kind == ControlKind::Label)
                w->setAutoFillBackground(true);
        }
        if (entry.flags & cf::HandCursor)
            w->setCursor(Qt::PointingHandCursor);
        // Comes after the hand cursor, so a row with both flags ends up with the arrow.
        if (entry.flags & cf::ArrowCursor)
            w->setCursor(Qt::ArrowCursor);
        if (entry.flags & cf::Disabled)
            w->setEnabled(false);
        if (entry.flags & cf::ShowsHint)
            setShowsHint(w, true);

        // Position and size are scaled separately from the table's units. A label takes only its
        // position from the row; the row's width and height are not applied to it.
        w->move(scaleToPpi(entry.left, ppi), scaleToPpi(entry.top, ppi));
        if (auto *label = qobject_cast<SkinLabel *>(w))
            label->setText(textOf(entry.text));
        else
            w->resize(scaleToPpi(entry.width, ppi), scaleToPpi(entry.height, ppi));
        if (auto *edit = qobject_cast<SkinEdit *>(w))
            edit->setText(textOf(entry.text));
        else if (auto *radio = qobject_cast<QRadioButton *>(w))
            radio->setText(textOf(entry.text));

        // Set explicitly both ways: a child made after its window is on screen stays hidden until
        // it is shown, and one made before would appear together with the window unless it is
        // hidden here.
        w->setVisible(entry.flags & cf::Visible);
        if (isWindowed(entry.kind))
            windowed.emplace_back(&entry, w);
    }

    // Among pictures and labels a later one lies above an earlier one, and fields, lists
    // and panels lie above them all, in the window's order. A later group's controls come
    // after the earlier groups', so the window's order is laid again once they exist.
    if (group != ControlGroup::FirstFrame) {
        // Raising every picture and label once, in table order, rebuilds that order. If the table
        // has A, B, C and B belongs to a later group, the children stand as A, C, B after B is
        // made; raising A, then B, then C gives A, B, C. Rows whose group is not made yet are not
        // found and are passed over.
        for (const ControlSpec &entry : kControls) {
            if (entry.kind == ControlKind::Image || entry.kind == ControlKind::Label) {
                if (auto *w = qobject_cast<QWidget *>(
                        window->findChild<QObject *>(nameOf(entry), Qt::FindDirectChildrenOnly)))
                    w->raise();
            }
        }
    }
    // Must come after the loop above, which has just lifted the pictures and labels over these
    // widgets.
    for (auto &[entry, w] : windowed)
        w->raise();
    // The back button covers the exit button at the same place; creation order already puts
    // it on top.

    // Tab order: the focusable controls chained by their tab number.
    std::stable_sort(windowed.begin(), windowed.end(),
                     [](const auto &a, const auto &b) { return a.first->tabOrder < b.first->tabOrder; });
    // The last widget that was linked. With tab numbers 2, -1, 0, 1 the sorted order is -1, 0, 1,
    // 2; the -1 is passed over and the links made are 0 to 1 and 1 to 2. Equal numbers keep their
    // table order, since the sort is stable.
    QWidget *last = nullptr;
    for (auto &[entry, w] : windowed) {
        // A negative number keeps a widget out of the chain, as does a focus policy without Tab;
        // its neighbours are then linked directly.
        if (entry->tabOrder < 0 || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (last)
            QWidget::setTabOrder(last, w);
        last = w;
    }
}

// The window's controls by name, letter case aside, gathered in one pass: finding each
// among all the window's children would go through them once per control. As
// findControl(), the first child of a name counts.
class ControlsByName
{
public:
    // Takes a snapshot: a control made afterwards is not in it, which is why each take function
    // builds its own. The search goes down through all levels, so the inner children of composite
    // widgets are seen as well, and those without a name are left out.
    explicit ControlsByName(const QWidget *window)
    {
        const auto children = window->findChildren<QObject *>();
        m_byName.reserve(children.size());
        for (QObject *child : children) {
            if (child->objectName().isEmpty())
                continue;
            const QString key = child->objectName().toCaseFolded();
            // An insert would replace the entry already there, so the test is what lets the first
            // child of a name win.
            if (!m_byName.contains(key))
                m_byName.insert(key, child);
        }
    }

    // Gives null for a name the window does not have.
    QObject *find(ControlId id) const
    {
        const std::string_view name = controlSpec(id).name;
        return m_byName.value(QString::fromLatin1(name.data(), qsizetype(name.size())).toCaseFolded());
    }

private:
    QHash<QString, QObject *> m_byName;
};

// The type wanted comes from the member itself. A missing control and one of another type both
// give null, and a debug build stops there with the name from the table.
template<typename T> void take(const ControlsByName &controls, T *&member, ControlId id)
{
    member = qobject_cast<T *>(controls.find(id));
    Q_ASSERT_X(member, "takeControls", controlSpec(id).name.data());
}

// Has an effect only once the first group is built, since a row without its widget is skipped.
// Only direct children are searched, as buildControls makes every control a child of the window
// itself.
void nameFirstFrameControls(const QWidget *window)
{
    for (const ControlSpec &entry : kControls) {
        if (groupOf(entry) != ControlGroup::FirstFrame || entry.accessibleName.empty())
            continue;
        if (auto *w = window->findChild<QWidget *>(nameOf(entry), Qt::FindDirectChildrenOnly))
            w->setAccessibleName(textOf(entry.accessibleName));
    }
}

// Stores all seven buttons that imageButtons() returns, which takeHeldPictures walks through and
// dereferences, so this has to run before it.
void takeFirstFrameControls(const QWidget *window, WindowControls &c)
{
    const ControlsByName controls(window);
    using enum ControlId;
    take(controls, c.page, PageImage);
    take(controls, c.forwardButton, ForwardButton);
    take(controls, c.backButton, BackButton);
    take(controls, c.exitButton, ExitButton);
    take(controls, c.helpButton, HelpButton);
    take(controls, c.webButton, WebButton);
    take(controls, c.closeButton, CloseButton);
    take(controls, c.minimizeButton, MinimizeButton);
    take(controls, c.errorDisplay, ErrorDisplay);
}

void takeHeldPictures(const QWidget *window, WindowControls &c)
{
    const ControlsByName controls(window);
    using enum ControlId;
    take(controls, c.pages.connection, ConnectionPage);
    take(controls, c.pages.deviceList, ListPage);
    take(controls, c.pages.identity, IdentityPage);
    take(controls, c.pages.addressing, AddressingPage);
    take(controls, c.pages.wep, WepPage);
    take(controls, c.pages.keys, KeyPage);
    take(controls, c.pages.summary, SummaryPage);
    take(controls, c.pages.final, FinalPage);
    // Holds the address of each pair, so the loop below writes straight into `c`.
    const std::tuple<FacePair *, ControlId, ControlId> faces[] = {
        {&c.faces.setup, SetupFacePlain, SetupFaceLit}, {&c.faces.next, NextFacePlain, NextFaceLit},
        {&c.faces.yes, YesFacePlain, YesFaceLit},       {&c.faces.no, NoFacePlain, NoFaceLit},
        {&c.faces.back, BackFacePlain, BackFaceLit},    {&c.faces.help, HelpFacePlain, HelpFaceLit},
        {&c.faces.web, WebFacePlain, WebFaceLit},       {&c.faces.exit, ExitFacePlain, ExitFaceLit},
        {&c.faces.close, CloseFacePlain, CloseFaceLit}, {&c.faces.minimize, MinimizeFacePlain, MinimizeFaceLit}};
    for (const auto &[pair, plain, lit] : faces) {
        take(controls, pair->plain, plain);
        take(controls, pair->lit, lit);
    }
    // These have no plain and lit partner and are therefore taken singly.
    take(controls, c.faces.nextPicture, NextPicture);
    take(controls, c.faces.closePressed, CloseFacePressed);
    take(controls, c.faces.minimizePressed, MinimizeFacePressed);
    // Each button starts with the face it was loaded with: the plain face's holder.
    for (SkinImage *button : c.imageButtons()) {
        // The match is by picture name: a button loaded with the picture that the `exit` pair's
        // plain holder has remembers that holder. It relies on every plain holder having been
        // taken above. The loop does not stop at a match, so if two pairs had the same plain
        // picture the later one would count.
        for (const auto &[pair, plain, lit] : faces) {
            if (pair->plain->pictureName() == button->pictureName())
                button->rememberFace(pair->plain);
        }
    }
    take(controls, c.waitNotice, WaitNotice);
    take(controls, c.hourglass[0], HourglassFrame1);
    take(controls, c.hourglass[1], HourglassFrame2);
    take(controls, c.hourglass[2], HourglassFrame3);
}

// Until this has run, after the Pages group is built, the members set here are null.
void takePageControls(const QWidget *window, WindowControls &c)
{
    const ControlsByName controls(window);
    using enum ControlId;
    take(controls, c.progressBar, ProgressBar);
    take(controls, c.deviceList, DeviceList);
    take(controls, c.deviceDomain, DeviceDomain);
    take(controls, c.deviceFirmware, DeviceFirmware);
    take(controls, c.deviceMac, DeviceMac);
    take(controls, c.deviceAddress, DeviceAddress);
    take(controls, c.deviceEssid, DeviceEssid);
    take(controls, c.deviceChannel, DeviceChannel);
    take(controls, c.deviceWep, DeviceWep);
    take(controls, c.deviceDhcp, DeviceDhcp);
    // Taken here although it goes with the error display, because groupOf counts every label among
    // the pages.
    take(controls, c.errorReason, ErrorReason);
    take(controls, c.essidEdit, EssidEdit);
    take(controls, c.channelList, ChannelList);
    take(controls, c.hostNameEdit, HostNameEdit);
    take(controls, c.dhcpChoice, DhcpChoice);
    take(controls, c.staticChoice, StaticChoice);
    take(controls, c.addressEdit, AddressEdit);
    take(controls, c.maskEdit, MaskEdit);
    take(controls, c.gatewayEdit, GatewayEdit);
    take(controls, c.wepModeList, WepModeList);
    take(controls, c.passphraseEdit, PassphraseEdit);
    take(controls, c.keyEdits[0], KeyEdit1);
    take(controls, c.keyEdits[1], KeyEdit2);
    take(controls, c.keyEdits[2], KeyEdit3);
    take(controls, c.keyEdits[3], KeyEdit4);
    take(controls, c.summaryDhcp, SummaryDhcp);
    take(controls, c.summaryEssid, SummaryEssid);
    take(controls, c.summaryChannel, SummaryChannel);
    take(controls, c.summaryWep, SummaryWep);
}

} // namespace ktr90
