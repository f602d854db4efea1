/*
 * Builds the log form of a text in one pass, octet by octet.
 */
#include "logtext.h"

namespace ktr90::apsim {

std::string escapeForLog(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, 0xE9 would be negative and its shift would index before kHex;
        // unsigned, it gives "E9".
        const auto octet = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (octet >= 0x20 && octet < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[octet >> 4];
            out += kHex[octet & 0x0F];
        }
    }
    return out;
}

} // namespace ktr90::apsim
