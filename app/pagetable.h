#pragma once

#include "controlstable.h"
#include "wizardstep.h"

#include <array>
#include <optional>
#include <span>

namespace ktr90 {

// Which controls each page shows, as data beside the controls table: the page's picture,
// the controls it shows (some only in one case), the faces of its buttons, and the places
// that differ per page. PageView applies a row; a new page is a new row.

// When a control of a page shows.
enum class ShownWhen {
    Always,
    DeviceStatic,    // the device reported a static address
    DeviceNotStatic, // the device reported DHCP, or nothing yet
    StaticChosen,    // the user keeps or chose a static address
    DhcpChosen,
};

struct PageControl
{
    ControlId id;
    ShownWhen when = ShownWhen::Always;
    // Lies above the error picture and goes with the page beneath while the error display
    // shows.
    bool aboveErrorDisplay = false;
};

// A button face by the id of its holder; nullopt: the button keeps the face it has.
struct PageFaces
{
    std::optional<ControlId> forward, back, exit;
};

// A control's place on a page where it differs from the controls table's (design units
// at 96 pixels per inch), with placeOnScreen's offset.
struct PagePlace
{
    ControlId id;
    int left, top, offset;
};

struct PageRow
{
    WizardStep step;
    std::optional<ControlId> picture; // the holder of the page's picture
    std::span<const PageControl> controls;
    PageFaces faces;
};

// The page of `step`.
const PageRow &pageRow(WizardStep step);
// Every control some page shows: the others are the window's own (the wait, the error
// display, the window's buttons) or never shown (the picture holders).
std::span<const ControlId> pageManagedControls();

// The summary lays the device's old values beside the new ones: its places, and the list
// page's again once it is left. Reached from the WEP page (WEP off) the new address lies
// one pixel lower than from the key page.
std::span<const PagePlace> summaryPlaces(bool fromWepPage);
std::span<const PagePlace> placesAfterSummary();
// The forward button's top on the connection page and after it.
inline constexpr int kForwardTopFromConnection = 299;

} // namespace ktr90
