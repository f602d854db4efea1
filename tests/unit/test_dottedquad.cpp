#include "dottedquad.h"

#include <gtest/gtest.h>

#include <string>

namespace ktr90 {
namespace {

using Quad = std::array<std::uint8_t, 4>;

struct QuadCase
{
    std::string text;
    std::optional<Quad> expected; // nullopt: the field is refused
};

std::ostream &operator<<(std::ostream &os, const QuadCase &c)
{
    return os << '"' << c.text << '"';
}

class ReadDottedQuad : public ::testing::TestWithParam<QuadCase>
{
};

TEST_P(ReadDottedQuad, AcceptsAndReads)
{
    EXPECT_EQ(readDottedQuad(GetParam().text), GetParam().expected);
}

constexpr std::nullopt_t kRefused = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDottedQuad,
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

} // namespace
} // namespace ktr90
