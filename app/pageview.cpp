#include "pageview.h"

#include "devicefields.h"
#include "identityippage.h"
#include "screenplace.h"
#include "weppage.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QTextDocument>

namespace ktr90 {

void PageView::createPages(MessageService &messages, std::function<bool(const QString &)> isDevicesPassphrase)
{
    // Qt's automatic exclusiveness takes in every radio button below the same parent, the
    // hidden ones in the panels too; the DHCP choice is a group of two of its own.
    auto *addressing = new QButtonGroup(m_window);
    addressing->addButton(c.staticChoice);
    addressing->addButton(c.dhcpChoice);
    m_identityPage = new IdentityIpPage(c.essidEdit, c.summaryEssid, c.addressEdit, c.maskEdit, c.gatewayEdit,
                                        c.staticChoice, c.dhcpChoice, messages, m_window);
    m_identityPage->checkAddressOnLeaving(c.summaryDhcp);
    m_identityPage->setHostNameField(c.hostNameEdit);
    m_wepPage = new WepPage(c.wepModeList, c.passphraseEdit, std::move(isDevicesPassphrase),
                            {c.keyEdits[0], c.keyEdits[1], c.keyEdits[2], c.keyEdits[3]}, messages, m_window);
}

void PageView::place(QWidget *control, int designLeft, int designTop, int offset)
{
    placeOnScreen(control, m_ppi, designLeft, designTop, offset);
}

void PageView::showIdentityControls(bool shown)
{
    for (QWidget *w : {static_cast<QWidget *>(c.essidEdit), static_cast<QWidget *>(c.channelList),
                       static_cast<QWidget *>(c.hostNameEdit)})
        w->setVisible(shown);
}

void PageView::showAddressControls(bool shown)
{
    for (QWidget *w : {static_cast<QWidget *>(c.addressEdit), static_cast<QWidget *>(c.maskEdit),
                       static_cast<QWidget *>(c.gatewayEdit), static_cast<QWidget *>(c.dhcpChoice),
                       static_cast<QWidget *>(c.staticChoice)})
        w->setVisible(shown);
}

void PageView::showListLabels(bool shown)
{
    for (QWidget *w :
         {c.deviceDomain, c.deviceFirmware, c.deviceMac, c.deviceAddress, c.deviceEssid, c.deviceChannel, c.deviceWep})
        w->setVisible(shown);
}

void PageView::showWepFields(bool shown)
{
    c.wepModeList->setVisible(shown);
    c.passphraseEdit->setVisible(shown);
}

// ---- pages ---------------------------------------------------------------------------

void PageView::showConnectionPage()
{
    c.page->setPictureFrom(c.pages.connection);
    c.helpButton->hide();
    c.webButton->hide();
    c.forwardButton->setPictureFrom(c.faces.nextPicture);
    c.forwardButton->rememberFace(c.faces.next.plain);
    placeTopOnScreen(c.forwardButton, m_ppi, 299);
}

void PageView::showListPage()
{
    c.progressBar->hide();
    c.waitNotice->hide();
    c.page->setPictureFrom(c.pages.deviceList);
    c.forwardButton->setFace(c.faces.yes.plain);
    c.forwardButton->show();
    c.exitButton->setFace(c.faces.no.plain);
    c.exitButton->show();
    c.exitButton->setEnabled(true);
    c.backButton->hide();
    c.deviceList->show();
    c.forwardButton->setEnabled(true);
    showListLabels(true);
    showIdentityControls(false);
}

void PageView::showIdentityPage(WizardStep from)
{
    c.page->setPictureFrom(c.pages.identity);
    if (from == WizardStep::Addressing) {
        showIdentityControls(true);
        showAddressControls(false);
        m_identityPage->applyDhcpEnabling();
        return;
    }
    c.exitButton->hide();
    c.forwardButton->setFace(c.faces.next.plain);
    c.backButton->setFace(c.faces.back.plain);
    c.backButton->show();
    showListLabels(false);
    showIdentityControls(true);
    c.deviceList->hide();
}

void PageView::showAddressingPage(WizardStep from)
{
    c.page->setPictureFrom(c.pages.addressing);
    showAddressControls(true);
    if (from == WizardStep::Wep) {
        showWepFields(false);
        return;
    }
    m_identityPage->applyDhcpEnabling();
    showIdentityControls(false);
}

void PageView::showWepPage(WizardStep from)
{
    showWepFields(true);
    if (from == WizardStep::Addressing) {
        showAddressControls(false);
        m_wepPage->maskPassphraseOnEntry();
    }
    c.page->setPictureFrom(c.pages.wep);
}

void PageView::hideWepPage()
{
    showWepFields(false);
}

void PageView::showKeyPage()
{
    c.keyEdits[0]->show();
    // The field is narrower than a long key: show the key from its start.
    c.keyEdits[0]->setCursorPosition(0);
    c.page->setPictureFrom(c.pages.keys);
}

void PageView::hideKeyPage()
{
    for (SkinEdit *key : c.keyEdits)
        key->hide();
}

void PageView::showSummaryPage(DeviceAddressing device, bool fromWepPage)
{
    c.page->setPictureFrom(c.pages.summary);

    // Old column: what the device has now, drawn grey.
    if (device == DeviceAddressing::Static) {
        c.deviceAddress->show();
        c.deviceAddress->setEnabled(false);
        place(c.deviceAddress, 128, 257, 0);
    } else {
        c.deviceDhcp->show();
        c.deviceDhcp->setEnabled(false);
    }
    const std::pair<SkinLabel *, int> old[] = {{c.deviceEssid, 273}, {c.deviceChannel, 290}, {c.deviceWep, 307}};
    for (const auto &[label, top] : old) {
        label->show();
        label->setEnabled(false);
        place(label, 128, top, 0);
    }

    // New column.
    if (c.dhcpChoice->isChecked()) {
        c.summaryDhcp->show();
    } else {
        c.addressEdit->show();
        c.addressEdit->setReadOnly(true);
        c.addressEdit->setCursor(Qt::ArrowCursor);
        c.addressEdit->setEnabled(true);
        place(c.addressEdit, 336, fromWepPage ? 258 : 257, 6);
    }
    c.summaryEssid->show();
    c.summaryWep->setText(m_wepPage->summaryText(c.summaryWep->text()));
    c.summaryWep->show();
    // The channel as the record will carry it: the selected entry's channel number.
    if (c.channelList->currentIndex() >= 0)
        c.summaryChannel->setText(c.channelList->currentText());
    c.summaryChannel->show();

    c.forwardButton->setFace(c.faces.yes.plain);
    c.backButton->setFace(c.faces.no.plain);
}

void PageView::leaveSummaryPage(DeviceAddressing device)
{
    c.page->setPictureFrom(c.pages.connection);

    // Old column back to the list page's places.
    if (device == DeviceAddressing::Static) {
        c.deviceAddress->hide();
        place(c.deviceAddress, 314, 302, 6);
        c.deviceAddress->setEnabled(true);
    } else {
        c.deviceDhcp->hide();
    }
    const std::pair<SkinLabel *, int> old[] = {{c.deviceEssid, 316}, {c.deviceChannel, 335}, {c.deviceWep, 352}};
    for (const auto &[label, top] : old) {
        label->hide();
        place(label, 314, top, 6);
        label->setEnabled(true);
    }

    if (c.dhcpChoice->isChecked()) {
        c.summaryDhcp->hide();
    } else {
        c.addressEdit->hide();
        c.addressEdit->setReadOnly(false);
        c.addressEdit->unsetCursor();
        place(c.addressEdit, 89, 269, 6);
    }
    for (SkinEdit *e : {c.summaryEssid, c.summaryChannel, c.summaryWep})
        e->hide();

    c.forwardButton->setFace(c.faces.next.plain);
    c.exitButton->setFace(c.faces.exit.plain);
    c.exitButton->show();
    c.backButton->hide();
}

void PageView::showSummaryColumns(DeviceAddressing device)
{
    (c.dhcpChoice->isChecked() ? static_cast<QWidget *>(c.summaryDhcp) : c.addressEdit)->show();
    (device == DeviceAddressing::Static ? static_cast<QWidget *>(c.deviceAddress) : c.deviceDhcp)->show();
    for (SkinEdit *e : {c.summaryEssid, c.summaryChannel, c.summaryWep})
        e->show();
}

void PageView::hideSummaryNewColumn()
{
    // The new column lies above the error picture; the old column's labels stay beneath it.
    for (QWidget *w : {static_cast<QWidget *>(c.deviceDhcp), static_cast<QWidget *>(c.addressEdit),
                       static_cast<QWidget *>(c.summaryDhcp), static_cast<QWidget *>(c.summaryEssid),
                       static_cast<QWidget *>(c.summaryChannel), static_cast<QWidget *>(c.summaryWep)})
        w->hide();
}

void PageView::showFinalPage()
{
    c.page->setPictureFrom(c.pages.final);
    hideWaitNotice();
    for (QWidget *w : {static_cast<QWidget *>(c.deviceAddress), static_cast<QWidget *>(c.deviceEssid),
                       static_cast<QWidget *>(c.deviceChannel), static_cast<QWidget *>(c.deviceWep),
                       static_cast<QWidget *>(c.deviceDhcp), static_cast<QWidget *>(c.summaryDhcp),
                       static_cast<QWidget *>(c.addressEdit), static_cast<QWidget *>(c.summaryEssid),
                       static_cast<QWidget *>(c.summaryChannel), static_cast<QWidget *>(c.summaryWep)})
        w->hide();
    c.minimizeButton->setEnabled(true);
    c.closeButton->setEnabled(true);
    c.exitButton->setFace(c.faces.exit.plain);
    c.exitButton->setEnabled(true);
    c.exitButton->show();
    c.backButton->hide();
    c.forwardButton->hide();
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

void PageView::showWaitNotice()
{
    c.waitNotice->show();
    // Once, so the notice is on screen before the request goes out; datagrams pending
    // now are handled too, before a new search empties the list.
    QCoreApplication::processEvents();
    c.progressBar->setValue(0);
    c.progressBar->show();
}

void PageView::advanceProgress(int step)
{
    c.progressBar->setValue(c.progressBar->value() + step);
}

void PageView::showHourglass(HourglassPhase phase)
{
    for (std::size_t i = 0; i < c.hourglass.size(); ++i)
        c.hourglass[i]->setVisible(std::size_t(phase) == i + 1);
}

void PageView::hideWaitNotice()
{
    showHourglass(HourglassPhase::Clear);
    c.progressBar->hide();
    c.waitNotice->hide();
}

void PageView::startTicking()
{
    c.tickTimer->start();
}

void PageView::stopTicking()
{
    c.tickTimer->stop();
}

void PageView::showErrorDisplay()
{
    c.waitNotice->hide();
    c.errorDisplay->show();
    // Lists and fields are widgets like the pictures here, so the error picture is lifted
    // above whatever page lies beneath it (the device list may be built while it shows).
    c.errorDisplay->raise();
    c.progressBar->setValue(100);
    c.progressBar->hide();
    c.minimizeButton->hide();
}

void PageView::hideErrorDisplay()
{
    c.errorDisplay->hide();
    c.minimizeButton->show();
}

// ---- the devices ---------------------------------------------------------------------

void PageView::clearDevices()
{
    c.deviceList->clear();
}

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

void PageView::addDevice(const QString &entry, const QString &heardOn)
{
    auto *item = new QListWidgetItem(entry);
    item->setToolTip(heardOnTip(heardOn));
    c.deviceList->addItem(item);
    c.deviceList->setCurrentRow(c.deviceList->count() - 1);
}

void PageView::updateDevice(int row, const QString &entry, const QString &heardOn)
{
    if (QListWidgetItem *item = c.deviceList->item(row)) {
        item->setText(entry);
        item->setToolTip(heardOnTip(heardOn));
        c.deviceList->setCurrentRow(row);
    }
}

int PageView::selectedDevice() const
{
    return c.deviceList->currentRow();
}

SettingsChoices PageView::enteredChoices() const
{
    return enteredChoicesOf(c);
}

void PageView::showDeviceDetails(const DecodedSettings &device)
{
    ktr90::showDeviceDetails(c, device);
}

} // namespace ktr90
