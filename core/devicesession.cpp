#include "devicesession.h"

#include <algorithm>
#include <chrono>

namespace ktr90 {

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
    m_nonce = drawNonce(m_random);
    m_key = deriveSessionKey(m_nonce, m_constant);
    startWait(Phase::Searching, waitMs);
    return buildDiscoveryRequest(m_nonce);
}

ReceiveResult DeviceSession::receive(ByteSpan datagram, const InterfaceRef &arrival)
{
    ReceiveResult result;
    switch (m_phase) {
    case Phase::Idle:
        break;
    case Phase::Searching:
        return receiveReply(datagram, arrival);
    case Phase::Applying:
        // An acknowledgement names no device; only where it arrived ties it to this apply.
        // A datagram from another network than the one the device answered on comes from
        // some other device and counts for nothing.
        if (m_applyThrough.known() && arrival.known() && arrival.index != m_applyThrough.index)
            break;
        // Every other datagram overwrites the flag: the latest one of the wait decides.
        m_ackReceived = isAcknowledgement(datagram);
        result.outcome = m_ackReceived ? ReceiveOutcome::Acknowledgement : ReceiveOutcome::NotAcknowledged;
        break;
    }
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

void DeviceSession::rememberOlderFirmware(std::uint64_t mac)
{
    if (m_olderFirmware.size() < m_maxDevices || m_olderFirmware.count(mac))
        m_olderFirmware.insert(mac);
}

ReceiveResult DeviceSession::receiveReply(ByteSpan datagram, const InterfaceRef &arrival)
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

    // A reply that came in clear marks its device as older firmware even when it is not
    // listed: the device itself is what answered so.
    const std::uint64_t mac = macKey(d.settings.mac);
    if (d.reached(Field::MacAddress) && reply.plainSignature)
        rememberOlderFirmware(mac);

    if (!d.complete()) {
        result.outcome = d.stop == DecodeStop::Refused ? ReceiveOutcome::Refused : ReceiveOutcome::NotDecoded;
        if (result.outcome == ReceiveOutcome::NotDecoded)
            ++m_unreadableReplies;
        return result;
    }

    const auto found = m_indexByMac.find(mac);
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
        m_devices[index].heardOn = arrival;
        result.outcome = ReceiveOutcome::Listed;
    } else {
        index = found->second;
        result.outcome = ReceiveOutcome::Updated;
    }
    ListedDevice &entry = m_devices[index];
    entry.settings.wipeSecrets();
    entry.settings = d.settings;
    entry.enciphered = reply.form == ReplyForm::Enciphered;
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
    return m_olderFirmware.count(macKey(mac)) != 0;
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
    selection.olderFirmware = entry.answeredInClear || m_olderFirmware.count(macKey(entry.settings.mac)) != 0;
    selection.heardOn = entry.heardOn;
    m_encipherApply = !selection.olderFirmware;
    m_applyThrough = entry.heardOn;
    return selection;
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

ApplyRequest DeviceSession::startApply(const DeviceSettings &toSend, std::int64_t waitMs)
{
    ApplyRequest request;
    m_requestSent = false;
    m_ackReceived = false;
    DeviceRecord record = encodeApplyRecord(toSend);
    request.enciphered = m_encipherApply;
    request.through = m_applyThrough;
    if (m_encipherApply) {
        // Every enciphered request has a nonce of its own; the search's key is gone.
        m_nonce = drawNonce(m_random);
        m_key = deriveSessionKey(m_nonce, m_constant);
        request.datagram = buildEncipheredApply(record, m_nonce, m_constant);
    } else {
        request.datagram = buildPlainApply(record);
    }
    m_requestSent = true;
    secureWipe(record.data(), record.size());
    wipeSecrets();
    startWait(Phase::Applying, waitMs);
    return request;
}

void DeviceSession::startApplyWithoutRequest(std::int64_t waitMs)
{
    m_requestSent = false;
    m_ackReceived = false;
    startWait(Phase::Applying, waitMs);
}

} // namespace ktr90
