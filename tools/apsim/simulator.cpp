/*
 * Decides what a received datagram leads to and returns it as an outcome; nothing is sent from
 * here. A discovery request gathers one reply from every device that is not restarting, while a
 * tagged apply request has its record checked before the device its MAC names is changed. The two
 * paths meet in per-device state, held in vectors that share one index: an apply drops the cached
 * reply body and sets the restart end, and the next discovery reads both.
 */
#include "simulator.h"

#include "hex.h"
#include "ipv4text.h"
#include "messages.h"
#include "textescape.h"

#include <algorithm>

namespace ktr90::apsim {

// The per-device vectors are sized from the member, which is initialised before them, not from the
// moved-from parameter. The random source is held by reference and has to outlive the simulator.
Simulator::Simulator(std::vector<SimDevice> devices, SimOptions options, RandomSource &random)
    : m_devices(std::move(devices)), m_options(options), m_random(random), m_bodies(m_devices.size()),
      m_restartEnds(m_devices.size())
{
}

Ipv4Address ownAddress(const SimDevice &device)
{
    return device.dhcp().value_or(false) ? Ipv4Address{} : device.ip;
}

// A past end time is left in place and simply compares false: with an apply at 10000 and a delay
// of 3000, the device is silent through 12999 and answers at 13000.
bool Simulator::restarting(std::size_t index, std::int64_t nowMs) const
{
    return m_restartEnds[index] && nowMs < *m_restartEnds[index];
}

// An empty body means not built yet, so it is encoded on first use and again after an apply has
// cleared it.
const Bytes &Simulator::replyBody(std::size_t index)
{
    Bytes &body = m_bodies[index];
    if (body.empty())
        body = buildReplyBody(toRecord(m_devices[index]));
    return body;
}

Outcome Simulator::handle(ByteSpan datagram, std::int64_t nowMs)
{
    if (auto nonce = parseDiscoveryRequest(datagram))
        return discovery(*nonce, nowMs);
    // Just the tag is tested here, so a tagged request that fails to parse still reaches apply and
    // is logged as malformed instead of being ignored.
    if (startsWith(datagram, kApplyTag))
        return apply(datagram, nowMs);
    return {};
}

Outcome Simulator::discovery(const SessionNonce &nonce, std::int64_t nowMs)
{
    Outcome out;
    out.kind = Outcome::Kind::Discovery;
    out.datagrams.reserve(m_devices.size() + static_cast<std::size_t>(std::max(m_options.noise, 0)));
    // One key, derived from the request's nonce, serves every enciphered reply of this burst.
    const SessionKey key = deriveSessionKey(nonce, m_options.constant);
    std::size_t plain = 0;
    std::size_t silent = 0;
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        if (restarting(i, nowMs)) {
            ++silent;
            continue;
        }
        const Bytes &body = replyBody(i);
        Bytes reply;
        if (m_devices[i].enciphered) {
            reply = buildEncipheredReply(body, nonce, key);
        } else {
            reply = buildPlainReply(body);
            ++plain;
        }
        if (m_options.truncate && reply.size() > *m_options.truncate)
            reply.resize(*m_options.truncate);
        out.datagrams.push_back(std::move(reply));
        out.sources.push_back(ownAddress(m_devices[i]));
    }
    for (int n = 0; n < m_options.noise; ++n) {
        std::uint8_t length = 0;
        m_random.fill({&length, 1});
        // One random octet plus one gives 1 to 256 octets, so no noise datagram is empty.
        Bytes garbage(static_cast<std::size_t>(length) + 1);
        m_random.fill(garbage);
        out.datagrams.push_back(std::move(garbage));
        out.sources.push_back({});
    }
    const std::size_t replies = m_devices.size() - silent;
    out.log = "discovery: " + std::to_string(replies) + " replies (" + std::to_string(plain) + " plain, " +
              std::to_string(replies - plain) + " enciphered)";
    if (silent > 0)
        out.log += ", " + std::to_string(silent) + " restarting";
    if (m_options.noise > 0)
        out.log += ", " + std::to_string(m_options.noise) + " noise";
    if (m_options.truncate)
        out.log += ", cut to " + std::to_string(*m_options.truncate) + " octets";
    return out;
}

