#pragma once

#include "config.h"
#include "devicesession.h"
#include "networkinterfaces.h"
#include "passworddialog.h"
#include "wizardstep.h"

#include <QByteArray>
#include <QNetworkDatagram>
#include <QString>

#include <functional>

namespace ktr90 {

class DatagramPortBase;
class MessageService;
class WizardView;

// The wizard's flow: what Next, Back, the device list, the error display and the wait's
// tick do at each step; the search and the apply with their three-second waits; the
// password dialog and the firmware notice. It acts on the view it is given and keeps the
// exchange with the devices in its session.
class WizardFlow : public PasswordDialogHost
{
public:
    // A wait is six ticks of the 500 ms timer; each moves the bar on by 20.
    static constexpr int kTicks = 6;
    static constexpr int kTickMs = 500;
    static constexpr int kBarStep = 20;

    WizardFlow(WizardView &view, DatagramPortBase &port, MessageService &messages, const Settings &settings,
               RandomSource &random);

    // Where the flow learns the system's network interfaces (tests give their own): asked
    // again for every search, whose interface plan is made from the answer, and for every
    // apply, which checks that the device's interface is still there and up.
    using InterfaceSource = std::function<QList<NetworkInterfaceInfo>()>;
    void setInterfaceSource(InterfaceSource source);
    // The latest search's.
    const InterfacePlan &interfacePlan() const { return m_plan; }

    WizardStep step() const { return m_step; }
    int ticksLeft() const { return m_ticksLeft; }
    HourglassPhase hourglass() const { return m_hourglass; }
    DeviceAddressing deviceAddressing() const { return m_deviceAddressing; }
    const DeviceSession &session() const { return m_session; }

    void next();
    void back();
    // The wait's timer ticked: on the sixth tick the outcome is decided from what the
    // receive side collected; replies do not end a wait sooner.
    void onTick();
    // One datagram from the port, with the interface it arrived on; only a search and an
    // apply listen, and only to the interfaces of the plan.
    void onDatagram(const QNetworkDatagram &datagram);
    // The current entry of the device list changed (a click, the arrow keys, a drag):
    // decodes that entry's record and, for a device that answered in clear, shows the
    // firmware notice once. Only the list page listens.
    void deviceSelected();
    void errorDisplayClicked();

    // The window became active: the port is opened, and a failure told once per run.
    void activate();
    // True when the port is open, opening it if need be; otherwise tells the user why
    // the wizard cannot search.
    bool portReady();

    // Made when first asked for, then kept for the run (it counts wrong passwords).
    PasswordDialog &passwordDialog();
    PasswordDialog *passwordDialogIfMade() const { return m_passwordDialog; }

    // PasswordDialogHost
    bool passwordMatches(const QString &typed) const override;
    QString deviceAddress() const override;
    void passwordAccepted() override;

    // The passphrase field still holds the selected device's own passphrase (not one the
    // user chose): the WEP page masks it and the keys made from it.
    bool isDevicesPassphrase(const QString &typed) const;

private:
    void enterIdentityPage();
    void enterSummaryPage(bool fromWepPage);
    void beginWait();
    void startCountdown();
    void stopCountdown();
    void endWait();
    void turnHourglass();
    void startSearch();
    void searchReply(const QByteArray &datagram, const InterfaceRef &arrival);
    // Shows a device's settings in the view; returns the list entry, empty when the record
    // was refused or cut short (the error display then shows).
    QString showDeviceRecord(const DecodedSettings &d);
    void apply();
    void devicesFound();
    void searchFailed();
    void settingsApplied();
    void applyFailed();
    // Opens the port (or keeps it open) as the settings say.
    bool openPort();
    void showPortFailure();
    void makeInterfacePlan();

    WizardView &m_view;
    DatagramPortBase &m_port;
    MessageService &m_messages;
    Settings m_settings;
    SteadyClock m_clock;
    DeviceSession m_session;
    InterfaceSource m_interfaces;
    InterfacePlan m_plan;
    bool m_listFullTold = false;
    WizardStep m_step = WizardStep::Welcome;
    int m_ticksLeft = kTicks;
    // Never reset: each wait goes on turning from where the last one stopped.
    HourglassPhase m_hourglass = HourglassPhase::Clear;
    DeviceAddressing m_deviceAddressing = DeviceAddressing::Unknown;
    PasswordDialog *m_passwordDialog = nullptr;
    bool m_portFailureShown = false;
};

} // namespace ktr90
