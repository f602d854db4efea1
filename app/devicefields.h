#pragma once

#include "devicesettings.h"
#include "pagemodels.h"
#include "windowcontrols.h"

namespace ktr90 {

// The device as it reported itself, in the list page's labels; the host name and ESSID
// boxes take the reported values whole even beyond their own limit.
void showDeviceDetails(WindowControls &controls, const DeviceDetails &details);
// The pages' models in the settings pages' fields, lists and the summary's new column.
// Only what differs is set: setting a text or a limit again would move the cursor and end
// undo.
void showFields(WindowControls &controls, const PageModels &pages);

} // namespace ktr90
