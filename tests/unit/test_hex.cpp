/*
 * Checks conversion between octets and hex text in both directions, partly against fixed tables
 * and partly against the C library over all 256 octet values. Written text is fed straight back to
 * the reader, so the two directions are held to each other as well as to printf. Reading into a
 * buffer of fixed size and reading a text of any even length are tested apart: the first reports a
 * refusal by a bool, the second by an empty optional.
 */
#include "hex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

namespace ktr90 {
namespace {

TEST(HexDigits, ValuesOfEitherCaseAndNothingElse)
{
    // The refused characters include the direct neighbours of each digit range, where a bound that
    // is off by one would show: '/' and ':' around 0-9, '@' and 'G' around A-F, '`' and 'g' around
    // a-f.
    const std::pair<char, int> digits[] = {{'0', 0},  {'5', 5},  {'9', 9},  {'a', 10}, {'A', 10}, {'c', 12},
                                           {'C', 12}, {'f', 15}, {'F', 15}, {'g', -1}, {'G', -1}, {'/', -1},
                                           {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {'x', -1}, {'\0', -1}};
    for (const auto &[c, value] : digits)
        EXPECT_EQ(hexDigitValue(c), value) << "'" << c << "'";
    // Every other octet, the upper half included, is no digit: as the C library sees it.
    for (int octet = 0; octet < 256; ++octet) {
        const char c = static_cast<char>(octet);
        // isxdigit takes the int, not c: where char is signed, c is negative from 128 up, outside
        // what that function accepts.
        EXPECT_EQ(isHexDigit(c), std::isxdigit(octet) != 0) << octet;
    }
    EXPECT_TRUE(isHexText(""));
    EXPECT_TRUE(isHexText("09afAF"));
    EXPECT_FALSE(isHexText("09afAG"));
    EXPECT_FALSE(isHexText("0x1F"));
    EXPECT_FALSE(isHexText(" 1F"));
}

TEST(HexText, TwoDigitsPerOctetHighNibbleFirst)
{
    const Bytes octets = {0x00, 0x0F, 0xF0, 0xFF, 0xA5, 0x5A, 0x09};
    EXPECT_EQ(hexText(octets), "000FF0FFA55A09");
    EXPECT_EQ(hexText(octets, HexCase::Lower), "000ff0ffa55a09");
    EXPECT_EQ(hexText({}), "");
    std::string appended = "0x";
    appendHexOctet(appended, 0xC3);
    appendHexOctet(appended, 0xB1, HexCase::Lower);
    EXPECT_EQ(appended, "0xC3b1");
    EXPECT_EQ(hexDigit(0xAB), 'B') << "the low four bits";
    // Every octet as printf writes it.
    for (int octet = 0; octet < 256; ++octet) {
        char upper[3], lower[3];
        std::snprintf(upper, sizeof upper, "%02X", octet);
        std::snprintf(lower, sizeof lower, "%02x", octet);
        const std::uint8_t one = static_cast<std::uint8_t>(octet);
        EXPECT_EQ(hexText({&one, 1}), upper);
        EXPECT_EQ(hexText({&one, 1}, HexCase::Lower), lower);
        EXPECT_EQ(octetsFromHex(upper), Bytes{one}) << upper;
        EXPECT_EQ(octetsFromHex(lower), Bytes{one}) << lower;
    }
}

TEST(ReadHexPairs, ExactlyTwoDigitsPerOctet)
{
    struct Row
    {
        std::string text;
        std::size_t size;
        std::optional<Bytes> expected; // nullopt: refused
    };
    const Row rows[] = {
        {"0a1B", 2, Bytes{0x0A, 0x1B}},
        {"4B54523930763232", 8, Bytes{0x4B, 0x54, 0x52, 0x39, 0x30, 0x76, 0x32, 0x32}},
        {"", 0, Bytes{}},
        {"0a1", 2, std::nullopt},    // a digit short
        {"0a1B2", 2, std::nullopt},  // a digit over
        {"0a1B2c", 2, std::nullopt}, // a whole pair over
        {"0g1B", 2, std::nullopt},
        {" a1B", 2, std::nullopt},
        {"+a1B", 2, std::nullopt},
        {"0x1B", 2, std::nullopt},
        {std::string("0a\0B", 4), 2, std::nullopt},
    };
    for (const Row &row : rows) {
        // No row expects 0xEE, so this filling shows up a partial write: storing 0x0A from "0a1"
        // before noticing the missing digit would fail the second comparison.
        Bytes out(row.size, 0xEE);
        const bool read = readHexPairs(row.text, out);
        EXPECT_EQ(read, row.expected.has_value()) << row.text;
        EXPECT_EQ(out, row.expected.value_or(Bytes(row.size, 0xEE))) << row.text << ": a refusal leaves out alone";
    }
}

TEST(OctetsFromHex, AnyEvenNumberOfDigits)
{
    EXPECT_EQ(octetsFromHex(""), Bytes{});
    EXPECT_EQ(octetsFromHex("00ff10"), (Bytes{0x00, 0xFF, 0x10}));
    EXPECT_EQ(octetsFromHex("00ff1"), std::nullopt);
    EXPECT_EQ(octetsFromHex("0"), std::nullopt);
    EXPECT_EQ(octetsFromHex("00fg"), std::nullopt);
    EXPECT_EQ(octetsFromHex("00 f"), std::nullopt);
}

} // namespace
} // namespace ktr90
