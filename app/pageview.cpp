#include "pageview.h"

#include "devicefields.h"
#include "firmwarenotice.h"
#include "noticebox.h"
#include "pagetable.h"
#include "passworddialog.h"
#include "screenplace.h"
#include "services.h"
#include "wizardflow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <vector>

namespace ktr90 {

PageView::PageView(QWidget *window, WindowControls &controls, MessageService &messages, int ppi)
    : QObject(window), m_window(window), c(controls), m_messages(messages), m_ppi(ppi)
{
}

void PageView::bindPages(WizardFlow &flow)
{
    m_flow = &flow;
    // Qt's automatic exclusiveness takes in every radio button below the same parent, the
    // hidden ones in the panels too; the DHCP choice is a group of two of its own.
    auto *addressing = new QButtonGroup(m_window);
    addressing->addButton(c.staticChoice);
    addressing->addButton(c.dhcpChoice);

    const auto report = [this](SkinEdit *edit, PageField field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &text) {
            if (!m_rendering)
                m_flow->fieldEdited(field, text);
        });
    };
    report(c.essidEdit, PageField::Essid);
    report(c.hostNameEdit, PageField::HostName);
    report(c.addressEdit, PageField::Address);
    report(c.maskEdit, PageField::Mask);
    report(c.gatewayEdit, PageField::Gateway);
    report(c.passphraseEdit, PageField::Passphrase);
    report(c.keyEdits[0], PageField::Key1);
    connect(c.channelList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_rendering)
            m_flow->channelChosen(index < 0 ? std::nullopt : std::optional(std::size_t(index)));
    });
    // Checking a radio button from code counts as a click, so react to the state change
    // rather than to the click.
    for (const auto &[choice, dhcp] : {std::pair{c.dhcpChoice, true}, std::pair{c.staticChoice, false}}) {
        connect(choice, &QRadioButton::toggled, this, [this, dhcp](bool checked) {
            if (checked && !m_rendering)
                m_flow->dhcpChosen(dhcp);
        });
    }
    // activated() comes with every pick, also of the current item, as the list closes.
    connect(c.wepModeList, &QComboBox::activated, this, [this](int index) {
        if (!m_rendering)
            m_flow->wepModePicked(wepModeAt(index));
    });
    for (QWidget *field : {static_cast<QWidget *>(c.addressEdit), static_cast<QWidget *>(c.maskEdit),
                           static_cast<QWidget *>(c.gatewayEdit), static_cast<QWidget *>(c.summaryDhcp)})
        field->installEventFilter(this);

    // Any change of the current entry (a click, the arrow keys, a drag) chooses that device.
    // A click on the entry that was already current chooses it again, as a click always
    // did: its values are decoded anew (after Back from the identity page, the device's
    // own values come back) and the firmware notice is shown for it again.
    QListWidget *list = c.deviceList;
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rendering)
            m_flow->deviceChosen(row);
    });
    list->viewport()->installEventFilter(this);
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem *item) {
        if (list->row(item) == m_rowBeforePress)
            m_flow->deviceChosen(m_rowBeforePress);
    });
}

// ---- pages ---------------------------------------------------------------------------

void PageView::showPage(WizardStep step, const PageModels &pages)
{
    const QScopedValueRollback rendering(m_rendering, true);
    const WizardStep from = std::exchange(m_shown, step);
    m_pages = &pages;
    if (pages.deviceShown) {
        ktr90::showDeviceDetails(c, pages.details);
        ktr90::showFields(c, pages);
    }
    if (from != step)
        changePage(from, step, pages);
}

QWidget *PageView::control(ControlId id) const
{
    return qobject_cast<QWidget *>(findControl(m_window, id));
}

bool PageView::shows(const PageControl &row, const PageModels &pages) const
{
    if (m_errorShown && row.aboveErrorDisplay)
        return false;
    const bool deviceStatic = pages.deviceAddressing == DeviceAddressing::Static;
    switch (row.when) {
    case ShownWhen::Always:
        return true;
    case ShownWhen::DeviceStatic:
        return deviceStatic;
    case ShownWhen::DeviceNotStatic:
        return !deviceStatic;
    case ShownWhen::StaticChosen:
        return !pages.addressing.dhcp;
    case ShownWhen::DhcpChosen:
        return pages.addressing.dhcp;
    }
    return false;
}

void PageView::showPageControls(const PageModels &pages)
{
    const PageRow &row = pageRow(m_shown);
    std::vector<QWidget *> shown;
    for (const PageControl &entry : row.controls) {
        if (shows(entry, pages))
            shown.push_back(control(entry.id));
    }
    // The old page's controls go first, then the new page's come: the focus of a control
    // that goes moves on to a button, never into a field of the new page.
    for (ControlId id : pageManagedControls()) {
        QWidget *w = control(id);
        if (std::find(shown.begin(), shown.end(), w) == shown.end())
            w->hide();
    }
    for (QWidget *w : shown)
        w->show();
}

