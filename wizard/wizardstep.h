#pragma once

#include <QString>

namespace ktr90 {

// The wizard's pages in the order Next walks them.
enum class WizardStep {
    Welcome,    // the welcome page: Setup, help, web site, exit
    Connection, // how to connect the access point; Next searches
    DeviceList, // the access points found; Yes goes on with the selected one
    Identity,   // ESSID, channel, host name
    Addressing, // DHCP or a static address, mask and gateway
    Wep,        // WEP mode and passphrase
    Keys,       // the WEP keys made from the passphrase
    Summary,    // old and new settings side by side; Yes applies
    Final,      // the device acknowledged its new settings
};

// The hourglass of the wait notice: no frame, then its three frames in turn.
enum class HourglassPhase { Clear, First, Second, Third };

// A short lower-case name of the step, for messages ("identity").
QString stepName(WizardStep step);

} // namespace ktr90