Outcome Simulator::apply(ByteSpan datagram, std::int64_t nowMs)
{
    Outcome out;
    const auto request = parseApplyRequest(datagram, m_options.constant);
    if (!request) {
        out.kind = Outcome::Kind::ApplyMalformed;
        out.log = "apply: malformed request of " + std::to_string(datagram.size()) + " octets ignored";
        return out;
    }
    MacAddress mac{};
    std::copy_n(request->record.begin() + static_cast<long>(fieldSpec(Field::MacAddress).offset), 6, mac.begin());
    const std::string form = request->enciphered ? "enciphered" : "plain";
    const auto it = std::find_if(m_devices.begin(), m_devices.end(), [&](const SimDevice &d) { return d.mac == mac; });
    if (it == m_devices.end()) {
        out.kind = Outcome::Kind::ApplyNoDevice;
        out.log = "apply (" + form + ") for " + formatMac(mac) + ": no such device here";
        return out;
    }
    out.deviceIndex = static_cast<std::size_t>(it - m_devices.begin());
    // The restart test comes before the record check, so a restarting device does not judge the
    // request at all.
    if (restarting(out.deviceIndex, nowMs)) {
        out.kind = Outcome::Kind::ApplyRestarting;
        out.log = "apply (" + form + ") for " + formatMac(mac) + ": restarting, not listening";
        return out;
    }
    if (const std::string problem = recordProblem(request->record); !problem.empty()) {
        out.kind = Outcome::Kind::ApplyRefused;
        out.log = "apply (" + form + ") for " + formatMac(mac) + " refused: " + problem;
        return out;
    }
    // The acknowledgement leaves before the restart, from where the device was.
    const Ipv4Address before = ownAddress(*it);
    applyRecord(*it, request->record);
    // Without this the next discovery would report the settings from before the apply.
    m_bodies[out.deviceIndex].clear();
    if (m_options.restartDelayMs > 0)
        m_restartEnds[out.deviceIndex] = nowMs + m_options.restartDelayMs;
    out.kind = Outcome::Kind::Applied;
    out.log = "apply (" + form + ") for " + formatMac(mac) + ": " + describeDevice(*it, m_options.showSecrets);
    // The settings are already taken over at this point; leaving out the acknowledgement changes
    // just what the sender hears.
    if (m_options.noAck) {
        out.log += " (not acknowledged)";
    } else {
        Bytes ack(kAcknowledgement.begin(), kAcknowledgement.end());
        ack.insert(ack.end(), mac.begin(), mac.end());
        out.datagrams.push_back(std::move(ack));
        out.sources.push_back(before);
    }
    if (m_options.restartDelayMs > 0)
        out.log += ", restarting";
    return out;
}

// A WEP state that matches no named mode is printed as its two raw numbers, enabled state then key
// size, so the log line still shows what the device holds.
std::string describeDevice(const SimDevice &d, bool showSecrets)
{
    // Device texts come from the network (or a state file): shown escaped, never raw.
    const std::optional<WepMode> mode = d.wepMode();
    std::string text = "host \"" + escapeToAscii(d.hostName) + "\" essid \"" + escapeToAscii(d.essid) + "\" channel " +
                       std::to_string(d.channel) +
                       (d.dhcp().value_or(false)
                            ? " dhcp"
                            : " ip " + formatIpv4(d.ip) + "/" + formatIpv4(d.mask) + " gw " + formatIpv4(d.gateway)) +
                       " wep " +
                       (mode ? std::string(wepModeName(*mode))
                             : "state " + std::to_string(d.wepEnabled) + "/" + std::to_string(d.wepKeySize));
    if (showSecrets) {
        text += " passphrase \"" + escapeToAscii(d.passphrase) + "\" password \"" + escapeToAscii(d.password) + "\"";
        if (mode && *mode != WepMode::Off)
            text += " key1 " + hexText(d.key(0));
    }
    return text;
}

} // namespace ktr90::apsim