void PageView::setFace(SkinImage *button, std::optional<ControlId> holderId)
{
    if (!holderId)
        return;
    const auto *holder = qobject_cast<const SkinImage *>(control(*holderId));
    // A button lit under the pointer keeps its lit face.
    const auto &f = c.faces;
    for (const FacePair &pair : {f.setup, f.next, f.yes, f.no, f.back, f.help, f.web, f.exit, f.close, f.minimize}) {
        if (pair.plain == holder && button->face() == pair.lit)
            return;
    }
    if (button->face() != holder)
        button->setFace(holder);
}

void PageView::place(std::span<const PagePlace> places)
{
    for (const PagePlace &p : places)
        placeOnScreen(control(p.id), m_ppi, p.left, p.top, p.offset);
}

void PageView::changePage(WizardStep from, WizardStep to, const PageModels &pages)
{
    const PageRow &row = pageRow(to);
    if (row.picture)
        c.page->setPictureFrom(qobject_cast<const SkinImage *>(control(*row.picture)));
    if (from == WizardStep::Summary)
        leaveSummaryPage();
    showPageControls(pages);
    setFace(c.forwardButton, row.faces.forward);
    setFace(c.backButton, row.faces.back);
    setFace(c.exitButton, row.faces.exit);

    switch (to) {
    case WizardStep::Connection:
        placeTopOnScreen(c.forwardButton, m_ppi, kForwardTopFromConnection);
        break;
    case WizardStep::DeviceList:
        c.exitButton->setEnabled(true);
        c.forwardButton->setEnabled(true);
        break;
    case WizardStep::Keys:
        // The field is narrower than a long key: show the key from its start.
        c.keyEdits[0]->setCursorPosition(0);
        break;
    case WizardStep::Summary:
        showSummaryPage(from == WizardStep::Wep);
        break;
    case WizardStep::Final:
        for (SkinImage *button : {c.minimizeButton, c.closeButton, c.exitButton})
            button->setEnabled(true);
        break;
    default:
        break;
    }
}

void PageView::showSummaryPage(bool fromWepPage)
{
    // The device's values are drawn grey beside the new ones; the new address is shown,
    // not edited.
    for (SkinLabel *label : {c.deviceAddress, c.deviceEssid, c.deviceChannel, c.deviceWep})
        label->setEnabled(false);
    c.addressEdit->setReadOnly(true);
    c.addressEdit->setCursor(Qt::ArrowCursor);
    place(summaryPlaces(fromWepPage));
}

void PageView::leaveSummaryPage()
{
    for (SkinLabel *label : {c.deviceAddress, c.deviceEssid, c.deviceChannel, c.deviceWep})
        label->setEnabled(true);
    c.addressEdit->setReadOnly(false);
    c.addressEdit->unsetCursor();
    place(placesAfterSummary());
}

void PageView::setButtonsEnabled(unsigned buttons, bool enabled)
{
    const std::pair<Button, SkinImage *> all[] = {{Forward, c.forwardButton},
                                                  {Back, c.backButton},
                                                  {Exit, c.exitButton},
                                                  {Minimize, c.minimizeButton},
                                                  {Close, c.closeButton}};
    for (const auto &[button, image] : all) {
        if (buttons & button)
            image->setEnabled(enabled);
    }
}

// ---- the wait ------------------------------------------------------------------------

void PageView::showWait(const WaitDisplay &wait)
{
    const bool appearing = wait.shown && c.waitNotice->isHidden();
    c.waitNotice->setVisible(wait.shown);
    if (c.progressBar->value() != wait.progress)
        c.progressBar->setValue(wait.progress);
    c.progressBar->setVisible(wait.shown);
    for (std::size_t i = 0; i < c.hourglass.size(); ++i)
        c.hourglass[i]->setVisible(std::size_t(wait.hourglass) == i + 1);
    // Painted now, so the notice is on screen before the request goes out; nothing else
    // runs meanwhile.
    if (appearing && c.waitNotice->isVisible())
        c.waitNotice->repaint();
}

void PageView::showErrorDisplay(bool shown, const QString &reason)
{
    m_errorShown = shown;
    c.errorDisplay->setVisible(shown);
    c.minimizeButton->setVisible(!shown);
    // Lists and fields are widgets like the pictures here, so the error picture is lifted
    // above whatever page lies beneath it (the device list may be built while it shows).
    if (shown)
        c.errorDisplay->raise();
    if (c.errorReason) {
        // Plain text whatever it holds (an interface's name may be in it), as wide as the
        // card, so the footer's own words beneath it are covered.
        c.errorReason->setTextFormat(Qt::PlainText);
        c.errorReason->setMinimumWidth(scaleToPpi(416, m_ppi));
        c.errorReason->setText(reason);
        c.errorReason->setVisible(shown && !reason.isEmpty());
        c.errorReason->raise();
    }
    if (m_pages)
        showPageControls(*m_pages);
}

// ---- the devices ---------------------------------------------------------------------

