#pragma once

#include "pagemodels.h"
#include "pageproblem.h"
#include "passwordcheck.h"
#include "wizardstep.h"

#include <QString>

#include <optional>

namespace ktr90 {

// The wait as the window shows it: its notice with the progress bar, and the hourglass.
struct WaitDisplay
{
    bool shown = false;
    int progress = 0; // percent
    HourglassPhase hourglass = HourglassPhase::Clear;

    friend bool operator==(const WaitDisplay &, const WaitDisplay &) = default;
};

// One change of the device list. Incremental, so a flood of replies costs one entry each.
struct DeviceListChange
{
    enum class Kind { Cleared, Added, Updated };
    Kind kind = Kind::Cleared;
    int row = -1;    // Added: the new last row; Updated: the row rewritten
    QString text;    // the entry (listEntryText)
    QString heardOn; // the network interface the device answered on; empty when not known

    friend bool operator==(const DeviceListChange &, const DeviceListChange &) = default;
};

// What the password dialog shows: the selected device's address in its caption, and the
// default password it is opened with.
struct PasswordQuestion
{
    QString deviceAddress;
    QString defaultPassword;
};

// What the wizard's flow needs of the window it runs in, page by page. The flow owns what
// the pages show (PageModels); the view writes it into its controls and tells the flow of
// each edit through the flow's own methods. Every call is synchronous: a box or a dialog
// has closed when its call returns, and its answer is the call's result.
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

    // The page of `step`, showing `pages`. Called again on the page shown when one of its
    // models changed.
    virtual void showPage(WizardStep step, const PageModels &pages) = 0;
    virtual void setButtonsEnabled(unsigned buttons, bool enabled) = 0;
    virtual void showWait(const WaitDisplay &wait) = 0;
    // The error display over the page: a search found nothing, or an apply was not
    // acknowledged. `reason`, when not empty, is one line of plain text under the picture
    // saying what the search saw. Hidden again, the page beneath shows as it was.
    virtual void showErrorDisplay(bool shown, const QString &reason = {}) = 0;
    // The new entry, or the rewritten one, becomes the current one.
    virtual void changeDeviceList(const DeviceListChange &change) = 0;

    // The password dialog, modal: each OK press asks `check`, and its verdict decides
    // whether the dialog stays open. True when it closed with the password accepted.
    virtual bool askPassword(const PasswordQuestion &question, PasswordCheck &check) = 0;
    // A box with one OK button; once it is closed the focus goes to `focus` when given.
    virtual void showNotice(const Notice &notice, std::optional<PageField> focus = std::nullopt) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool askQuestion(const Notice &question) = 0;
    // The notice that the selected device runs an older firmware.
    virtual void showFirmwareNotice() = 0;
};

} // namespace ktr90
