#pragma once

#include "record.h"
#include "windowcontrols.h"

namespace ktr90 {

// Writes a decoded device record into the window's labels and fields, field by field in
// record order, stopping where the decoding stopped.
void showDeviceDetails(WindowControls &controls, const DecodedRecord &record);
// What the fields hold, as the apply's record builder takes it.
ApplyValues enteredValuesOf(const WindowControls &controls);

} // namespace ktr90
