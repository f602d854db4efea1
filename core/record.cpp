#include "record.h"

#include "hex.h"
#include "ipv4text.h"

#include <algorithm>

namespace ktr90 {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHex(std::string &out, std::uint8_t octet)
{
    out += kHexDigits[octet >> 4];
    out += kHexDigits[octet & 0x0F];
}

// The key group that holds the keys of WEP mode 1..3.
Field keyGroupForMode(int mode)
{
    switch (mode) {
    case 2:
        return Field::WepKeys128;
    case 3:
        return Field::WepKeys256;
    default:
        return Field::WepKeys64;
    }
}

std::size_t bodyOffset(Field f)
{
    return kReplyHeadSize + fieldSpec(f).offset;
}

} // namespace

// ---- what a user may type ------------------------------------------------------------

std::size_t typedTextLimit(Field f)
{
    switch (f) {
    case Field::HostName:
    case Field::Essid:
        return fieldSpec(f).width - 1;
    default:
        return fieldSpec(f).width;
    }
}

TypedTextProblem checkTypedText(Field f, std::string_view latin1)
{
    if (f == Field::Essid && latin1.empty())
        return TypedTextProblem::Empty;
    if (latin1.size() > typedTextLimit(f))
        return TypedTextProblem::TooLong;
    return TypedTextProblem::None;
}

// ---- regulatory domains -------------------------------------------------------------

const DomainInfo *findDomain(std::uint8_t code)
{
    for (const auto &d : kDomains) {
        if (d.code == code)
            return &d;
    }
    return nullptr;
}

const DomainInfo *findDomainByLabel(std::string_view label)
{
    for (const auto &d : kDomains) {
        if (d.label == label)
            return &d;
    }
    return nullptr;
}

std::uint8_t domainCodeForLabel(std::string_view label)
{
    // "Error" (an unknown code was decoded) and anything else unknown go out as FCC, the
    // most restrictive list, so the device is never handed a code it cannot know.
    const DomainInfo *d = findDomainByLabel(label);
    return d ? d->code : std::uint8_t{0x10};
}

// ---- WEP modes ------------------------------------------------------------------------

int wepKeyDigits(int mode)
{
    const int octets = wepKeyOctets(mode == 0 ? 1 : mode);
    return octets * 2;
}

int wepKeyOctets(int mode)
{
    switch (mode) {
    case 1:
        return 5;
    case 2:
        return 13;
    case 3:
        return 29;
    default:
        return 0;
    }
}

// ---- renderings -----------------------------------------------------------------------

std::string formatMac(const std::array<std::uint8_t, 6> &octets)
{
    std::string out;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i != 0)
            out += '-';
        appendHex(out, octets[i]);
    }
    return out;
}

std::string formatHexUpper(ByteSpan octets)
{
    std::string out;
    out.reserve(octets.size() * 2);
    for (auto o : octets)
        appendHex(out, o);
    return out;
}

std::string shortenEssid(std::string_view essid)
{
    if (essid.size() < 16)
        return std::string(essid);
    return std::string(essid.substr(0, 12)) + "...";
}

std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view text)
{
    std::array<std::uint8_t, 6> out{};
    std::size_t part = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t dash = text.find('-', pos);
        const std::string_view digits = text.substr(pos, dash == std::string_view::npos ? text.npos : dash - pos);
        if (part == out.size() || digits.empty())
            return std::nullopt;
        unsigned value = 0;
        for (char c : digits) {
            const int v = hexDigitValue(c);
            if (v < 0)
                return std::nullopt;
            // Only the low 8 bits are kept, so the value may wrap freely.
            value = ((value << 4) | static_cast<unsigned>(v)) & 0xFFu;
        }
        out[part++] = static_cast<std::uint8_t>(value);
        if (dash == std::string_view::npos)
            break;
        pos = dash + 1;
    }
    if (part != out.size())
        return std::nullopt;
    return out;
}

// ---- RecordReader -------------------------------------------------------------------

bool RecordReader::holds(Field f) const
{
    const FieldSpec &entry = fieldSpec(f);
    if (entry.kind == FieldKind::Text)
        return true;
    return m_body.size() >= bodyOffset(f) + entry.width;
}

std::array<std::uint8_t, 4> RecordReader::ipv4(Field f) const
{
    std::array<std::uint8_t, 4> out{};
    std::copy_n(m_body.begin() + static_cast<std::ptrdiff_t>(bodyOffset(f)), out.size(), out.begin());
    return out;
}

std::array<std::uint8_t, 6> RecordReader::mac() const
{
    std::array<std::uint8_t, 6> out{};
    std::copy_n(m_body.begin() + static_cast<std::ptrdiff_t>(bodyOffset(Field::MacAddress)), out.size(), out.begin());
    return out;
}

std::uint8_t RecordReader::octet(Field f) const
{
    return m_body[bodyOffset(f)];
}

std::string RecordReader::text(Field f) const
{
    const std::size_t start = bodyOffset(f);
    if (start >= m_body.size())
        return {};
    const std::size_t end = std::min(start + fieldSpec(f).width, m_body.size());
    std::string out;
    for (std::size_t i = start; i < end && m_body[i] != 0; ++i)
        out += static_cast<char>(m_body[i]);
    return out;
}

