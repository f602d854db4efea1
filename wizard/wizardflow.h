#pragma once

#include "config.h"
#include "datagramportbase.h"
#include "devicesession.h"
#include "networkinterfaces.h"
#include "pagemodels.h"
#include "passwordcheck.h"
#include "wizardstep.h"
#include "wizardview.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>

namespace ktr90 {

// The wizard's flow: what Next, Back, the user's edits, the device list, the error display
// and the wait's tick do at each step; the search and the apply with their three-second
// waits; the password dialog's rules and the firmware notice. It owns what the pages show
// (PageModels) and the exchange with the devices (its session), and acts on the window
// only through the view it is given, so it runs without one.
class WizardFlow
{
public:
    // The devices get three seconds to answer a search or an apply: six ticks of the
    // 500 ms timer, each moving the bar on by 20.
    static constexpr int kWaitMs = 3000;
    static constexpr int kTickMs = 500;
    static constexpr int kTicks = kWaitMs / kTickMs;
    static constexpr int kBarStep = 20;

    WizardFlow(WizardView &view, DatagramPortBase &port, const Settings &settings, RandomSource &random);

    // Where the flow learns the system's network interfaces (tests give their own): asked
    // again for every search, whose interface plan is made from the answer, and for every
    // apply, which checks that the device's interface is still there and up.
    using InterfaceSource = std::function<QList<NetworkInterfaceInfo>()>;
    void setInterfaceSource(InterfaceSource source);
    // The latest search's.
    const InterfacePlan &interfacePlan() const { return m_plan; }

    WizardStep step() const { return m_step; }
    const PageModels &pages() const { return m_pages; }
    // The ticks until the running wait ends; 0 when none runs.
    int ticksLeft() const { return waiting() ? int(m_session.remainingMs() / kTickMs) : 0; }
    // A search or an apply is waiting for its ticks.
    bool waiting() const { return m_timer.isActive(); }
    HourglassPhase hourglass() const { return m_hourglass; }
    DeviceAddressing deviceAddressing() const { return m_pages.deviceAddressing; }
    const DeviceSession &session() const { return m_session; }
    // Counts the refused passwords of the whole run.
    const PasswordCheck &passwordCheck() const { return m_passwordCheck; }

    // What the user did.
    void next();
    void back();
    void fieldEdited(PageField field, const QString &text);
    // The channel list's entry; nullopt when none is chosen.
    void channelChosen(std::optional<std::size_t> index);
    void dhcpChosen(bool dhcp);
    // A pick in the WEP mode list, also of the mode already chosen.
    void wepModePicked(std::optional<WepMode> mode);
    // The focus left an address field (or the summary's DHCP field, for the address).
    void addressFieldLeft(AddressField field);
    // The device list's current entry changed (a click, the arrow keys, a drag, or a click
    // on the current entry): on the list page that device is selected and its settings
    // fill the pages, and for a device that answered in clear the firmware notice shows.
    void deviceChosen(int row);
    void errorDisplayClicked();
    // The wait's timer ticked: on the sixth tick the outcome is decided from what the
    // receive side collected; replies do not end a wait sooner.
    void tick();
    // One datagram from the port, with the interface it arrived on and its sender; only a
    // running search or apply wait listens, and only to the interfaces of the plan.
    void onDatagram(const Datagram &datagram);

    // The window became active: the port is opened, and a failure told once per run.
    void activate();
    // True when the port is open, opening it if need be; otherwise tells the user why
    // the wizard cannot search.
    bool portReady();

private:
    void showPage(WizardStep step);
    bool passwordMatches(const QString &typed) const;
    bool isDevicesPassphrase(const QString &typed) const;
    void refreshPassphraseOwnership();
    // The box of a refused page, once the page shows what the check changed.
    void report(const PageProblem &problem);
    void enterIdentityPage();
    void enterSummaryPage();
    void beginWait();
    void startCountdown();
    void stopCountdown();
    // The wait's notice goes; the hourglass shows no frame.
    void endWaitDisplay();
    // The error display over the page; `waitEnds` clears the hourglass.
    // `reason`: the line under the picture (a search's), also written to the log when the
    // wait ends with it.
    void raiseErrorDisplay(bool waitEnds, const QString &reason = {});
    // Why the search has listed nothing so far.
    QString searchFailureText() const;
    void turnHourglass();
    void startSearch();
    void searchReply(const QByteArray &datagram, const DatagramSource &source);
    // Shows a reply's record in the pages as far as decoding got; false when it was cut
    // short (the error display then shows, and the search goes on).
    bool showReplyRecord(const DecodedSettings &d);
    void apply();
    void devicesFound();
    void searchFailed();
    void settingsApplied();
    void applyFailed();
    // Opens the port (or keeps it open) as the settings say.
    bool openPort();
    void showPortFailure();
    void makeInterfacePlan();

    // The wait's one clock: the timer's ticks. The session's deadline is read on it, so a
    // wait ends on the tick that reaches the deadline, however late the ticks come.
    class TickClock final : public MonotonicClock
    {
    public:
        std::int64_t nowMs() const override { return m_ms; }
        void advance(std::int64_t ms) { m_ms += ms; }

    private:
        std::int64_t m_ms = 0;
    };

    WizardView &m_view;
    DatagramPortBase &m_port;
    Settings m_settings;
    TickClock m_clock;
    DeviceSession m_session;
    InterfaceSource m_interfaces;
    InterfacePlan m_plan;
    PageModels m_pages;
    PasswordCheck m_passwordCheck;
    QTimer m_timer;
    bool m_listFullTold = false;
    // Why the latest search request did not go out; empty when it did.
    std::string m_searchSendError;
    WizardStep m_step = WizardStep::Welcome;
    // What the window shows of the wait.
    WaitDisplay m_wait;
    // Never reset: each wait goes on turning from where the last one stopped.
    HourglassPhase m_hourglass = HourglassPhase::Clear;
    // The device list's current entry, -1 when none.
    int m_currentRow = -1;
    bool m_portFailureShown = false;
};

} // namespace ktr90
