#pragma once

#include "bytes.h"
#include "ipv4text.h"
#include "session.h"
#include "simdevice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::apsim {

struct SimOptions
{
    SessionKeyConstant constant = kDefaultSessionKeyConstant;
    bool noAck = false;                  // apply requests are taken over but never acknowledged
    int noise = 0;                       // garbage datagrams sent along with each discovery burst
    std::optional<std::size_t> truncate; // cut every discovery reply to this many octets
    bool showSecrets = false;            // the log may show passwords, passphrases and keys
    // After taking settings over a device restarts: silent this long (it neither answers a
    // search nor takes settings), then it answers with its new values.
    std::int64_t restartDelayMs = 0;
};

// What one received datagram leads to.
struct Outcome
{
    enum class Kind {
        Ignored,         // not a request (a reply, an acknowledgement, our own traffic, noise)
        Discovery,       // answered by every device
        Applied,         // a device took the record over
        ApplyRefused,    // a well-formed request whose record a device would not take
        ApplyMalformed,  // wrong length, tag or length octets
        ApplyNoDevice,   // no device has the request's MAC
        ApplyRestarting, // the device with the request's MAC is restarting after an apply: silent
    };
    Kind kind = Kind::Ignored;
    std::vector<Bytes> datagrams; // to broadcast, in order
    // Per datagram, the address of the device it is from where the device has a static
    // address (it answers from there when that address is on the machine); 0.0.0.0 for
    // a device on DHCP and for noise.
    std::vector<Ipv4Address> sources;
    std::size_t deviceIndex = 0; // Applied / ApplyRefused
    std::string log;             // one line, no secrets unless showSecrets
};

// The devices and how they answer; no sockets and no clock, so a test can drive it.
class Simulator
{
public:
    Simulator(std::vector<SimDevice> devices, SimOptions options, RandomSource &random);

    // `nowMs`: a monotonic clock's reading (the restart delay runs on it).
    Outcome handle(ByteSpan datagram, std::int64_t nowMs = 0);

    const std::vector<SimDevice> &devices() const { return m_devices; }
    const SimOptions &options() const { return m_options; }

private:
    Outcome discovery(const SessionNonce &nonce, std::int64_t nowMs);
    Outcome apply(ByteSpan datagram, std::int64_t nowMs);
    bool restarting(std::size_t index, std::int64_t nowMs) const;
    const Bytes &replyBody(std::size_t index);

    std::vector<SimDevice> m_devices;
    SimOptions m_options;
    RandomSource &m_random;
    // Reply bodies change only when a device takes a record over; building all of them
    // ahead keeps a discovery burst down to enciphering and sending.
    std::vector<Bytes> m_bodies;
    // Per device, when its restart after the latest apply ends.
    std::vector<std::optional<std::int64_t>> m_restartEnds;
};

// The address a device answers from when it is on the machine: its static address; 0.0.0.0
// on DHCP.
Ipv4Address ownAddress(const SimDevice &device);

// A short, secret-free account of a device for the log.
std::string describeDevice(const SimDevice &device, bool showSecrets);

} // namespace ktr90::apsim
