/*
 * Converts text between UTF-8 or code points and the single Latin-1 octets of a device, and words
 * the refusals. UTF-8 input is decoded to code points first, so both functions of a pair share one
 * checking loop. The latin1From pair asks only whether a character fits one octet, while the
 * deviceTextFrom pair also refuses control characters. Either stops at the first refused
 * character, which the refusal functions then put into a message.
 */
#include "latin1.h"

#include "hex.h"

namespace ktr90 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Takes c as a valid code point: describeCharacter filters out surrogates and values above
// U+10FFFF before calling, and utf8FromLatin1 passes at most 0xFF. U+20AC takes the three-octet
// branch and gives E2 82 AC.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Decodes one UTF-8 sequence at `pos`, advancing it; U+FFFD for anything malformed
// (stray continuation octets, overlong forms, surrogates, values above U+10FFFF).
char32_t nextCodePoint(std::string_view s, std::size_t &pos)
{
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    // The smallest value that needs a sequence of this length. Comparing with it afterwards
    // catches overlong forms: C0 80 decodes to 0, which is below 0x80, and so becomes U+FFFD.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The octet that breaks a sequence is not consumed, so it is read again as a lead: E2 41
        // gives U+FFFD and then "A". Testing pos first stops a sequence cut off by the end of the
        // text from reading past it.
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80)
            return kReplacement;
        c = c << 6 | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kReplacement;
    return c;
}

// A malformed sequence decodes to U+FFFD, which Latin-1 refuses like any other.
std::u32string codePointsOf(std::string_view utf8)
{
    std::u32string points;
    std::size_t pos = 0;
    while (pos < utf8.size())
        points += nextCodePoint(utf8, pos);
    return points;
}

} // namespace

Latin1Text latin1FromUtf8(std::string_view utf8)
{
    return latin1FromCodePoints(codePointsOf(utf8));
}

Latin1Text latin1FromCodePoints(std::u32string_view text)
{
    Latin1Text out;
    for (char32_t c : text) {
        if (c > 0xFF) {
            out.refused = c;
            // Drops what was converted so far, so a refused text never leaves its first part
            // behind in octets.
            out.octets.clear();
            return out;
        }
        out.octets += static_cast<char>(c);
    }
    return out;
}

std::string describeCharacter(char32_t c)
{
    std::string hex;
    // Runs until the value is used up and at least four digits stand: 0x1B is padded to 001B,
    // 0x1F600 keeps its five digits, and 0 gives 0000.
    for (char32_t v = c; v != 0 || hex.size() < 4; v >>= 4)
        hex.insert(hex.begin(), hexDigit(v));
    std::string out = "U+" + hex;
    if (c == kReplacement)
        return out + " (octets that are not text in the locale's encoding)";
    if (!isControl(c) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
        out += " (";
        appendUtf8(out, c);
        out += ")";
    }
    return out;
}

std::string latin1Refusal(std::string_view field, char32_t c)
{
    return std::string(field) + ": the character " + describeCharacter(c) +
           " is not in Latin-1, the character set of the device's texts";
}

bool isRefusedControl(char32_t c)
{
    return isControl(c);
}

std::string controlRefusal(std::string_view field, char32_t c)
{
    return std::string(field) + ": the character " + describeCharacter(c) +
           " is a control character, which the device's texts may not hold";
}

DeviceText deviceTextFromCodePoints(std::u32string_view text)
{
    DeviceText out;
    for (char32_t c : text) {
        if (c <= 0xFF && !isRefusedControl(c)) {
            out.octets += static_cast<char>(c);
            continue;
        }
        out.refused = c;
        // Only refused characters get here, so one that fits an octet can have failed only the
        // control check.
        out.refusedAsControl = c <= 0xFF;
        out.octets.clear();
        return out;
    }
    return out;
}

DeviceText deviceTextFromUtf8(std::string_view utf8)
{
    return deviceTextFromCodePoints(codePointsOf(utf8));
}

// Meant for a text whose ok() is false; for an accepted one the message would speak of U+0000.
std::string deviceTextRefusal(std::string_view field, const DeviceText &text)
{
    if (text.refusedAsControl)
        return controlRefusal(field, text.refused.value_or(0));
    return latin1Refusal(field, text.refused.value_or(0));
}

std::string utf8FromLatin1(std::string_view latin1)
{
    std::string out;
    out.reserve(latin1.size());
    // The cast to unsigned char stops an octet such as 0xE9 from being sign-extended where char is
    // signed; it comes out as C3 A9.
    for (char c : latin1)
        appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

} // namespace ktr90
