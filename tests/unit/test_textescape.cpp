#include "textescape.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

TEST(JsonStringFromUtf8, CharactersStayAsTheyAreAndControlsAreEscaped)
{
    const std::pair<std::string, std::string> rows[] = {
        {"/srv/sites/caf\xC3\xA9.json", "\"/srv/sites/caf\xC3\xA9.json\""}, // é stays one character
        {"\xE2\x82\xAC 5", "\"\xE2\x82\xAC 5\""},                           // so does the euro sign
        {"q\"uote\\back", "\"q\\\"uote\\\\back\""},
        {"\x1B[0m\x7F", "\"\\u001b[0m\\u007f\""},
        {"\xC2\x85\xC2\x9F", "\"\\u0085\\u009f\""}, // C1 as the code point, not its octets
        {"\xC2\xA0", "\"\xC2\xA0\""},               // U+00A0 is no control
        {"", "\"\""},
    };
    for (const auto &[utf8, json] : rows)
        EXPECT_EQ(jsonStringFromUtf8(utf8), json) << json;
}

// Reads back what escapeControls and escapeToAscii write: "\\" and "\xHH" (upper-case
// digits); nullopt for anything they never write, such as a lone backslash.
std::optional<std::string> unescape(const std::string &shown)
{
    const auto digit = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            out += shown[i];
        } else if (i + 1 < shown.size() && shown[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < shown.size() && shown[i + 1] == 'x' && digit(shown[i + 2]) >= 0 &&
                   digit(shown[i + 3]) >= 0) {
            out += static_cast<char>(digit(shown[i + 2]) * 16 + digit(shown[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Every octet value alone, then seeded random texts of any octets.
std::vector<std::string> anyTexts()
{
    std::vector<std::string> texts;
    for (int octet = 0; octet < 256; ++octet)
        texts.emplace_back(1, static_cast<char>(octet));
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> length(0, 48);
    std::uniform_int_distribution<int> octet(0, 255);
    for (int i = 0; i < 3000; ++i) {
        std::string text(length(random), '\0');
        for (char &c : text)
            c = static_cast<char>(octet(random));
        texts.push_back(text);
    }
    // Escape-like texts typed as they are.
    for (const char *typed : {"\\x1B", "\\\\", "\\", "\\x", "\\x4", "\\x4G"})
        texts.emplace_back(typed);
    return texts;
}

bool isControl(unsigned char c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

TEST(EscapersProperty, ShownTextsHoldNoControlAndGiveTheTextBack)
{
    for (const std::string &text : anyTexts()) {
        const std::string ascii = escapeToAscii(text);
        const std::string controls = escapeControls(text);
        for (const char c : ascii)
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << ascii;
        for (const char c : controls)
            ASSERT_FALSE(isControl(static_cast<unsigned char>(c))) << escapeToAscii(controls);
        ASSERT_EQ(unescape(ascii), text) << ascii;
        ASSERT_EQ(unescape(controls), text) << escapeToAscii(controls);
    }
}

// An argument is quoted as typed, its backslashes not doubled, so the quote cannot be read
// back in every case; what it must do is keep every control character off the terminal
// and leave the rest as typed.
TEST(EscapersProperty, QuotedArgumentsHoldNoControlCharacter)
{
    for (const std::string &typed : anyTexts()) {
        const std::string shown = escapeArgument(typed);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const auto c = static_cast<unsigned char>(shown[i]);
            ASSERT_FALSE(c < 0x20 || c == 0x7F) << escapeToAscii(shown);
            const bool c1 = c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(shown[i + 1]) < 0xA0;
            ASSERT_FALSE(c1) << escapeToAscii(shown);
        }
        std::string withoutEscapes;
        for (const char c : typed) {
            const auto octet = static_cast<unsigned char>(c);
            if (octet >= 0x20 && octet != 0x7F)
                withoutEscapes += c;
        }
        if (withoutEscapes.size() == typed.size() && typed.find("\xC2") == std::string::npos) {
            ASSERT_EQ(shown, typed) << escapeToAscii(typed);
        }
    }
}

} // namespace
} // namespace ktr90
