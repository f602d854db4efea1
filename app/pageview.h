#pragma once

#include "windowcontrols.h"
#include "wizardview.h"

#include <functional>

namespace ktr90 {

class MessageService;

// The wizard's view on the main window's controls: which controls each page shows, where
// the summary moves its fields, the wait notice and the error display, and the device's
// details written into their labels and fields.
class PageView final : public WizardView
{
public:
    PageView(QWidget *window, WindowControls &controls, int ppi) : m_window(window), c(controls), m_ppi(ppi) {}

    // Once the pages' controls exist: makes the settings pages, which bind themselves to
    // their fields' events.
    // `isDevicesPassphrase` tells the WEP page whether a passphrase is still the selected
    // device's own.
    void createPages(MessageService &messages, std::function<bool(const QString &)> isDevicesPassphrase);

    QWidget *window() override { return m_window; }
    IdentityIpPage &identityPage() override { return *m_identityPage; }
    WepPage &wepPage() override { return *m_wepPage; }

    void showConnectionPage() override;
    void showListPage() override;
    void showIdentityPage(WizardStep from) override;
    void showAddressingPage(WizardStep from) override;
    void showWepPage(WizardStep from) override;
    void showKeyPage() override;
    void hideWepPage() override;
    void hideKeyPage() override;
    void showSummaryPage(DeviceAddressing device, bool fromWepPage) override;
    void leaveSummaryPage(DeviceAddressing device) override;
    void showSummaryColumns(DeviceAddressing device) override;
    void hideSummaryNewColumn() override;
    void showFinalPage() override;
    void setButtonsEnabled(unsigned buttons, bool enabled) override;

    void showWaitNotice() override;
    void advanceProgress(int step) override;
    void showHourglass(HourglassPhase phase) override;
    void hideWaitNotice() override;
    void startTicking() override;
    void stopTicking() override;
    void showErrorDisplay() override;
    void hideErrorDisplay() override;

    void clearDevices() override;
    void addDevice(const QString &entry, const QString &heardOn) override;
    void updateDevice(int row, const QString &entry, const QString &heardOn) override;
    int selectedDevice() const override;
    void showDeviceDetails(const DecodedSettings &device) override;

    SettingsChoices enteredChoices() const override;

private:
    void showIdentityControls(bool shown);
    void showAddressControls(bool shown);
    void showListLabels(bool shown);
    void showWepFields(bool shown);
    void place(QWidget *control, int designLeft, int designTop, int c);

    QWidget *m_window;
    WindowControls &c;
    int m_ppi;
    IdentityIpPage *m_identityPage = nullptr;
    WepPage *m_wepPage = nullptr;
};

} // namespace ktr90
