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

// The devices a listing shows, each decoded only when asked for: a search may list tens
// of thousands, and none is kept decoded. Made from the session or, in tests, from a
// vector; it refers to either, so it must not outlive it.
class DeviceListing
{
public:
    DeviceListing(const DeviceSession &session) : m_session(&session) {}
    DeviceListing(const std::vector<SeenDevice> &devices) : m_devices(&devices) {}
    std::size_t size() const { return m_session ? m_session->deviceCount() : m_devices->size(); }
    SeenDevice at(std::size_t index) const;

private:
    const DeviceSession *m_session = nullptr;
    const std::vector<SeenDevice> *m_devices = nullptr;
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

} // namespace ktr90::ctl
