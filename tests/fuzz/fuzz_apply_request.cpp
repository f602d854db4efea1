// The simulator's side of the wire: a datagram arrives on the device port and is read as
// a discovery request or an apply request; an apply's record is judged by recordProblem,
// decoded as the wizard decodes a reply, and taken over as the simulator takes it. A plain request's record is read
// here a second time straight from its octets, and the record is judged a second time from the record layout and the
// domain table written out below, so a slip in either reading shows as a disagreement. The whole input is the datagram.

#include "devicesettings.h"
#include "fuzz_check.h"
#include "messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace ktr90;

namespace {

std::uint8_t recordOctet(const DeviceRecord &record, Field f)
{
    return record[fieldSpec(f).offset];
}

// The record's octets that a device checks, by their place in the record.
constexpr std::size_t kDomainAt = 59;
constexpr std::size_t kChannelAt = 60;
constexpr std::size_t kWepEnabledAt = 126;
constexpr std::size_t kWepKeySizeAt = 127;
constexpr std::size_t kUseStaticIpAt = 317;

struct ChannelRange
{
    std::uint8_t domain;
    std::uint8_t first;
    std::uint8_t last;
};

// Regulatory domains and the channels each allows.
constexpr ChannelRange kChannels[] = {{0x10, 1, 11},  {0x20, 1, 11},  {0x30, 1, 13}, {0x31, 10, 11},
                                      {0x32, 10, 13}, {0x40, 14, 14}, {0x41, 1, 14}};

// How many things a device would refuse in the record: a channel its domain does not
// allow (or a domain it does not know), a WEP switch other than off or on, a key size
// other than 64, 128 or 256 bits with WEP on, an addressing choice other than DHCP or
// static.
int refusals(const DeviceRecord &record)
{
    int count = 0;
    const ChannelRange *range = nullptr;
    for (const ChannelRange &entry : kChannels)
        range = entry.domain == record[kDomainAt] ? &entry : range;
    if (range == nullptr || record[kChannelAt] < range->first || record[kChannelAt] > range->last)
        ++count;
    const std::uint8_t wepOn = record[kWepEnabledAt];
    const std::uint8_t keySize = record[kWepKeySizeAt];
    if (wepOn > 1 || (wepOn == 1 && (keySize < 1 || keySize > 3)))
        ++count;
    if (record[kUseStaticIpAt] > 1)
        ++count;
    return count;
}

int partsOf(const std::string &problem)
{
    if (problem.empty())
        return 0;
    int parts = 1;
    for (std::size_t at = problem.find("; "); at != std::string::npos; at = problem.find("; ", at + 2))
        ++parts;
    return parts;
}

void checkApplyRequest(ByteSpan datagram)
{
    const auto parsed = parseApplyRequest(datagram, kDefaultSessionKeyConstant);
    if (!parsed)
        return;
    FUZZ_CHECK(startsWith(datagram, kApplyTag));
    FUZZ_CHECK(datagram.size() == (parsed->enciphered ? kEncipheredApplySize : kPlainApplySize));

    // Building the request again from what was read gives the datagram back, octet for octet.
    const Bytes rebuilt = parsed->enciphered
                              ? buildEncipheredApply(parsed->record, parsed->nonce, kDefaultSessionKeyConstant)
                              : buildPlainApply(parsed->record);
    FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), datagram.begin(), datagram.end()));
    // A plain request is the tag and the record's 350 octets, nothing else.
    if (!parsed->enciphered)
        FUZZ_CHECK(std::equal(parsed->record.begin(), parsed->record.end(), datagram.begin() + 6));

    // What the simulator accepts, the wizard decodes whole, with a channel it can select,
    // a WEP mode it can show and an addressing choice.
    const std::string problem = recordProblem(parsed->record);
    FUZZ_CHECK(partsOf(problem) == refusals(parsed->record));
    const Bytes body = buildReplyBody(parsed->record);
    const DecodedSettings decoded = decodeReplyBody(body);
    FUZZ_CHECK(decoded.stop ==
               (recordOctet(parsed->record, Field::Domain) == 0 ? DecodeStop::Refused : DecodeStop::None));
    if (problem.empty()) {
        const DeviceSettings &s = decoded.settings;
        FUZZ_CHECK(decoded.complete());
        FUZZ_CHECK(s.knownDomain() != nullptr && s.channelIndex().has_value());
        FUZZ_CHECK(s.wepMode().has_value() && s.dhcp().has_value());
    }
    // The device takes over every field as it stands and gives the same record back, but
    // for what a text field holds after its first NUL.
    DeviceRecord expected = parsed->record;
    for (const FieldSpec &entry : kRecordFields) {
        if (entry.kind != FieldKind::Text)
            continue;
        const auto first = expected.begin() + static_cast<std::ptrdiff_t>(entry.offset);
        const auto last = first + static_cast<std::ptrdiff_t>(entry.width);
        std::fill(std::find(first, last, std::uint8_t{0}), last, std::uint8_t{0});
    }
    FUZZ_CHECK(encodeRecord(readRecord(parsed->record)) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ByteSpan datagram(data, size);

    if (const auto nonce = parseDiscoveryRequest(datagram)) {
        const auto rebuilt = buildDiscoveryRequest(*nonce);
        FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), datagram.begin(), datagram.end()));
    }
    FUZZ_CHECK(isAcknowledgement(datagram) == (size >= 6 && std::memcmp(data, "qvrack", 6) == 0));
    checkApplyRequest(datagram);
    return 0;
}
