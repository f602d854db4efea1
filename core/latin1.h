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

// The control characters no text bound for a device may hold: C0 (U+0000 to U+001F), DEL
// (U+007F) and C1 (U+0080 to U+009F). Latin-1 has octets for C1 too, but none of them is a
// character anyone types, and a terminal that shows the device's texts may act on them
// (U+009B starts a control sequence as ESC [ does).
bool isRefusedControl(char32_t c);
// "FIELD: the character U+001B is a control character, which the device's texts may not hold"
std::string controlRefusal(std::string_view field, char32_t c);

// A typed text as the Latin-1 octets a device keeps, or why it may not go to one: the
// refusal of its first character that Latin-1 cannot hold or that is a control character.
// Every text typed for a device (in the wizard's fields, on ktr90ctl's command line or at
// its prompts) goes through this one check, and is refused rather than changed.
struct DeviceText
{
    std::string octets;              // when accepted
    std::optional<char32_t> refused; // else the first character refused
    bool refusedAsControl = false;   // and whether as a control character, else as outside Latin-1
    bool ok() const { return !refused; }
};
DeviceText deviceTextFromCodePoints(std::u32string_view text);
DeviceText deviceTextFromUtf8(std::string_view utf8);
// Why `text` was refused, naming `field` (latin1Refusal or controlRefusal); the same words
// in the wizard's box and on ktr90ctl's stderr.
std::string deviceTextRefusal(std::string_view field, const DeviceText &text);

std::string utf8FromLatin1(std::string_view latin1);

} // namespace ktr90
