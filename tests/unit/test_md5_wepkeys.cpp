#include "md5.h"
#include "wepkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace ktr90 {
namespace {

struct DigestCase
{
    std::string input;
    const char *hex;
};

// RFC 1321, appendix A.5 "Test suite".
const DigestCase kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321TestSuite)
{
    for (const auto &c : kRfc1321Suite)
        EXPECT_EQ(md5Hex(md5(asBytes(c.input))), c.hex) << '"' << c.input << '"';
}

// Octet i is (7i + 3) mod 256. The lengths sit on either side of where the padding and
// the bit count stop fitting in the last block (56) and of the block size (64).
// Expected digests computed with an independent MD5 (Python hashlib).
Bytes patterned(std::size_t n)
{
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return out;
}

TEST(Md5, PaddingBoundaries)
{
    const std::pair<std::size_t, const char *> cases[] = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"},  {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {57, "1c805dd236c35cab25fcb1bc73802c51"},  {63, "a62f6d59e837867693f042f5b8f5a236"},
        {64, "7160b8fb5e9e4023d549c3971fbaeead"},  {65, "70bd662e7aefbda85a0f7244167b7897"},
        {119, "e84905d4214f4d1ca56c2cdcc152b143"}, {120, "e3eb5a6c8669ea01a8c185b8abc8a5dc"},
        {128, "10b2da1a82f16d99a81a7203fe9f02cb"},
    };
    for (const auto &[length, hex] : cases)
        EXPECT_EQ(md5Hex(md5(patterned(length))), hex) << "length " << length;
}

class Md5Incremental : public ::testing::Test
{
protected:
    // 1 KiB of every octet value four times: long enough for several blocks, with the
    // high octets that a signed load would get wrong.
    Bytes message = [] {
        Bytes m;
        for (int round = 0; round < 4; ++round)
            for (int v = 0; v < 256; ++v)
                m.push_back(static_cast<std::uint8_t>(v));
        return m;
    }();
    const std::string expected = "b2ea9f7fcea831a4a63b213f41a8855b"; // Python hashlib

    std::string digestInPieces(std::initializer_list<std::size_t> cuts) const
    {
        Md5Context ctx;
        md5Init(ctx);
        std::size_t from = 0;
        for (std::size_t cut : cuts) {
            md5Update(ctx, ByteSpan(message).subspan(from, cut - from));
            from = cut;
        }
        md5Update(ctx, ByteSpan(message).subspan(from));
        return md5Hex(md5Final(ctx));
    }
};

TEST_F(Md5Incremental, OneShotMatchesReference)
{
    EXPECT_EQ(md5Hex(md5(message)), expected);
}

TEST_F(Md5Incremental, EverySplitIntoTwoPieces)
{
    for (std::size_t cut = 0; cut <= message.size(); ++cut)
        ASSERT_EQ(digestInPieces({cut}), expected) << "split at " << cut;
}

TEST_F(Md5Incremental, ThreePieces)
{
    // Pieces that end inside a block, exactly on a block edge, and span several blocks.
    for (std::size_t a : {1u, 63u, 64u, 65u, 200u})
        for (std::size_t b : {a, a + 1, a + 63, a + 64, a + 300, std::size_t{1024}})
            ASSERT_EQ(digestInPieces({a, b}), expected) << "cuts " << a << ", " << b;
}

TEST_F(Md5Incremental, OctetAtATime)
{
    Md5Context ctx;
    md5Init(ctx);
    for (std::uint8_t octet : message)
        md5Update(ctx, ByteSpan(&octet, 1));
    EXPECT_EQ(md5Hex(md5Final(ctx)), expected);
}

TEST(Md5, ContextIsWipedWhenDigestIsTaken)
{
    Md5Context ctx;
    md5Init(ctx);
    md5Update(ctx, asBytes("secret passphrase that leaves octets in the buffer"));
    md5Final(ctx);
    EXPECT_EQ(ctx.bitCount, 0u);
    EXPECT_TRUE(std::all_of(ctx.state.begin(), ctx.state.end(), [](auto w) { return w == 0; }));
    EXPECT_TRUE(std::all_of(ctx.buffer.begin(), ctx.buffer.end(), [](auto o) { return o == 0; }));
}

TEST(Md5, HexIsLowerCaseHighNibbleFirst)
{
    Md5Digest d{};
    d[0] = 0xA5;
    d[15] = 0x0F;
    EXPECT_EQ(md5Hex(d), "a5" + std::string(28, '0') + "0f");
}

