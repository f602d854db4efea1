/*
 * Exercises the datagrams exchanged with a device: discovery requests, replies and their
 * classification, the numbered store of reply bodies, apply requests, the soundness check on a
 * record, and acknowledgements. Where a builder and a reader both exist, the tests build a
 * datagram, read it back, then damage it and expect a refusal. Enciphered forms depend on a
 * session key derived from an eight-octet nonce and a constant, so both sides must start from the
 * same pair. The last test reads stored sample files instead of building its datagrams.
 */
#include "devicesettings.h"
#include "messages.h"
#include "rc4.h"
#include "record_samples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace ktr90 {
namespace {

using namespace samples;

// The 0 octets at positions 1 and 4 catch code that handles the nonce as a C string, which would
// compare little more than the first octet. 0xFE and 0x80 do the same for code that mixes up
// signed and unsigned octets.
const SessionNonce kNonce = {0x11, 0x00, 0xFE, 0x42, 0x00, 0x7F, 0x80, 0x01};

// The parts are only views, so temporaries such as Bytes{0x01, 0x76} may be passed in the call
// itself: they live until the full expression ends, and by then their octets have been copied into
// the result.
Bytes concat(std::initializer_list<ByteSpan> parts)
{
    Bytes out;
    for (auto p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- discovery request ----------------------------------------------------------------

TEST(DiscoveryRequest, IsTheTagAndTheNonceAndReadsBack)
{
    const auto request = buildDiscoveryRequest(kNonce);
    EXPECT_EQ(Bytes(request.begin(), request.end()), concat({asBytes("qvrsearch"), kNonce}));
    EXPECT_EQ(parseDiscoveryRequest(request), kNonce);

    const Bytes good(request.begin(), request.end());
    const Bytes tooShort(good.begin(), good.end() - 1);
    Bytes tooLong = good;
    tooLong.push_back(0);
    Bytes wrongTag = good;
    // Position 8 is the last letter of the nine-letter tag, so a reader that compared only eight
    // letters would be caught.
    wrongTag[8] = 'x';
    for (const Bytes *bad : std::initializer_list<const Bytes *>{&tooShort, &tooLong, &wrongTag})
        EXPECT_FALSE(parseDiscoveryRequest(*bad).has_value());
}

// ---- telling replies apart --------------------------------------------------------------

class ClassifyReply : public testing::Test
{
protected:
    // The key belongs to kNonce, and classify() passes the two together. A test that needs another
    // nonce has to derive its own key and call classifyReply directly.
    SessionKey key = deriveSessionKey(kNonce, kDefaultSessionKeyConstant);
    Bytes body = soundBody();

    ClassifiedReply classify(ByteSpan datagram) const { return classifyReply(datagram, kNonce, key); }
};

TEST_F(ClassifyReply, PlainAndEncipheredRepliesGiveTheBody)
{
    const ClassifiedReply plain = classify(buildPlainReply(body));
    EXPECT_EQ(plain.form, ReplyForm::Plain);
    EXPECT_TRUE(plain.plainSignature);
    EXPECT_EQ(plain.body, body);

    const Bytes datagram = buildEncipheredReply(body, kNonce, key);
    // The ten octets in front are the echoed nonce (8) and the length (2). The length is 0x0176 =
    // 1 * 256 + 118.
    ASSERT_EQ(datagram.size(), 10 + body.size());
    EXPECT_EQ(datagram[8], 0x01); // 374, high octet first
    EXPECT_EQ(datagram[9], 0x76);
    const ClassifiedReply enciphered = classify(datagram);
    EXPECT_EQ(enciphered.form, ReplyForm::Enciphered);
    EXPECT_FALSE(enciphered.plainSignature);
    EXPECT_EQ(enciphered.body, body);
}

TEST_F(ClassifyReply, AnythingElseIsNeither)
{
    const Bytes enciphered = buildEncipheredReply(body, kNonce, key);
    SessionNonce otherNonce = kNonce;
    // A single changed bit is enough to give both a nonce that does not match and a different key.
    otherNonce[7] ^= 1;
    const SessionKey otherKey = deriveSessionKey(otherNonce, kDefaultSessionKeyConstant);
    SessionNonce sevenEchoed = kNonce;
    sevenEchoed[1] = 0x01; // the nonce's 0 octet must be echoed too

    const auto request = buildDiscoveryRequest(kNonce);
    // The enciphered rows each break one condition. "Under another key" echoes the right nonce but
    // does not decipher to the signature; "seven of eight" uses the right key but fails the echo;
    // "another run's nonce" is consistent in itself yet not ours. In "plain body behind the nonce"
    // the deciphering step itself scrambles a body that was in clear.
    const std::vector<std::pair<const char *, Bytes>> cases = {
        {"empty datagram", {}},
        {"five octets of the signature", Bytes(body.begin(), body.begin() + 5)},
        {"signature in lower case", concat({asBytes("mz4417"), ByteSpan(body).subspan(6)})},
        {"own discovery request", Bytes(request.begin(), request.end())},
        {"acknowledgement", concat({kAcknowledgement})},
        {"enciphered under another key", buildEncipheredReply(body, kNonce, otherKey)},
        {"another run's nonce", buildEncipheredReply(body, otherNonce, otherKey)},
        {"seven of eight nonce octets", buildEncipheredReply(body, sevenEchoed, key)},
        {"plain body behind the nonce", concat({kNonce, Bytes{0x01, 0x76}, body})},
        {"nonce alone", Bytes(kNonce.begin(), kNonce.end())},
        {"nonce and length, no body", Bytes(enciphered.begin(), enciphered.begin() + 10)},
    };
    for (const auto &[what, datagram] : cases) {
        const ClassifiedReply r = classify(datagram);
        EXPECT_EQ(r.form, ReplyForm::Neither) << what;
        EXPECT_TRUE(r.body.empty()) << what;
    }
}

TEST_F(ClassifyReply, ShortBodiesStillClassifyForTheDecoderToJudge)
{
    // Six octets are exactly the signature, the least that can classify. Whether the body is long
    // enough to be useful is left to decodeReplyBody.
    const Bytes head(body.begin(), body.begin() + 6);
    EXPECT_EQ(classify(head).form, ReplyForm::Plain);
    const ClassifiedReply r = classify(buildEncipheredReply(head, kNonce, key));
    EXPECT_EQ(r.form, ReplyForm::Enciphered);
    EXPECT_EQ(r.body, head);
}

TEST_F(ClassifyReply, EncipheredRepliesAboveTwoThousandFiftyEightOctetsAreRefused)
{
    for (std::size_t size :
         {kMaxEncipheredReply - 1, kMaxEncipheredReply, kMaxEncipheredReply + 1, std::size_t{9000}}) {
        Bytes padded = body;
        // The sizes in the loop are those of the whole datagram, so the ten leading octets come
        // off first: 9000 leaves a body of 8990. The padding goes behind the signature, which
        // leaves the size as the only reason for a refusal.
        padded.resize(size - kEncipheredReplyOffset, 0x5A);
        const ClassifiedReply r = classify(buildEncipheredReply(padded, kNonce, key));
        if (size <= kMaxEncipheredReply) {
            EXPECT_EQ(r.form, ReplyForm::Enciphered) << size;
            EXPECT_EQ(r.body, padded) << size;
        } else {
            EXPECT_EQ(r.form, ReplyForm::Neither) << size;
        }
    }
    // A plain reply has no such limit: it is decoded from the datagram itself.
    Bytes longPlain = body;
    longPlain.resize(9000, 0);
    EXPECT_EQ(classify(longPlain).form, ReplyForm::Plain);
}

TEST_F(ClassifyReply, SignatureOfTheRawDatagramIsReportedWhateverTheForm)
{
    // A datagram that begins with the signature but not a reply body after deciphering:
    // the raw signature is still seen (it marks the MAC for older firmware on decoding).
    SessionNonce signatureNonce = {'M', 'Z', '4', '4', '1', '7', 0, 0}; // the body's first 8 octets
    const SessionKey k = deriveSessionKey(signatureNonce, kDefaultSessionKeyConstant);
    // The datagram starts with the very octets of this nonce, so it passes for an echo and is
    // deciphered, which destroys the signature. The same datagram is Plain under kNonce; the
    // expected Neither therefore pins that a matching nonce takes precedence over the signature in
    // clear.
    const ClassifiedReply r = classifyReply(buildPlainReply(body), signatureNonce, k);
    EXPECT_TRUE(r.plainSignature);
    EXPECT_EQ(r.form, ReplyForm::Neither);

    const ClassifiedReply garbage = classify(asBytes("MZ4417"));
    EXPECT_TRUE(garbage.plainSignature);
}

// Every single flipped bit of a reply either still classifies, and then gives the body with
// the same flip made in the clear, which decodes to its end, or is refused.
TEST_F(ClassifyReply, EveryFlippedBitDecodesOrIsRejected)
{
    const struct
    {
        const char *what;
        Bytes datagram;
        std::size_t bodyStart; // where the body starts in the datagram
        ReplyForm form;
    } cases[] = {
        {"plain", buildPlainReply(body), 0, ReplyForm::Plain},
        {"enciphered", buildEncipheredReply(body, kNonce, key), kEncipheredReplyOffset, ReplyForm::Enciphered},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Bits are counted from the lowest bit of octet 0: bit 83 is octet 10 (83 / 8), mask 0x08
        // (83 % 8 = 3).
        for (std::size_t bit = 0; bit < c.datagram.size() * 8; ++bit) {
            Bytes flipped = c.datagram;
            const std::size_t octet = bit / 8;
            flipped[octet] = static_cast<std::uint8_t>(flipped[octet] ^ (1u << (bit % 8)));
            const ClassifiedReply r = classify(flipped);

            // Only the enciphered form has a nonce and a length in front; in the plain form the
            // same positions already belong to the body.
            const bool inNonce = c.form == ReplyForm::Enciphered && octet < kNonce.size();
            const bool inLength = c.form == ReplyForm::Enciphered && octet >= 8 && octet < 10;
            // The subtraction is unsigned, so the two tests before it matter: they keep out octets
            // that lie before bodyStart and would wrap round. Octet 12 of the enciphered reply
            // gives 12 - 10 = 2, inside the signature.
            const bool inSignature = !inNonce && !inLength && octet - c.bodyStart < kReplySignature.size();
            if (inNonce || inSignature) {
                ASSERT_EQ(r.form, ReplyForm::Neither) << "bit " << bit;
                continue;
            }
            ASSERT_EQ(r.form, c.form) << "bit " << bit;
            // RC4 only XORs a key stream onto the data, so a flipped bit in the enciphered body
            // flips the same bit in the clear and disturbs nothing else. A flip in the length
            // octets leaves the expected body whole: the classification does not go by the length
            // they state.
            Bytes expectedBody = body;
            if (!inLength)
                expectedBody[octet - c.bodyStart] =
                    static_cast<std::uint8_t>(expectedBody[octet - c.bodyStart] ^ (1u << (bit % 8)));
            ASSERT_EQ(r.body, expectedBody) << "bit " << bit;

            // What a flipped body decodes to is the decoder's business, pinned field by field
            // in test_record_decode.cpp (DecodeReplyBody.*). Here: a whole body never stops
            // early, and the sample's domain (ETSI, 0x30) has two bits set, so no single flip
            // turns it into the refused 0x00.
            ASSERT_EQ(decodeReplyBody(r.body).stop, DecodeStop::None) << "bit " << bit;
        }
    }
}

// ---- the list's reply bodies --------------------------------------------------------------

TEST(ReplyStore, KeepsEachBodyAtItsListPosition)
{
    ReplyStore store;
    EXPECT_EQ(store.body(1), nullptr);
    // More entries than one octet can number, with bodies that contain what an in-band
    // tag would have looked like.
    for (std::size_t i = 1; i <= 300; ++i) {
        // Each body has ten octets: seven letters, one octet that wraps to 0 at i = 255, and the
        // position in two octets, high one first. Entry 300 ends in 0x01, 0x2C (256 + 44).
        Bytes b = concat({asBytes("ap_list"), Bytes{static_cast<std::uint8_t>(i + 1)}});
        b.push_back(static_cast<std::uint8_t>(i >> 8));
        b.push_back(static_cast<std::uint8_t>(i));
        ASSERT_EQ(store.add(std::move(b)), i);
    }
    EXPECT_EQ(store.size(), 300u);
    // The positions around 256 are where an index cut to one octet would go wrong: 257 would fetch
    // entry 1.
    for (std::size_t i : {std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{300}}) {
        const Bytes *b = store.body(i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->size(), 10u);
        EXPECT_EQ((*b)[8] << 8 | (*b)[9], static_cast<int>(i));
    }
    // Positions start at 1, so 0 is as far outside the list as 301, and both give a null pointer.
    EXPECT_EQ(store.body(0), nullptr);
    EXPECT_EQ(store.body(301), nullptr);
    store.clear();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.body(1), nullptr);
}

// ---- apply requests -------------------------------------------------------------------

TEST(ApplyRequest, PlainIsTheTagAndTheRecordInClear)
{
    const DeviceRecord record = soundRecord();
    const Bytes request = buildPlainApply(record);
    ASSERT_EQ(request.size(), kPlainApplySize);
    EXPECT_EQ(request, concat({asBytes("qvrset"), record}));
}

TEST(ApplyRequest, EncipheredCarriesNonceLengthAndTheRecordUnderTheNoncesKey)
{
    const DeviceRecord record = soundRecord();
    // Layout checked below: tag in octets 0 to 5, nonce in 6 to 13, length in 14 and 15 with the
    // high octet first (1 * 256 + 94 = 350), enciphered record from 16 on.
    const Bytes request = buildEncipheredApply(record, kNonce, kDefaultSessionKeyConstant);
    ASSERT_EQ(request.size(), kEncipheredApplySize);
    EXPECT_TRUE(startsWith(request, "qvrset"));
    EXPECT_EQ(Bytes(request.begin() + 6, request.begin() + 14), Bytes(kNonce.begin(), kNonce.end()));
    EXPECT_EQ(request[14], 1);
    EXPECT_EQ(request[15], 94);

    // What a device does: take the nonce from the request, derive the key, decipher.
    SessionNonce sent{};
    std::copy(request.begin() + 6, request.begin() + 14, sent.begin());
    const SessionKey key = deriveSessionKey(sent, kDefaultSessionKeyConstant);
    // Deciphering is the same RC4 operation as enciphering. The nonce travels in clear, so the
    // constant is all that the device must already hold.
    EXPECT_EQ(rc4Apply(key, ByteSpan(request).subspan(16)), Bytes(record.begin(), record.end()));

    // Another nonce, another key: the same record goes out differently.
    SessionNonce next = kNonce;
    next[0] = 0x12;
    const Bytes again = buildEncipheredApply(record, next, kDefaultSessionKeyConstant);
    // The comparison starts at octet 16 because the nonces in front differ anyway; it is the
    // enciphered record that has to change.
    EXPECT_NE(Bytes(again.begin() + 16, again.end()), Bytes(request.begin() + 16, request.end()));
}

TEST(ApplyRequest, DeviceReadsBothForms)
{
    const DeviceRecord record = soundRecord();
    const auto plain = parseApplyRequest(buildPlainApply(record), kDefaultSessionKeyConstant);
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->enciphered);
    EXPECT_EQ(plain->record, record);

    const auto enciphered =
        parseApplyRequest(buildEncipheredApply(record, kNonce, kDefaultSessionKeyConstant), kDefaultSessionKeyConstant);
    ASSERT_TRUE(enciphered.has_value());
    EXPECT_TRUE(enciphered->enciphered);
    EXPECT_EQ(enciphered->nonce, kNonce);
    EXPECT_EQ(enciphered->record, record);

    // A device built with another constant deciphers to something else.
    SessionKeyConstant other = kDefaultSessionKeyConstant;
    other[0] ^= 0xFF;
    const auto wrong = parseApplyRequest(buildEncipheredApply(record, kNonce, kDefaultSessionKeyConstant), other);
    // Parsing still succeeds with the wrong constant, since only the shape of the request is
    // checked. The mismatch shows in the contents of the record alone, so a caller cannot take an
    // engaged result as proof that the constants agree.
    ASSERT_TRUE(wrong.has_value());
    EXPECT_NE(wrong->record, record);
}

TEST(ApplyRequest, DeviceRejectsMalformedRequests)
{
    const DeviceRecord record = soundRecord();
    const Bytes plain = buildPlainApply(record);
    const Bytes enciphered = buildEncipheredApply(record, kNonce, kDefaultSessionKeyConstant);
    // The datagram is taken by value, so each row damages its own copy and the two originals stay
    // intact for the rows that follow.
    const auto changed = [](Bytes b, const std::function<void(Bytes &)> &change) {
        change(b);
        return b;
    };
    // Sizes must match exactly, with no octet missing or left over. Unlike in replies, the length
    // octets count here: the three altered ones state 94, 351 and, swapped, 94 * 256 + 1 = 24065
    // instead of 350. The "search tag" row keeps the size of a plain request, so the tag is its
    // only fault.
    const std::vector<std::pair<const char *, Bytes>> cases = {
        {"empty", {}},
        {"tag only", Bytes(plain.begin(), plain.begin() + 6)},
        {"plain one short", changed(plain, [](Bytes &b) { b.pop_back(); })},
        {"plain one long", changed(plain, [](Bytes &b) { b.push_back(0); })},
        {"enciphered one short", changed(enciphered, [](Bytes &b) { b.pop_back(); })},
        {"enciphered one long", changed(enciphered, [](Bytes &b) { b.push_back(0); })},
        {"plain with another tag", changed(plain, [](Bytes &b) { b[5] = 'x'; })},
        {"enciphered with another tag", changed(enciphered, [](Bytes &b) { b[0] = 'Q'; })},
        {"search tag", changed(plain, [](Bytes &b) { std::copy_n("qvrsea", 6, b.begin()); })},
        {"length high octet 0", changed(enciphered, [](Bytes &b) { b[14] = 0; })},
        {"length low octet 95", changed(enciphered, [](Bytes &b) { b[15] = 95; })},
        {"length octets swapped", changed(enciphered, [](Bytes &b) { std::swap(b[14], b[15]); })},
        {"discovery request", concat({asBytes("qvrsearch"), kNonce})},
    };
    for (const auto &[what, datagram] : cases)
        EXPECT_FALSE(parseApplyRequest(datagram, kDefaultSessionKeyConstant).has_value()) << what;
}

TEST(RecordProblem, NamesWhatADeviceWouldRefuse)
{
    struct Case
    {
        const char *what;
        std::function<void(DeviceRecord &)> change;
        std::vector<std::string> mentions; // empty: the record is sound
    };
    // Rules that depend on another field appear in pairs. Key size 9 passes with WEP off, while 0
    // and 4 are refused with it on; channel 11 passes for Spain, while 9 does not. The last row
    // demands both problems in one text, so the check may not stop at the first.
    const std::vector<Case> cases = {
        {"sound record", [](DeviceRecord &) {}, {}},
        {"WEP off with any key size",
         [](DeviceRecord &r) {
             setOctet(r, Field::WepEnabled, 0);
             setOctet(r, Field::WepKeySize, 9);
         },
         {}},
        {"Spain channel 11",
         [](DeviceRecord &r) {
             setOctet(r, Field::Domain, 0x31);
             setOctet(r, Field::Channel, 11);
         },
         {}},
        {"unknown domain", [](DeviceRecord &r) { setOctet(r, Field::Domain, 0x05); }, {"domain 0x05"}},
        {"domain 0x00", [](DeviceRecord &r) { setOctet(r, Field::Domain, 0x00); }, {"domain 0x00"}},
        {"FCC channel 13",
         [](DeviceRecord &r) {
             setOctet(r, Field::Domain, 0x10);
             setOctet(r, Field::Channel, 13);
         },
         {"channel 13", "FCC"}},
        {"Spain channel 9",
         [](DeviceRecord &r) {
             setOctet(r, Field::Domain, 0x31);
             setOctet(r, Field::Channel, 9);
         },
         {"channel 9", "Spain"}},
        {"no channel selected", [](DeviceRecord &r) { setOctet(r, Field::Channel, 0); }, {"channel 0"}},
        {"WepEnabled 2", [](DeviceRecord &r) { setOctet(r, Field::WepEnabled, 2); }, {"WepEnabled 2"}},
        {"WEP on, size 0", [](DeviceRecord &r) { setOctet(r, Field::WepKeySize, 0); }, {"WepKeySize 0"}},
        {"WEP on, size 4", [](DeviceRecord &r) { setOctet(r, Field::WepKeySize, 4); }, {"WepKeySize 4"}},
        {"UseStaticIp 2", [](DeviceRecord &r) { setOctet(r, Field::UseStaticIp, 2); }, {"UseStaticIp 2"}},
        {"two problems at once",
         [](DeviceRecord &r) {
             setOctet(r, Field::Domain, 0x99);
             setOctet(r, Field::UseStaticIp, 7);
         },
         {"domain 0x99", "UseStaticIp 7"}},
    };
    for (const auto &c : cases) {
        // Every case starts from a fresh sound record, so the expected problem can come only from
        // its own change.
        DeviceRecord r = soundRecord();
        c.change(r);
        const std::string problem = recordProblem(r);
        // A sound record must give an exactly empty text. For the others only the listed fragments
        // are looked for, which leaves the wording around them free to change.
        if (c.mentions.empty()) {
            EXPECT_EQ(problem, "") << c.what;
        }
        for (const auto &m : c.mentions)
            EXPECT_NE(problem.find(m), std::string::npos) << c.what << ": " << problem;
    }
}

TEST(Acknowledgement, AnyDatagramStartingWithTheTag)
{
    // The tag must stand at the very start and in lower case, and whatever follows it is ignored.
    // "qvrac" is one letter short, and the empty datagram checks that the comparison does not read
    // past the end.
    const struct
    {
        std::string_view datagram;
        bool ack;
    } cases[] = {
        {"qvrack", true}, {"qvrack and more", true}, {"qvrac", false}, {"QVRACK", false},
        {"", false},      {" qvrack", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isAcknowledgement(asBytes(c.datagram)), c.ack) << c.datagram;
}

// ---- the sample datagrams kept for the fuzzers ------------------------------------------

Bytes readSample(const char *name)
{
    std::ifstream in(std::string(KTR90_TEST_DATA) + "/" + name, std::ios::binary);
    // This does not end the test: for a file that cannot be opened the function goes on to return
    // no octets, and the caller's own assertion on the result then fails as well.
    EXPECT_TRUE(in.good()) << name;
    // istreambuf_iterator hands over each octet as it is; the formatted istream_iterator would
    // skip those that happen to be white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SampleDatagrams, AreWhatTheDataReadmeSays)
{
    // This has to be the nonce that the enciphered sample reply echoes, since otherwise it would
    // classify as Neither.
    const SessionNonce sampleNonce = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0x00};
    const SessionKey key = deriveSessionKey(sampleNonce, kDefaultSessionKeyConstant);

    const ClassifiedReply plain = classifyReply(readSample("reply-plain.bin"), sampleNonce, key);
    ASSERT_EQ(plain.form, ReplyForm::Plain);
    const DecodedSettings d = decodeReplyBody(plain.body);
    EXPECT_EQ(d.stop, DecodeStop::None);
    EXPECT_EQ(d.settings.hostName, "office-ap");

    const ClassifiedReply enciphered = classifyReply(readSample("reply-enciphered.bin"), sampleNonce, key);
    ASSERT_EQ(enciphered.form, ReplyForm::Enciphered);
    // Both replies hold the same body, so the decoding checked above for the plain one covers this
    // one too.
    EXPECT_EQ(enciphered.body, plain.body);

    const auto plainApply = parseApplyRequest(readSample("apply-plain.bin"), kDefaultSessionKeyConstant);
    const auto encApply = parseApplyRequest(readSample("apply-enciphered.bin"), kDefaultSessionKeyConstant);
    ASSERT_TRUE(plainApply && encApply);
    EXPECT_FALSE(plainApply->enciphered);
    EXPECT_TRUE(encApply->enciphered);
    EXPECT_EQ(encApply->nonce, sampleNonce);
    // With the two records equal, one call of recordProblem answers for both.
    EXPECT_EQ(plainApply->record, encApply->record);
    EXPECT_EQ(recordProblem(plainApply->record), "");
}

} // namespace
} // namespace ktr90
