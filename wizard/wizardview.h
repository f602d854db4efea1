#pragma once

#include "wizardstep.h"

#include <QString>

class QWidget;

namespace ktr90 {

struct DecodedSettings;
struct SettingsChoices;
class IdentityIpPage;
class WepPage;

// What the wizard's flow needs of the window it runs in: pages to show, a device's
// details to fill in, the wait notice and the error display, the device list, and the
// values the user entered. The application's main window provides it; the flow never
// sees a control.
class WizardView
{
public:
    // The buttons the flow enables and disables.
    enum Button : unsigned {
        Forward = 1u << 0, // Setup, Next or Yes
        Back = 1u << 1,    // Back or No
        Exit = 1u << 2,    // Exit, or No on the list page
        Minimize = 1u << 3,
        Close = 1u << 4,
    };

    virtual ~WizardView() = default;

    // The window, as the parent of boxes and dialogs.
    virtual QWidget *window() = 0;
    // The settings pages' checks, made with the pages' controls.
    virtual IdentityIpPage &identityPage() = 0;
    virtual WepPage &wepPage() = 0;

    // Page changes; `from` names the page being left where the change depends on it.
    virtual void showConnectionPage() = 0;
    virtual void showListPage() = 0;
    virtual void showIdentityPage(WizardStep from) = 0;
    virtual void showAddressingPage(WizardStep from) = 0;
    virtual void showWepPage(WizardStep from) = 0;
    virtual void showKeyPage() = 0;
    virtual void hideWepPage() = 0;
    virtual void hideKeyPage() = 0;
    // The summary: the device's values in grey beside the new ones. Reached from the WEP
    // page (WEP off) the new address lies one pixel lower than from the key page.
    virtual void showSummaryPage(DeviceAddressing device, bool fromWepPage) = 0;
    // Back to the connection page's look, with Next and Exit.
    virtual void leaveSummaryPage(DeviceAddressing device) = 0;
    // The summary again after the error display of a failed apply.
    virtual void showSummaryColumns(DeviceAddressing device) = 0;
    // The new column under the error display of a failed apply.
    virtual void hideSummaryNewColumn() = 0;
    virtual void showFinalPage() = 0;

    virtual void setButtonsEnabled(unsigned buttons, bool enabled) = 0;

    // The wait: its notice (painted before the request goes out) with the progress bar at
    // 0, the bar's steps, the hourglass frame, and the end of the wait.
    virtual void showWaitNotice() = 0;
    virtual void advanceProgress(int step) = 0;
    virtual void showHourglass(HourglassPhase phase) = 0;
    virtual void hideWaitNotice() = 0;
    virtual void startTicking() = 0;
    virtual void stopTicking() = 0;
    virtual void showErrorDisplay() = 0;
    virtual void hideErrorDisplay() = 0;

    // The device list and the selected device's details.
    virtual void clearDevices() = 0;
    // Adds an entry and selects it; `heardOn` names the network interface the device
    // answered on (empty when not known), for the entry's tool tip.
    virtual void addDevice(const QString &entry, const QString &heardOn) = 0;
    // A listed device answered again: its entry shows the latest values and is selected.
    virtual void updateDevice(int row, const QString &entry, const QString &heardOn) = 0;
    // The selected row, -1 when none.
    virtual int selectedDevice() const = 0;
    // Shows a device's settings in the detail fields, field by field in record order, as
    // far as decoding got. The device's password is never shown.
    virtual void showDeviceDetails(const DecodedSettings &device) = 0;

    // What the user chose on the settings pages.
    virtual SettingsChoices enteredChoices() const = 0;
};

} // namespace ktr90
