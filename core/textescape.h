#pragma once

#include <string>
#include <string_view>

namespace ktr90 {

// What a device sends or a user types is shown through one of these, so that no text can
// move a terminal's cursor, clear its screen, retitle it or forge a line of a log. Each
// writes an octet it does not show as it is as \xHH (upper-case digits).

// A device's text (Latin-1) for a terminal: control characters (C0, DEL, C1) and the
// backslash itself written as \xHH and \\; everything else as it is (still Latin-1).
std::string escapeControls(std::string_view latin1);

// Any octets (a device text, an interface name) as a log or a list shows them in plain
// ASCII: printable ASCII as it is, a backslash doubled, and every other octet (control
// characters such as ESC, DEL, the C1 range, the upper half of Latin-1, UTF-8 sequences)
// as \xHH. Two different texts never look the same.
std::string escapeToAscii(std::string_view octets);

// A command-line argument (UTF-8) quoted back in a message: C0 and DEL octets, and C1
// characters (two octets in UTF-8) as \xHH of their code; everything else, the backslash
// included, as it is, so the message quotes the argument as typed.
std::string escapeArgument(std::string_view utf8);

// A device's text (Latin-1) as a JSON string in UTF-8, quotes included: the quote and the
// backslash escaped, control characters (C0, DEL, C1) as \u00hh.
std::string jsonString(std::string_view latin1);

// A UTF-8 text (a message, a path the user gave) as a JSON string, quotes included: the quote
// and the backslash escaped, control characters (C0, DEL, and C1 as their two UTF-8 octets)
// as \u00hh, every other character as it is. (jsonString would read its octets as Latin-1
// and so encode them twice.)
std::string jsonStringFromUtf8(std::string_view utf8);

} // namespace ktr90
