#pragma once

#include "bytes.h"
#include "ipv4text.h"
#include "record.h"
#include "wepmode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ktr90 {

using MacAddress = std::array<std::uint8_t, 6>;

// "00-0A-1B-2C-3D-4E": two upper-case digits per octet.
std::string formatMac(const MacAddress &mac);
// Reads "00-0A-.." back: six "-"-separated hexadecimal parts, low 8 bits each.
std::optional<MacAddress> parseMac(std::string_view text);

// ---- WEP ------------------------------------------------------------------------------

// The record field that holds the keys of a mode that is on (Off: the 64-bit group).
Field keyGroupOf(WepMode mode);

// The four keys of every size a device keeps: the record has one area per size, and
// only the one of the mode in force is used.
struct WepKeyGroups
{
    std::array<std::array<std::uint8_t, 5>, 4> bits64{};
    std::array<std::array<std::uint8_t, 13>, 4> bits128{};
    std::array<std::array<std::uint8_t, 29>, 4> bits256{};

    // Key `index` (0..3) of a mode that is on, as many octets as the mode's keys have;
    // Off has no keys and gives an empty span.
    std::span<const std::uint8_t> key(WepMode mode, std::size_t index) const;
    std::span<std::uint8_t> key(WepMode mode, std::size_t index);

    bool operator==(const WepKeyGroups &) const = default;
};

// ---- texts a user gives a device ------------------------------------------------------

// The longest text a user may type for a text field, in characters (Latin-1 octets). The
// host name box stops one short of its 32-octet field and the ESSID box one short of its
// 33 octets; a value a device reports may fill the whole field and is sent back whole.
std::size_t typedTextLimit(Field f);

enum class TypedTextProblem { None, Empty, TooLong };
// The checks of the settings pages for a typed text: the ESSID must not be empty, no
// text may be longer than typedTextLimit. `latin1` counts one octet per character.
TypedTextProblem checkTypedText(Field f, std::string_view latin1);

// ---- one device's settings ------------------------------------------------------------

// Everything a device's record holds, typed. It keeps every state a device may report,
// odd ones included (an unknown domain, WEP on with an unknown key size, a channel
// outside the domain's list, a UseStaticIp octet above 1): the raw octets stay as they
// came, and the accessors below say what they mean. Texts are Latin-1 octets, at most
// their field's width; password, passphrase and keys are secrets (wipeSecrets).
struct DeviceSettings
{
    Ipv4Address ip{};
    Ipv4Address mask{};
    Ipv4Address gateway{};
    std::string hostName;
    std::string firmware;
    MacAddress mac{};
    std::uint8_t domainCode = 0; // regulatory domain; see knownDomain
    std::uint8_t channel = 0;    // a channel number; see channelIndex
    std::string essid;
    std::string passphrase;
    std::uint8_t wepEnabled = 0; // 0 off, 1 on; a device may report 2 and 3 for on, or other octets
    std::uint8_t wepKeySize = 0; // 1, 2, 3 for 64, 128, 256 bits while WEP is on
    std::uint8_t defaultKey = 0;
    WepKeyGroups keys;
    std::uint8_t useStaticIp = 0; // 0 DHCP, 1 static; see dhcp
    std::string name;
    std::string password;

    // The domain's entry in the table; nullptr for a code the table does not know.
    const DomainInfo *knownDomain() const;
    // The position of the channel in the known domain's list; nullopt when the domain is
    // unknown or the channel is not in its list.
    std::optional<std::size_t> channelIndex() const;
    // Chooses the entry at `index` of the known domain's list; nullopt (or an index past
    // the list) chooses none, which the record carries as channel 0.
    void chooseChannel(std::optional<std::size_t> index);

