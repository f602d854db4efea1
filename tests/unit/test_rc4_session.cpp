/*
 * Checks the RC4 cipher, the session key derivation and the drawing of the nonce. The cipher is
 * compared with published keystreams and tested for what its state must satisfy: rc4Init fills a
 * CipherState, which rc4Crypt then works on, while rc4Apply takes just key and data. The key tests
 * spell out the expected formula octet by octet. One nonce test feeds drawNonce from a script, so
 * the octets it rejects are known; the other draws from the system.
 */
#include "hex.h"
#include "rc4.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace ktr90 {
namespace {

// value() throws on text that is not valid hex, so a mistyped vector ends the test.
Bytes fromHex(std::string_view hex)
{
    return octetsFromHex(hex).value();
}

// RFC 6229, "Test Vectors for the Stream Cipher RC4": keystream octets at offsets 0 and
// 16 (and a later offset) for keys of 40 and 128 bits.
struct Rc4Vector
{
    const char *key;
    std::size_t offset;
    const char *keystream;
};

class Rc4Rfc6229 : public ::testing::TestWithParam<Rc4Vector>
{
};

TEST_P(Rc4Rfc6229, KeystreamMatches)
{
    const auto &v = GetParam();
    const Bytes key = fromHex(v.key);
    const Bytes expected = fromHex(v.keystream);
    // RC4 xors its keystream into the input, so zeros come back as the bare keystream. For offset
    // 4096 the buffer takes 4096 + 16 = 4112 octets, and the last 16 are compared.
    Bytes zeros(v.offset + expected.size(), 0);
    const Bytes stream = rc4Apply(key, zeros);
    EXPECT_EQ(Bytes(stream.begin() + static_cast<long>(v.offset), stream.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Rc4Rfc6229,
    ::testing::Values(Rc4Vector{"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
                      Rc4Vector{"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
                      Rc4Vector{"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
                      Rc4Vector{"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
                      Rc4Vector{"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
                      Rc4Vector{"0102030405060708090a0b0c0d0e0f10", 1536, "ffa0b514647ec04f6306b892ae661181"}));

TEST(Rc4, InitGivesPermutationAndZeroIndexes)
{
    for (unsigned seed : {0u, 1u, 77u, 255u}) {
        Bytes key(16);
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<std::uint8_t>(seed + i * 13);
        CipherState s;
        rc4Init(s, key);
        EXPECT_EQ(s.x, 0u);
        EXPECT_EQ(s.y, 0u);
        // Sorts a copy: the 256 values are a permutation exactly when sorting puts each value at
        // its own index.
        auto sorted = s.S;
        std::sort(sorted.begin(), sorted.end());
        for (std::uint32_t i = 0; i < 256; ++i)
            ASSERT_EQ(sorted[i], i);
    }
}

TEST(Rc4, NonPositiveCountWritesNothingAndKeepsState)
{
    CipherState s;
    rc4Init(s, fromHex("0102030405060708090a0b0c0d0e0f10"));
    const CipherState before = s;
    std::uint8_t in[4] = {1, 2, 3, 4};
    std::uint8_t out[4] = {9, 9, 9, 9};
    for (int count : {0, -1, -300}) {
        rc4Crypt(s, in, out, count);
        EXPECT_EQ(s.x, before.x);
        EXPECT_EQ(s.y, before.y);
        EXPECT_EQ(s.S, before.S);
        EXPECT_EQ(out[0], 9);
    }
}

TEST(Rc4, KeyIndexWrapsAfterKeyLength)
{
    // A 16-octet key and the same key repeated to 32 octets schedule identically.
    const Bytes key = fromHex("0102030405060708090a0b0c0d0e0f10");
    Bytes doubled = key;
    // The schedule takes the key index modulo the key length, so step 16 reads octet 0 of the
    // short key and octet 16 of this one, which are equal.
    doubled.insert(doubled.end(), key.begin(), key.end());
    CipherState a, b;
    rc4Init(a, key);
    rc4Init(b, doubled);
    EXPECT_EQ(a.S, b.S);
}

TEST(Rc4, CipherTwiceGivesBackTheData)
{
    const Bytes key = fromHex("00112233445566778899aabbccddeeff");
    Bytes data(374);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(rc4Apply(key, rc4Apply(key, data)), data);
}

TEST(SessionKey, DerivationFollowsTheConstant)
{
    const SessionKeyConstant c = {0x00, 0xFF, 0x0F, 0xF0, 0x12, 0x34, 0x56, 0x78};
    const SessionNonce n = {0x00, 0x00, 0xFF, 0x01, 0x80, 0x7F, 0xFE, 0x10};
    const SessionKey k = deriveSessionKey(n, c);
    for (std::size_t i = 0; i < 8; ++i) {
        // ~ yields an int, hence the cast back to an octet. For i = 4, ~0x12 is 0xED, so k[4] is
        // 0x80 ^ 0xED = 0x6D and k[12] is 0xED.
        EXPECT_EQ(k[i], static_cast<std::uint8_t>(n[i] ^ ~c[i])) << i;
        EXPECT_EQ(k[i + 8], static_cast<std::uint8_t>(~c[i])) << i;
    }
}

TEST(SessionKey, DifferentNoncesDifferOnlyInTheFirstHalf)
{
    // The nonces differ at all eight positions, and xor with the same constant octet keeps them
    // different.
    const SessionKey a = deriveSessionKey({1, 2, 3, 4, 5, 6, 7, 8}, kDefaultSessionKeyConstant);
    const SessionKey b = deriveSessionKey({8, 7, 6, 5, 4, 3, 2, 1}, kDefaultSessionKeyConstant);
    EXPECT_TRUE(std::equal(a.begin() + 8, a.end(), b.begin() + 8));
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NE(a[i], b[i]);
}

TEST(SessionKeyConstant, ParsesAndFormatsSixteenHexDigits)
{
    EXPECT_EQ(parseSessionKeyConstant("4b54523930763232"), kDefaultSessionKeyConstant);
    EXPECT_EQ(formatSessionKeyConstant(kDefaultSessionKeyConstant), "4B54523930763232");
    for (const char *bad : {"", "4B5452393076323", "4B545239307632320", "4B5452393076323G", " 4B54523930763232"})
        EXPECT_FALSE(parseSessionKeyConstant(bad).has_value()) << bad;
}

// Hands out a scripted sequence of octets.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(Bytes octets) : m_octets(std::move(octets)) {}
    void fill(std::span<std::uint8_t> out) override
    {
        // at() throws once the script runs out, so drawing too many octets fails the test.
        for (auto &o : out)
            o = m_octets.at(m_next++);
    }
    std::size_t used() const { return m_next; }

private:
    Bytes m_octets;
    std::size_t m_next = 0;
};

TEST(Nonce, SkipsTwoHundredFiftyFiveAndKeepsZero)
{
    // Dropping the three 255s leaves exactly the eight octets a nonce needs, so all eleven must be
    // used.
    ScriptedRandom random({255, 0, 255, 255, 254, 1, 2, 3, 4, 5, 6});
    const SessionNonce n = drawNonce(random);
    EXPECT_EQ(n, (SessionNonce{0, 254, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(random.used(), 11u);
}

TEST(Nonce, SystemRandomNeverGivesTwoHundredFiftyFiveAndNoncesDiffer)
{
    SystemRandom random;
    SessionNonce previous = drawNonce(random);
    // 2000 nonces hold 16000 octets; an unfiltered source would give about 62 values of 255 among
    // them.
    for (int i = 0; i < 2000; ++i) {
        const SessionNonce n = drawNonce(random);
        for (auto o : n)
            ASSERT_NE(o, 255);
        ASSERT_NE(n, previous);
        previous = n;
    }
}

} // namespace
} // namespace ktr90
