#pragma once

// Sample device records for the protocol tests: one sound record with every field set,
// and small helpers to change single fields of it.

#include "messages.h"
#include "record.h"

#include <algorithm>
#include <string_view>

namespace ktr90::samples {

inline void setOctet(DeviceRecord &record, Field f, std::uint8_t value)
{
    record[fieldSpec(f).offset] = value;
}

// Writes the text's octets from the field start; the rest of the field becomes zero.
inline void setText(DeviceRecord &record, Field f, std::string_view text)
{
    const FieldSpec &entry = fieldSpec(f);
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(entry.offset), entry.width, std::uint8_t{0});
    std::copy_n(text.begin(), std::min(text.size(), entry.width),
                record.begin() + static_cast<std::ptrdiff_t>(entry.offset));
}

inline void setOctets(DeviceRecord &record, Field f, std::initializer_list<std::uint8_t> octets)
{
    std::copy(octets.begin(), octets.end(), record.begin() + static_cast<std::ptrdiff_t>(fieldSpec(f).offset));
}

// Every octet of a key group gets a distinct value, different per group, so a key read
// from the wrong group or the wrong place shows.
inline void fillKeyGroup(DeviceRecord &record, Field group, std::uint8_t seed)
{
    const FieldSpec &entry = fieldSpec(group);
    for (std::size_t i = 0; i < entry.width; ++i)
        record[entry.offset + i] = static_cast<std::uint8_t>(seed + i * 3);
}

inline void clearField(DeviceRecord &record, Field f)
{
    const FieldSpec &entry = fieldSpec(f);
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(entry.offset), entry.width, std::uint8_t{0});
}

// A sound record: ETSI channel 6, 128-bit WEP, static address, all three key groups filled.
inline DeviceRecord soundRecord()
{
    DeviceRecord r{};
    setOctets(r, Field::IpAddress, {192, 168, 1, 251});
    setOctets(r, Field::SubnetMask, {255, 255, 255, 0});
    setOctets(r, Field::Gateway, {192, 168, 1, 1});
    setText(r, Field::HostName, "office-ap");
    setText(r, Field::FirmwareVersion, "1.1.07");
    setOctets(r, Field::MacAddress, {0x00, 0x0A, 0x1B, 0x2C, 0xFE, 0x0F});
    setOctet(r, Field::Domain, 0x30);
    setOctet(r, Field::Channel, 6);
    setText(r, Field::Essid, "corridor");
    setText(r, Field::Passphrase, "open sesame");
    setOctet(r, Field::WepEnabled, 1);
    setOctet(r, Field::WepKeySize, 2);
    setOctet(r, Field::DefaultKey, 3);
    fillKeyGroup(r, Field::WepKeys64, 0x10);
    fillKeyGroup(r, Field::WepKeys128, 0x20);
    fillKeyGroup(r, Field::WepKeys256, 0x30);
    setOctet(r, Field::UseStaticIp, 1);
    setText(r, Field::Name, "admin");
    setText(r, Field::Password, "vortu");
    return r;
}

inline Bytes soundBody()
{
    return buildReplyBody(soundRecord());
}

} // namespace ktr90::samples
