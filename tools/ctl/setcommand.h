#pragma once

#include "commandline.h"
#include "devicesettings.h"

#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// What `set` was asked to change; absent = keep the device's value.
struct SetRequest
{
    MacAddress mac{};
    std::optional<std::string> essid; // texts in Latin-1
    std::optional<int> channel;
    std::optional<std::string> hostName;
    bool dhcp = false;                            // --dhcp
    std::optional<Ipv4Address> ip, mask, gateway; // any of them: static addressing
    std::optional<WepMode> wepMode;
    std::optional<std::string> passphrase;
    std::optional<std::string> key; // upper-case hexadecimal
    bool passwordStdin = false;
    bool verify = false;
    bool force = false; // send even when nothing would change
};

// Checks the options of `set` that need no device (the way the wizard's pages check
// them): texts in Latin-1 within the typed limits of their fields (ESSID 1 to 32, host
// name at most 31, passphrase at most 32), addresses as the IP page reads them, key
// hexadecimal, a WEP mode as the command line or a listing writes it (wepModeFromText).
// The message names the option. Texts come out as Latin-1 octets.
std::optional<SetRequest> parseSetRequest(const CommandLine &line, std::string &error);

// The settings to send: the device's own, with the request's changes, as the wizard sends
// them after the same choices. Checks what needs the device: channel in its domain's
// list, key length of the WEP mode in force, a WEP mode for a passphrase or key, and,
// when --ip, --mask or --gateway is given, the static addressing that results
// (checkStaticAddressing), the message naming an option given.
std::optional<DeviceSettings> buildSetValues(const DeviceSettings &device, const SetRequest &request,
                                             std::string &error);

// The word worth a user's look about addressing the request changes and buildSetValues took
// (a gateway outside the subnet); nullopt when there is none or addressing is not changed.
std::optional<std::string> addressingWarning(const SetRequest &request, const DeviceSettings &values);

// Whether `values` would change anything the device reports (differences()).
bool changesAnything(const DeviceSettings &device, const DeviceSettings &values);

// How a set ended, as set --json names it.
enum class SetOutcome { Applied, AppliedAckLost, NotAcknowledged, Unchanged };

// set --json's one object: {"mac", "outcome", "enciphered", "changes", "verified"}, the
// changes from `device` to `values` (settingChangesJson), verified null when not asked.
std::string setOutcomeJson(const DeviceSettings &device, const DeviceSettings &values, SetOutcome outcome,
                           bool enciphered, std::optional<bool> verified);

// What a rediscovered device reports against what was asked: one line per field that
// differs, naming it. Secret values are not shown.
std::vector<std::string> verifyApplied(const SetRequest &request, const DeviceSettings &sent,
                                       const DeviceSettings &now);

} // namespace ktr90::ctl
