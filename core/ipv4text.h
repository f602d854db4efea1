#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ktr90 {

// An IPv4 address as its four octets, most significant first, as a device record holds it.
using Ipv4Address = std::array<std::uint8_t, 4>;

// Dotted decimal without leading zeros ("192.168.1.1"): what parseIpv4Strict reads back.
std::string formatIpv4(const Ipv4Address &address);

// The two readers differ on purpose, and callers pick one by what the text is.

// The reader of the IP page's address fields, which a user types into: exactly four
// "."-separated fields; each after optional leading blanks (spaces only) is decimal digits
// (leading zeros allowed, never octal), or "$", "x", "X", "0x", "0X" and hexadecimal digits;
// no sign, nothing after the digits, value at most 255.
std::optional<Ipv4Address> readAddressField(std::string_view text);

// The reader of addresses in command lines, the settings file and state files: plain dotted
// decimal a.b.c.d, each number 0..255 written without a leading zero, nothing before, between
// or after; the texts inet_pton(AF_INET) accepts. Such a text can go to the system as it is.
std::optional<Ipv4Address> parseIpv4Strict(std::string_view text);

} // namespace ktr90
