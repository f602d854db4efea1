/*
 * Writes IPv4 addresses as dotted decimal and reads them back under two sets of rules. Both
 * readers share readFourParts, which splits and counts, and differ in the function they pass for a
 * single part: readFieldNumber accepts leading blanks, hexadecimal prefixes and leading zeros,
 * while parseStrictNumber takes plain decimal only.
 */
#include "ipv4text.h"

#include "hex.h"

namespace ktr90 {
namespace {

std::optional<std::uint8_t> readFieldNumber(std::string_view field)
{
    std::size_t pos = 0;
    while (pos < field.size() && field[pos] == ' ')
        ++pos;
    field.remove_prefix(pos);

    unsigned base = 10;
    // "$1F", "x1F" and "0x1F" all give 31; a leading zero alone does not change the base, so "010"
    // is 10.
    if (field.starts_with('$') || field.starts_with('x') || field.starts_with('X')) {
        base = 16;
        field.remove_prefix(1);
    } else if (field.starts_with("0x") || field.starts_with("0X")) {
        base = 16;
        field.remove_prefix(2);
    }
    if (field.empty())
        return std::nullopt;

    // Leading zeros may be arbitrarily many, so the value saturates instead of growing:
    // anything past 255 fails whatever follows.
    unsigned value = 0;
    for (const char c : field) {
        const int digit = base == 16 ? hexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> parseStrictNumber(std::string_view number)
{
    // Three digits at most keep the value within 999, so the range test can wait until after the
    // loop. "0" passes, "01" does not.
    if (number.empty() || number.size() > 3 || (number.size() > 1 && number.front() == '0'))
        return std::nullopt;
    unsigned value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// Splits at every "." and reads each of exactly four parts with `readPart`.
template<typename ReadPart> std::optional<Ipv4Address> readFourParts(std::string_view text, ReadPart readPart)
{
    Ipv4Address octets{};
    std::size_t index = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        if (index == octets.size())
            return std::nullopt; // a fifth part
        // Without a further dot, substr takes the rest. "1.2.3." therefore ends in an empty fourth
        // part, which both part readers refuse.
        const auto octet = readPart(text.substr(0, dot));
        if (!octet)
            return std::nullopt;
        octets[index++] = *octet;
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    // Too few parts end here: "10.1" leaves index at 2.
    if (index != octets.size())
        return std::nullopt;
    return octets;
}

} // namespace

std::string formatIpv4(const Ipv4Address &address)
{
    std::string out;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (i != 0)
            out += '.';
        // std::to_string writes the number's digits; appending the octet itself would add a single
        // character.
        out += std::to_string(address[i]);
    }
    return out;
}

std::optional<Ipv4Address> readAddressField(std::string_view text)
{
    return readFourParts(text, readFieldNumber);
}

std::optional<Ipv4Address> parseIpv4Strict(std::string_view text)
{
    return readFourParts(text, parseStrictNumber);
}

} // namespace ktr90
