/*
 * Builds and reads the datagrams exchanged with a device: discovery requests and replies, apply
 * requests and acknowledgements. Enciphered forms carry the nonce in clear and put only the body
 * or the record through rc4Apply. The discovery functions are handed a finished session key, while
 * the apply functions derive it from the nonce and a constant and wipe it after use. Parsing
 * checks tags, sizes and length octets; whether the values in a record make sense is left to
 * recordProblem.
 */
#include "messages.h"

#include "hex.h"
#include "rc4.h"

#include <algorithm>

namespace ktr90 {

namespace {

void appendText(Bytes &out, std::string_view text)
{
    const ByteSpan octets = asBytes(text);
    out.insert(out.end(), octets.begin(), octets.end());
}

std::string hexByte(std::uint8_t octet)
{
    std::string out = "0x";
    appendHexOctet(out, octet);
    return out;
}

// The length of the enciphered record in an apply request, high octet first.
constexpr std::uint8_t kApplyLengthHigh = kRecordSize >> 8;  // 1
constexpr std::uint8_t kApplyLengthLow = kRecordSize & 0xFF; // 94
constexpr std::size_t kApplyNonceOffset = kApplyTag.size();  // 6
// The 8 nonce octets lie between tag and length, so the length is at 14 and the record at 16; 16 +
// 350 makes the 366 of kEncipheredApplySize.
constexpr std::size_t kApplyLengthOffset = kApplyNonceOffset + 8;
constexpr std::size_t kApplyCipherOffset = kApplyLengthOffset + 2; // 16

} // namespace

// ---- discovery ------------------------------------------------------------------------

std::array<std::uint8_t, kDiscoveryRequestSize> buildDiscoveryRequest(const SessionNonce &nonce)
{
    std::array<std::uint8_t, kDiscoveryRequestSize> out{};
    std::copy(kDiscoveryTag.begin(), kDiscoveryTag.end(), out.begin());
    // The 9 tag octets and 8 nonce octets fill the 17 of the array exactly; a longer tag needs a
    // larger kDiscoveryRequestSize or this copy runs past the end.
    std::copy(nonce.begin(), nonce.end(), out.begin() + kDiscoveryTag.size());
    return out;
}

std::optional<SessionNonce> parseDiscoveryRequest(ByteSpan datagram)
{
    // The exact size is demanded, so a longer datagram with the right tag is no request, and the
    // copy below stays inside the datagram.
    if (datagram.size() != kDiscoveryRequestSize || !startsWith(datagram, kDiscoveryTag))
        return std::nullopt;
    SessionNonce nonce{};
    std::copy_n(datagram.begin() + kDiscoveryTag.size(), nonce.size(), nonce.begin());
    return nonce;
}

// Both flags are set before the first return, while form and body are filled in only at the end. A
// caller can therefore tell an answer it cannot read (answersRequest true, form Neither) from
// unrelated traffic.
ClassifiedReply classifyReply(ByteSpan datagram, const SessionNonce &nonce, const SessionKey &key)
{
    ClassifiedReply reply;
    // Looked at before anything else, on the datagram as it came: only a reply sent in
    // clear marks its device as running the older firmware.
    reply.plainSignature = startsWith(datagram, kReplySignature);

    const bool echoesNonce =
        datagram.size() >= nonce.size() && std::equal(nonce.begin(), nonce.end(), datagram.begin());
    reply.answersRequest = echoesNonce;
    Bytes body;
    ReplyForm form = ReplyForm::Plain;
    if (echoesNonce) {
        // Deciphered into a 2048-octet area on the device's side; a longer reply is not
        // one of ours and is dropped rather than cut.
        if (datagram.size() > kMaxEncipheredReply)
            return reply;
        form = ReplyForm::Enciphered;
        // With 8 to 10 octets there is nothing to decipher; body stays empty and fails the
        // signature test. Octets 8 and 9 are skipped, as the body's extent follows from the
        // datagram's size.
        if (datagram.size() > kEncipheredReplyOffset)
            body = rc4Apply(key, datagram.subspan(kEncipheredReplyOffset));
    } else {
        body.assign(datagram.begin(), datagram.end());
    }
    // This also tells whether the key was right: RC4 yields octets under any key, and the
    // signature shows that they are the intended ones.
    if (!startsWith(body, kReplySignature))
        return reply;
    reply.form = form;
    reply.body = std::move(body);
    return reply;
}

Bytes buildPlainReply(ByteSpan body)
{
    return Bytes(body.begin(), body.end());
}

Bytes buildEncipheredReply(ByteSpan body, const SessionNonce &nonce, const SessionKey &key)
{
    Bytes out(nonce.begin(), nonce.end());
    // The length stands in clear ahead of the enciphered body: a full body of 374 octets gives 1
    // and 118.
    out.push_back(static_cast<std::uint8_t>((body.size() >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(body.size() & 0xFF));
    const Bytes enciphered = rc4Apply(key, body);
    out.insert(out.end(), enciphered.begin(), enciphered.end());
    return out;
}

Bytes buildReplyBody(const DeviceRecord &record)
{
    Bytes out;
    out.reserve(kReplyBodySize);
    appendText(out, kReplySignature);
    // Fills the 18 octets after the signature with zeros, so the record starts at octet 24, where
    // RecordReader looks for it.
    out.resize(kReplyHeadSize, 0);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

// ---- the list of answered devices ----------------------------------------------------

std::size_t ReplyStore::add(Bytes body)
{
    m_bodies.push_back(std::move(body));
    // The size after the append is the new entry's 1-based position: the first body gets 1.
    return m_bodies.size();
}

// The pointer refers to an element of the vector, so a later add() or clear() can invalidate it;
// use it before changing the store.
const Bytes *ReplyStore::body(std::size_t position) const
{
    // Position 0 must be turned away before the subtraction below, which would wrap around to a
    // huge index.
    if (position == 0 || position > m_bodies.size())
        return nullptr;
    return &m_bodies[position - 1];
}

// ---- apply ----------------------------------------------------------------------------

Bytes buildPlainApply(const DeviceRecord &record)
{
    Bytes out;
    out.reserve(kPlainApplySize);
    appendText(out, kApplyTag);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

Bytes buildEncipheredApply(const DeviceRecord &record, const SessionNonce &nonce, const SessionKeyConstant &constant)
{
    Bytes out;
    out.reserve(kEncipheredApplySize);
    appendText(out, kApplyTag);
    out.insert(out.end(), nonce.begin(), nonce.end());
    out.push_back(kApplyLengthHigh);
    out.push_back(kApplyLengthLow);
    SessionKey key = deriveSessionKey(nonce, constant);
    const Bytes enciphered = rc4Apply(key, record);
    secureWipe(key.data(), key.size());
    out.insert(out.end(), enciphered.begin(), enciphered.end());
    return out;
}

std::optional<ParsedApply> parseApplyRequest(ByteSpan datagram, const SessionKeyConstant &constant)
{
    if (!startsWith(datagram, kApplyTag))
        return std::nullopt;
    ParsedApply parsed;
    // The size alone tells the two forms apart: 6 + 350 = 356 in clear, 366 enciphered. It also
    // ensures that the whole record is there to copy.
    if (datagram.size() == kPlainApplySize) {
        std::copy_n(datagram.begin() + kApplyTag.size(), kRecordSize, parsed.record.begin());
        return parsed;
    }
    if (datagram.size() != kEncipheredApplySize || datagram[kApplyLengthOffset] != kApplyLengthHigh ||
        datagram[kApplyLengthOffset + 1] != kApplyLengthLow)
        return std::nullopt;
    parsed.enciphered = true;
    std::copy_n(datagram.begin() + kApplyNonceOffset, parsed.nonce.size(), parsed.nonce.begin());
    SessionKey key = deriveSessionKey(parsed.nonce, constant);
    const Bytes record = rc4Apply(key, datagram.subspan(kApplyCipherOffset, kRecordSize));
    secureWipe(key.data(), key.size());
    std::copy(record.begin(), record.end(), parsed.record.begin());
    // Success speaks for the tag, the size and the length octets only; the record's values have
    // not been looked at.
    return parsed;
}

std::string recordProblem(const DeviceRecord &record)
{
    std::string problems;
    const auto add = [&problems](const std::string &text) {
        if (!problems.empty())
            problems += "; ";
        problems += text;
    };
    // Offsets in the field table count from the record's first octet, so they index the record
    // directly, without the head that a reply body has in front.
    const auto octet = [&record](Field f) { return record[fieldSpec(f).offset]; };

    const std::uint8_t code = octet(Field::Domain);
    const std::uint8_t channel = octet(Field::Channel);
    // The channel is judged only against a known domain, so an unknown code gives one problem and
    // not two. With code 0x31 (channels 10 to 11), channel 9 is reported.
    if (const DomainInfo *domain = findDomain(code)) {
        if (channel < domain->firstChannel || channel > domain->lastChannel)
            add("channel " + std::to_string(channel) + " is not in the " + std::string(domain->label) +
                " channel list");
    } else {
        add("unknown regulatory domain " + hexByte(code));
    }

    const std::uint8_t enabled = octet(Field::WepEnabled);
    // A value above 1 is reported by itself; the key size is examined only when WEP is exactly 1.
    if (enabled > 1) {
        add("WepEnabled " + std::to_string(enabled) + " is neither 0 nor 1");
    } else if (enabled == 1) {
        const std::uint8_t size = octet(Field::WepKeySize);
        if (size < 1 || size > 3)
            add("WepKeySize " + std::to_string(size) + " is not 1, 2 or 3");
    }

    const std::uint8_t staticIp = octet(Field::UseStaticIp);
    if (staticIp > 1)
        add("UseStaticIp " + std::to_string(staticIp) + " is neither 0 nor 1");
    return problems;
}

bool isAcknowledgement(ByteSpan datagram)
{
    return startsWith(datagram, kAckTag);
}

} // namespace ktr90
