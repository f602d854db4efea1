#pragma once

#include "bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// ---- what a user may type ------------------------------------------------------------

// The longest text a user may type for a text field, in characters (Latin-1 octets). The
// host name box stops one short of its 32-octet field and the ESSID box one short of its
// 33 octets; a value a device reports may fill the whole field and is sent back whole.
std::size_t typedTextLimit(Field f);

enum class TypedTextProblem { None, Empty, TooLong };
// The checks of the settings pages for a typed text: the ESSID must not be empty, no
// text may be longer than typedTextLimit. `latin1` counts one octet per character.
TypedTextProblem checkTypedText(Field f, std::string_view latin1);

// ---- regulatory domains -------------------------------------------------------------

struct DomainInfo
{
    std::uint8_t code;
    std::string_view label; // what l_domain shows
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
// The code the apply writes for an l_domain text: the table's code, 0x10 for any other text.
std::uint8_t domainCodeForLabel(std::string_view label);

// ---- WEP modes ------------------------------------------------------------------------

// Positions of the WEP mode list: 0 Disable, 1 64Bits, 2 128Bits, 3 256Bits.
inline constexpr std::array<std::string_view, 4> kWepModeLabels = {"Disable", "64Bits", "128Bits", "256Bits"};
// Hexadecimal digits of one key for modes 1..3 (mode 0 uses 10 in the key fields).
int wepKeyDigits(int mode);
// Octets of one key for modes 1..3.
int wepKeyOctets(int mode);

// ---- renderings -----------------------------------------------------------------------

std::string formatMac(const std::array<std::uint8_t, 6> &octets); // "00-0A-1B-..", upper case
std::string formatHexUpper(ByteSpan octets);                      // two upper-case digits per octet
std::string shortenEssid(std::string_view essid);                 // whole below 16, else 12 + "..."
// Reads "00-0A-.." back: six "-"-separated hexadecimal parts, low 8 bits each.
std::optional<std::array<std::uint8_t, 6>> parseMac(std::string_view text);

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
    // Key `index` (0..3) of the group for WEP mode 1..3; requires holds(group).
    Bytes key(int mode, int index) const;

private:
    ByteSpan m_body;
};

// ---- what DecodeDeviceRecord puts into the controls -------------------------------------

// The WEP part of the controls after decoding (the WEP-state table).
struct WepView
{
    std::string label;               // l_wep; an unknown octet shows as two upper-case hex digits ("0A")
    std::optional<int> modeIndex;    // s_wep index to set; nullopt = unchanged
    std::optional<bool> passEnabled; // e_pas enabled; nullopt = unchanged
    std::optional<int> keyMaxLength; // maximum length of the key fields; nullopt = unchanged
    std::array<std::string, 4> keys; // key field texts (upper-case hex, or empty)
    bool setKeyHints = false;        // WepEnabled 1..3: each key field's Hint := its text
};

enum class DecodeStop {
    None,      // decoded to the end
    Refused,   // Domain 0x00: error display, wait ends, not listed; the channel list is
               // emptied, l_domain keeps its text (reached(Domain) is false)
    Truncated, // a numeric field lies beyond the body: error display, not listed
};

// The decoding, step by step in the order the controls are written. Each step's values
// are valid when reached(step's field) is true; decoding stops at `stoppedAt` otherwise.
struct DecodedRecord
{
    DecodeStop stop = DecodeStop::None;
    Field stoppedAt = Field::Password; // meaningful when stop != None

    std::string ip, mask, gateway; // dotted decimal
    std::string hostName;          // raw octets of the text
    std::string entryText;         // " " + hostName; empty when stop != None
    std::string firmware;
    std::string mac; // "00-0A-..", always 17 characters
    std::uint8_t domainCode = 0;
    const DomainInfo *domain = nullptr; // nullptr: l_domain and s_ch text "Error", no channels
    std::uint8_t channel = 0;
    std::string channelText;         // l_ch: the decimal number
    std::optional<int> channelIndex; // the s_ch entry whose channel number equals `channel`
    std::string essid, essidShort;   // e_essid; l_essid (hint: essid)
    std::string passphrase;          // e_pas and wep_tmp
    WepView wep;
    std::optional<bool> dhcp; // UseStaticIp 0 -> true, 1 -> false, else unchanged
    std::string password;     // l_pw

    // Whether decoding got as far as writing field `f` (always true when stop == None).
    // The WEP state is written in one step: WepKeySize, DefaultKey and the key groups
    // count as WepEnabled, so a stop inside that step leaves `wep` unapplied. Emptying
    // the key fields belongs to the Passphrase step and so happens before any such stop.
    bool reached(Field f) const;
};

// Decodes a reply body (any length). Never throws, never reads out of bounds.
DecodedRecord decodeDeviceRecord(ByteSpan body);

// ---- the values the wizard's controls hold, and the record built from them -------------

// Everything the apply reads from the controls, as texts and selections.
struct ApplyValues
{
    bool dhcp = false;               // ip_dhcp checked
    std::string ip, mask, gateway;   // dotted quads as typed (read as the IP page reads them)
    std::string hostName;            // e_ap
    std::string firmware;            // l_fw
    std::string mac;                 // l_mac
    std::string domainLabel;         // l_domain
    std::optional<int> channel;      // the selected s_ch entry's channel number; nullopt: none
    std::string essid;               // e_essid
    std::string passphrase;          // e_pas
    std::optional<int> wepMode;      // s_wep index; nullopt: nothing selected
    std::array<std::string, 4> keys; // e_64key1..4, hexadecimal texts
};

// What the controls hold right after a successful decode (no user change). ktr90ctl
// starts from this, so the tool and the wizard build the same bytes.
ApplyValues applyValuesFromDecoded(const DecodedRecord &decoded);

// The record buffer of the apply. It lives for the run: every apply writes only the
// octets its table names, so other octets keep what an earlier apply wrote there.
class RecordBuilder
{
public:
    // Writes the fields in table order. Returns false (and leaves the buffer untouched)
    // when a text cannot be converted (address not a dotted quad, MAC not six parts,
    // key not hexadecimal); the wizard's page checks leave no such case.
    bool write(const ApplyValues &values);
    const DeviceRecord &record() const { return m_record; }
    DeviceRecord &record() { return m_record; }

private:
    DeviceRecord m_record{};
};

} // namespace ktr90
