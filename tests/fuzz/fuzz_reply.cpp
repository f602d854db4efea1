// The receive path for one discovery datagram: classify it against the running nonce,
// decipher, decode the body into settings, build the apply record from those settings,
// and send it both ways. Every step must hold its promises on any input.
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

#include "devicesettings.h"
#include "fuzz_check.h"
#include "messages.h"
#include "rc4.h"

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

// A text field as the body holds it: up to its first NUL, the end of the field or the end
// of the body.
std::string textIn(ByteSpan body, Field f)
{
    const std::size_t start = kReplyHeadSize + fieldSpec(f).offset;
    std::string text;
    for (std::size_t i = start; i < body.size() && i < start + fieldSpec(f).width && body[i] != 0; ++i)
        text += static_cast<char>(body[i]);
    return text;
}

void checkDecoded(ByteSpan body, const DecodedSettings &d)
{
    const DeviceSettings &s = d.settings;
    // How far decoding got: every field up to a point, then none.
    bool stopped = false;
    for (const FieldSpec &entry : kRecordFields) {
        const bool reached = d.reached(entry.id);
        FUZZ_CHECK(!(stopped && reached));
        stopped = stopped || !reached;
    }
    switch (d.stop) {
    case DecodeStop::None:
        FUZZ_CHECK(!stopped && d.complete());
        FUZZ_CHECK(body.size() >= bodyEnd(Field::UseStaticIp));
        break;
    case DecodeStop::Refused:
        FUZZ_CHECK(!d.reached(d.stoppedAt) && d.reachedDomainStep());
        FUZZ_CHECK(d.stoppedAt == Field::Domain && body.size() >= bodyEnd(Field::Domain));
        FUZZ_CHECK(bodyField(body, Field::Domain)[0] == 0);
        break;
    case DecodeStop::Truncated:
        FUZZ_CHECK(!d.reached(d.stoppedAt));
        FUZZ_CHECK(body.size() < bodyEnd(d.stoppedAt));
        break;
    }

    const std::pair<Field, const Ipv4Address *> addresses[] = {
        {Field::IpAddress, &s.ip}, {Field::SubnetMask, &s.mask}, {Field::Gateway, &s.gateway}};
    // Not reached: the address stays all zero.
    static constexpr Ipv4Address kZero{};
    for (const auto &[field, address] : addresses) {
        const ByteSpan octets = d.reached(field) ? bodyField(body, field) : ByteSpan(kZero);
        FUZZ_CHECK(std::equal(address->begin(), address->end(), octets.begin(), octets.end()));
    }

    const std::pair<Field, const std::string *> texts[] = {
        {Field::HostName, &s.hostName}, {Field::FirmwareVersion, &s.firmware},
        {Field::Essid, &s.essid},       {Field::Passphrase, &s.passphrase},
        {Field::Name, &s.name},         {Field::Password, &s.password}};
    for (const auto &[field, text] : texts)
        FUZZ_CHECK(*text == (d.reached(field) ? textIn(body, field) : std::string()));

    if (d.reached(Field::MacAddress)) {
        const ByteSpan mac = bodyField(body, Field::MacAddress);
        FUZZ_CHECK(std::equal(s.mac.begin(), s.mac.end(), mac.begin(), mac.end()));
        FUZZ_CHECK(parseMac(formatMac(s.mac)) == s.mac);
    }
    if (d.reached(Field::Channel)) {
        FUZZ_CHECK(s.domainCode == bodyField(body, Field::Domain)[0] &&
                   s.channel == bodyField(body, Field::Channel)[0]);
        const DomainInfo *domain = findDomain(s.domainCode);
        FUZZ_CHECK(s.knownDomain() == domain);
        const bool listed = domain && s.channel >= domain->firstChannel && s.channel <= domain->lastChannel;
        FUZZ_CHECK(s.channelIndex().has_value() == listed);
        if (listed)
            FUZZ_CHECK(*s.channelIndex() == std::size_t(s.channel - domain->firstChannel));
    }
    if (d.reached(Field::WepEnabled)) {
        const std::uint8_t enabled = bodyField(body, Field::WepEnabled)[0];
        FUZZ_CHECK(s.wepEnabled == enabled);
        const std::optional<WepMode> mode = s.wepMode();
        FUZZ_CHECK((mode == WepMode::Off) == (enabled == 0));
        if (mode) {
            // The keys of the mode in force come from its own group, whole.
            const WepMode group = *mode == WepMode::Off ? WepMode::Bits64 : *mode;
            FUZZ_CHECK(s.wepOn() == (*mode != WepMode::Off));
            const ByteSpan octets = bodyField(body, keyGroupOf(group));
            for (std::size_t k = 0; k < 4; ++k) {
                const auto key = s.key(k);
                FUZZ_CHECK(key.size() == wepKeyOctets(group));
                FUZZ_CHECK(std::equal(key.begin(), key.end(), octets.begin() + std::ptrdiff_t(k * key.size())));
            }
        } else {
            for (std::size_t k = 0; k < 4; ++k)
                FUZZ_CHECK(s.key(k).empty());
        }
    } else {
        FUZZ_CHECK(s.wepEnabled == 0 && s.wepKeySize == 0 && s.keys == WepKeyGroups{});
    }
    FUZZ_CHECK(d.reached(Field::UseStaticIp) ? s.useStaticIp == bodyField(body, Field::UseStaticIp)[0]
                                             : s.useStaticIp == 0);

    // A whole record goes back into the same settings.
    if (d.complete())
        FUZZ_CHECK(decodeReplyBody(buildReplyBody(encodeRecord(s))).settings == s);
}

