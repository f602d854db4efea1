#include "wepkeys.h"

#include "bytes.h"
#include "hex.h"
#include "md5.h"

#include <cstdint>

namespace ktr90 {
namespace {

// Octet value of a passphrase character; char may be signed, and octets from 0x80 up
// must count as themselves, not as negative numbers.
std::uint8_t octetAt(std::string_view text, std::size_t i)
{
    return static_cast<std::uint8_t>(static_cast<unsigned char>(text[i]));
}

// D(s): the digest of the passphrase with the suffix octet appended. Suffix 0 means none;
// the suffixes the generators use are 1..7, so no real suffix is ever 0.
std::string digestWithSuffix(std::string_view passphrase, char suffix)
{
    if (suffix == 0)
        return passphraseDigestHex(passphrase);
    std::string text(passphrase);
    text += suffix;
    std::string hex = passphraseDigestHex(text);
    secureWipe(text.data(), text.size());
    return hex;
}

std::string first26(const std::string &hex)
{
    return hex.substr(0, 26);
}

void toUpper(std::string &hex)
{
    for (char &c : hex) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    }
}

} // namespace

std::string passphraseDigestHex(std::string_view text)
{
    if (text.empty())
        return {};
    std::array<std::uint8_t, 64> block{};
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = octetAt(text, i % text.size());
    const Md5Digest digest = md5(block);
    secureWipe(block.data(), block.size());
    return md5Hex(digest);
}

WepKeyTexts wepKeys64(std::string_view passphrase)
{
    std::array<std::uint8_t, 4> seed{};
    for (std::size_t i = 0; i < passphrase.size(); ++i)
        seed[i % 4] ^= octetAt(passphrase, i);
    std::uint32_t x = static_cast<std::uint32_t>(seed[0]) | static_cast<std::uint32_t>(seed[1]) << 8 |
                      static_cast<std::uint32_t>(seed[2]) << 16 | static_cast<std::uint32_t>(seed[3]) << 24;

    WepKeyTexts keys;
    // One generator run feeds all four keys in turn; it is not restarted per key.
    for (std::string &key : keys) {
        key.reserve(10);
        for (int octet = 0; octet < 5; ++octet) {
            x = x * 214013u + 2531011u;
            appendHexOctet(key, static_cast<std::uint8_t>(x >> 16));
        }
    }
    return keys;
}

WepKeyTexts wepKeys128(std::string_view passphrase)
{
    WepKeyTexts keys;
    for (char i = 0; i < 4; ++i)
        keys[static_cast<std::size_t>(i)] = first26(digestWithSuffix(passphrase, i));
    return keys;
}

WepKeyTexts wepKeys256(std::string_view passphrase)
{
    WepKeyTexts keys;
    for (char i = 0; i < 4; ++i) {
        const char suffix = static_cast<char>(2 * i);
        keys[static_cast<std::size_t>(i)] =
            digestWithSuffix(passphrase, suffix) + first26(digestWithSuffix(passphrase, static_cast<char>(suffix + 1)));
    }
    return keys;
}

std::optional<WepKeyTexts> makeWepKeyTexts(WepMode mode, std::string_view passphrase)
{
    if (mode == WepMode::Off)
        return std::nullopt;
    if (passphrase.empty()) {
        const std::string zeros(2 * wepKeyOctets(mode), '0');
        return WepKeyTexts{zeros, zeros, zeros, zeros};
    }
    WepKeyTexts keys = mode == WepMode::Bits64    ? wepKeys64(passphrase)
                       : mode == WepMode::Bits128 ? wepKeys128(passphrase)
                                                  : wepKeys256(passphrase);
    for (std::string &key : keys)
        toUpper(key);
    return keys;
}

} // namespace ktr90
