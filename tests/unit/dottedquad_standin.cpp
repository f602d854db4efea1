// Until the IP page's dotted-quad reader is part of the core library, the tests link this
// copy of its rules. It compiles to nothing as soon as the real one is there; delete it then.
#if !__has_include("settings/dottedquad.cpp")

#include "settings/dottedquad.h"

#include <string>

namespace ktr90 {

namespace {

// Reads one field as 0 to 255, decimal unless a prefix makes it hexadecimal: " $1F" gives 31,
// while "010" is plain 10. Leading spaces are skipped; a trailing one is no digit and fails.
std::optional<std::uint8_t> readNumber(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    field.remove_prefix(i);
    int base = 10;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (field.starts_with(prefix) && field.size() > prefix.size()) {
            base = 16;
            field.remove_prefix(prefix.size());
            break;
        }
        // A prefix with no digits after it is not a number.
        if (field == prefix)
            return std::nullopt;
    }
    if (field.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : field) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Tested after each digit, so value is at most 255 before the next step and cannot
        // overflow, however long the field is.
        if (value > 255)
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

} // namespace

// Splits at the dots and needs exactly four fields. "1.2.3." has an empty fourth field, which
// readNumber refuses.
std::optional<std::array<std::uint8_t, 4>> readDottedQuad(std::string_view text)
{
    std::array<std::uint8_t, 4> out{};
    std::size_t part = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t dot = text.find('.', pos);
        const std::string_view field = text.substr(pos, dot == text.npos ? text.npos : dot - pos);
        // A fifth field must stop here, before the write below would go past the end of out.
        if (part == out.size())
            return std::nullopt;
        const auto value = readNumber(field);
        if (!value)
            return std::nullopt;
        out[part++] = *value;
        if (dot == text.npos)
            break;
        pos = dot + 1;
    }
    if (part != out.size())
        return std::nullopt;
    return out;
}

} // namespace ktr90

#endif
