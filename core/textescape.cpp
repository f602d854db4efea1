#include "textescape.h"

#include "hex.h"
#include "latin1.h"

#include <cstdint>

namespace ktr90 {
namespace {

bool isLatin1Control(unsigned char c)
{
    // Octets from 0xA0 up are printable in Latin-1.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// A C1 control character (U+0080..U+009F, C2 80..C2 9F in UTF-8) starts at `i`.
bool c1StartsAt(std::string_view utf8, std::size_t i)
{
    // The length test comes before the second octet is read, so a C2 ending the text is no control
    // character.
    return static_cast<unsigned char>(utf8[i]) == 0xC2 && i + 1 < utf8.size() &&
           static_cast<unsigned char>(utf8[i + 1]) >= 0x80 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
}

void appendEscaped(std::string &out, unsigned char c)
{
    out += "\\x";
    appendHexOctet(out, c);
}

} // namespace

std::string escapeControls(std::string_view latin1)
{
    std::string out;
    out.reserve(latin1.size());
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        // Doubling keeps the output unambiguous: a real ESC becomes \x1B, while those four
        // characters typed out become \\x1B.
        if (c == '\\')
            out += "\\\\";
        else if (isLatin1Control(c))
            appendEscaped(out, c);
        else
            out += ch;
    }
    return out;
}

std::string escapeToAscii(std::string_view octets)
{
    std::string out;
    out.reserve(octets.size());
    for (const char ch : octets) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

std::string escapeArgument(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        const bool c1 = c1StartsAt(utf8, i);
        // Steps onto the second octet, whose value equals the character's code: C2 85 is U+0085
        // and comes out as \x85.
        if (c1)
            c = static_cast<unsigned char>(utf8[++i]);
        // The c1 flag is needed because a bare octet such as 0x85 may belong to a longer UTF-8
        // character and must be copied unchanged.
        if (c1 || c < 0x20 || c == 0x7F)
            appendEscaped(out, c);
        else
            out += utf8[i];
    }
    return out;
}

std::string jsonString(std::string_view latin1)
{
    std::string out = "\"";
    for (const char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (isLatin1Control(c)) {
            // Two more digits complete the four that JSON requires, since these codes are all
            // below 0x100.
            out += "\\u00";
            appendHexOctet(out, c, HexCase::Lower);
        } else {
            out += utf8FromLatin1(std::string_view(&ch, 1));
        }
    }
    out += '"';
    return out;
}

std::string jsonStringFromUtf8(std::string_view utf8)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        const bool c1 = c1StartsAt(utf8, i);
        if (c1)
            c = static_cast<unsigned char>(utf8[++i]);
        // A C1 character cannot match here, as c is then 0x80 to 0x9F.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c1 || c < 0x20 || c == 0x7F) {
            out += "\\u00";
            appendHexOctet(out, c, HexCase::Lower);
        } else {
            out += utf8[i];
        }
    }
    out += '"';
    return out;
}

} // namespace ktr90
