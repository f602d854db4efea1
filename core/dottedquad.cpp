/*
 * Turns text of four dot-separated fields into four octets. readDottedQuad cuts the text at the
 * dots and passes each piece to readField, which picks the base from a prefix and has digitValue
 * judge each character. One bad field ends the whole read, so a partly filled array is not
 * returned.
 */
#include "dottedquad.h"

namespace ktr90 {
namespace {

int digitValue(char c, unsigned base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    // The base check refuses letters in a decimal field: 'a' gives 10, which is not below 10, so
    // -1.
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

std::optional<std::uint8_t> readField(std::string_view field)
{
    std::size_t pos = 0;
    while (pos < field.size() && field[pos] == ' ')
        ++pos;
    field.remove_prefix(pos);

    unsigned base = 10;
    if (field.starts_with('$') || field.starts_with('x') || field.starts_with('X')) {
        base = 16;
        field.remove_prefix(1);
    } else if (field.starts_with("0x") || field.starts_with("0X")) {
        base = 16;
        field.remove_prefix(2);
    }
    // Catches an empty field, one of blanks only and a bare prefix such as "$".
    if (field.empty())
        return std::nullopt;

    // Leading zeros may be arbitrarily many, so the value saturates instead of growing:
    // anything past 255 fails whatever follows.
    unsigned value = 0;
    for (const char c : field) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::optional<std::array<std::uint8_t, 4>> readDottedQuad(std::string_view text)
{
    std::array<std::uint8_t, 4> octets{};
    std::size_t index = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        // Tested before the write below, which would otherwise run past the array.
        if (index == octets.size())
            return std::nullopt; // a fifth field
        const auto octet = readField(text.substr(0, dot));
        if (!octet)
            return std::nullopt;
        octets[index++] = *octet;
        if (dot == std::string_view::npos)
            break;
        text.remove_prefix(dot + 1);
    }
    if (index != octets.size())
        return std::nullopt;
    return octets;
}

} // namespace ktr90
