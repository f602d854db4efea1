#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ktr90 {

// The devices keep every text as single octets in Latin-1. What a user types arrives as
// Unicode; a character Latin-1 cannot hold is refused, never replaced, so nothing reaches
// a device other than what was typed.
struct Latin1Text
{
    std::string octets;              // the text in Latin-1, when it converts
    std::optional<char32_t> refused; // else the first character that does not fit
    bool ok() const { return !refused; }
};

// From UTF-8; a malformed sequence is refused as U+FFFD.
Latin1Text latin1FromUtf8(std::string_view utf8);
// From code points (what QString::toUcs4 gives).
Latin1Text latin1FromCodePoints(std::u32string_view text);
// "U+20AC", and the character itself when it is printable: "U+20AC (€)" (UTF-8).
std::string describeCharacter(char32_t c);
// "FIELD: the character U+20AC (€) is not in Latin-1, the character set of the device's texts"
std::string latin1Refusal(std::string_view field, char32_t c);

std::string utf8FromLatin1(std::string_view latin1);

} // namespace ktr90
