#pragma once

#include "bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ktr90 {

inline constexpr std::size_t kReplyHeadSize = 24;
inline constexpr std::size_t kRecordSize = 350;
inline constexpr std::size_t kReplyBodySize = kReplyHeadSize + kRecordSize; // 374
inline constexpr std::string_view kReplySignature = "MZ4417";

using DeviceRecord = std::array<std::uint8_t, kRecordSize>;

enum class Field {
    IpAddress,
    SubnetMask,
    Gateway,
    HostName,
    FirmwareVersion,
    MacAddress,
    Domain,
    Channel,
    Essid,
    Passphrase,
    WepEnabled,
    WepKeySize,
    DefaultKey,
    WepKeys64,
    WepKeys128,
    WepKeys256,
    UseStaticIp,
    Name,
    Password,
};

enum class FieldKind {
    Ipv4,     // four octets, one per dotted number
    Text,     // single-octet characters, ended by NUL or by the end of the field
    Mac,      // six octets
    Octet,    // one number
    KeyGroup, // four keys of width/4 octets each
};

struct FieldSpec
{
    Field id;
    std::string_view name;
    std::size_t offset; // from the record's first octet; add kReplyHeadSize in a reply body
    std::size_t width;
    FieldKind kind;
};

// The record layout, in record order. Reader and writer both go through this table.
inline constexpr std::array<FieldSpec, 19> kRecordFields = {{
    {Field::IpAddress, "IpAddress", 0, 4, FieldKind::Ipv4},
    {Field::SubnetMask, "SubnetMask", 4, 4, FieldKind::Ipv4},
    {Field::Gateway, "Gateway", 8, 4, FieldKind::Ipv4},
    {Field::HostName, "HostName", 12, 32, FieldKind::Text},
    {Field::FirmwareVersion, "FirmwareVersion", 44, 9, FieldKind::Text},
    {Field::MacAddress, "MacAddress", 53, 6, FieldKind::Mac},
    {Field::Domain, "Domain", 59, 1, FieldKind::Octet},
    {Field::Channel, "Channel", 60, 1, FieldKind::Octet},
    {Field::Essid, "Essid", 61, 33, FieldKind::Text},
    {Field::Passphrase, "Passphrase", 94, 32, FieldKind::Text},
    {Field::WepEnabled, "WepEnabled", 126, 1, FieldKind::Octet},
    {Field::WepKeySize, "WepKeySize", 127, 1, FieldKind::Octet},
    {Field::DefaultKey, "DefaultKey", 128, 1, FieldKind::Octet},
    {Field::WepKeys64, "WepKeys64", 129, 20, FieldKind::KeyGroup},
    {Field::WepKeys128, "WepKeys128", 149, 52, FieldKind::KeyGroup},
    {Field::WepKeys256, "WepKeys256", 201, 116, FieldKind::KeyGroup},
    {Field::UseStaticIp, "UseStaticIp", 317, 1, FieldKind::Octet},
    {Field::Name, "Name", 318, 16, FieldKind::Text},
    {Field::Password, "Password", 334, 16, FieldKind::Text},
}};

constexpr const FieldSpec &fieldSpec(Field f)
{
    return kRecordFields[static_cast<std::size_t>(f)];
}

// ---- regulatory domains -------------------------------------------------------------

struct DomainInfo
{
    std::uint8_t code;
    std::string_view label; // the domain's name
    std::uint8_t firstChannel;
    std::uint8_t lastChannel; // the channel list is firstChannel..lastChannel
};

inline constexpr std::array<DomainInfo, 7> kDomains = {{
    {0x10, "FCC", 1, 11},
    {0x20, "Canada", 1, 11},
    {0x30, "ETSI", 1, 13},
    {0x31, "Spain", 10, 11},
    {0x32, "France", 10, 13},
    {0x40, "Japan", 14, 14},
    {0x41, "Japan(All)", 1, 14},
}};

const DomainInfo *findDomain(std::uint8_t code);
const DomainInfo *findDomainByLabel(std::string_view label);

// ---- reading a reply body -------------------------------------------------------------

// Bounds-checked reader over a reply body (24-octet head, then the record). A body that
// ends early is an expected case: holds() tells, field by field, whether it is there.
class RecordReader
{
public:
    explicit RecordReader(ByteSpan body) : m_body(body) {}

    // A numeric field (Ipv4, Mac, Octet, KeyGroup) counts only when the body holds all
    // of it. A text field is always "held": it takes what the body has of it.
    bool holds(Field f) const;
    std::array<std::uint8_t, 4> ipv4(Field f) const; // requires holds(f)
    std::array<std::uint8_t, 6> mac() const;         // requires holds(MacAddress)
    std::uint8_t octet(Field f) const;               // requires holds(f)
    std::string text(Field f) const;                 // up to the first NUL or the end of field/body
    ByteSpan octets(Field f) const;                  // the field's octets; requires holds(f)

private:
    ByteSpan m_body;
};

// How far reading a reply body got.
enum class DecodeStop {
    None,      // to the end
    Refused,   // Domain 0x00: the device is set up for no region; never listed (the search goes on)
    Truncated, // a numeric field lies (wholly or partly) beyond the body: not listed
};

} // namespace ktr90