namespace {

// "Heard on eth1"; an interface's name comes from the system and is shown as it is, never
// taken for markup.
QString heardOnTip(const QString &interfaceName)
{
    if (interfaceName.isEmpty())
        return {};
    const QString tip = QStringLiteral("Heard on %1").arg(interfaceName);
    return Qt::mightBeRichText(tip) ? QStringLiteral("<p>%1</p>").arg(tip.toHtmlEscaped()) : tip;
}

} // namespace

void PageView::changeDeviceList(const DeviceListChange &change)
{
    const QScopedValueRollback rendering(m_rendering, true);
    QListWidget *list = c.deviceList;
    switch (change.kind) {
    case DeviceListChange::Kind::Cleared:
        list->clear();
        break;
    case DeviceListChange::Kind::Added: {
        auto *item = new QListWidgetItem(change.text);
        item->setToolTip(heardOnTip(change.heardOn));
        list->addItem(item);
        list->setCurrentRow(list->count() - 1);
        break;
    }
    case DeviceListChange::Kind::Updated:
        if (QListWidgetItem *item = list->item(change.row)) {
            item->setText(change.text);
            item->setToolTip(heardOnTip(change.heardOn));
            list->setCurrentRow(change.row);
        }
        break;
    }
}

// ---- boxes and dialogs ---------------------------------------------------------------

bool PageView::askPassword(const PasswordQuestion &question, PasswordCheck &check)
{
    // Made once and kept: it is shown again at every Yes on the list page.
    if (!m_passwordDialog) {
        m_passwordDialog = new PasswordDialog(m_messages, m_window);
        m_passwordDialog->hide();
    }
    m_passwordDialog->prepare(question, check);
    m_messages.runModal(m_passwordDialog);
    return m_passwordDialog->result() == QDialog::Accepted;
}

QWidget *PageView::fieldControl(PageField field) const
{
    switch (field) {
    case PageField::Essid:
        return c.essidEdit;
    case PageField::HostName:
        return c.hostNameEdit;
    case PageField::Address:
        return c.addressEdit;
    case PageField::Mask:
        return c.maskEdit;
    case PageField::Gateway:
        return c.gatewayEdit;
    case PageField::StaticChoice:
        return c.staticChoice;
    case PageField::Passphrase:
        return c.passphraseEdit;
    case PageField::Key1:
        return c.keyEdits[0];
    case PageField::WepMode:
        return c.wepModeList;
    }
    return nullptr;
}

void PageView::showNotice(const Notice &notice, std::optional<PageField> focus)
{
    // The box, then the focus: the focus moves this causes are not the user leaving a field.
    const QScopedValueRollback reporting(m_reporting, true);
    ktr90::showNotice(m_messages, m_window, notice);
    if (QWidget *target = focus ? fieldControl(*focus) : nullptr)
        target->setFocus(Qt::OtherFocusReason);
}

bool PageView::askQuestion(const Notice &question)
{
    const MessageService::Icon icon =
        question.icon == Notice::Icon::Warning ? MessageService::Icon::Warning : MessageService::Icon::Information;
    return m_messages.question(m_window, question.text, question.caption, icon);
}

void PageView::showFirmwareNotice()
{
    const auto notice = std::make_unique<FirmwareNotice>(m_window);
    m_messages.runModal(notice.get());
}

// ---- leaving an address field --------------------------------------------------------

void PageView::addressFieldLeft(QWidget *field)
{
    m_leaveCheckQueued = false;
    // Another modal box or dialog may have opened meanwhile; a second box over it would
    // only confuse.
    if (m_reporting || QApplication::activeModalWidget() || !m_flow)
        return;
    const AddressField which = field == c.maskEdit      ? AddressField::Mask
                               : field == c.gatewayEdit ? AddressField::Gateway
                                                        : AddressField::Address;
    m_flow->addressFieldLeft(which);
}

bool PageView::eventFilter(QObject *watched, QEvent *event)
{
    // Before the list handles a press, which may move the current entry.
    if (event->type() == QEvent::MouseButtonPress && watched == c.deviceList->viewport()) {
        m_rowBeforePress = c.deviceList->currentRow();
        return false;
    }
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // The window losing activation (a box, a menu, another program) is not leaving the
    // field; neither is the focus moved by a box of our own. Without these guards a box
    // would steal the focus, the field would report leaving again, and so on.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_reporting || m_leaveCheckQueued)
        return false;
    // Leaving the summary's DHCP field checks the address.
    QWidget *field =
        watched == c.summaryDhcp ? static_cast<QWidget *>(c.addressEdit) : qobject_cast<QWidget *>(watched);
    if (!field)
        return false;
    // A box opened in the middle of a focus change would interrupt it half-way; let the
    // change finish first.
    m_leaveCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, guarded = QPointer<QWidget>(field)] {
            if (guarded)
                addressFieldLeft(guarded);
            else
                m_leaveCheckQueued = false;
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace ktr90
