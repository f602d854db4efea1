// The simulator's side of the wire: a datagram arrives on the device port and is read as
// a discovery request or an apply request; an apply's record is judged by recordProblem
// and decoded the way the wizard would show it. The whole input is the datagram.

#include "fuzz_check.h"
#include "messages.h"
#include "record.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace ktr90;

namespace {

std::uint8_t recordOctet(const DeviceRecord &record, Field f)
{
    return record[fieldSpec(f).offset];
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

    // What the simulator accepts, the wizard decodes whole, with a channel it can select,
    // a WEP mode it can show and an addressing choice.
    const std::string problem = recordProblem(parsed->record);
    const Bytes body = buildReplyBody(parsed->record);
    const DecodedRecord decoded = decodeDeviceRecord(body);
    FUZZ_CHECK(decoded.stop ==
               (recordOctet(parsed->record, Field::Domain) == 0 ? DecodeStop::Refused : DecodeStop::None));
    if (problem.empty()) {
        FUZZ_CHECK(decoded.stop == DecodeStop::None);
        FUZZ_CHECK(decoded.domain != nullptr && decoded.channelIndex.has_value());
        FUZZ_CHECK(decoded.wep.modeIndex.has_value() && decoded.dhcp.has_value());
    } else {
        FUZZ_CHECK(problem.find("; ;") == std::string::npos && !problem.starts_with("; ") && !problem.ends_with("; "));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ByteSpan datagram(data, size);

    if (const auto nonce = parseDiscoveryRequest(datagram)) {
        const auto rebuilt = buildDiscoveryRequest(*nonce);
        FUZZ_CHECK(std::equal(rebuilt.begin(), rebuilt.end(), datagram.begin(), datagram.end()));
    }
    FUZZ_CHECK(isAcknowledgement(datagram) == startsWith(datagram, kAckTag));
    checkApplyRequest(datagram);
    return 0;
}
