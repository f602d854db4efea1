#include "ipv4text.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

namespace ktr90 {
namespace {

using Quad = Ipv4Address;

struct QuadCase
{
    std::string text;
    std::optional<Quad> expected; // nullopt: the field is refused
};

std::ostream &operator<<(std::ostream &os, const QuadCase &c)
{
    return os << '"' << c.text << '"';
}

class ReadAddressField : public ::testing::TestWithParam<QuadCase>
{
};

TEST_P(ReadAddressField, AcceptsAndReads)
{
    EXPECT_EQ(readAddressField(GetParam().text), GetParam().expected);
}

constexpr std::nullopt_t kRefused = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAddressField,
    ::testing::Values(
        // Plain addresses, including the extremes every field must take.
        QuadCase{"192.168.1.10", Quad{192, 168, 1, 10}}, QuadCase{"0.0.0.0", Quad{0, 0, 0, 0}},
        QuadCase{"255.255.255.255", Quad{255, 255, 255, 255}},
        // Field count: exactly four, none empty.
        QuadCase{"192.168.1", kRefused}, QuadCase{"1.2.3.4.5", kRefused}, QuadCase{"1.2.3.4.", kRefused},
        QuadCase{".1.2.3", kRefused}, QuadCase{"1..2.3", kRefused}, QuadCase{"1.2..3.4", kRefused},
        QuadCase{"", kRefused}, QuadCase{"...", kRefused}, QuadCase{"1", kRefused},
        // Range.
        QuadCase{"256.0.0.0", kRefused}, QuadCase{"0.0.0.256", kRefused}, QuadCase{"1.2.3.1000", kRefused},
        // Signs, with and without blanks in front.
        QuadCase{"+1.2.3.4", kRefused}, QuadCase{"-0.1.2.3", kRefused}, QuadCase{" -1.2.3.4", kRefused},
        QuadCase{"1.+2.3.4", kRefused}, QuadCase{"$-1.2.3.4", kRefused},
        // Blanks: spaces before the digits only, in any field; nothing after them.
        QuadCase{" 7.1.2.3", Quad{7, 1, 2, 3}}, QuadCase{"1.  2. 3.   4", Quad{1, 2, 3, 4}},
        QuadCase{"7 .1.2.3", kRefused}, QuadCase{"1.2.3.4 ", kRefused}, QuadCase{"\t7.1.2.3", kRefused},
        QuadCase{" .1.2.3", kRefused}, QuadCase{"1.2. 3 .4", kRefused},
        // Hexadecimal with each prefix and either case of digits.
        QuadCase{"0x0A.0.0.1", Quad{10, 0, 0, 1}}, QuadCase{"$FF.0.0.0", Quad{255, 0, 0, 0}},
        QuadCase{"$ff.xA.XfF.0Xc", Quad{255, 10, 255, 12}}, QuadCase{" 0x10.1.1.1", Quad{16, 1, 1, 1}},
        QuadCase{"$100.0.0.0", kRefused}, QuadCase{"0x.1.1.1", kRefused}, QuadCase{"$.1.1.1", kRefused},
        QuadCase{"x.1.1.1", kRefused}, QuadCase{"0x1G.1.1.1", kRefused}, QuadCase{"00x1.1.1.1", kRefused},
        QuadCase{"$ 1.1.1.1", kRefused}, QuadCase{"0x 1.1.1.1", kRefused}, QuadCase{"h1.1.1.1", kRefused},
        // Decimal with leading zeros reads as decimal, never octal; hex digits need a prefix.
        QuadCase{"010.001.1.1", Quad{10, 1, 1, 1}}, QuadCase{"08.09.1.1", Quad{8, 9, 1, 1}},
        QuadCase{"1A.1.1.1", kRefused}, QuadCase{"1e2.1.1.1", kRefused},
        // Long digit strings neither overflow nor wrap round to a small value.
        QuadCase{"0000000000000000001.1.1.1", Quad{1, 1, 1, 1}},
        QuadCase{"0x00000000000000000000FF.1.1.1", Quad{255, 1, 1, 1}},
        QuadCase{"99999999999999999999.1.1.1", kRefused}, QuadCase{"4294967296.1.1.1", kRefused},
        QuadCase{"4294967297.1.1.1", kRefused}, QuadCase{"0x100000001.1.1.1", kRefused},
        // Any other character anywhere refuses the text.
        QuadCase{"1.2.3.4/24", kRefused}, QuadCase{"1,2.3.4", kRefused},
        QuadCase{std::string("1.2.3.\0", 7), kRefused}));

// What the C library's own reader makes of a text: the octets, or nullopt when it refuses.
std::optional<Quad> systemReading(const std::string &text)
{
    // inet_pton stops at a NUL, which no address holds.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return std::nullopt;
    Quad octets{};
    std::memcpy(octets.data(), &address.s_addr, octets.size()); // network order: first octet first
    return octets;
}

TEST(ParseIpv4Strict, TakesPlainDottedDecimalOnly)
{
    const QuadCase cases[] = {
        {"192.168.1.10", Quad{192, 168, 1, 10}},
        {"0.0.0.0", Quad{0, 0, 0, 0}},
        {"255.255.255.255", Quad{255, 255, 255, 255}},
        {"127.255.255.255", Quad{127, 255, 255, 255}},
        {"10.0.100.9", Quad{10, 0, 100, 9}},
        // Everything the address fields also take is refused here.
        {"0x7f.255.255.255", kRefused},
        {"$7F.0.0.1", kRefused},
        {"x7F.0.0.1", kRefused},
        {"010.0.0.1", kRefused},
        {"1.2.3.00", kRefused},
        {" 1.2.3.4", kRefused},
        {"1. 2.3.4", kRefused},
        // And so is what neither reader takes.
        {"1.2.3.4 ", kRefused},
        {"256.0.0.0", kRefused},
        {"1.2.3", kRefused},
        {"1.2.3.4.5", kRefused},
        {"1.2.3.", kRefused},
        {".1.2.3", kRefused},
        {"1..2.3", kRefused},
        {"+1.2.3.4", kRefused},
        {"-1.2.3.4", kRefused},
        {"1234.1.1.1", kRefused},
        {"1.2.3.4/24", kRefused},
        {"localhost", kRefused},
        {"", kRefused},
        {std::string("1.2.3.4\0", 8), kRefused},
    };
    for (const QuadCase &c : cases) {
        EXPECT_EQ(parseIpv4Strict(c.text), c.expected) << c;
        EXPECT_EQ(systemReading(c.text), c.expected) << c << " (the table itself disagrees with inet_pton)";
    }
}

// Every text made of four (or three, or five) parts from a list of awkward numbers gets the
// same verdict and the same octets as inet_pton gives it.
TEST(ParseIpv4Strict, AgreesWithInetPton)
{
    const std::vector<std::string> parts = {"0",   "1",   "9",   "10",  "99", "100", "199", "249",
                                            "255", "256", "300", "999", "00", "01",  "007", "0255",
                                            "",    " 1",  "1 ",  "+1",  "-0", "0x1", "1a",  "\t1"};
    for (const auto &a : parts) {
        for (const auto &b : parts) {
            for (const auto &c : parts) {
                for (const std::string &text : {a + "." + b + "." + c, a + "." + b + "." + c + ".4",
                                                "4." + a + "." + b + "." + c, a + "." + b + "." + c + ".4.5"}) {
                    ASSERT_EQ(parseIpv4Strict(text), systemReading(text)) << '"' << text << '"';
                }
            }
        }
    }
}

TEST(FormatIpv4, WritesWhatTheSystemWritesAndBothReadersReadItBack)
{
    for (const Quad &octets : {Quad{0, 0, 0, 0}, Quad{255, 255, 255, 255}, Quad{192, 168, 1, 251}, Quad{10, 0, 9, 100},
                               Quad{1, 20, 200, 7}}) {
        in_addr address{};
        std::memcpy(&address.s_addr, octets.data(), octets.size());
        char written[INET_ADDRSTRLEN] = {};
        ASSERT_NE(inet_ntop(AF_INET, &address, written, sizeof written), nullptr);
        EXPECT_EQ(formatIpv4(octets), written);
        EXPECT_EQ(parseIpv4Strict(formatIpv4(octets)), octets) << written;
        EXPECT_EQ(readAddressField(formatIpv4(octets)), octets) << written;
    }
}

} // namespace
} // namespace ktr90
