#include "wizardflow.h"

#include "searchfailure.h"

#include "datagramportbase.h"
#include "devicepresentation.h"
#include "programoptions.h"
#include "settingschoices.h"

#include <QDebug>

#include <algorithm>

namespace ktr90 {

namespace {

using B = WizardView::Button;

const QString kApplyNotice =
    QStringLiteral("After settings are saved, it may take 60 seconds for the KTR90 ver. 2.2 to become useful.");
const QString kNoRegion = QStringLiteral("An access point answered that is not set up for any region.");

ByteSpan octetsOf(const QByteArray &data)
{
    return {reinterpret_cast<const std::uint8_t *>(data.constData()), static_cast<std::size_t>(data.size())};
}

Notice information(const QString &text, const QString &caption)
{
    return {text, caption, Notice::Icon::Information};
}

} // namespace

QString stepName(WizardStep step)
{
    static const char *const names[] = {"welcome", "connection", "device list", "identity", "addressing",
                                        "WEP",     "keys",       "summary",     "final"};
    return QString::fromLatin1(names[int(step)]);
}

WizardFlow::WizardFlow(WizardView &view, DatagramPortBase &port, const Settings &settings, RandomSource &random)
    : m_view(view), m_port(port), m_settings(settings),
      m_session(random, m_clock, settings.sessionKeyConstant, settings.maxListedDevices),
      m_interfaces(&systemInterfaces), m_passwordCheck([this](const QString &typed) { return passwordMatches(typed); })
{
    m_timer.setInterval(kTickMs);
    m_timer.callOnTimeout([this] { tick(); });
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

void WizardFlow::showPage(WizardStep step)
{
    m_step = step;
    m_view.showPage(step, m_pages);
}

void WizardFlow::report(const PageProblem &problem)
{
    m_view.showPage(m_step, m_pages);
    m_view.showNotice(problem.notice, problem.focus);
}

void WizardFlow::next()
{
    switch (m_step) {
    case WizardStep::Welcome:
        showPage(WizardStep::Connection);
        break;
    case WizardStep::Connection:
        // A search on a port held by another program can only fail; say why instead.
        if (!portReady())
            return;
        beginWait();
        m_view.setButtonsEnabled(B::Minimize | B::Close | B::Exit | B::Back | B::Forward, false);
        startSearch();
        break;
    case WizardStep::DeviceList: {
        if (!m_session.passwordRequired()) {
            enterIdentityPage();
            break;
        }
        const PasswordQuestion question{addressText(m_session.selected()->ip),
                                        QString::fromStdString(m_settings.defaultDevicePassword)};
        if (m_view.askPassword(question, m_passwordCheck))
            enterIdentityPage();
        break;
    }
    case WizardStep::Identity:
        if (const auto problem = checkIdentityPage(m_pages.identity))
            return report(*problem);
        m_pages.summary.essid = summaryEssid(m_pages.identity.essid);
        m_pages.summary.essidHint = m_pages.identity.essid;
        showPage(WizardStep::Addressing);
        break;
    case WizardStep::Addressing:
        if (const auto problem = m_pages.addressing.checkPage())
            return report(*problem);
        refreshPassphraseOwnership();
        m_pages.wep.maskPassphraseOnEntry();
        showPage(WizardStep::Wep);
        break;
    case WizardStep::Wep: {
        refreshPassphraseOwnership();
        if (const auto problem = m_pages.wep.checkPage())
            return report(*problem);
        if (m_pages.wep.leave() == AfterWepPage::Summary)
            enterSummaryPage();
        else
            showPage(WizardStep::Keys);
        break;
    }
    case WizardStep::Keys:
        if (const auto problem = m_pages.wep.checkKeyPage())
            return report(*problem);
        enterSummaryPage();
        break;
    case WizardStep::Summary:
        m_view.showNotice(information(kApplyNotice, QStringLiteral("Information")));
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
        if (const auto problem = checkIdentityPage(m_pages.identity))
            return report(*problem);
        showPage(WizardStep::DeviceList);
        break;
    case WizardStep::Addressing:
        if (const auto problem = m_pages.addressing.checkPage())
            return report(*problem);
        showPage(WizardStep::Identity);
        break;
    case WizardStep::Wep:
        showPage(WizardStep::Addressing);
        break;
    case WizardStep::Keys:
        showPage(WizardStep::Wep);
        break;
    case WizardStep::Summary:
        showPage(WizardStep::Connection);
        break;
    default:
        break;
    }
}

void WizardFlow::fieldEdited(PageField field, const QString &text)
{
    switch (field) {
    case PageField::Essid:
        m_pages.identity.essid = text;
        break;
    case PageField::HostName:
        m_pages.identity.hostName = text;
        break;
    case PageField::Address:
        m_pages.addressing.address = text;
        break;
    case PageField::Mask:
        m_pages.addressing.mask = text;
        break;
    case PageField::Gateway:
        m_pages.addressing.gateway = text;
        break;
    case PageField::Passphrase:
        m_pages.wep.passphrase = text;
        break;
    case PageField::Key1:
        m_pages.wep.keys[0] = text;
        break;
    case PageField::StaticChoice:
    case PageField::WepMode:
        break; // choices, not texts: dhcpChosen, wepModePicked
    }
}

void WizardFlow::channelChosen(std::optional<std::size_t> index)
{
    m_pages.channel.index = index;
    const std::optional<QString> chosen = m_pages.channel.chosenText();
    m_pages.identity.channel = chosen ? std::optional(chosen->toInt()) : std::nullopt;
}

void WizardFlow::dhcpChosen(bool dhcp)
{
    if (m_pages.addressingChosen && m_pages.addressing.dhcp == dhcp)
        return;
    m_pages.addressing.dhcp = dhcp;
    m_pages.addressingChosen = true;
    // The address fields follow the choice at once.
    m_view.showPage(m_step, m_pages);
}

void WizardFlow::wepModePicked(std::optional<WepMode> mode)
{
    refreshPassphraseOwnership();
    m_pages.wep.pickMode(mode);
    m_view.showPage(m_step, m_pages);
}

void WizardFlow::addressFieldLeft(AddressField field)
{
    if (const auto problem = m_pages.addressing.checkField(field))
        m_view.showNotice(problem->notice, problem->focus);
}

void WizardFlow::enterIdentityPage()
{
    showPage(WizardStep::Identity);
}

void WizardFlow::enterSummaryPage()
{
    // The summary's channel and mode as the record will carry them; with none chosen it
    // keeps what it showed.
    if (const std::optional<QString> channel = m_pages.channel.chosenText())
        m_pages.summary.channel = channel;
    if (m_pages.wep.mode)
        m_pages.summary.wepMode = wepModeText(*m_pages.wep.mode);
    showPage(WizardStep::Summary);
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

void WizardFlow::refreshPassphraseOwnership()
{
    m_pages.wep.passphraseIsDevicesOwn = isDevicesPassphrase(m_pages.wep.passphrase);
}

// ---- the wait ------------------------------------------------------------------------

void WizardFlow::beginWait()
{
    // The hourglass shows whatever frame it last showed until the first tick turns it.
    m_wait.shown = true;
    m_wait.progress = 0;
    m_view.showWait(m_wait);
}

void WizardFlow::endWaitDisplay()
{
    m_wait.shown = false;
    m_wait.hourglass = HourglassPhase::Clear;
    m_view.showWait(m_wait);
}

void WizardFlow::raiseErrorDisplay(bool waitEnds, const QString &reason)
{
    // Logged once the search is over, not for each reply cut short while it goes on.
    if (waitEnds && !reason.isEmpty())
        qWarning().noquote() << "No access point found:" << reason;
    // The error picture takes the notice's place; the bar stands full beneath it.
    m_wait.shown = false;
    m_wait.progress = 100;
    if (waitEnds)
        m_wait.hourglass = HourglassPhase::Clear;
    m_view.showWait(m_wait);
    m_view.showErrorDisplay(true, reason);
}

QString WizardFlow::searchFailureText() const
{
    SearchFailure failure;
    failure.noInterfaceUp = m_plan.noInterfaceUp();
    failure.sendError = m_searchSendError;
    failure.unreadableReplies = m_session.unreadableReplies();
    return QString::fromStdString(searchFailureReason(failure));
}

void WizardFlow::startCountdown()
{
    m_timer.start();
}

void WizardFlow::stopCountdown()
{
    m_timer.stop();
}

void WizardFlow::turnHourglass()
{
    static constexpr HourglassPhase after[] = {HourglassPhase::First, HourglassPhase::Second, HourglassPhase::Third,
                                               HourglassPhase::Clear};
    m_hourglass = after[int(m_hourglass)];
}

void WizardFlow::tick()
{
    // A timeout queued before the wait ended counts for nothing.
    if (!waiting())
        return;
    m_clock.advance(kTickMs);
    m_wait.progress = std::min(m_wait.progress + kBarStep, 100);
    turnHourglass();
    m_wait.hourglass = m_hourglass;
    m_view.showWait(m_wait);
    if (!m_session.waitOver())
        return;
    if (m_step == WizardStep::Connection) {
        if (m_session.foundDevices())
            devicesFound();
        else
            searchFailed();
    } else if (m_step == WizardStep::Summary) {
        if (m_session.strangerDatagrams() > 0)
            qWarning().noquote() << m_session.strangerDatagrams()
                                 << "datagram(s) from others than the device were ignored during the wait";
        if (m_session.acknowledged())
            settingsApplied();
        else
            applyFailed();
    }
    stopCountdown();
}

void WizardFlow::devicesFound()
{
    endWaitDisplay();
    showPage(WizardStep::DeviceList);
    m_view.setButtonsEnabled(B::Minimize | B::Close | B::Back | B::Forward, true);
    stopCountdown();
    // The search is over: later replies list nothing.
    m_session.endWait();
    if (m_session.devicesLeftOut() && !m_listFullTold) {
        // Said once per run: a LAN with this many devices is a flood, not a network.
        m_listFullTold = true;
        m_view.showNotice(information(
            QStringLiteral("More than %1 devices answered. The list shows the first %1; the others were left out.")
                .arg(m_session.deviceCount()),
            QStringLiteral("KTR90 Utility")));
    }
    // The newest entry is the current one; its device is selected and, for an older
    // firmware, the notice is shown.
    deviceChosen(m_currentRow);
}

void WizardFlow::searchFailed()
{
    // Nothing after the wait changes anything: a datagram cannot bring the display back.
    m_session.endWait();
    // A device not set up for any region is never listed; with nothing else listed, it is
    // why the search found nothing. It does not end the search: anyone could send one.
    const bool refused = m_session.refusedReplies() > 0 && m_searchSendError.empty() && !m_plan.noInterfaceUp();
    raiseErrorDisplay(true, refused ? kNoRegion : searchFailureText());
    m_view.setButtonsEnabled(B::Exit | B::Forward, false);
    stopCountdown();
}

void WizardFlow::settingsApplied()
{
    m_session.endWait();
    endWaitDisplay();
    m_pages.wep.forgetSecrets();
    showPage(WizardStep::Final);
}

void WizardFlow::applyFailed()
{
    m_session.endWait();
    raiseErrorDisplay(true);
    m_view.setButtonsEnabled(B::Back | B::Forward, false);
    stopCountdown();
}

void WizardFlow::errorDisplayClicked()
{
    m_view.showErrorDisplay(false);
    m_view.setButtonsEnabled(B::Forward | B::Exit | B::Minimize | B::Close, true);
    if (m_step == WizardStep::Summary)
        m_view.setButtonsEnabled(B::Back | B::Forward, true);
}

// ---- the search ----------------------------------------------------------------------

void WizardFlow::onDatagram(const Datagram &datagram)
{
    // Outside a wait no datagram changes anything (after a failed search, any host could
    // otherwise bring the error display back again and again).
    if (!waiting() || (m_step != WizardStep::Connection && m_step != WizardStep::Summary))
        return;
    const std::optional<DatagramSource> source = m_plan.source(datagram);
    if (!source)
        return; // not on an interface the search went out of or is narrowed to
    if (m_step == WizardStep::Connection)
        searchReply(datagram.data(), *source);
    else
        m_session.receive(octetsOf(datagram.data()), *source);
}

void WizardFlow::startSearch()
{
    m_currentRow = -1;
    m_view.changeDeviceList({});
    // A send that fails gets no box of its own: the wait ends in the error display. Why
    // it failed goes to the log for whoever looks into it.
    const auto request = m_session.startDiscovery(kWaitMs);
    makeInterfacePlan();
    QString error;
    const int sent = m_plan.sendSearch(m_port, request, error);
    m_searchSendError.clear();
    if (sent == 0 && !m_plan.noInterfaceUp())
        m_searchSendError = error.isEmpty() ? std::string("nothing went out") : error.toStdString();
    if (!error.isEmpty())
        qWarning().noquote() << "The search request was not sent everywhere:" << error;
    startCountdown();
}

void WizardFlow::searchReply(const QByteArray &datagram, const DatagramSource &source)
{
    ReceiveResult result = m_session.receive(octetsOf(datagram), source);
    const QString mac = QString::fromStdString(formatMac(result.decoded.settings.mac));
    if (result.mixedForms)
        qWarning().noquote() << "The access point" << mac
                             << "answered both in clear and enciphered: it is taken as enciphering, and its "
                                "settings go enciphered (the plain reply may be forged)";
    if (result.firstRefusal)
        qWarning().noquote() << "The access point" << mac << "is not set up for any region: not listed";
    switch (result.outcome) {
    case ReceiveOutcome::Listed:
    case ReceiveOutcome::Updated: {
        if (!showReplyRecord(result.decoded))
            break;
        const bool listed = result.outcome == ReceiveOutcome::Listed;
        m_currentRow = int(result.index);
        m_view.changeDeviceList({listed ? DeviceListChange::Kind::Added : DeviceListChange::Kind::Updated, m_currentRow,
                                 listEntryText(result.decoded.settings),
                                 QString::fromStdString(m_session.device(result.index).heardOn.name)});
        break;
    }
    case ReceiveOutcome::NotDecoded:
        showReplyRecord(result.decoded);
        break;
    default:
        // Not for this search, a refused device, a plain reply in an enciphering device's
        // name, or a new device while the list is full: nothing shown, no work spent on it.
        break;
    }
    // The passphrase and keys are in the pages now; this copy has no further use.
    result.decoded.settings.wipeSecrets();
}

bool WizardFlow::showReplyRecord(const DecodedSettings &d)
{
    loadDevice(m_pages, d);
    m_view.showPage(m_step, m_pages);
    if (d.complete())
        return true;
    raiseErrorDisplay(false, searchFailureText());
    m_view.setButtonsEnabled(B::Exit | B::Forward, false);
    return false;
}

void WizardFlow::deviceChosen(int row)
{
    m_currentRow = row;
    if (m_step != WizardStep::DeviceList || row < 0)
        return;
    const std::optional<Selection> selection = m_session.select(std::size_t(row));
    if (!selection)
        return;
    DecodedSettings shown{*m_session.selected()};
    loadDevice(m_pages, shown);
    shown.settings.wipeSecrets();
    m_view.showPage(m_step, m_pages);
    if (selection->olderFirmware)
        m_view.showFirmwareNotice();
}

// ---- the apply -----------------------------------------------------------------------

void WizardFlow::apply()
{
    // Choices that cannot become settings are not reported here: no acknowledgement
    // counts, and the wait ends in the error display.
    const DeviceSettings *device = m_session.selected();
    std::optional<DeviceSettings> toSend = device ? settingsToSend(*device, choicesOf(m_pages)) : std::nullopt;
    if (!toSend) {
        m_session.startApplyWithoutRequest(kWaitMs);
        startCountdown();
        return;
    }
    ApplyRequest request = m_session.startApply(*toSend, kWaitMs);
    toSend->wipeSecrets();
    // Through the interface the device answered on. When that has gone, is down or lost
    // its address, no acknowledgement can come: the error display shows at once.
    QString error;
    const bool sent = m_plan.sendApply(m_port, request.datagram, request.through, m_interfaces(), error);
    request.wipe();
    if (!sent) {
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
    return m_port.open(devicePortSettings(m_settings));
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
    m_view.showNotice({QStringLiteral("UDP port %1 on %2 cannot be opened: %3\n\nThe wizard cannot find access points "
                                      "without it. If another program uses this port, close it and start the "
                                      "wizard again.")
                           .arg(m_settings.devicePort)
                           .arg(QString::fromStdString(m_settings.bindAddress), m_port.errorString()),
                       QStringLiteral("KTR90 Utility"), Notice::Icon::Warning});
}

} // namespace ktr90
