/*
 * Converts octets to hexadecimal digits and back, a pair per octet.
 */
#include "hex.h"

namespace ktr90 {

void appendHexOctet(std::string &out, std::uint8_t octet, HexCase letters)
{
    out += hexDigit(octet >> 4u, letters);
    out += hexDigit(octet, letters);
}

std::string hexText(ByteSpan octets, HexCase letters)
{
    std::string out;
    out.reserve(octets.size() * 2);
    for (const std::uint8_t octet : octets)
        appendHexOctet(out, octet, letters);
    return out;
}

bool readHexPairs(std::string_view text, std::span<std::uint8_t> out)
{
    // Length and digits are checked before the first write, so the loop needs no error path.
    if (text.size() != out.size() * 2 || !isHexText(text))
        return false;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(hexDigitValue(text[2 * i]) << 4 | hexDigitValue(text[2 * i + 1]));
    return true;
}

std::optional<Bytes> octetsFromHex(std::string_view text)
{
    // An odd count rounds down: 5 digits give 2 octets, and readHexPairs refuses them because 5 is
    // not 4.
    Bytes out(text.size() / 2);
    if (!readHexPairs(text, out))
        return std::nullopt;
    return out;
}

} // namespace ktr90
