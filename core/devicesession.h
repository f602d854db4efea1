#pragma once

#include "config.h"
#include "datagramsource.h"
#include "devicesettings.h"
#include "interfaceref.h"
#include "messages.h"
#include "record.h"
#include "session.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ktr90 {

// Where the session reads the time; tests pass a clock they move by hand.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    // Milliseconds since any fixed moment; never goes back.
    virtual std::int64_t nowMs() const = 0;
};

// std::chrono::steady_clock.
class SteadyClock final : public MonotonicClock
{
public:
    std::int64_t nowMs() const override;
};

// One listed device: the settings of its latest reply and where it was first heard. A
// device that answers enciphered shows its latest enciphered reply, never a plain one.
struct ListedDevice
{
    DeviceSettings settings;
    bool enciphered = false;      // the reply it shows came enciphered
    bool answeredInClear = false; // some reply of this search came in clear
    InterfaceRef heardOn;         // where the first reply it shows arrived
    Ipv4Address heardFrom{};      // who sent that reply (0.0.0.0 when not known)
};

enum class ReceiveOutcome {
    Ignored,    // nothing the current wait looks for (or no wait is running, or during an
                // apply wait a datagram from another network than the device's)
    Listed,     // a device not listed yet: appended at `index`
    Updated,    // a listed device answered again: entry `index` now holds its latest values
    NotDecoded, // a reply whose body ends before a field the list needs: not listed
    Refused,    // a device set up for no region (domain code 0): not listed; the search goes on
    ListFull,   // the first new device of this search that finds the list full: not listed
    Dropped,    // any further new device while the list is full
    // A plain reply carrying the MAC of a device that answered enciphered in this run: not
    // listed, and its entry keeps the enciphered reply's values. One plain datagram needs
    // no nonce, so anyone could send it; taken, it would decide that the keys go in clear.
    PlainForEnciphered,
    Acknowledgement, // during an apply wait: "qvrack" from the device
    NotAcknowledged, // during an apply wait: any other datagram from the device (the latest decides)
    NotFromDevice,   // during an apply wait: a datagram from anyone else, which counts for nothing
};

struct ReceiveResult
{
    ReceiveOutcome outcome = ReceiveOutcome::Ignored;
    ReplyForm form = ReplyForm::Neither;
    // List index (from 0) for Listed and Updated, and for Acknowledgement and
    // NotAcknowledged that of the device the datagram counted for.
    std::size_t index = 0;
    // For every reply that was decoded (not for Ignored or the apply wait); the password of
    // a listed device is left out.
    DecodedSettings decoded;
    // What a log tells once per device and run. `mixedForms`: with this reply the device's
    // MAC has answered both in clear and enciphered (it is taken as enciphering; the plain
    // reply may be forged). `firstRefusal`: the first reply of this MAC refused for its
    // domain code 0.
    bool mixedForms = false;
    bool firstRefusal = false;
};

struct Selection
{
    std::size_t index = 0;
    // The device answered in clear during this run and never enciphered: it runs older
    // firmware and its apply goes in clear. Told once per selection.
    bool olderFirmware = false;
    // Where the device was heard; its apply leaves there.
    InterfaceRef heardOn;
};

// The datagram is wiped when the request goes: a plain one carries the keys as they are.
struct ApplyRequest
{
    ApplyRequest() = default;
    ApplyRequest(const ApplyRequest &) = default;
    ApplyRequest(ApplyRequest &&) = default;
    ApplyRequest &operator=(const ApplyRequest &) = default;
    ApplyRequest &operator=(ApplyRequest &&) = default;
    ~ApplyRequest() { wipe(); }
    // Once sent, nothing needs the octets again.
    void wipe();

    Bytes datagram;          // what to send
    bool enciphered = false; // form of the request
    // The interface the request must leave through: the one the selected device was heard
    // on (index 0 when that is not known; the system then routes it).
    InterfaceRef through;
};

// What tells one device's datagrams apart from others' during an apply's wait (an
// acknowledgement names no device): the address its reply came from, and the static address
// it is being given, from which it may answer already.
struct ApplyIdentity
{
    Ipv4Address heardFrom{}; // 0.0.0.0 when not known
    std::optional<Ipv4Address> newAddress;
};

// Splits devices into rounds whose applies can be in flight together, their
// acknowledgements told apart by sender alone: no address (old or new) of a device of a round
// is an address of another device of it. Devices that share an address, as factory-new ones
// often do, so go one after the other, in the order given; so does a device whose reply's
// sender is not known, alone in a round. Each device goes into the earliest round that has
// fewer than `maxPerRound` devices and comes after every round holding one of its
// addresses. Returns the rounds in order, each as indexes into `devices` in the order given.
std::vector<std::vector<std::size_t>> applyRounds(std::span<const ApplyIdentity> devices, std::size_t maxPerRound);