// The settings as decoding gave them, sent back: what ktr90ctl and the wizard send when
// the user changes nothing.
void checkApply(const DecodedSettings &d)
{
    const DeviceSettings &s = d.settings;
    const DeviceRecord record = encodeApplyRecord(s);

    const DecodedSettings back = decodeReplyBody(buildReplyBody(record));
    const DeviceSettings &again = back.settings;
    // Domain 0x00 goes out as FCC, so every apply record decodes whole.
    FUZZ_CHECK(back.complete());
    FUZZ_CHECK(again.ip == s.ip && again.mask == s.mask && again.gateway == s.gateway);
    FUZZ_CHECK(again.hostName == s.hostName && again.firmware == s.firmware);
    FUZZ_CHECK(again.mac == s.mac);
    FUZZ_CHECK(again.domainCode == (s.knownDomain() ? s.domainCode : 0x10));
    FUZZ_CHECK(again.channel == (s.channelIndex() ? s.channel : 0));
    FUZZ_CHECK(again.essid == s.essid && again.passphrase == s.passphrase);
    FUZZ_CHECK(again.dhcp() == (s.useStaticIp == 0));
    FUZZ_CHECK(again.defaultKey == 0);
    const std::optional<WepMode> mode = s.wepMode();
    if (mode) {
        FUZZ_CHECK(again.wepMode() == mode);
        if (*mode != WepMode::Off) {
            for (std::size_t k = 0; k < 4; ++k)
                FUZZ_CHECK(std::ranges::equal(again.key(k), s.key(k)));
        }
    } else {
        FUZZ_CHECK(again.wepEnabled == 1 && again.wepKeySize == 0); // on, with no key size written
    }
    // A record built here never carries a password, nor keys of another size.
    FUZZ_CHECK(again.password.empty() && again.name.empty());
    for (Field f : {Field::Name, Field::Password}) {
        const FieldSpec &entry = fieldSpec(f);
        FUZZ_CHECK(std::all_of(record.begin() + static_cast<std::ptrdiff_t>(entry.offset),
                               record.begin() + static_cast<std::ptrdiff_t>(entry.offset + entry.width),
                               [](std::uint8_t o) { return o == 0; }));
    }
    for (WepMode other : {WepMode::Bits64, WepMode::Bits128, WepMode::Bits256}) {
        if (mode == other)
            continue;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto key = again.keys.key(other, k);
            FUZZ_CHECK(std::all_of(key.begin(), key.end(), [](std::uint8_t o) { return o == 0; }));
        }
    }

    // Writing the same settings again changes nothing.
    DeviceRecord twice = record;
    writeApplyFields(s, twice);
    FUZZ_CHECK(twice == record);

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

    // A body the wizard would not list is still decoded here: the decoder promises to cope
    // with any octets.
    const ByteSpan body = reply.form == ReplyForm::Neither ? ByteSpan(datagram) : ByteSpan(reply.body);
    const DecodedSettings decoded = decodeReplyBody(body);
    checkDecoded(body, decoded);
    checkApply(decoded);
    return 0;
}