    // WepEnabled 1..3 counts as on.
    bool wepOn() const { return wepEnabled >= 1 && wepEnabled <= 3; }
    // Off for WepEnabled 0; a mode for WEP on with a key size of 1..3; nullopt for any
    // other state, which no mode list entry shows.
    std::optional<WepMode> wepMode() const;
    // Sets WepEnabled, and for a mode that is on the key size; turning WEP off leaves the
    // size as it was (the record then does not look at it).
    void setWepMode(WepMode mode);
    // The four keys of the mode in force: the 64-bit ones while WEP is off (the group a
    // device keeps for it), none for a state wepMode does not know.
    std::span<const std::uint8_t> key(std::size_t index) const;

    // UseStaticIp 0 is DHCP, 1 a static address; nullopt for any other octet.
    std::optional<bool> dhcp() const;
    void setDhcp(bool on) { useStaticIp = on ? 0 : 1; }

    // Overwrites password, passphrase and keys in place, then empties them.
    void wipeSecrets();

    bool operator==(const DeviceSettings &) const = default;
};

// ---- reply body -> settings -----------------------------------------------------------

// A reply body read into settings, field by field in record order, and how far it got.
// Fields decoding did not reach keep DeviceSettings' zero values.
struct DecodedSettings
{
    DeviceSettings settings;
    DecodeStop stop = DecodeStop::None;
    Field stoppedAt = Field::Password; // meaningful when stop != None

    bool complete() const { return stop == DecodeStop::None; }
    // Whether decoding got as far as field `f` (always true when complete). The WEP state
    // is read in one step: WepKeySize, DefaultKey and the key groups count as WepEnabled,
    // so a body that ends inside that step leaves the whole WEP state unread. A refused
    // record reaches the fields before Domain only.
    bool reached(Field f) const;
    // Whether decoding ran the domain step: it reached the domain, or stopped there.
    bool reachedDomainStep() const { return reached(Field::Domain) || (!complete() && stoppedAt == Field::Domain); }
};

// Decodes a reply body (the 24-octet head, then the record) of any length. Never throws,
// never reads out of bounds. A text field takes what the body holds of it; a numeric
// field the body does not hold whole ends decoding there. The WEP step reads the key
// group of the mode in force (the 64-bit one while WEP is off) and needs it whole; the
// other groups are kept when the body holds them.
DecodedSettings decodeReplyBody(ByteSpan body);

// Every field of a whole record as it stands, a domain code 0x00 included: what a device
// takes over from an apply request (the inverse of encodeRecord).
DeviceSettings readRecord(const DeviceRecord &record);

// ---- settings -> record ---------------------------------------------------------------

// The whole record as the settings hold it, raw octets as they are and texts cut to their
// field: what a device reports (the simulator and the tests make their replies with it).
DeviceRecord encodeRecord(const DeviceSettings &settings);

// The apply request's record: only the fields the apply carries, so a device never gets
// back what it did not ask for. UseStaticIp 0 or 1 (any other octet goes as 1), the
// addresses, host name, firmware, MAC, the domain (an unknown code goes as 0x10, FCC), the
// channel (0 when it is not in a known domain's list), ESSID, passphrase, DefaultKey 0,
// WepEnabled 0 or 1, and for a known mode that is on its key size and its key group.
// Name, Password, the other key groups and the key size of a WEP that is off are never
// written. A text shorter than its field ends with one NUL.
//
// writeApplyFields writes those octets into `record` and leaves every other octet as it
// is; encodeApplyRecord starts from a zeroed record, as every apply does.
void writeApplyFields(const DeviceSettings &settings, DeviceRecord &record);
DeviceRecord encodeApplyRecord(const DeviceSettings &settings);

// ---- difference of two settings -------------------------------------------------------

struct SettingsDifference
{
    Field field; // the record field; the keys are compared group by group
    // The values as plain text: addresses dotted, the MAC as formatMac writes it, texts
    // as their Latin-1 octets, single octets in decimal, a key group as four keys of
    // upper-case hexadecimal digits separated by blanks.
    // Both are empty for a secret.
    std::string before;
    std::string after;
    bool secret = false; // passphrase, key groups, password: a listing shows that it changes, never the values
};

// Every field in which `after` differs from `before`, in record order.
std::vector<SettingsDifference> differences(const DeviceSettings &before, const DeviceSettings &after);

} // namespace ktr90
