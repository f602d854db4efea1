#include "devicesettings.h"

#include "hex.h"

#include <algorithm>
#include <type_traits>

namespace ktr90 {

namespace {

// Overwrites a text's octets before it is emptied; resizing to the capacity first reaches
// what a longer earlier value left behind the end.
void wipeText(std::string &text)
{
    text.resize(text.capacity());
    secureWipe(text.data(), text.size());
    text.clear();
}

} // namespace

// ---- MAC ------------------------------------------------------------------------------

std::string formatMac(const MacAddress &mac)
{
    std::string out;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        if (i != 0)
            out += '-';
        appendHexOctet(out, mac[i]);
    }
    return out;
}

std::optional<MacAddress> parseMac(std::string_view text)
{
    MacAddress out{};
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

// ---- WEP ------------------------------------------------------------------------------

Field keyGroupOf(WepMode mode)
{
    switch (mode) {
    case WepMode::Bits128:
        return Field::WepKeys128;
    case WepMode::Bits256:
        return Field::WepKeys256;
    case WepMode::Off:
    case WepMode::Bits64:
        break;
    }
    return Field::WepKeys64;
}

namespace {

// The key of `mode` at `index` in `groups`, read-only or not as the groups are; empty with
// WEP off.
template<typename Groups> auto keyIn(Groups &groups, WepMode mode, std::size_t index)
{
    using Key = std::conditional_t<std::is_const_v<Groups>, std::span<const std::uint8_t>, std::span<std::uint8_t>>;
    switch (mode) {
    case WepMode::Bits64:
        return Key(groups.bits64.at(index));
    case WepMode::Bits128:
        return Key(groups.bits128.at(index));
    case WepMode::Bits256:
        return Key(groups.bits256.at(index));
    case WepMode::Off:
        break;
    }
    return Key();
}

} // namespace

std::span<const std::uint8_t> WepKeyGroups::key(WepMode mode, std::size_t index) const
{
    return keyIn(*this, mode, index);
}

std::span<std::uint8_t> WepKeyGroups::key(WepMode mode, std::size_t index)
{
    return keyIn(*this, mode, index);
}

// ---- texts a user gives a device ------------------------------------------------------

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

// ---- DeviceSettings -------------------------------------------------------------------

const DomainInfo *DeviceSettings::knownDomain() const
{
    return findDomain(domainCode);
}

std::optional<std::size_t> DeviceSettings::channelIndex() const
{
    // The octet is the channel number itself; the list of a domain that does not start at
    // channel 1 is searched for it rather than indexed by it.
    const DomainInfo *domain = knownDomain();
    if (!domain || channel < domain->firstChannel || channel > domain->lastChannel)
        return std::nullopt;
    return std::size_t(channel - domain->firstChannel);
}

void DeviceSettings::chooseChannel(std::optional<std::size_t> index)
{
    const DomainInfo *domain = knownDomain();
    if (domain && index && *index <= std::size_t(domain->lastChannel - domain->firstChannel))
        channel = static_cast<std::uint8_t>(domain->firstChannel + *index);
    else
        channel = 0;
}

std::optional<WepMode> DeviceSettings::wepMode() const
{
    if (wepEnabled == 0)
        return WepMode::Off;
    if (wepOn() && wepKeySize >= 1 && wepKeySize <= 3)
        return kWepModes[wepKeySize];
    return std::nullopt;
}

void DeviceSettings::setWepMode(WepMode mode)
{
    if (mode == WepMode::Off) {
        wepEnabled = 0;
        return;
    }
    wepEnabled = 1;
    wepKeySize = static_cast<std::uint8_t>(mode);
}

std::span<const std::uint8_t> DeviceSettings::key(std::size_t index) const
{
    const std::optional<WepMode> mode = wepMode();
    if (!mode)
        return {};
    return keys.key(*mode == WepMode::Off ? WepMode::Bits64 : *mode, index);
}

std::optional<bool> DeviceSettings::dhcp() const
{
    if (useStaticIp > 1)
        return std::nullopt;
    return useStaticIp == 0;
}

void DeviceSettings::wipeSecrets()
{
    wipeText(password);
    wipeText(passphrase);
    secureWipe(&keys, sizeof keys);
}

// ---- decoding -------------------------------------------------------------------------

namespace {

// Decoding reads the whole WEP state in one step, so every field that step reads counts
// as that step: a body that ends inside it leaves the WEP state unread.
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

template<std::size_t N>
void readGroup(const RecordReader &r, Field group, std::array<std::array<std::uint8_t, N>, 4> &to)
{
    const ByteSpan octets = r.octets(group);
    for (std::size_t k = 0; k < to.size(); ++k)
        std::copy_n(octets.begin() + static_cast<std::ptrdiff_t>(k * N), N, to[k].begin());
}

void readGroupIfHeld(const RecordReader &r, WepMode mode, WepKeyGroups &keys)
{
    const Field group = keyGroupOf(mode);
    if (!r.holds(group))
        return;
    switch (mode) {
    case WepMode::Bits128:
        readGroup(r, group, keys.bits128);
        break;
    case WepMode::Bits256:
        readGroup(r, group, keys.bits256);
        break;
    default:
        readGroup(r, group, keys.bits64);
        break;
    }
}

// Returns false at the first numeric field the body does not hold (or a refused domain),
// with the stop recorded.
bool decodeSteps(const RecordReader &r, DecodedSettings &d, bool refuseUnsetDomain = true)
{
    DeviceSettings &s = d.settings;
    const auto stopAt = [&d](DecodeStop why, Field f) {
        d.stop = why;
        d.stoppedAt = f;
        return false;
    };

    for (const auto &[field, address] : {std::pair{Field::IpAddress, &s.ip}, std::pair{Field::SubnetMask, &s.mask},
                                         std::pair{Field::Gateway, &s.gateway}}) {
        if (!r.holds(field))
            return stopAt(DecodeStop::Truncated, field);
        *address = r.ipv4(field);
    }
    s.hostName = r.text(Field::HostName);
    s.firmware = r.text(Field::FirmwareVersion);
    if (!r.holds(Field::MacAddress))
        return stopAt(DecodeStop::Truncated, Field::MacAddress);
    s.mac = r.mac();

    // Domain 0x00 marks a device that is not set up for any region; it is refused only now,
    // after its MAC is read, so an older firmware's MAC is still recorded.
    if (!r.holds(Field::Domain))
        return stopAt(DecodeStop::Truncated, Field::Domain);
    if (refuseUnsetDomain && r.octet(Field::Domain) == 0x00)
        return stopAt(DecodeStop::Refused, Field::Domain);
    s.domainCode = r.octet(Field::Domain);
    if (!r.holds(Field::Channel))
        return stopAt(DecodeStop::Truncated, Field::Channel);
    s.channel = r.octet(Field::Channel);
    s.essid = r.text(Field::Essid);
    s.passphrase = r.text(Field::Passphrase);

    // The WEP step needs the group of the mode in force whole; the size octet matters only
    // while WEP is on, and an unknown state needs nothing more.
    if (!r.holds(Field::WepEnabled))
        return stopAt(DecodeStop::Truncated, Field::WepEnabled);
    DeviceSettings wep;
    wep.wepEnabled = r.octet(Field::WepEnabled);
    if (wep.wepOn() && !r.holds(Field::WepKeySize))
        return stopAt(DecodeStop::Truncated, Field::WepKeySize);
    if (r.holds(Field::WepKeySize))
        wep.wepKeySize = r.octet(Field::WepKeySize);
    if (const std::optional<WepMode> mode = wep.wepMode()) {
        const Field group = keyGroupOf(*mode);
        if (!r.holds(group))
            return stopAt(DecodeStop::Truncated, group);
    }
    if (r.holds(Field::DefaultKey))
        wep.defaultKey = r.octet(Field::DefaultKey);
    for (WepMode mode : {WepMode::Bits64, WepMode::Bits128, WepMode::Bits256})
        readGroupIfHeld(r, mode, wep.keys);
    s.wepEnabled = wep.wepEnabled;
    s.wepKeySize = wep.wepKeySize;
    s.defaultKey = wep.defaultKey;
    s.keys = wep.keys;
    secureWipe(&wep.keys, sizeof wep.keys);

    if (!r.holds(Field::UseStaticIp))
        return stopAt(DecodeStop::Truncated, Field::UseStaticIp);
    s.useStaticIp = r.octet(Field::UseStaticIp);
    s.name = r.text(Field::Name);
    s.password = r.text(Field::Password);
    return true;
}

} // namespace

bool DecodedSettings::reached(Field f) const
{
    if (stop == DecodeStop::None)
        return true;
    return static_cast<int>(decodeStepOf(f)) < static_cast<int>(decodeStepOf(stoppedAt));
}

DecodedSettings decodeReplyBody(ByteSpan body)
{
    DecodedSettings d;
    decodeSteps(RecordReader(body), d);
    return d;
}

DeviceSettings readRecord(const DeviceRecord &record)
{
    std::array<std::uint8_t, kReplyBodySize> body{};
    std::copy(record.begin(), record.end(), body.begin() + kReplyHeadSize);
    DecodedSettings d;
    decodeSteps(RecordReader(body), d, false);
    secureWipe(body.data(), body.size());
    return std::move(d.settings);
}

// ---- encoding -------------------------------------------------------------------------

namespace {

std::uint8_t *fieldStart(DeviceRecord &record, Field f)
{
    return record.data() + fieldSpec(f).offset;
}

void putOctet(DeviceRecord &record, Field f, std::uint8_t value)
{
    *fieldStart(record, f) = value;
}

template<std::size_t N> void putOctets(DeviceRecord &record, Field f, const std::array<std::uint8_t, N> &octets)
{
    std::copy(octets.begin(), octets.end(), fieldStart(record, f));
}

// Writes from the field's first octet and ends a shorter text with one NUL; the octets
// after that NUL are left as they are. A longer text is cut to the field.
void putText(DeviceRecord &record, Field f, std::string_view text)
{
    const std::size_t width = fieldSpec(f).width;
    const std::size_t n = std::min(text.size(), width);
    std::copy_n(text.begin(), n, fieldStart(record, f));
    if (n < width)
        fieldStart(record, f)[n] = 0;
}

void putKeys(DeviceRecord &record, const WepKeyGroups &keys, WepMode mode)
{
    std::uint8_t *out = fieldStart(record, keyGroupOf(mode));
    for (std::size_t k = 0; k < 4; ++k) {
        const auto key = keys.key(mode, k);
        out = std::copy(key.begin(), key.end(), out);
    }
}

} // namespace

DeviceRecord encodeRecord(const DeviceSettings &s)
{
    DeviceRecord r{};
    putOctets(r, Field::IpAddress, s.ip);
    putOctets(r, Field::SubnetMask, s.mask);
    putOctets(r, Field::Gateway, s.gateway);
    putText(r, Field::HostName, s.hostName);
    putText(r, Field::FirmwareVersion, s.firmware);
    putOctets(r, Field::MacAddress, s.mac);
    putOctet(r, Field::Domain, s.domainCode);
    putOctet(r, Field::Channel, s.channel);
    putText(r, Field::Essid, s.essid);
    putText(r, Field::Passphrase, s.passphrase);
    putOctet(r, Field::WepEnabled, s.wepEnabled);
    putOctet(r, Field::WepKeySize, s.wepKeySize);
    putOctet(r, Field::DefaultKey, s.defaultKey);
    for (WepMode mode : {WepMode::Bits64, WepMode::Bits128, WepMode::Bits256})
        putKeys(r, s.keys, mode);
    putOctet(r, Field::UseStaticIp, s.useStaticIp);
    putText(r, Field::Name, s.name);
    putText(r, Field::Password, s.password);
    return r;
}

void writeApplyFields(const DeviceSettings &s, DeviceRecord &r)
{
    // Neither DHCP nor static (an odd octet) goes as static: DHCP is sent only when chosen.
    putOctet(r, Field::UseStaticIp, s.useStaticIp == 0 ? 0 : 1);
    putOctets(r, Field::IpAddress, s.ip);
    putOctets(r, Field::SubnetMask, s.mask);
    putOctets(r, Field::Gateway, s.gateway);
    putText(r, Field::HostName, s.hostName);
    putText(r, Field::FirmwareVersion, s.firmware);
    putOctets(r, Field::MacAddress, s.mac);
    // An unknown domain goes out as FCC, the most restrictive list, so the device is never
    // handed a code it cannot know; a channel outside a known list goes as none.
    const DomainInfo *domain = s.knownDomain();
    putOctet(r, Field::Domain, domain ? domain->code : std::uint8_t{0x10});
    putOctet(r, Field::Channel, s.channelIndex() ? s.channel : 0);
    putText(r, Field::Essid, s.essid);
    putText(r, Field::Passphrase, s.passphrase);
    putOctet(r, Field::DefaultKey, 0);
    // Any state but off counts as on, also one no mode names; only a named mode has a key
    // size and keys to send.
    putOctet(r, Field::WepEnabled, s.wepEnabled == 0 ? 0 : 1);
    const std::optional<WepMode> mode = s.wepMode();
    if (mode && *mode != WepMode::Off) {
        putOctet(r, Field::WepKeySize, static_cast<std::uint8_t>(*mode));
        putKeys(r, s.keys, *mode);
    }
    // Name and Password are never written: a record built here carries no password.
}

DeviceRecord encodeApplyRecord(const DeviceSettings &settings)
{
    DeviceRecord record{};
    writeApplyFields(settings, record);
    return record;
}

// ---- difference -----------------------------------------------------------------------

namespace {

template<std::size_t N> std::string keyGroupText(const std::array<std::array<std::uint8_t, N>, 4> &group)
{
    std::string out;
    for (std::size_t k = 0; k < group.size(); ++k) {
        if (k != 0)
            out += ' ';
        out += hexText(group[k]);
    }
    return out;
}

std::string valueText(const DeviceSettings &s, Field f)
{
    switch (f) {
    case Field::IpAddress:
        return formatIpv4(s.ip);
    case Field::SubnetMask:
        return formatIpv4(s.mask);
    case Field::Gateway:
        return formatIpv4(s.gateway);
    case Field::HostName:
        return s.hostName;
    case Field::FirmwareVersion:
        return s.firmware;
    case Field::MacAddress:
        return formatMac(s.mac);
    case Field::Domain:
        return std::to_string(s.domainCode);
    case Field::Channel:
        return std::to_string(s.channel);
    case Field::Essid:
        return s.essid;
    case Field::Passphrase:
        return s.passphrase;
    case Field::WepEnabled:
        return std::to_string(s.wepEnabled);
    case Field::WepKeySize:
        return std::to_string(s.wepKeySize);
    case Field::DefaultKey:
        return std::to_string(s.defaultKey);
    case Field::WepKeys64:
        return keyGroupText(s.keys.bits64);
    case Field::WepKeys128:
        return keyGroupText(s.keys.bits128);
    case Field::WepKeys256:
        return keyGroupText(s.keys.bits256);
    case Field::UseStaticIp:
        return std::to_string(s.useStaticIp);
    case Field::Name:
        return s.name;
    case Field::Password:
        return s.password;
    }
    return {};
}

bool isSecret(Field f)
{
    switch (f) {
    case Field::Passphrase:
    case Field::WepKeys64:
    case Field::WepKeys128:
    case Field::WepKeys256:
    case Field::Password:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<SettingsDifference> differences(const DeviceSettings &before, const DeviceSettings &after)
{
    std::vector<SettingsDifference> out;
    for (const FieldSpec &entry : kRecordFields) {
        std::string old = valueText(before, entry.id);
        std::string now = valueText(after, entry.id);
        if (old == now)
            continue;
        if (isSecret(entry.id))
            out.push_back({entry.id, {}, {}, true});
        else
            out.push_back({entry.id, std::move(old), std::move(now), false});
    }
    return out;
}

} // namespace ktr90
