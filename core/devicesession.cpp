#include "devicesession.h"

#include <algorithm>
#include <chrono>

namespace ktr90 {

namespace {

// What a MAC did in this run.
enum HeardFlag : std::uint8_t {
    AnsweredInClear = 1,
    AnsweredEnciphered = 2,
    RefusedOnce = 4,
};

} // namespace

void ApplyRequest::wipe()
{
    secureWipe(datagram.data(), datagram.size());
    datagram.clear();
}

std::int64_t SteadyClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

DeviceSession::DeviceSession(RandomSource &random, const MonotonicClock &clock, const SessionKeyConstant &constant,
                             std::size_t maxDevices)
    : m_random(random), m_clock(clock), m_constant(constant), m_maxDevices(maxDevices)
{
}

DeviceSession::~DeviceSession()
{
    wipeSecrets();
    secureWipe(m_key.data(), m_key.size());
    secureWipe(m_constant.data(), m_constant.size());
}

std::uint64_t DeviceSession::macKey(const MacAddress &mac)
{
    std::uint64_t key = 0;
    for (auto octet : mac)
        key = key << 8 | octet;
    return key;
}

void DeviceSession::startWait(Phase phase, std::int64_t waitMs)
{
    m_phase = phase;
    m_deadlineMs = m_clock.nowMs() + waitMs;
}

bool DeviceSession::waitOver() const
{
    return m_clock.nowMs() >= m_deadlineMs;
}

std::int64_t DeviceSession::remainingMs() const
{
    return std::max<std::int64_t>(0, m_deadlineMs - m_clock.nowMs());
}

std::array<std::uint8_t, kDiscoveryRequestSize> DeviceSession::startDiscovery(std::int64_t waitMs)
{
    forgetDevices();
    m_unreadableReplies = 0;
    m_refusedReplies = 0;
    m_nonce = drawNonce(m_random);
    m_key = deriveSessionKey(m_nonce, m_constant);
    startWait(Phase::Searching, waitMs);
    return buildDiscoveryRequest(m_nonce);
}

ReceiveResult DeviceSession::receive(ByteSpan datagram, const DatagramSource &source)
{
    switch (m_phase) {
    case Phase::Idle:
        break;
    case Phase::Searching:
        return receiveReply(datagram, source);
    case Phase::Applying:
        return receiveDuringApply(datagram, source);
    }
    return {};
}

ReceiveResult DeviceSession::receiveDuringApply(ByteSpan datagram, const DatagramSource &source)
{
    ReceiveResult result;
    // An acknowledgement names no device; only where it came from ties it to an apply. A
    // datagram from another network than the one a device answered on, or from another
    // sender than the device's own address (old or new), is not that device's.
    InFlightApply *from = nullptr;
    bool several = false;
    for (InFlightApply &apply : m_applies) {
        const bool otherNetwork =
            apply.through.known() && source.interface.known() && source.interface.index != apply.through.index;
        const ApplyIdentity &who = apply.identity;
        const bool deviceAddress =
            source.sender == who.heardFrom || (who.newAddress && source.sender == *who.newAddress);
        if (otherNetwork || !deviceAddress)
            continue;
        several = from != nullptr;
        if (several)
            break;
        from = &apply;
    }
    if (several) {
        // Two devices of the wait share the address: it cannot be told whose it is, and a
        // wrong guess would report an apply that failed as acknowledged.
        result.outcome = ReceiveOutcome::NotFromDevice;
        return result;
    }
    if (!from) {
        // A request (this program's own heard back, or another program's) answers nothing
        // and is not worth a word in the log.
        if (!startsWith(datagram, kApplyTag) && !startsWith(datagram, kDiscoveryTag))
            ++m_strangerDatagrams;
        result.outcome = ReceiveOutcome::NotFromDevice;
        return result;
    }
    // Every datagram of the device overwrites the flag: the latest one of the wait decides.
    from->ackReceived = isAcknowledgement(datagram);
    result.outcome = from->ackReceived ? ReceiveOutcome::Acknowledgement : ReceiveOutcome::NotAcknowledged;
    result.index = from->listIndex;
    return result;
}

void DeviceSession::wipeSecrets()
{
    for (ListedDevice &device : m_devices)
        device.settings.wipeSecrets();
    if (m_selected)
        m_selected->wipeSecrets();
}

void DeviceSession::forgetDevices()
{
    wipeSecrets();
    m_devices.clear();
    m_indexByMac.clear();
    m_fullReported = false;
    m_selected.reset();
    m_passwordRequired = false;
}

std::uint8_t DeviceSession::heardFlags(std::uint64_t mac) const
{
    const auto found = m_heard.find(mac);
    return found == m_heard.end() ? 0 : found->second;
}

std::uint8_t DeviceSession::markHeard(std::uint64_t mac, std::uint8_t flags)
{
    const auto found = m_heard.find(mac);
    if (found != m_heard.end()) {
        const std::uint8_t before = found->second;
        found->second |= flags;
        return before;
    }
    if (m_heard.size() < m_maxDevices)
        m_heard.emplace(mac, flags);
    return 0;
}

ReceiveResult DeviceSession::receiveReply(ByteSpan datagram, const DatagramSource &source)
{
    ReceiveResult result;
    ClassifiedReply reply = classifyReply(datagram, m_nonce, m_key);
    if (reply.form == ReplyForm::Neither) {
        if (reply.answersRequest)
            ++m_unreadableReplies;
        return result;
    }
    result.form = reply.form;
    // The decoder reads nothing past the record.
    const ByteSpan body = ByteSpan(reply.body).first(std::min(reply.body.size(), kReplyBodySize));
    result.decoded = decodeReplyBody(body);
    secureWipe(reply.body.data(), reply.body.size());
    const DecodedSettings &d = result.decoded;
    const bool enciphered = reply.form == ReplyForm::Enciphered;

    // A reply marks what its MAC did even when it is not listed: the device itself (or
    // someone in its name) answered so.
    const std::uint64_t mac = macKey(d.settings.mac);
    std::uint8_t before = 0;
    if (d.reached(Field::MacAddress)) {
        const std::uint8_t heard = (reply.plainSignature ? AnsweredInClear : 0) | (enciphered ? AnsweredEnciphered : 0);
        before = markHeard(mac, heard);
        const std::uint8_t now = before | heard;
        const std::uint8_t both = AnsweredInClear | AnsweredEnciphered;
        result.mixedForms = (before & both) != both && (now & both) == both;
    }

    if (!d.complete()) {
        if (d.stop == DecodeStop::Refused) {
            result.outcome = ReceiveOutcome::Refused;
            ++m_refusedReplies;
            result.firstRefusal = (markHeard(mac, RefusedOnce) & RefusedOnce) == 0;
        } else {
            result.outcome = ReceiveOutcome::NotDecoded;
            ++m_unreadableReplies;
        }
        return result;
    }

    const auto found = m_indexByMac.find(mac);
    if (!enciphered &&
        ((before & AnsweredEnciphered) || (found != m_indexByMac.end() && m_devices[found->second].enciphered))) {
        result.outcome = ReceiveOutcome::PlainForEnciphered;
        result.decoded.settings.wipeSecrets();
        return result;
    }
    if (found == m_indexByMac.end() && listFull()) {
        result.outcome = m_fullReported ? ReceiveOutcome::Dropped : ReceiveOutcome::ListFull;
        m_fullReported = true;
        return result;
    }
    std::size_t index = 0;
    if (found == m_indexByMac.end()) {
        index = m_devices.size();
        m_devices.emplace_back();
        m_indexByMac.emplace(mac, index);
        result.outcome = ReceiveOutcome::Listed;
    } else {
        index = found->second;
        result.outcome = ReceiveOutcome::Updated;
    }
    ListedDevice &entry = m_devices[index];
    // A new entry, or an enciphered reply over a plain one, takes where it came from: the
    // plain one may have been anyone's.
    if (result.outcome == ReceiveOutcome::Listed || (enciphered && !entry.enciphered)) {
        entry.heardOn = source.interface;
        entry.heardFrom = source.sender;
    }
    entry.settings.wipeSecrets();
    entry.settings = d.settings;
    entry.enciphered = enciphered;
    entry.answeredInClear = entry.answeredInClear || reply.plainSignature;
    result.index = index;
    // The password stays with the session, which answers every question about it.
    std::string &password = result.decoded.settings.password;
    secureWipe(password.data(), password.size());
    password.clear();
    return result;
}

std::optional<std::size_t> DeviceSession::findDevice(const MacAddress &mac) const
{
    const auto found = m_indexByMac.find(macKey(mac));
    if (found == m_indexByMac.end())
        return std::nullopt;
    return found->second;
}

bool DeviceSession::answeredInClear(const MacAddress &mac) const
{
    return (heardFlags(macKey(mac)) & AnsweredInClear) != 0;
}

bool DeviceSession::answeredEnciphered(const MacAddress &mac) const
{
    return (heardFlags(macKey(mac)) & AnsweredEnciphered) != 0;
}

std::optional<Selection> DeviceSession::select(std::size_t index)
{
    if (index >= m_devices.size())
        return std::nullopt;
    const ListedDevice &entry = m_devices[index];
    Selection selection;
    selection.index = index;
    if (m_selected)
        m_selected->wipeSecrets();
    m_selected = entry.settings;
    m_passwordRequired = !entry.settings.password.empty();
    selection.olderFirmware = !takesEncipheredApply(entry);
    selection.heardOn = entry.heardOn;
    m_encipherApply = !selection.olderFirmware;
    m_applyThrough = entry.heardOn;
    m_applyFrom = entry.heardFrom;
    m_selectedIndex = index;
    return selection;
}

bool DeviceSession::takesEncipheredApply(const ListedDevice &entry) const
{
    // The entry shows an enciphered reply whenever this search had one; an earlier search's
    // counts too.
    return entry.enciphered || answeredEnciphered(entry.settings.mac);
}

namespace {

// Compares without stopping at the first difference, so the time taken does not tell how
// much of a guess was right.
bool sameSecret(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

} // namespace

bool DeviceSession::passwordMatches(std::string_view typed) const
{
    // A wiped password no longer tells: nothing matches it, not even an empty text.
    if (!m_selected || (m_passwordRequired && m_selected->password.empty()))
        return false;
    return sameSecret(typed, m_selected->password);
}

bool DeviceSession::isDevicesPassphrase(std::string_view typed) const
{
    return m_selected && sameSecret(typed, m_selected->passphrase);
}

ApplyIdentity DeviceSession::applyIdentity(std::size_t index, const DeviceSettings &toSend) const
{
    ApplyIdentity identity;
    if (index < m_devices.size())
        identity.heardFrom = m_devices[index].heardFrom;
    // A device given a static address may answer from it already.
    if (toSend.dhcp() == false)
        identity.newAddress = toSend.ip;
    return identity;
}

void DeviceSession::resetApplies()
{
    m_applies.clear();
    m_strangerDatagrams = 0;
}

ApplyRequest DeviceSession::buildRequest(const DeviceSettings &toSend, bool encipher)
{
    ApplyRequest request;
    DeviceRecord record = encodeApplyRecord(toSend);
    request.enciphered = encipher;
    if (encipher) {
        // Every enciphered request has a nonce of its own; the search's key is gone.
        m_nonce = drawNonce(m_random);
        m_key = deriveSessionKey(m_nonce, m_constant);
        request.datagram = buildEncipheredApply(record, m_nonce, m_constant);
    } else {
        request.datagram = buildPlainApply(record);
    }
    secureWipe(record.data(), record.size());
    return request;
}

ApplyRequest DeviceSession::startApply(const DeviceSettings &toSend, std::int64_t waitMs)
{
    resetApplies();
    InFlightApply apply;
    apply.listIndex = m_selectedIndex;
    apply.through = m_applyThrough;
    apply.identity.heardFrom = m_applyFrom;
    if (toSend.dhcp() == false)
        apply.identity.newAddress = toSend.ip;
    ApplyRequest request = buildRequest(toSend, m_encipherApply);
    request.through = m_applyThrough;
    apply.requestSent = true;
    m_applies.push_back(apply);
    wipeSecrets();
    startWait(Phase::Applying, waitMs);
    return request;
}

std::vector<ApplyRequest> DeviceSession::startRound(std::span<const PlannedApply> round, std::int64_t waitMs)
{
    resetApplies();
    std::vector<ApplyRequest> requests(round.size());
    for (std::size_t slot = 0; slot < round.size(); ++slot) {
        const PlannedApply &planned = round[slot];
        InFlightApply apply;
        apply.listIndex = planned.index;
        if (planned.index < m_devices.size()) {
            const ListedDevice &entry = m_devices[planned.index];
            apply.through = entry.heardOn;
            apply.identity = applyIdentity(planned.index, planned.values);
            requests[slot] = buildRequest(planned.values, takesEncipheredApply(entry));
            requests[slot].through = entry.heardOn;
            apply.requestSent = true;
        }
        m_applies.push_back(apply);
    }
    wipeSecrets();
    startWait(Phase::Applying, waitMs);
    return requests;
}

bool DeviceSession::acknowledged(std::size_t slot) const
{
    return slot < m_applies.size() && m_applies[slot].requestSent && m_applies[slot].ackReceived;
}

void DeviceSession::startApplyWithoutRequest(std::int64_t waitMs)
{
    resetApplies();
    // The selected device's datagrams are still its own, not a stranger's.
    InFlightApply apply;
    apply.listIndex = m_selectedIndex;
    apply.through = m_applyThrough;
    apply.identity.heardFrom = m_applyFrom;
    m_applies.push_back(apply);
    startWait(Phase::Applying, waitMs);
}

std::vector<std::vector<std::size_t>> applyRounds(std::span<const ApplyIdentity> devices, std::size_t maxPerRound)
{
    constexpr Ipv4Address kNotKnown{};
    maxPerRound = std::max<std::size_t>(maxPerRound, 1);
    std::vector<std::vector<std::size_t>> rounds;
    // A round holding a device of unknown sender takes no one else: it could be any of them.
    std::vector<bool> closed;
    // For each address, the round after the latest one holding it.
    std::unordered_map<std::uint32_t, std::size_t> nextRound;
    const auto key = [](const Ipv4Address &a) {
        return std::uint32_t{a[0]} << 24 | std::uint32_t{a[1]} << 16 | std::uint32_t{a[2]} << 8 | a[3];
    };
    const auto full = [&](std::size_t round) { return closed[round] || rounds[round].size() >= maxPerRound; };
    std::size_t firstWithRoom = 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const ApplyIdentity &device = devices[i];
        const bool alone = device.heardFrom == kNotKnown;
        std::uint32_t addresses[2] = {key(device.heardFrom), key(device.newAddress.value_or(device.heardFrom))};
        std::size_t round = firstWithRoom;
        for (std::uint32_t address : addresses) {
            const auto found = nextRound.find(address);
            if (found != nextRound.end())
                round = std::max(round, found->second);
        }
        while (round < rounds.size() && (full(round) || (alone && !rounds[round].empty())))
            ++round;
        if (round == rounds.size()) {
            rounds.emplace_back();
            closed.push_back(false);
        }
        rounds[round].push_back(i);
        closed[round] = closed[round] || alone;
        for (std::uint32_t address : addresses)
            nextRound[address] = round + 1;
        while (firstWithRoom < rounds.size() && full(firstWithRoom))
            ++firstWithRoom;
    }
    return rounds;
}

} // namespace ktr90
