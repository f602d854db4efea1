#include "wizardflow.h"

#include "datagramportbase.h"
#include "devicepresentation.h"
#include "firmwarenotice.h"
#include "identityippage.h"
#include "services.h"
#include "settingschoices.h"
#include "weppage.h"
#include "wizardview.h"

#include <QDebug>

#include <memory>

namespace ktr90 {

namespace {

using B = WizardView::Button;

const QString kApplyNotice =
    QStringLiteral("After settings are saved, it may take 60 seconds for the KTR90 ver. 2.2 to become useful.");

ByteSpan octetsOf(const QByteArray &data)
{
    return {reinterpret_cast<const std::uint8_t *>(data.constData()), static_cast<std::size_t>(data.size())};
}

} // namespace

QString stepName(WizardStep step)
{
    static const char *const names[] = {"welcome", "connection", "device list", "identity", "addressing",
                                        "WEP",     "keys",       "summary",     "final"};
    return QString::fromLatin1(names[int(step)]);
}

WizardFlow::WizardFlow(WizardView &view, DatagramPortBase &port, MessageService &messages, const Settings &settings,
                       RandomSource &random)
    : m_view(view), m_port(port), m_messages(messages), m_settings(settings),
      m_session(random, m_clock, settings.sessionKeyConstant, settings.maxListedDevices),
      m_interfaces(&systemInterfaces)
{
}

void WizardFlow::setInterfaceSource(InterfaceSource source)
{
    m_interfaces = std::move(source);
}

void WizardFlow::makeInterfacePlan()
{
    // Made for each search from the interfaces of that moment: an adapter plugged in or
    // brought up since the last one gets the request, one that has gone is not sent to.
    // The program checked the named interfaces at start and told the user of any it could
    // not use; one that has gone since then leaves the search on every interface.
    const QString broadcast = QString::fromStdString(m_settings.broadcastAddress);
    const QList<NetworkInterfaceInfo> system = m_interfaces();
    QString error;
    auto plan =
        InterfacePlan::make(broadcast, m_settings.interfaces, system, QStringLiteral("[network] Interfaces"), error);
    if (!plan)
        plan = InterfacePlan::make(broadcast, {}, system, QString(), error);
    if (plan)
        m_plan = std::move(*plan);
}

void WizardFlow::next()
{
    switch (m_step) {
    case WizardStep::Welcome:
        m_view.showConnectionPage();
        m_step = WizardStep::Connection;
        break;
    case WizardStep::Connection:
        // A search on a port held by another program can only fail; say why instead.
        if (!portReady())
            return;
        beginWait();
        m_view.setButtonsEnabled(B::Minimize | B::Close | B::Exit | B::Back | B::Forward, false);
        startSearch();
        break;
    case WizardStep::DeviceList:
        if (!m_session.passwordRequired())
            enterIdentityPage();
        else
            m_messages.runModal(&passwordDialog());
        break;
    case WizardStep::Identity:
        if (!m_view.identityPage().checkIdentityPage(true))
            return;
        m_view.showAddressingPage(WizardStep::Identity);
        m_step = WizardStep::Addressing;
        break;
    case WizardStep::Addressing:
        if (!m_view.identityPage().checkAddressingPage())
            return;
        m_view.showWepPage(WizardStep::Addressing);
        m_step = WizardStep::Wep;
        break;
    case WizardStep::Wep: {
        if (!m_view.wepPage().checkPassphrase())
            return;
        const bool keyPage = m_view.wepPage().leaveWepPage();
        m_view.hideWepPage();
        if (!keyPage) {
            enterSummaryPage(true);
            return;
        }
        m_view.showKeyPage();
        m_step = WizardStep::Keys;
        break;
    }
    case WizardStep::Keys:
        if (!m_view.wepPage().checkKeyPage())
            return;
        m_view.hideKeyPage();
        enterSummaryPage(false);
        break;
    case WizardStep::Summary:
        m_messages.message(m_view.window(), kApplyNotice, QStringLiteral("Information"),
                           MessageService::Icon::Information);
        m_view.setButtonsEnabled(B::Minimize | B::Close | B::Forward | B::Back, false);
        beginWait();
        apply();
        break;
    case WizardStep::Final:
        break; // the final page has no Next
    }
}

void WizardFlow::back()
{
    switch (m_step) {
    case WizardStep::Identity:
        if (!m_view.identityPage().checkIdentityPage(false))
            return;
        m_view.showListPage();
        m_step = WizardStep::DeviceList;
        break;
    case WizardStep::Addressing:
        if (!m_view.identityPage().checkAddressingPage())
            return;
        m_view.showIdentityPage(WizardStep::Addressing);
        m_step = WizardStep::Identity;
        break;
    case WizardStep::Wep:
        m_view.showAddressingPage(WizardStep::Wep);
        m_step = WizardStep::Addressing;
        break;
    case WizardStep::Keys:
        m_view.hideKeyPage();
        m_view.showWepPage(WizardStep::Keys);
        m_step = WizardStep::Wep;
        break;
    case WizardStep::Summary:
        m_view.leaveSummaryPage(m_deviceAddressing);
        m_step = WizardStep::Connection;
        break;
    default:
        break;
    }
}

void WizardFlow::passwordAccepted()
{
    enterIdentityPage();
}

void WizardFlow::enterIdentityPage()
{
    m_view.showIdentityPage(WizardStep::DeviceList);
    m_step = WizardStep::Identity;
}

void WizardFlow::enterSummaryPage(bool fromWepPage)
{
    m_view.showSummaryPage(m_deviceAddressing, fromWepPage);
    m_step = WizardStep::Summary;
}

bool WizardFlow::passwordMatches(const QString &typed) const
{
    std::optional<std::string> octets = latin1Octets(typed);
    const bool matches = octets && m_session.passwordMatches(*octets);
    if (octets)
        secureWipe(octets->data(), octets->size());
    return matches;
}

bool WizardFlow::isDevicesPassphrase(const QString &typed) const
{
    const std::optional<std::string> octets = latin1Octets(typed);
    return octets && m_session.isDevicesPassphrase(*octets);
}

QString WizardFlow::deviceAddress() const
{
    const DeviceSettings *device = m_session.selected();
    return device ? addressText(device->ip) : QString();
}

PasswordDialog &WizardFlow::passwordDialog()
{
    if (!m_passwordDialog) {
        m_passwordDialog = new PasswordDialog(
            *this, m_messages, QString::fromStdString(m_settings.defaultDevicePassword), m_view.window());
        m_passwordDialog->hide();
    }
    return *m_passwordDialog;
}

// ---- the wait ------------------------------------------------------------------------

void WizardFlow::beginWait()
{
    m_view.showWaitNotice();
}

void WizardFlow::startCountdown()
{
    m_ticksLeft = kTicks;
    m_view.startTicking();
}

void WizardFlow::stopCountdown()
{
    m_view.stopTicking();
    m_ticksLeft = kTicks;
}

void WizardFlow::turnHourglass()
{
    static constexpr HourglassPhase after[] = {HourglassPhase::First, HourglassPhase::Second, HourglassPhase::Third,
                                               HourglassPhase::Clear};
    m_hourglass = after[int(m_hourglass)];
    m_view.showHourglass(m_hourglass);
}

void WizardFlow::onTick()
{
    m_ticksLeft -= 1;
    m_view.advanceProgress(kBarStep);
    turnHourglass();
    if (m_ticksLeft != 0)
        return;
    if (m_step == WizardStep::Connection) {
        if (m_session.foundDevices())
            devicesFound();
        else
            searchFailed();
    } else if (m_step == WizardStep::Summary) {
        if (m_session.acknowledged())
            settingsApplied();
        else
            applyFailed();
    }
    stopCountdown();
}

void WizardFlow::devicesFound()
{
    m_view.hideWaitNotice();
    m_view.showListPage();
    m_view.setButtonsEnabled(B::Minimize | B::Close | B::Back | B::Forward, true);
    m_step = WizardStep::DeviceList;
    stopCountdown();
    // The search is over: later replies list nothing.
    m_session.endWait();
    if (m_session.devicesLeftOut() && !m_listFullTold) {
        // Said once per run: a LAN with this many devices is a flood, not a network.
        m_listFullTold = true;
        m_messages.message(m_view.window(),
                           QStringLiteral("More than %1 devices answered. The list shows the first %1; the others "
                                          "were left out.")
                               .arg(m_session.deviceCount()),
                           QStringLiteral("KTR90 Utility"), MessageService::Icon::Information);
    }
    // The newest entry is the selected one; its record is decoded again and, for an older
    // firmware, the notice is shown.
    deviceSelected();
}

void WizardFlow::searchFailed()
{
    m_view.showErrorDisplay();
    m_view.setButtonsEnabled(B::Exit | B::Forward, false);
    m_view.showHourglass(HourglassPhase::Clear);
    stopCountdown();
}

void WizardFlow::settingsApplied()
{
    m_view.showFinalPage();
    m_step = WizardStep::Final;
}

void WizardFlow::applyFailed()
{
    m_view.showErrorDisplay();
    m_view.hideSummaryNewColumn();
    m_view.setButtonsEnabled(B::Back | B::Forward, false);
    m_view.showHourglass(HourglassPhase::Clear);
    stopCountdown();
}

void WizardFlow::errorDisplayClicked()
{
    m_view.hideErrorDisplay();
    m_view.setButtonsEnabled(B::Forward | B::Exit | B::Minimize | B::Close, true);
    if (m_step != WizardStep::Summary)
        return;
    m_view.showSummaryColumns(m_deviceAddressing);
    m_view.setButtonsEnabled(B::Back | B::Forward, true);
}

// ---- the search ----------------------------------------------------------------------

void WizardFlow::onDatagram(const QNetworkDatagram &datagram)
{
    if (m_step != WizardStep::Connection && m_step != WizardStep::Summary)
        return;
    const std::optional<InterfaceRef> arrival = m_plan.arrival(static_cast<int>(datagram.interfaceIndex()));
    if (!arrival)
        return; // not on an interface the search is narrowed to
    if (m_step == WizardStep::Connection)
        searchReply(datagram.data(), *arrival);
    else
        m_session.receive(octetsOf(datagram.data()), *arrival);
}

void WizardFlow::startSearch()
{
    m_view.clearDevices();
    // A send that fails gets no box of its own: the wait ends in the error display. Why
    // it failed goes to the log for whoever looks into it.
    const auto request = m_session.startDiscovery(kTicks * kTickMs);
    makeInterfacePlan();
    QString error;
    m_plan.sendSearch(m_port, request, error);
    if (!error.isEmpty())
        qWarning().noquote() << "The search request was not sent everywhere:" << error;
    startCountdown();
}

void WizardFlow::searchReply(const QByteArray &datagram, const InterfaceRef &arrival)
{
    ReceiveResult result = m_session.receive(octetsOf(datagram), arrival);
    switch (result.outcome) {
    case ReceiveOutcome::Listed:
    case ReceiveOutcome::Updated: {
        const QString entry = showDeviceRecord(result.decoded);
        const QString heardOn = QString::fromStdString(m_session.device(result.index).heardOn.name);
        if (result.outcome == ReceiveOutcome::Listed)
            m_view.addDevice(entry, heardOn);
        else
            m_view.updateDevice(int(result.index), entry, heardOn);
        break;
    }
    case ReceiveOutcome::NotDecoded:
    case ReceiveOutcome::Refused:
        showDeviceRecord(result.decoded);
        break;
    default:
        // Not for this search, or a new device while the list is full: no work spent on it.
        break;
    }
    // The passphrase and keys are in the fields now; this copy has no further use.
    result.decoded.settings.wipeSecrets();
}

void WizardFlow::deviceSelected()
{
    if (m_step != WizardStep::DeviceList)
        return;
    const int row = m_view.selectedDevice();
    if (row < 0)
        return;
    const std::optional<Selection> selection = m_session.select(std::size_t(row));
    if (!selection)
        return;
    DecodedSettings shown{*m_session.selected()};
    showDeviceRecord(shown);
    shown.settings.wipeSecrets();
    if (selection->olderFirmware) {
        const auto notice = std::make_unique<FirmwareNotice>(m_view.window());
        m_messages.runModal(notice.get());
    }
}

QString WizardFlow::showDeviceRecord(const DecodedSettings &d)
{
    m_view.showDeviceDetails(d);
    if (d.reached(Field::UseStaticIp) && d.settings.dhcp())
        m_deviceAddressing = *d.settings.dhcp() ? DeviceAddressing::Dhcp : DeviceAddressing::Static;
    if (d.complete())
        return listEntryText(d.settings);

    m_view.showErrorDisplay();
    m_view.setButtonsEnabled(B::Exit | B::Forward, false);
    if (d.stop == DecodeStop::Refused) {
        // A device not set up for any region ends the search at once.
        m_view.showHourglass(HourglassPhase::Clear);
        stopCountdown();
    }
    return {};
}

// ---- the apply -----------------------------------------------------------------------

void WizardFlow::apply()
{
    // Choices that cannot become settings are not reported here: no acknowledgement
    // counts, and the wait ends in the error display.
    const DeviceSettings *device = m_session.selected();
    std::optional<DeviceSettings> toSend = device ? settingsToSend(*device, m_view.enteredChoices()) : std::nullopt;
    if (!toSend) {
        m_session.startApplyWithoutRequest(kTicks * kTickMs);
        startCountdown();
        return;
    }
    const ApplyRequest request = m_session.startApply(*toSend, kTicks * kTickMs);
    toSend->wipeSecrets();
    // Through the interface the device answered on. When that has gone, is down or lost
    // its address, no acknowledgement can come: the error display shows at once.
    QString error;
    if (!m_plan.sendApply(m_port, request.datagram, request.through, m_interfaces(), error)) {
        qWarning().noquote() << "The new settings were not sent:" << error;
        m_session.endWait();
        applyFailed();
        return;
    }
    startCountdown();
}

// ---- the port ------------------------------------------------------------------------

bool WizardFlow::openPort()
{
    PortSettings port;
    port.localAddress = QString::fromStdString(m_settings.bindAddress);
    port.localPort = m_settings.devicePort;
    port.remoteAddress = QString::fromStdString(m_settings.broadcastAddress);
    port.remotePort = m_settings.devicePort;
    return m_port.open(port);
}

void WizardFlow::activate()
{
    if (openPort() || m_portFailureShown)
        return;
    // Without the port the wizard cannot find a device; say so once, not at every activation.
    m_portFailureShown = true;
    showPortFailure();
}

bool WizardFlow::portReady()
{
    if (m_port.isOpen())
        return true;
    if (openPort())
        return true;
    showPortFailure();
    return false;
}

void WizardFlow::showPortFailure()
{
    m_messages.message(m_view.window(),
                       QStringLiteral("UDP port %1 on %2 cannot be opened: %3\n\nThe wizard cannot find access points "
                                      "without it. If another program uses this port, close it and start the "
                                      "wizard again.")
                           .arg(m_settings.devicePort)
                           .arg(QString::fromStdString(m_settings.bindAddress), m_port.errorString()),
                       QStringLiteral("KTR90 Utility"), MessageService::Icon::Warning);
}

} // namespace ktr90
