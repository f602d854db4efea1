#include "textescape.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace ktr90 {
namespace {

TEST(EscapeControls, ShowsControlCharactersAsEscapes)
{
    const std::pair<std::string, std::string> rows[] = {
        {"office-ap", "office-ap"},
        {"\x1B[2J\x1B]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"\x7F\x80\x9B\x9F", "\\x7F\\x80\\x9B\\x9F"},
        {"caf\xE9 \xA0\xFF", "caf\xE9 \xA0\xFF"},
        {"back\\x1B", "back\\\\x1B"},
        {std::string("nul\0", 4), "nul\\x00"},
    };
    for (const auto &[raw, shown] : rows)
        EXPECT_EQ(escapeControls(raw), shown) << shown;
}

TEST(EscapeToAscii, LeavesPrintableAsciiAndEscapesEveryOtherOctet)
{
    struct Case
    {
        std::string text;
        std::string shown;
    };
    for (const Case &entry : {
             Case{"office-ap", "office-ap"},
             Case{"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},           // retitles an xterm
             Case{"a\x1B[2Jb", "a\\x1B[2Jb"},                          // clears the screen
             Case{"line\r\nfake: apply", "line\\x0D\\x0Afake: apply"}, // a forged log line
             Case{std::string("nul\0tab\t", 8), "nul\\x00tab\\x09"},
             Case{"del\x7F c1\x9B", "del\\x7F c1\\x9B"}, // CSI of the C1 range, one octet
             Case{"caf\xE9", "caf\\xE9"},
             Case{"back\\x1B", "back\\\\x1B"}, // typed as text, not an escape
             Case{"", ""},
         }) {
        EXPECT_EQ(escapeToAscii(entry.text), entry.shown);
    }
}

TEST(EscapeArgument, QuotesAnArgumentAsTypedButForItsControlCharacters)
{
    const std::pair<std::string, std::string> rows[] = {
        {"office-ap", "office-ap"},
        {"scan\n\x1B[2J", "scan\\x0A\\x1B[2J"},
        {"\x7F", "\\x7F"},
        {"csi\xC2\x9B", "csi\\x9B"},        // U+009B, a C1 control, is two octets in UTF-8
        {"\xC2\x80\xC2\x9F", "\\x80\\x9F"}, // the ends of the C1 range
        {"nbsp\xC2\xA0", "nbsp\xC2\xA0"},   // U+00A0 is printable
        {"caf\xC3\xA9", "caf\xC3\xA9"},     // so is U+00E9
        {"euro\xE2\x82\xAC", "euro\xE2\x82\xAC"},
        {"cut\xC2", "cut\xC2"},     // a lone lead octet at the end is left
        {"a\\b\\x1B", "a\\b\\x1B"}, // a backslash as typed, not doubled
        {std::string("nul\0", 4), "nul\\x00"},
        {"", ""},
    };
    for (const auto &[typed, shown] : rows)
        EXPECT_EQ(escapeArgument(typed), shown) << shown;
}

TEST(JsonString, QuotedWithItsSpecialAndControlCharactersEscaped)
{
    const std::pair<std::string, std::string> rows[] = {
        {"office", "\"office\""},
        {"", "\"\""},
        {"q\"uote\\back", "\"q\\\"uote\\\\back\""},
        {"\x1B[0m\x07", "\"\\u001b[0m\\u0007\""},
        {"\x7F\x80\x9F", "\"\\u007f\\u0080\\u009f\""},
        {std::string("\0\t\n", 3), "\"\\u0000\\u0009\\u000a\""},
        {"caf\xE9 \xA0\xFF", "\"caf\xC3\xA9 \xC2\xA0\xC3\xBF\""}, // Latin-1 in, UTF-8 out
        {"/<>", "\"/<>\""},
    };
    for (const auto &[latin1, json] : rows)
        EXPECT_EQ(jsonString(latin1), json) << json;
}

} // namespace
} // namespace ktr90
