#pragma once

#include "devicesettings.h"
#include "settingschoices.h"
#include "windowcontrols.h"

namespace ktr90 {

// Shows a device's settings in the window's labels and fields, field by field in record
// order, as far as decoding got.
void showDeviceDetails(WindowControls &controls, const DecodedSettings &device);
// What the user chose in the settings pages' fields and lists.
SettingsChoices enteredChoicesOf(const WindowControls &controls);

} // namespace ktr90
