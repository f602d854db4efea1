// Sequences of datagrams, each with its sender and interface, fed to DeviceSession across
// searches, selections and applies: what one datagram may change, under any sequence.
//
// Properties, checked after every step:
//   - the list stays within its bound (a session listing at most kSmallCap devices is fed
//     the same sequence);
//   - no entry comes from an enciphered datagram under another nonce than the search's;
//   - a plain reply is never listed for a MAC that answered enciphered, and such a
//     device's apply is never plain;
//   - during an apply's wait a stranger's datagram (another sender than the device's own
//     address or the new one it is given, or another interface than the device's) never
//     changes whether the apply counts as acknowledged.
//
// Input: a program of steps, each led by one octet (its value modulo 4):
//   0  a new search;
//   1  a datagram: one octet s, one octet n, then 2n octets P. The sender is one of four
//      addresses (s bits 0-1), the interface one of four indexes, 0 meaning not known (bits
//      2-3), and the shape (bits 4-5): 0 P as it is; 1 a plain reply "MZ4417" + P; 2 an
//      enciphered reply of the body "MZ4417" + P under the search's nonce; 3 the same under
//      a nonce that is not the search's;
//   2  select and apply: one octet picks the device, one more how its settings change
//      (bit 0: DHCP, else a static address, bits 1-2: which of the four addresses);
//   3  the wait ends.

#include "devicesession.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

using namespace ktr90;

namespace {

constexpr std::size_t kSmallCap = 3;
const Ipv4Address kAddresses[4] = {{10, 0, 0, 7}, {10, 0, 0, 8}, {192, 168, 1, 20}, {0, 0, 0, 0}};

// The same octets for every session, so both draw the same nonces while they are asked alike.
class SteppingRandom final : public RandomSource
{
public:
    void fill(std::span<std::uint8_t> out) override
    {
        for (auto &o : out)
            o = static_cast<std::uint8_t>(m_next++ * 37 + 11);
    }

private:
    std::uint32_t m_next = 0;
};

class StillClock final : public MonotonicClock
{
public:
    std::int64_t nowMs() const override { return 0; }
};

class Reader
{
public:
    Reader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_pos >= m_size; }
    std::uint8_t octet() { return done() ? 0 : m_data[m_pos++]; }
    ByteSpan take(std::size_t n)
    {
        n = std::min(n, m_size - m_pos);
        const ByteSpan out(m_data + m_pos, n);
        m_pos += n;
        return out;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

std::uint64_t macKey(const MacAddress &mac)
{
    std::uint64_t key = 0;
    for (auto octet : mac)
        key = key << 8 | octet;
    return key;
}

// One session with what the harness knows of it from outside.
struct Tracked
{
    explicit Tracked(std::size_t cap) : session(random, clock, kDefaultSessionKeyConstant, cap), cap(cap) {}

    SteppingRandom random;
    StillClock clock;
    DeviceSession session;
    std::size_t cap;
    // MACs a decoded enciphered reply carried in this run.
    std::set<std::uint64_t> enciphering;
    bool applying = false;
    DatagramSource device;                 // who the device of the running apply is
    std::optional<Ipv4Address> newAddress; // the static address it is being given

    Bytes make(int shape, ByteSpan payload) const
    {
        Bytes body(kReplySignature.begin(), kReplySignature.end());
        body.insert(body.end(), payload.begin(), payload.end());
        switch (shape) {
        case 0:
            return Bytes(payload.begin(), payload.end());
        case 1:
            return buildPlainReply(body);
        case 2:
            return buildEncipheredReply(body, session.nonce(), session.key());
        default: {
            SessionNonce other = session.nonce();
            other[7] = static_cast<std::uint8_t>((other[7] + 1) % 255);
            return buildEncipheredReply(body, other, deriveSessionKey(other, kDefaultSessionKeyConstant));
        }
        }
    }

    void receive(const Bytes &datagram, const DatagramSource &source)
    {
        const bool before = session.acknowledged();
        const ReceiveResult result = session.receive(datagram, source);
        FUZZ_CHECK(session.deviceCount() <= cap);

        if (applying) {
            const bool otherNetwork = device.interface.known() && source.interface.known() &&
                                      source.interface.index != device.interface.index;
            const bool ownAddress = source.sender == device.sender || (newAddress && source.sender == *newAddress);
            if (otherNetwork || !ownAddress)
                FUZZ_CHECK(session.acknowledged() == before);
            return;
        }
        const std::uint64_t mac = macKey(result.decoded.settings.mac);
        if (result.outcome == ReceiveOutcome::Listed || result.outcome == ReceiveOutcome::Updated) {
            // The entry shows this reply; an enciphered one echoes the search's own nonce.
            const ListedDevice &entry = session.device(result.index);
            FUZZ_CHECK(entry.enciphered == (result.form == ReplyForm::Enciphered));
            const SessionNonce &nonce = session.nonce();
            if (entry.enciphered)
                FUZZ_CHECK(datagram.size() >= nonce.size() && std::equal(nonce.begin(), nonce.end(), datagram.begin()));
            // A plain reply is never listed for a MAC that answered enciphered (where the
            // table of what MACs did cannot have filled).
            if (!entry.enciphered && cap > kSmallCap)
                FUZZ_CHECK(!enciphering.count(mac));
        }
        if (result.form == ReplyForm::Enciphered && result.decoded.reached(Field::MacAddress))
            enciphering.insert(mac);
    }

    void apply(std::uint8_t pick, std::uint8_t change)
    {
        if (session.deviceCount() == 0)
            return;
        const std::size_t index = pick % session.deviceCount();
        const auto selection = session.select(index);
        FUZZ_CHECK(selection);
        const ListedDevice &entry = session.device(index);
        DeviceSettings toSend = *session.selected();
        toSend.setDhcp(change & 1);
        toSend.ip = kAddresses[(change >> 1) & 3];
        device = {entry.heardOn, entry.heardFrom};
        newAddress.reset();
        if (!(change & 1))
            newAddress = toSend.ip;
        const bool enciphersDevice = cap > kSmallCap && enciphering.count(macKey(entry.settings.mac));
        const ApplyRequest request = session.startApply(toSend, 3000);
        toSend.wipeSecrets();
        if (enciphersDevice)
            FUZZ_CHECK(request.enciphered);
        FUZZ_CHECK(request.enciphered == (request.datagram.size() == kEncipheredApplySize));
        FUZZ_CHECK(!session.acknowledged());
        applying = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Tracked big(kMaxListedDevices), small(kSmallCap);
    Tracked *const sessions[] = {&big, &small};
    Reader in(data, size);
    for (Tracked *t : sessions)
        t->session.startDiscovery(3000);
    while (!in.done()) {
        switch (in.octet() % 4) {
        case 0:
            for (Tracked *t : sessions) {
                t->session.startDiscovery(3000);
                t->applying = false;
            }
            break;
        case 1: {
            const std::uint8_t s = in.octet();
            const std::size_t n = in.octet();
            const ByteSpan payload = in.take(2 * n);
            const int index = (s >> 2) & 3;
            const DatagramSource source{{index, index ? "if" + std::to_string(index) : std::string()},
                                        kAddresses[s & 3]};
            for (Tracked *t : sessions)
                t->receive(t->make((s >> 4) & 3, payload), source);
            break;
        }
        case 2: {
            const std::uint8_t pick = in.octet();
            const std::uint8_t change = in.octet();
            for (Tracked *t : sessions)
                t->apply(pick, change);
            break;
        }
        default:
            for (Tracked *t : sessions) {
                t->session.endWait();
                t->applying = false;
            }
            break;
        }
    }
    return 0;
}
