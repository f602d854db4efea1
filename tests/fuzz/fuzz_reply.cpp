// The wizard's receive path for one discovery datagram: classify it against the running
// nonce, decipher, decode the body into the controls' values, build the apply record from
// those values, and send it both ways. Every step must hold its promises on any input.
//
// Input layout (the fuzzer cannot steer RC4 output, so it gets ways round the cipher):
//   first octet not 0xFF: the whole input is the datagram, examined against the nonce of
//       the sample datagrams in tests/data, so the samples and anything that echoes that
//       nonce reach the deciphering path as they are;
//   0xFF, a mode octet m, then the rest R:
//       m even: R is a reply body, sent as an enciphered reply under that same nonce, so
//               the fuzzer shapes deciphered bodies directly;
//       m odd:  R is the datagram and its own first 8 octets (zero-padded) are the nonce,
//               so every such datagram echoes a nonce and is deciphered under a fresh key.
// Taking 0xFF as the marker loses no datagram of the first form: nonce octets never
// reach 255 and a plain reply begins with "M".

#include "fuzz_check.h"
#include "ipv4text.h"
#include "messages.h"
#include "rc4.h"
#include "record.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace ktr90;

namespace {

constexpr SessionNonce kSampleNonce = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0x00};

std::size_t bodyEnd(Field f)
{
    return kReplyHeadSize + fieldSpec(f).offset + fieldSpec(f).width;
}

ByteSpan bodyField(ByteSpan body, Field f)
{
    return body.subspan(kReplyHeadSize + fieldSpec(f).offset, fieldSpec(f).width);
}