// One device of an apply: its list index in the session and the settings to send it.
struct PlannedApply
{
    std::size_t index = 0;
    DeviceSettings values;
};

// One program run's dealings with the devices: the search, the list of devices that
// answered, the choice of one, the apply and its acknowledgement. No sockets: the caller
// sends what the session returns and hands every received datagram to receive().
class DeviceSession
{
public:
    enum class Phase { Idle, Searching, Applying };

    DeviceSession(RandomSource &random, const MonotonicClock &clock, const SessionKeyConstant &constant,
                  std::size_t maxDevices = kMaxListedDevices);
    ~DeviceSession();
    DeviceSession(const DeviceSession &) = delete;
    DeviceSession &operator=(const DeviceSession &) = delete;

    // ---- search
    // Empties the list, draws a new nonce and returns the discovery request to broadcast.
    // The wait lasts `waitMs` from now; replies to earlier nonces are no longer deciphered.
    std::array<std::uint8_t, kDiscoveryRequestSize> startDiscovery(std::int64_t waitMs);

    // Takes one received datagram: a reply while searching, an acknowledgement test while
    // applying, nothing otherwise. `source` is the interface it came in on and its sender.
    // A device heard on several interfaces (two adapters on one LAN) is listed once and
    // keeps the interface and sender of its first reply: its entry, and where its apply
    // goes, do not change with every further copy of a broadcast reply, and a later reply
    // from another segment carrying the same MAC cannot pull the apply away from where the
    // device answered first.
    //
    // A device (MAC) that answered enciphered at any time in this run is enciphered for the
    // whole run, whichever reply came first: a plain reply for its MAC is never listed over
    // it, and an enciphered one replaces a plain entry (values, interface and sender).
    //
    // During an apply's wait only the device's own datagrams count: those from the address
    // its reply came from, or from the new address it is being given, on its interface.
    // Of those the latest decides.
    ReceiveResult receive(ByteSpan datagram, const DatagramSource &source = {});

    std::size_t deviceCount() const { return m_devices.size(); }
    // The latest search found at least one device it could list.
    bool foundDevices() const { return !m_devices.empty(); }
    const ListedDevice &device(std::size_t index) const { return m_devices.at(index); }
    // The list index of the device with this MAC, if listed.
    std::optional<std::size_t> findDevice(const MacAddress &mac) const;
    bool listFull() const { return m_devices.size() >= m_maxDevices; }
    // A new device answered this search after the list was full and was not listed.
    bool devicesLeftOut() const { return m_fullReported; }
    // Answers to the latest search that could not be read: an enciphered one that does not
    // decipher (another session key constant), or a body cut short before a field the list
    // needs. A datagram that answers nothing (the search's own request heard back, noise)
    // is not one.
    std::size_t unreadableReplies() const { return m_unreadableReplies; }
    // The device with this MAC answered in clear at some time in this run.
    bool answeredInClear(const MacAddress &mac) const;
    // The device with this MAC answered enciphered at some time in this run: its apply is
    // enciphered, whatever else answered for its MAC.
    bool answeredEnciphered(const MacAddress &mac) const;
    // Replies of the latest search refused for their domain code 0 (not listed).
    std::size_t refusedReplies() const { return m_refusedReplies; }

    // ---- choice and apply
    // Makes device `index` the one the next apply is for (nullopt when there is none).
    // The session keeps a copy of its settings, secrets included, until they are wiped.
    std::optional<Selection> select(std::size_t index);
    // The selected device's settings as it reported them (nullptr before a selection or
    // after a new search). Password, passphrase and keys are empty once an apply started.
    const DeviceSettings *selected() const { return m_selected ? &*m_selected : nullptr; }
    // The selected device has a password, which the user must give before changing it.
    bool passwordRequired() const { return m_passwordRequired; }
    // `typed` (Latin-1) is the selected device's password: whole and case-sensitive. False
    // without a selection, and once an apply has wiped it.
    bool passwordMatches(std::string_view typed) const;
    // `typed` (Latin-1) is still the selected device's own passphrase, not one the user chose.
    bool isDevicesPassphrase(std::string_view typed) const;
    // Builds the apply request for the selected device from `toSend` (the device's
    // settings with the user's choices) in the form the device takes, and starts the
    // acknowledgement wait of `waitMs`. The record starts zeroed (nothing of an earlier
    // apply is carried) and is wiped once sent. The secrets the session holds of the
    // listed devices and of the selection are wiped too: nothing after an apply needs them.
    ApplyRequest startApply(const DeviceSettings &toSend, std::int64_t waitMs);
    // The user's values could not be made into settings: nothing is sent, and the wait of
    // `waitMs` runs as for an apply and never succeeds.
    void startApplyWithoutRequest(std::int64_t waitMs);
    // The request went out and the latest of the device's datagrams since then was an
    // acknowledgement.
    bool acknowledged() const { return acknowledged(0); }
    // Datagrams of the latest apply's wait that came from none of the devices it waits for,
    // requests (such as this program's own, heard back) left out.
    std::size_t strangerDatagrams() const { return m_strangerDatagrams; }