Bytes RecordReader::key(int mode, int index) const
{
    const auto octets = static_cast<std::size_t>(wepKeyOctets(mode));
    const std::size_t start = bodyOffset(keyGroupForMode(mode)) + static_cast<std::size_t>(index) * octets;
    const auto first = m_body.begin() + static_cast<std::ptrdiff_t>(start);
    return Bytes(first, first + static_cast<std::ptrdiff_t>(octets));
}

// ---- decoding -------------------------------------------------------------------------

namespace {

// Decoding writes the whole WEP state in one step, so every field that step reads counts
// as that step: a body that ends inside it leaves all WEP controls as they were.
Field decodeStepOf(Field f)
{
    switch (f) {
    case Field::WepKeySize:
    case Field::DefaultKey:
    case Field::WepKeys64:
    case Field::WepKeys128:
    case Field::WepKeys256:
        return Field::WepEnabled;
    default:
        return f;
    }
}

std::array<std::string, 4> keyTexts(const RecordReader &r, int mode)
{
    std::array<std::string, 4> keys;
    for (int i = 0; i < 4; ++i)
        keys[static_cast<std::size_t>(i)] = formatHexUpper(r.key(mode, i));
    return keys;
}

std::string hexOctet(std::uint8_t octet)
{
    std::string s;
    appendHex(s, octet);
    return s;
}

// Returns false at the first numeric field the body does not hold, with d.stop set.
bool decodeSteps(const RecordReader &r, DecodedRecord &d)
{
    const auto stopAt = [&d](DecodeStop why, Field f) {
        d.stop = why;
        d.stoppedAt = f;
        return false;
    };

    // Addresses.
    for (Field f : {Field::IpAddress, Field::SubnetMask, Field::Gateway}) {
        if (!r.holds(f))
            return stopAt(DecodeStop::Truncated, f);
        const std::string text = formatIpv4(r.ipv4(f));
        (f == Field::IpAddress ? d.ip : f == Field::SubnetMask ? d.mask : d.gateway) = text;
    }

    // Host name, which also makes the list entry; firmware.
    d.hostName = r.text(Field::HostName);
    d.entryText = " " + d.hostName;
    d.firmware = r.text(Field::FirmwareVersion);

    if (!r.holds(Field::MacAddress))
        return stopAt(DecodeStop::Truncated, Field::MacAddress);
    d.mac = formatMac(r.mac());

    // Domain: 0x00 marks a device that is not set up for any region; it is refused only
    // now, after its MAC text exists, so an older firmware's MAC is still recorded.
    if (!r.holds(Field::Domain))
        return stopAt(DecodeStop::Truncated, Field::Domain);
    d.domainCode = r.octet(Field::Domain);
    if (d.domainCode == 0x00)
        return stopAt(DecodeStop::Refused, Field::Domain);
    d.domain = findDomain(d.domainCode);

    // The octet is the channel number itself; the list of a domain that does not start at
    // channel 1 is searched for it rather than indexed by it.
    if (!r.holds(Field::Channel))
        return stopAt(DecodeStop::Truncated, Field::Channel);
    d.channel = r.octet(Field::Channel);
    d.channelText = std::to_string(d.channel);
    if (d.domain && d.channel >= d.domain->firstChannel && d.channel <= d.domain->lastChannel)
        d.channelIndex = d.channel - d.domain->firstChannel;

    d.essid = r.text(Field::Essid);
    d.essidShort = shortenEssid(d.essid);
    d.passphrase = r.text(Field::Passphrase);

    // WEP: the key group is read only when the mode shows its keys.
    if (!r.holds(Field::WepEnabled))
        return stopAt(DecodeStop::Truncated, Field::WepEnabled);
    const std::uint8_t enabled = r.octet(Field::WepEnabled);
    WepView &w = d.wep;
    if (enabled == 0) {
        if (!r.holds(Field::WepKeys64))
            return stopAt(DecodeStop::Truncated, Field::WepKeys64);
        w.label = kWepModeLabels[0];
        w.modeIndex = 0;
        w.passEnabled = false;
        w.keyMaxLength = wepKeyDigits(0);
        w.keys = keyTexts(r, 1);
    } else if (enabled <= 3) {
        if (!r.holds(Field::WepKeySize))
            return stopAt(DecodeStop::Truncated, Field::WepKeySize);
        const std::uint8_t size = r.octet(Field::WepKeySize);
        if (size >= 1 && size <= 3) {
            const Field group = keyGroupForMode(size);
            if (!r.holds(group))
                return stopAt(DecodeStop::Truncated, group);
            w.label = kWepModeLabels[size];
            w.modeIndex = size;
            w.passEnabled = true;
            w.keyMaxLength = wepKeyDigits(size);
            w.keys = keyTexts(r, size);
        } else {
            w.label = hexOctet(size);
        }
        w.setKeyHints = true;
    } else {
        w.label = hexOctet(enabled);
    }

    if (!r.holds(Field::UseStaticIp))
        return stopAt(DecodeStop::Truncated, Field::UseStaticIp);
    const std::uint8_t staticIp = r.octet(Field::UseStaticIp);
    if (staticIp <= 1)
        d.dhcp = staticIp == 0;

    d.password = r.text(Field::Password);
    return true;
}

} // namespace

