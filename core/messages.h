#pragma once

#include "bytes.h"
#include "record.h"
#include "session.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ktr90 {

inline constexpr std::uint16_t kDevicePort = 27155;
inline constexpr std::string_view kDiscoveryTag = "qvrsearch";
inline constexpr std::string_view kApplyTag = "qvrset";
inline constexpr std::string_view kAckTag = "qvrack";
inline constexpr std::size_t kDiscoveryRequestSize = 17;
inline constexpr std::size_t kPlainApplySize = 356;
inline constexpr std::size_t kEncipheredApplySize = 366;
// The deciphered part of an enciphered reply fits 2048 octets; a longer reply is refused.
inline constexpr std::size_t kMaxDecipheredBody = 2048;
inline constexpr std::size_t kEncipheredReplyOffset = 10;
inline constexpr std::size_t kMaxEncipheredReply = kEncipheredReplyOffset + kMaxDecipheredBody; // 2058

// ---- discovery ------------------------------------------------------------------------

// "qvrsearch" followed by the 8 nonce octets.
std::array<std::uint8_t, kDiscoveryRequestSize> buildDiscoveryRequest(const SessionNonce &nonce);
// The nonce of a discovery request, or nullopt when the datagram is not one.
std::optional<SessionNonce> parseDiscoveryRequest(ByteSpan datagram);

enum class ReplyForm { Plain, Enciphered, Neither };

struct ClassifiedReply
{
    ReplyForm form = ReplyForm::Neither;
    // The datagram itself began with the reply signature: the wizard records the MAC of
    // such a reply as an older firmware's (SkipMacRecord false).
    bool plainSignature = false;
    // The datagram began with this search's nonce: an answer to it, whether or not it could
    // be read (a device with another session key constant sends such answers).
    bool answersRequest = false;
    Bytes body; // the reply body (deciphered for an enciphered reply); empty for Neither
};

// Tells a discovery reply from anything else. Enciphered: octets 0..7 echo the nonce,
// 10.. deciphered under `key`; plain: the whole datagram. Neither when the body does not
// begin with "MZ4417", or an enciphered reply is longer than 2058 octets.
ClassifiedReply classifyReply(ByteSpan datagram, const SessionNonce &nonce, const SessionKey &key);

// A device's answer: plain is the body itself; enciphered is nonce, two octets (the
// body length, high octet first), then the body under the key derived from the nonce.
Bytes buildPlainReply(ByteSpan body);
Bytes buildEncipheredReply(ByteSpan body, const SessionNonce &nonce, const SessionKey &key);
// A whole reply body: "MZ4417", the rest of the head zero, then the record.
Bytes buildReplyBody(const DeviceRecord &record);

// ---- the list of answered devices ----------------------------------------------------

// The reply bodies of the listed devices, kept by list position. Each entry is its own
// element, so no host name and no count of devices can make one entry read another's.
class ReplyStore
{
public:
    void clear() { m_bodies.clear(); }
    // Stores a listed reply's body; returns its 1-based list position.
    std::size_t add(Bytes body);
    // The body at 1-based `position`, or nullptr when there is none.
    const Bytes *body(std::size_t position) const;
    std::size_t size() const { return m_bodies.size(); }

private:
    std::vector<Bytes> m_bodies;
};

// ---- apply ----------------------------------------------------------------------------

// "qvrset" and the record in clear: 356 octets.
Bytes buildPlainApply(const DeviceRecord &record);
// "qvrset", the nonce, 1 and 94 (350, high octet first), the record under the key
// derived from the nonce: 366 octets.
Bytes buildEncipheredApply(const DeviceRecord &record, const SessionNonce &nonce, const SessionKeyConstant &constant);

struct ParsedApply
{
    bool enciphered = false;
    SessionNonce nonce{};
    DeviceRecord record{};
};

// The device side: reads an apply request of either form. nullopt for a wrong length,
// tag or length octets.
std::optional<ParsedApply> parseApplyRequest(ByteSpan datagram, const SessionKeyConstant &constant);

// Why a received record would not be applied by a device (empty when it is sound):
// an unknown domain code, a channel that is not in its domain's list, WepEnabled above 1,
// WepKeySize not 1..3 while WEP is on, UseStaticIp above 1; the problems found are joined
// by "; ". Addresses, texts and keys are taken as they are. Used by the simulator.
std::string recordProblem(const DeviceRecord &record);

// Any datagram whose first six octets are "qvrack".
bool isAcknowledgement(ByteSpan datagram);
inline constexpr std::array<std::uint8_t, 6> kAcknowledgement = {'q', 'v', 'r', 'a', 'c', 'k'};

} // namespace ktr90
