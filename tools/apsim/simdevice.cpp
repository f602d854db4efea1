#include "simdevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ktr90::apsim {

namespace {

std::uint8_t *at(DeviceRecord &record, Field f)
{
    return record.data() + fieldSpec(f).offset;
}

const std::uint8_t *at(const DeviceRecord &record, Field f)
{
    return record.data() + fieldSpec(f).offset;
}

void putText(DeviceRecord &record, Field f, const std::string &text)
{
    const std::size_t width = fieldSpec(f).width;
    const std::size_t n = std::min(width, text.size());
    std::uint8_t *out = at(record, f);
    std::memcpy(out, text.data(), n);
    std::fill(out + n, out + width, std::uint8_t{0});
}

std::string getText(const DeviceRecord &record, Field f)
{
    const auto *first = at(record, f);
    const auto *last = first + fieldSpec(f).width;
    return std::string(first, std::find(first, last, std::uint8_t{0}));
}

template<std::size_t N> void putOctets(DeviceRecord &record, Field f, const std::array<std::uint8_t, N> &octets)
{
    std::copy(octets.begin(), octets.end(), at(record, f));
}

template<std::size_t N> void getOctets(const DeviceRecord &record, Field f, std::array<std::uint8_t, N> &octets)
{
    std::copy_n(at(record, f), N, octets.begin());
}

} // namespace

DeviceRecord toRecord(const SimDevice &d)
{
    DeviceRecord r{};
    putOctets(r, Field::IpAddress, d.ip);
    putOctets(r, Field::SubnetMask, d.mask);
    putOctets(r, Field::Gateway, d.gateway);
    putText(r, Field::HostName, d.hostName);
    putText(r, Field::FirmwareVersion, d.firmware);
    putOctets(r, Field::MacAddress, d.mac);
    *at(r, Field::Domain) = d.domainZero ? std::uint8_t{0} : d.domain;
    *at(r, Field::Channel) = d.channel;
    putText(r, Field::Essid, d.essid);
    putText(r, Field::Passphrase, d.passphrase);
    *at(r, Field::WepEnabled) = d.wepMode != 0 ? 1 : 0;
    // A device with WEP off still has a key size; the 64-bit one is its factory choice.
    *at(r, Field::WepKeySize) = static_cast<std::uint8_t>(d.wepMode != 0 ? d.wepMode : 1);
    *at(r, Field::DefaultKey) = d.defaultKey;
    putOctets(r, Field::WepKeys64, d.keys64);
    putOctets(r, Field::WepKeys128, d.keys128);
    putOctets(r, Field::WepKeys256, d.keys256);
    *at(r, Field::UseStaticIp) = d.dhcp ? 0 : 1;
    putText(r, Field::Name, d.name);
    putText(r, Field::Password, d.password);
    return r;
}

void applyRecord(SimDevice &d, const DeviceRecord &r)
{
    getOctets(r, Field::IpAddress, d.ip);
    getOctets(r, Field::SubnetMask, d.mask);
    getOctets(r, Field::Gateway, d.gateway);
    d.hostName = getText(r, Field::HostName);
    d.firmware = getText(r, Field::FirmwareVersion);
    d.domain = *at(r, Field::Domain);
    d.channel = *at(r, Field::Channel);
    d.essid = getText(r, Field::Essid);
    d.passphrase = getText(r, Field::Passphrase);
    d.wepMode = *at(r, Field::WepEnabled) != 0 ? *at(r, Field::WepKeySize) : 0;
    d.defaultKey = *at(r, Field::DefaultKey);
    getOctets(r, Field::WepKeys64, d.keys64);
    getOctets(r, Field::WepKeys128, d.keys128);
    getOctets(r, Field::WepKeys256, d.keys256);
    d.dhcp = *at(r, Field::UseStaticIp) == 0;
    if (*at(r, Field::Name) != 0)
        d.name = getText(r, Field::Name);
    if (*at(r, Field::Password) != 0)
        d.password = getText(r, Field::Password);
}

std::vector<SimDevice> makeInitialDevices(int count, int plainEvery, const std::string &password)
{
    std::vector<SimDevice> devices;
    devices.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        SimDevice d;
        d.mac = {0x02,
                 0x4B,
                 0x54,
                 static_cast<std::uint8_t>(i >> 16),
                 static_cast<std::uint8_t>(i >> 8),
                 static_cast<std::uint8_t>(i)};
        const int host = i - 1;
        d.ip = {192, 168, static_cast<std::uint8_t>(1 + host / 250 % 254), static_cast<std::uint8_t>(1 + host % 250)};
        d.gateway = {192, 168, d.ip[2], 254};
        char name[24];
        std::snprintf(name, sizeof name, "KTR90-%04d", i);
        d.hostName = name;
        d.name = name;
        d.essid = "ktr90-lab";
        d.channel = static_cast<std::uint8_t>(1 + (i - 1) % 11);
        d.password = password;
        d.enciphered = plainEvery <= 0 || i % plainEvery != 0;
        d.firmware = d.enciphered ? "1.1.2" : "1.0.3";
        devices.push_back(std::move(d));
    }
    return devices;
}

} // namespace ktr90::apsim
