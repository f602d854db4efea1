#pragma once

#include "devicesession.h"
#include "devicesettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

struct SeenDevice
{
    DeviceSettings settings;
    bool enciphered = false;
    std::string interfaceName; // where it was heard, printable ASCII; empty when not known
};

// The devices a listing shows, sorted by MAC, so two runs over the same devices list them
// alike whatever order their replies came in. Each is copied out only when asked for: a
// search may list tens of thousands. Made from the session or, in tests, from a vector;
// it refers to either, so it must not outlive it.
class DeviceListing
{
public:
    DeviceListing(const DeviceSession &session);
    DeviceListing(const std::vector<SeenDevice> &devices);
    std::size_t size() const { return m_order.size(); }
    // The device at `index` of the sorted listing.
    SeenDevice at(std::size_t index) const;

private:
    const MacAddress &macAt(std::size_t unsorted) const;
    void sortByMac();

    const DeviceSession *m_session = nullptr;
    const std::vector<SeenDevice> *m_devices = nullptr;
    std::vector<std::size_t> m_order; // the source's indexes, by MAC
};

// A line for the user about a received datagram that was a reply but is not listed (it
// does not decode, or the list is full), or a warning, once per device, when a device
// answered both in clear and enciphered; nullopt for anything else.
std::optional<std::string> replyNote(const ReceiveResult &result, std::size_t datagramSize);

// The listing of `discover`: a table, or a JSON array of objects, one a line. Secrets
// (password, passphrase, keys) only with showSecrets. The table shows the devices' texts
// with control characters escaped; both are UTF-8. Each device names the network
// interface it was heard on (the table's INTERFACE column, "?" when not known; the JSON
// key "interface", null then).
std::string devicesTable(const DeviceListing &devices, bool showSecrets);
std::string devicesJson(const DeviceListing &devices, bool showSecrets);

// The settings in which `after` differs from `before`, as a JSON array with the keys and
// values discover --json uses: {"key": "essid", "old": "lab", "new": "school"}. The
// passphrase and the keys show only that they change: {"key": "keys", "secret": true}.
std::string settingChangesJson(const DeviceSettings &before, const DeviceSettings &after);

} // namespace ktr90::ctl