bool DecodedRecord::reached(Field f) const
{
    if (stop == DecodeStop::None)
        return true;
    return static_cast<int>(decodeStepOf(f)) < static_cast<int>(decodeStepOf(stoppedAt));
}

DecodedRecord decodeDeviceRecord(ByteSpan body)
{
    DecodedRecord d;
    if (!decodeSteps(RecordReader(body), d))
        d.entryText.clear();
    return d;
}

// ---- the apply ------------------------------------------------------------------------

ApplyValues applyValuesFromDecoded(const DecodedRecord &decoded)
{
    ApplyValues v;
    // Neither radio button is checked until a record says which; unchecked DHCP means static.
    v.dhcp = decoded.dhcp.value_or(false);
    v.ip = decoded.ip;
    v.mask = decoded.mask;
    v.gateway = decoded.gateway;
    v.hostName = decoded.hostName;
    v.firmware = decoded.firmware;
    v.mac = decoded.mac;
    v.domainLabel = decoded.domain ? std::string(decoded.domain->label) : std::string("Error");
    if (decoded.channelIndex)
        v.channel = decoded.channel;
    v.essid = decoded.essid;
    v.passphrase = decoded.passphrase;
    v.wepMode = decoded.wep.modeIndex;
    v.keys = decoded.wep.keys;
    return v;
}

namespace {

void putOctet(DeviceRecord &rec, Field f, std::uint8_t value)
{
    rec[fieldSpec(f).offset] = value;
}

// Writes from the field's first octet and ends a shorter text with one NUL; the octets
// after that NUL are left as an earlier apply wrote them. A longer text is cut.
void putText(DeviceRecord &rec, Field f, std::string_view text)
{
    const FieldSpec &entry = fieldSpec(f);
    const std::size_t n = std::min(text.size(), entry.width);
    for (std::size_t i = 0; i < n; ++i)
        rec[entry.offset + i] = static_cast<std::uint8_t>(text[i]);
    if (n < entry.width)
        rec[entry.offset + n] = 0;
}

// The first `count` pairs of hexadecimal digits of `text`.
std::optional<Bytes> hexPairs(std::string_view text, std::size_t count)
{
    if (text.size() < count * 2)
        return std::nullopt;
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int hi = hexDigitValue(text[2 * i]);
        const int lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

} // namespace

bool RecordBuilder::write(const ApplyValues &values)
{
    // Built on a copy, so a text that does not convert leaves the buffer as it was.
    DeviceRecord rec = m_record;

    putOctet(rec, Field::UseStaticIp, values.dhcp ? 0 : 1);

    const std::pair<Field, const std::string *> addresses[] = {
        {Field::IpAddress, &values.ip}, {Field::SubnetMask, &values.mask}, {Field::Gateway, &values.gateway}};
    for (const auto &[field, text] : addresses) {
        const auto quad = readAddressField(*text);
        if (!quad)
            return false;
        std::copy(quad->begin(), quad->end(), rec.begin() + static_cast<std::ptrdiff_t>(fieldSpec(field).offset));
    }

    putText(rec, Field::HostName, values.hostName);
    putText(rec, Field::FirmwareVersion, values.firmware);

    const auto mac = parseMac(values.mac);
    if (!mac)
        return false;
    std::copy(mac->begin(), mac->end(), rec.begin() + static_cast<std::ptrdiff_t>(fieldSpec(Field::MacAddress).offset));

    putOctet(rec, Field::Domain, domainCodeForLabel(values.domainLabel));
    putOctet(rec, Field::Channel, static_cast<std::uint8_t>(values.channel.value_or(0) & 0xFF));
    putText(rec, Field::Essid, values.essid);
    putText(rec, Field::Passphrase, values.passphrase);
    putOctet(rec, Field::DefaultKey, 0);

    // Any mode but Disable counts as on, even none at all: the list then has no index 0.
    const int mode = values.wepMode.value_or(-1);
    putOctet(rec, Field::WepEnabled, mode == 0 ? 0 : 1);
    if (mode >= 1 && mode <= 3) {
        putOctet(rec, Field::WepKeySize, static_cast<std::uint8_t>(mode));
        const auto octets = static_cast<std::size_t>(wepKeyOctets(mode));
        const std::size_t group = fieldSpec(keyGroupForMode(mode)).offset;
        for (std::size_t i = 0; i < values.keys.size(); ++i) {
            const auto key = hexPairs(values.keys[i], octets);
            if (!key)
                return false;
            std::copy(key->begin(), key->end(), rec.begin() + static_cast<std::ptrdiff_t>(group + i * octets));
        }
    }
    // Name and Password are never written: a record built here carries no password.

    m_record = rec;
    return true;
}

} // namespace ktr90