// Expected digests below were computed with `printf 'a%.0s' {1..64} | md5sum` and Python
// hashlib over the blocks spelled out in each case.
TEST(PassphraseDigest, RepeatsTextToOneBlock)
{
    const struct
    {
        std::string text;
        const char *hex;
    } cases[] = {
        // 64 times "a".
        {"a", "014842d480b571495a4a0363793f7367"},
        // "\xE9t\xE9" repeated and cut at 64 octets; octets >= 0x80 count as themselves.
        {"\xE9t\xE9", "1e2c0d0e4cdd740840bb517eb3ee4ace"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(passphraseDigestHex(c.text), c.hex);
}

TEST(PassphraseDigest, LongTextContributesFirst64Octets)
{
    const std::string first64(64, 'k');
    EXPECT_EQ(passphraseDigestHex(first64 + "tail that is cut off"), passphraseDigestHex(first64));
    EXPECT_EQ(passphraseDigestHex(first64), md5Hex(md5(asBytes(first64))));
}

TEST(PassphraseDigest, ThirtyTwoCharactersWithSuffix)
{
    // 33 octets: one whole copy, then the first 31 octets of a second (suffix not reached).
    const std::string passphrase = "0123456789abcdef0123456789ABCDEF";
    const std::string withSuffix = passphrase + '\x01';
    const std::string block = withSuffix + withSuffix.substr(0, 31);
    ASSERT_EQ(block.size(), 64u);
    EXPECT_EQ(passphraseDigestHex(withSuffix), md5Hex(md5(asBytes(block))));
    // Key 2 of the 128-bit generator is the first 26 digits of this digest.
    EXPECT_EQ(wepKeys128(passphrase)[1], "871af42c796184f4807e132809");
}

// Expected keys computed independently in Python (hashlib for MD5, the generator loops
// written out) and hard-coded.
struct KeyCase
{
    std::string passphrase;
    WepKeyTexts keys64;
    WepKeyTexts keys128;
    WepKeyTexts keys256;
};

const KeyCase kKeyCases[] = {
    // One character: the 40-bit seed is 0x00000061; the 128-bit key 1 is the digest of
    // 64 times "a".
    {"a",
     {"63CACE42D9", "F201F42A09", "D275059AF9", "B4721C60FD"},
     {"014842d480b571495a4a036379", "92c4830ce1c486e60db9631b6e", "8a5312fec7c86b26cbea23797c",
      "f7bde3ce2e5c7c80703745bd34"},
     {"014842d480b571495a4a0363793f736792c4830ce1c486e60db9631b6e",
      "8a5312fec7c86b26cbea23797c7a9782f7bde3ce2e5c7c80703745bd34",
      "3ff71ab90edd5f8cbc793bb5bc0f2990884cdbe7a52ef2cbe28117db95",
      "3908789f54a77e6a7dbbeef4285bb7c5392c477818ae0a11c9d2e9df87"}},
    {"secret",
     {"C93CA31ECA", "DC1124096F", "AF8C5062BF", "DD15219276"},
     {"1c064922046d6517dfef3b7ef3", "c195e707d2c9e075fb66f0bf67", "604dd943c0e9b8f82f145ba852",
      "f56d3bd749dc5e113a53d51f3d"},
     {"1c064922046d6517dfef3b7ef3b53cd0c195e707d2c9e075fb66f0bf67",
      "604dd943c0e9b8f82f145ba852d6d362f56d3bd749dc5e113a53d51f3d",
      "8f00541a9f05197e63e0406ccea6958e8fe697fea2b3f5ba1c255d5e98",
      "23dd6e8e20335ec5721d0f95a47dc9faeb593535ba4c8be6e1bbd9144e"}},
    // Octets from 0x80 up: a signed char would fold and index them wrongly.
    {"\xFF\x80",
     {"65974CFE66", "E5B31778DB", "8C9DF2877D", "2E4B9159E7"},
     {"086ebf4f7683b193bd86d29536", "c11c0aaf840eac71b272cd20d0", "21efc15f828c0f1a96422b2015",
      "84b359737d60aeb4440c91b123"},
     {"086ebf4f7683b193bd86d29536967ca2c11c0aaf840eac71b272cd20d0",
      "21efc15f828c0f1a96422b2015eb651184b359737d60aeb4440c91b123",
      "dc2fb591afd45f87541c33dfb9b16d691cefd37898bbeaf4683258e07e",
      "69f1ac771b05238c86a8421938617b3cc08830792239bec02959657172"}},
    {"0123456789abcdef0123456789ABCDEF",
     {"0EB578794B", "472A69A9E7", "61C4D8D271", "5CF8FD905F"},
     {"b555d3f9c0e6ea59fab0cea351", "871af42c796184f4807e132809", "8585cf83a71e6fa07fea6fcd79",
      "5043b82ec03409d6d9a86d847a"},
     {"b555d3f9c0e6ea59fab0cea3510fde83871af42c796184f4807e132809",
      "8585cf83a71e6fa07fea6fcd792cf04b5043b82ec03409d6d9a86d847a",
      "e6b8518ad0a3ac12879a5d71a4ffdb82d31c756ba2b170150eafb6cf08",
      "fe61336f7e88704d46a929aeda1388725d652542ac90fd6416fdfb19ba"}},
};

TEST(WepKeys, KnownKeysForEachGenerator)
{
    for (const auto &c : kKeyCases) {
        SCOPED_TRACE("passphrase \"" + c.passphrase + "\"");
        EXPECT_EQ(wepKeys64(c.passphrase), c.keys64);
        EXPECT_EQ(wepKeys128(c.passphrase), c.keys128);
        EXPECT_EQ(wepKeys256(c.passphrase), c.keys256);
    }
}

// Keys published by others for the two generators in common use, so the keys above are not
// the only witness of the formulas. The 128-bit generator there makes one key: the first 13
// octets of the digest, our key 1 (keys 2 to 4, with a suffix octet, and the 256-bit keys
// have no published vector and rest on the independently computed cases above).
TEST(WepKeys, PublishedKeys)
{
    // "badpw": the four keys a router made and the wepkey.com generator gave alike, quoted in
    // https://security.stackexchange.com/questions/110887 ("Standard for Generating Multiple
    // WEP Keys From a Passphrase", 2016).
    EXPECT_EQ(wepKeys64("badpw"), (WepKeyTexts{"02CB778981", "C27236DFB1", "C90C104FA2", "A804571CC0"}));

    const std::pair<const char *, const char *> key1Of128[] = {
        // NetworkManager's maintainer explaining the de-facto WEP-104 passphrase hash:
        // https://mail.gnome.org/archives/networkmanager-list/2007-December/msg00226.html
        {"abcdefghijklm", "f343dcef2a6ea4ce5d63dabc45"},
        // A router's key for "let me in", quoted as 8DEEB02401BBE30372362EB214 in
        // https://community.infosecinstitute.com/discussion/35794/wep-keys
        {"let me in", "8deeb02401bbe30372362eb214"},
    };
    for (const auto &[passphrase, key] : key1Of128)
        EXPECT_EQ(wepKeys128(passphrase)[0], key) << passphrase;
}

TEST(WepKeys, Mode3KeyOneIsModeTwoKeysOneAndTwo)
{
    for (const auto &c : kKeyCases) {
        const WepKeyTexts k128 = wepKeys128(c.passphrase);
        const std::string key1 = wepKeys256(c.passphrase)[0];
        EXPECT_EQ(key1.substr(0, 26), k128[0]) << c.passphrase;
        EXPECT_EQ(key1.substr(32, 26), k128[1]) << c.passphrase;
    }
}

TEST(WepKeys, FoldEqualPassphrasesGiveSame64BitKeys)
{
    // "abcd" twice cancels itself in the four seed octets, leaving "EFGH"; octets four
    // apart land in the same seed octet, so swapping them changes nothing.
    EXPECT_EQ(wepKeys64("abcdabcdEFGH"), wepKeys64("EFGH"));
    EXPECT_EQ(wepKeys64("ABCDEFGH"), wepKeys64("EBCDAFGH"));
    EXPECT_NE(wepKeys64("EFGH"), wepKeys64("EFHG"));
}

TEST(MakeWepKeyTexts, ShowsKeysInUpperCase)
{
    const KeyCase &c = kKeyCases[1];
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](char ch) { return ch >= 'a' && ch <= 'f' ? static_cast<char>(ch - 'a' + 'A') : ch; });
        return s;
    };
    const std::pair<WepMode, const WepKeyTexts *> modes[] = {
        {WepMode::Bits64, &c.keys64}, {WepMode::Bits128, &c.keys128}, {WepMode::Bits256, &c.keys256}};
    for (const auto &[mode, expected] : modes) {
        const auto keys = makeWepKeyTexts(mode, c.passphrase);
        ASSERT_TRUE(keys.has_value()) << wepModeName(mode);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ((*keys)[i], upper((*expected)[i])) << wepModeName(mode) << " key " << i + 1;
    }
}

TEST(MakeWepKeyTexts, EmptyPassphraseGivesZeroKeysOfTheModesLength)
{
    const std::pair<WepMode, std::size_t> modes[] = {
        {WepMode::Bits64, 10}, {WepMode::Bits128, 26}, {WepMode::Bits256, 58}};
    for (const auto &[mode, digits] : modes) {
        const auto keys = makeWepKeyTexts(mode, "");
        ASSERT_TRUE(keys.has_value()) << wepModeName(mode);
        for (const std::string &key : *keys)
            EXPECT_EQ(key, std::string(digits, '0')) << wepModeName(mode);
    }
}

TEST(MakeWepKeyTexts, NoKeysWithWepOff)
{
    EXPECT_FALSE(makeWepKeyTexts(WepMode::Off, "secret").has_value());
    EXPECT_FALSE(makeWepKeyTexts(WepMode::Off, "").has_value());
}

} // namespace
} // namespace ktr90
