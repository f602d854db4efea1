#pragma once

#include "wepmode.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ktr90 {

using WepKeyTexts = std::array<std::string, 4>;

// MD5 of the text repeated to 64 octets, as 32 lower-case hex digits. `text` non-empty
// (an empty text has nothing to repeat and gives an empty string).
std::string passphraseDigestHex(std::string_view text);

// The four keys of the 40-bit generator: 10 upper-case hex digits each.
WepKeyTexts wepKeys64(std::string_view passphrase);
// The 128-bit generator: 26 lower-case hex digits each.
WepKeyTexts wepKeys128(std::string_view passphrase);
// The 256-bit generator: 58 lower-case hex digits each.
// The three generators expect a non-empty passphrase; makeWepKeyTexts handles the empty one.
WepKeyTexts wepKeys256(std::string_view passphrase);

// The keys of a mode that is on as the key fields show them (upper case): generated from
// the passphrase, or zero keys when it is empty. nullopt for Off: the key fields are left
// alone then.
std::optional<WepKeyTexts> makeWepKeyTexts(WepMode mode, std::string_view passphrase);

} // namespace ktr90