    // ---- several applies at once
    // Who listed device `index` is during the wait of an apply of `toSend`.
    ApplyIdentity applyIdentity(std::size_t index, const DeviceSettings &toSend) const;
    // Builds one request per device of `round` (list indexes, each at most once), each in the
    // form its device takes, enciphered under a nonce of its own, and leaving through the
    // interface its device answered on; then starts one acknowledgement wait of `waitMs` for
    // them all. During it a datagram counts for the device it comes from (as for one apply);
    // one that could be from several of them counts for none, so only devices applyRounds
    // puts together are told apart. The secrets the session holds are wiped as by
    // startApply. The requests are in the round's order; an index not listed gets an empty
    // one and is never acknowledged. The selection is left as it was.
    std::vector<ApplyRequest> startRound(std::span<const PlannedApply> round, std::int64_t waitMs);
    // The request of the latest wait's apply `slot` (its place in the round; 0 for a single
    // apply) went out and the latest of its device's datagrams since then was an
    // acknowledgement.
    bool acknowledged(std::size_t slot) const;

    // The form the next apply takes (enciphered unless the selected device answered in clear).
    bool enciphersApply() const { return m_encipherApply; }
    // The nonce and key of the latest request (a test forges replies with them).
    const SessionNonce &nonce() const { return m_nonce; }
    const SessionKey &key() const { return m_key; }

    // ---- the wait
    bool waitOver() const;
    std::int64_t remainingMs() const;
    // Stops listening: datagrams are ignored until the next start.
    void endWait() { m_phase = Phase::Idle; }

private:
    static std::uint64_t macKey(const MacAddress &mac);
    void forgetDevices();
    void wipeSecrets();
    void startWait(Phase phase, std::int64_t waitMs);
    ReceiveResult receiveReply(ByteSpan datagram, const DatagramSource &source);
    ReceiveResult receiveDuringApply(ByteSpan datagram, const DatagramSource &source);
    // Marks `flags` for `mac`; returns the flags it had before (0 when it had none, or
    // when the table is full and the MAC is not in it).
    std::uint8_t markHeard(std::uint64_t mac, std::uint8_t flags);
    std::uint8_t heardFlags(std::uint64_t mac) const;
    // The device answered enciphered (now or earlier in this run), so its apply is enciphered.
    bool takesEncipheredApply(const ListedDevice &entry) const;
    ApplyRequest buildRequest(const DeviceSettings &toSend, bool encipher);
    void resetApplies();

    RandomSource &m_random;
    const MonotonicClock &m_clock;
    SessionKeyConstant m_constant;
    std::size_t m_maxDevices;

    SessionNonce m_nonce{};
    SessionKey m_key{};
    Phase m_phase = Phase::Idle;
    std::int64_t m_deadlineMs = 0;

    // A deque: a list of tens of thousands grows in blocks, never copied whole to grow.
    std::deque<ListedDevice> m_devices;
    std::unordered_map<std::uint64_t, std::size_t> m_indexByMac;
    bool m_fullReported = false;
    std::size_t m_unreadableReplies = 0;
    std::size_t m_refusedReplies = 0;
    // What each MAC did at any time in this run (HeardFlag bits), bounded like the list.
    std::unordered_map<std::uint64_t, std::uint8_t> m_heard;

    // A copy of the selected device's settings: a new search empties the list, and the
    // secrets are wiped in one place.
    std::optional<DeviceSettings> m_selected;
    std::size_t m_selectedIndex = 0;
    bool m_passwordRequired = false;
    bool m_encipherApply = true;
    InterfaceRef m_applyThrough;
    // Who the selected device is on the network: the sender of its reply.
    Ipv4Address m_applyFrom{};
    // The applies of the latest wait: one, or a round's. Each with who its device is on the
    // network (where it answered, its reply's sender and the static address it is being
    // given) and what its device sent since.
    struct InFlightApply
    {
        std::size_t listIndex = 0;
        InterfaceRef through;
        ApplyIdentity identity;
        bool requestSent = false;
        bool ackReceived = false;
    };
    std::vector<InFlightApply> m_applies;
    std::size_t m_strangerDatagrams = 0;
};

} // namespace ktr90
