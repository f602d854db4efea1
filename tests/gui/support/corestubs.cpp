// Stand-ins for two core functions whose implementations are not merged yet, so the
// page tests link. Remove when the core library provides readDottedQuad and
// makeWepKeyTexts.
#include "settings/dottedquad.h"
#include "settings/wepkeys.h"

#include <cctype>
#include <string>

namespace ktr90 {

namespace {

// Skips leading blanks, then reads decimal or, after a prefix, hexadecimal: "$1F" and "0x1f" both
// give 31. A trailing blank fails as a non-digit. The caller's value is written only on success.
bool readPart(std::string_view part, std::uint8_t &value)
{
    std::size_t i = 0;
    while (i < part.size() && part[i] == ' ')
        ++i;
    part.remove_prefix(i);
    int base = 10;
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (part.substr(0, prefix.size()) == prefix && part.size() > prefix.size()) {
            base = 16;
            part.remove_prefix(prefix.size());
            break;
        }
        // A prefix with nothing after it, such as "$", is no number.
        if (part == prefix)
            return false;
    }
    if (part.empty())
        return false;
    unsigned total = 0;
    for (char c : part) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : -1;
        if (digit < 0)
            return false;
        total = total * unsigned(base) + unsigned(digit);
        // Checking after each digit keeps total at 255 or less before the next step, so a long run
        // of digits cannot overflow: "300" goes 3, 30, 300 and stops.
        if (total > 255)
            return false;
    }
    value = static_cast<std::uint8_t>(total);
    return true;
}

} // namespace

std::optional<std::array<std::uint8_t, 4>> readDottedQuad(std::string_view text)
{
    std::array<std::uint8_t, 4> out{};
    for (std::size_t n = 0; n < 4; ++n) {
        const std::size_t dot = text.find('.');
        // The first three parts must end in a dot and the fourth must not: "1.2.3" fails at n = 2,
        // "1.2.3.4.5" at n = 3.
        if ((n < 3) == (dot == std::string_view::npos))
            return std::nullopt;
        if (!readPart(text.substr(0, dot), out[n]))
            return std::nullopt;
        text = n < 3 ? text.substr(dot + 1) : std::string_view{};
    }
    return out;
}

std::optional<WepKeyTexts> makeWepKeyTexts(int mode, std::string_view passphrase)
{
    static const int digits[] = {0, 10, 26, 58};
    if (mode < 1 || mode > 3)
        return std::nullopt;
    WepKeyTexts keys;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        std::string key;
        // The seed differs per key index. For k = 0 and passphrase "a", x becomes 7 * 31 + 97 =
        // 314 and the first digit is 8.
        unsigned x = 7 + unsigned(k);
        for (char c : passphrase)
            x = x * 31 + static_cast<unsigned char>(c);
        for (int i = 0; i < digits[mode]; ++i) {
            x = x * 214013 + 2531011;
            // An empty passphrase gives a key of zeros, still at the mode's full length.
            key += passphrase.empty() ? '0' : "0123456789abcdef"[(x >> 16) & 15];
        }
        for (char &c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        keys[k] = key;
    }
    return keys;
}

WepKeyTexts wepKeys128(std::string_view passphrase)
{
    // Mode 2 lies within 1 to 3, so the optional holds a value here.
    WepKeyTexts keys = *makeWepKeyTexts(2, passphrase);
    for (std::string &key : keys)
        for (char &c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return keys;
}

} // namespace ktr90