bool isUpperHex(const std::string &text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

void checkClassified(ByteSpan datagram, const SessionNonce &nonce, const SessionKey &key, const ClassifiedReply &r)
{
    FUZZ_CHECK(r.plainSignature == startsWith(datagram, kReplySignature));
    FUZZ_CHECK((r.form == ReplyForm::Neither) == r.body.empty());
    if (r.form == ReplyForm::Neither)
        return;
    FUZZ_CHECK(startsWith(r.body, kReplySignature));

    const bool echoes = datagram.size() >= nonce.size() && std::equal(nonce.begin(), nonce.end(), datagram.begin());
    if (r.form == ReplyForm::Plain) {
        FUZZ_CHECK(!echoes);
        FUZZ_CHECK(std::equal(r.body.begin(), r.body.end(), datagram.begin(), datagram.end()));
        return;
    }
    FUZZ_CHECK(echoes);
    FUZZ_CHECK(datagram.size() <= kMaxEncipheredReply);
    FUZZ_CHECK(r.body.size() == datagram.size() - kEncipheredReplyOffset);
    const Bytes again = rc4Apply(key, r.body);
    FUZZ_CHECK(std::equal(again.begin(), again.end(), datagram.begin() + kEncipheredReplyOffset, datagram.end()));
}

void checkDecoded(ByteSpan body, const DecodedRecord &d)
{
    // How far decoding got: every field up to a point, then none.
    bool stopped = false;
    for (const FieldSpec &entry : kRecordFields) {
        const bool reached = d.reached(entry.id);
        FUZZ_CHECK(!(stopped && reached));
        stopped = stopped || !reached;
    }
    switch (d.stop) {
    case DecodeStop::None:
        FUZZ_CHECK(!stopped);
        FUZZ_CHECK(d.entryText == " " + d.hostName);
        FUZZ_CHECK(body.size() >= bodyEnd(Field::UseStaticIp));
        break;
    case DecodeStop::Refused:
        FUZZ_CHECK(d.entryText.empty() && !d.reached(d.stoppedAt));
        FUZZ_CHECK(d.stoppedAt == Field::Domain && d.domainCode == 0 && body.size() >= bodyEnd(Field::Domain));
        break;
    case DecodeStop::Truncated:
        FUZZ_CHECK(d.entryText.empty() && !d.reached(d.stoppedAt));
        FUZZ_CHECK(body.size() < bodyEnd(d.stoppedAt));
        break;
    }

    const std::pair<Field, const std::string *> addresses[] = {
        {Field::IpAddress, &d.ip}, {Field::SubnetMask, &d.mask}, {Field::Gateway, &d.gateway}};
    for (const auto &[field, text] : addresses) {
        if (!d.reached(field))
            continue;
        const auto quad = readAddressField(*text);
        FUZZ_CHECK(quad && std::equal(quad->begin(), quad->end(), bodyField(body, field).begin()));
    }

    const std::pair<Field, const std::string *> texts[] = {{Field::HostName, &d.hostName},
                                                           {Field::FirmwareVersion, &d.firmware},
                                                           {Field::Essid, &d.essid},
                                                           {Field::Passphrase, &d.passphrase},
                                                           {Field::Password, &d.password}};
    for (const auto &[field, text] : texts) {
        FUZZ_CHECK(text->size() <= fieldSpec(field).width);
        FUZZ_CHECK(text->find('\0') == std::string::npos);
    }

    if (d.reached(Field::MacAddress)) {
        FUZZ_CHECK(d.mac.size() == 17);
        const auto mac = parseMac(d.mac);
        FUZZ_CHECK(mac && std::equal(mac->begin(), mac->end(), bodyField(body, Field::MacAddress).begin()));
    }
    if (d.reached(Field::Channel)) {
        FUZZ_CHECK(d.channelText == std::to_string(d.channel));
        const bool listed = d.domain && d.channel >= d.domain->firstChannel && d.channel <= d.domain->lastChannel;
        FUZZ_CHECK(d.channelIndex.has_value() == listed);
        if (listed)
            FUZZ_CHECK(*d.channelIndex == d.channel - d.domain->firstChannel);
    }
    if (d.reached(Field::Essid)) {
        FUZZ_CHECK(d.essidShort.size() <= 15);
        FUZZ_CHECK(d.essid.size() < 16 ? d.essidShort == d.essid : d.essidShort.ends_with("..."));
    }
    if (d.reached(Field::WepEnabled)) {
        const WepView &w = d.wep;
        if (w.modeIndex) {
            FUZZ_CHECK(*w.modeIndex >= 0 && *w.modeIndex <= 3);
            FUZZ_CHECK(w.label == kWepModeLabels[static_cast<std::size_t>(*w.modeIndex)]);
            FUZZ_CHECK(w.keyMaxLength == wepKeyDigits(*w.modeIndex));
            for (const std::string &key : w.keys)
                FUZZ_CHECK(key.size() == static_cast<std::size_t>(*w.keyMaxLength) && isUpperHex(key));
        } else {
            FUZZ_CHECK(w.label.size() == 2 && isUpperHex(w.label));
            for (const std::string &key : w.keys)
                FUZZ_CHECK(key.empty());
        }
    }
}

// The controls as decoding left them, written back into a record: what the wizard sends
// when the user changes nothing.
void checkApply(const DecodedRecord &d)
{
    const ApplyValues values = applyValuesFromDecoded(d);
    RecordBuilder builder;
    const DeviceRecord before = builder.record();
    const bool written = builder.write(values);
    if (!written) {
        FUZZ_CHECK(d.stop != DecodeStop::None); // a whole record always converts back
        FUZZ_CHECK(builder.record() == before);
        return;
    }
    const DeviceRecord &record = builder.record();

    const DecodedRecord again = decodeDeviceRecord(buildReplyBody(record));
    FUZZ_CHECK(again.stop == DecodeStop::None);
    FUZZ_CHECK(again.ip == values.ip && again.mask == values.mask && again.gateway == values.gateway);
    FUZZ_CHECK(again.hostName == values.hostName && again.firmware == values.firmware);
    FUZZ_CHECK(again.mac == values.mac);
    FUZZ_CHECK(again.domainCode == (d.domain ? d.domain->code : 0x10));
    FUZZ_CHECK(again.channel == values.channel.value_or(0));
    FUZZ_CHECK(again.essid == values.essid && again.passphrase == values.passphrase);
    FUZZ_CHECK(again.dhcp == values.dhcp);
    if (values.wepMode) {
        FUZZ_CHECK(again.wep.modeIndex == values.wepMode);
        if (*values.wepMode != 0)
            FUZZ_CHECK(again.wep.keys == values.keys);
    } else {
        FUZZ_CHECK(!again.wep.modeIndex.has_value()); // on, with no key size written
    }
    // A record built here never carries a password.
    FUZZ_CHECK(again.password.empty());
    for (Field f : {Field::Name, Field::Password}) {
        const FieldSpec &entry = fieldSpec(f);
        FUZZ_CHECK(std::all_of(record.begin() + static_cast<std::ptrdiff_t>(entry.offset),
                               record.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.width),
                               [](std::uint8_t o) { return o == 0; }));
    }

    // The same values again change nothing.
    FUZZ_CHECK(builder.write(values) && builder.record() == record);

    // Both forms of the apply request carry the record to the device unchanged.
    const auto plain = parseApplyRequest(buildPlainApply(record), kDefaultSessionKeyConstant);
    FUZZ_CHECK(plain && !plain->enciphered && plain->record == record);
    const auto sealed = parseApplyRequest(buildEncipheredApply(record, kSampleNonce, kDefaultSessionKeyConstant),
                                          kDefaultSessionKeyConstant);
    FUZZ_CHECK(sealed && sealed->enciphered && sealed->nonce == kSampleNonce && sealed->record == record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ByteSpan input(data, size);
    SessionNonce nonce = kSampleNonce;
    Bytes datagram;
    bool sealedBody = false;
    if (size >= 2 && data[0] == 0xFF) {
        const ByteSpan rest = input.subspan(2);
        if (data[1] % 2 == 0) {
            sealedBody = true;
            datagram = buildEncipheredReply(rest, nonce, deriveSessionKey(nonce, kDefaultSessionKeyConstant));
        } else {
            nonce = {};
            std::copy_n(rest.begin(), std::min(rest.size(), nonce.size()), nonce.begin());
            datagram.assign(rest.begin(), rest.end());
        }
    } else {
        datagram.assign(input.begin(), input.end());
    }

    const SessionKey key = deriveSessionKey(nonce, kDefaultSessionKeyConstant);
    const ClassifiedReply reply = classifyReply(datagram, nonce, key);
    checkClassified(datagram, nonce, key, reply);
    if (sealedBody) {
        const ByteSpan body = input.subspan(2);
        const bool listable = startsWith(body, kReplySignature) && body.size() <= kMaxDecipheredBody;
        FUZZ_CHECK(listable == (reply.form == ReplyForm::Enciphered));
        if (listable)
            FUZZ_CHECK(std::equal(body.begin(), body.end(), reply.body.begin(), reply.body.end()));
    }

    // A body the wizard would not list is still decoded here: stored bodies are decoded
    // again on selection, and the decoder promises to cope with any octets.
    const ByteSpan body = reply.form == ReplyForm::Neither ? ByteSpan(datagram) : ByteSpan(reply.body);
    const DecodedRecord decoded = decodeDeviceRecord(body);
    checkDecoded(body, decoded);
    checkApply(decoded);
    return 0;
}
