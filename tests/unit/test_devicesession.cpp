/*
 * Drives a DeviceSession through whole exchanges in memory: a search is started, reply datagrams
 * built from sample records go into receive(), a listed device is selected, and the apply request
 * and the acknowledgements after it are checked. The fixture owns the random source, the clock and
 * the nonce of the latest search. Enciphered replies are built from that nonce, so a search must
 * come before them and a new search makes older ones stale. Most cases are tables of rows run
 * against one session, or against a new one where what it remembers for its whole run would carry
 * over. A last group checks how several applies share rounds and how each datagram is credited to
 * its device.
 */
#include "devicesession.h"
#include "doubles/coredoubles.h"
#include "record_samples.h"
#include "wepkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace ktr90 {
namespace {

using namespace samples;
using test::CountingRandom;
using test::ManualClock;

// The sample datagrams on disk belong to this nonce: the enciphered reply is accepted, and the
// enciphered apply matches octet for octet, only when the session draws exactly these values.
const SessionNonce kSampleNonce = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0x00};

// Hands out the same octets over and over: every nonce drawn is the sample nonce.
class RepeatingRandom final : public RandomSource
{
public:
    explicit RepeatingRandom(SessionNonce octets) : m_octets(octets) {}
    void fill(std::span<std::uint8_t> out) override
    {
        // The position runs on from one call to the next. Draws of a whole nonce bring it back to
        // the first octet, so the next nonce is the same again; a draw of another length would
        // shift those after it.
        for (auto &o : out)
            o = m_octets[m_next++ % m_octets.size()];
    }

private:
    SessionNonce m_octets;
    std::size_t m_next = 0;
};

// The parse result is dereferenced unchecked, so the text must be a well-formed address. Pass
// literals only.
MacAddress mac(const char *text)
{
    return *parseMac(text);
}

Bytes readSample(const char *name)
{
    // Binary mode keeps the octets as they are on platforms that translate line ends.
    std::ifstream in(std::string(KTR90_TEST_DATA) + "/" + name, std::ios::binary);
    // A sample that cannot be opened is reported under its name, and the caller goes on with empty
    // bytes. ASSERT_TRUE cannot stand here because it returns without a value.
    EXPECT_TRUE(in.good()) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives a sound record a MAC of its own for each n. The number fills the last four octets, highest
// first: 49999 is 0xC34F and becomes 02-00-00-00-C3-4F. The leading 02 keeps these apart from the
// sample record's own address, 00-0A-1B-2C-FE-0F, so a fake never updates the real device's entry.
DeviceRecord recordWithMac(std::uint32_t n, std::string_view hostName = "fake")
{
    DeviceRecord r = soundRecord();
    setOctets(r, Field::MacAddress,
              {0x02, 0x00, static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
               static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
    setText(r, Field::HostName, hostName);
    return r;
}

// Needs no nonce, so it can be built before a search and stays acceptable in a later one.
Bytes plainReply(const DeviceRecord &r)
{
    return buildPlainReply(buildReplyBody(r));
}

class DeviceSessionTest : public testing::Test
{
protected:
    CountingRandom random;
    ManualClock clock;
    // Declared after the random source and the clock because it is built from them and goes on
    // using them; members are constructed in the order of declaration.
    DeviceSession session{random, clock, kDefaultSessionKeyConstant};
    // Nonce of the latest search, all zero until search() has run. Tests that make a session of
    // their own overwrite it with that session's nonce, so that encipheredReply() answers the
    // right one.
    SessionNonce nonce{};

    // Starts a 3000 ms wait and reads the nonce back out of the request, as a device on the
    // network would, instead of asking the session for it.
    void search()
    {
        const auto request = session.startDiscovery(3000);
        nonce = *parseDiscoveryRequest(request);
    }
    // Both the echoed nonce and the key come from the fixture's current nonce. A reply built
    // before another search() therefore answers the older search.
    Bytes encipheredReply(const DeviceRecord &r) const
    {
        return buildEncipheredReply(buildReplyBody(r), nonce, deriveSessionKey(nonce, kDefaultSessionKeyConstant));
    }
    // For cases where only the outcome matters. No source is passed, so the interface and the
    // sender are the defaults.
    ReceiveOutcome receive(ByteSpan datagram) { return session.receive(datagram).outcome; }
};

// ---- search -----------------------------------------------------------------------------

TEST_F(DeviceSessionTest, RepliesAreTakenOrPassedOverByWhatTheyAre)
{
    search();
    // Sound in every field but the domain code, so a refusal can only come from the 0 there.
    DeviceRecord refused = recordWithMac(7);
    setOctet(refused, Field::Domain, 0);
    const Bytes body = buildReplyBody(recordWithMac(8));
    // Field offsets count from the start of the record, which follows the reply head. The body
    // thus stops exactly where the channel would begin.
    const Bytes cut(body.begin(), body.begin() + kReplyHeadSize + fieldSpec(Field::Channel).offset);
    // Begins as an enciphered answer to this search would, but the filler after the nonce does not
    // decipher to the signature. The echoed nonce is why it counts as unreadable and is not just
    // passed over.
    Bytes echoedNonceNoSignature(nonce.begin(), nonce.end());
    echoedNonceNoSignature.resize(400, 0x41);
    const auto ownRequest = buildDiscoveryRequest(nonce);
    SessionKeyConstant otherConstant = kDefaultSessionKeyConstant;
    // One flipped bit is enough to give another session key. The nonce still matches, so the reply
    // is recognised as an answer to this search that cannot be read.
    otherConstant[0] ^= 0x01;
    const Bytes otherKey =
        buildEncipheredReply(buildReplyBody(recordWithMac(9)), nonce, deriveSessionKey(nonce, otherConstant));

    // `unreadable`: an answer to this search that could not be read, counted for the
    // reason shown when nothing is listed.
    struct Row
    {
        const char *what;
        Bytes datagram;
        ReceiveOutcome outcome;
        ReplyForm form;
        bool unreadable;
    };
    // The enciphered rows use the nonce of the search above. The rows share one session, so the
    // order matters for the list and for the running count.
    const Row rows[] = {
        {"plain reply", plainReply(recordWithMac(1)), ReceiveOutcome::Listed, ReplyForm::Plain, false},
        {"enciphered reply", encipheredReply(recordWithMac(2)), ReceiveOutcome::Listed, ReplyForm::Enciphered, false},
        {"own request", Bytes(ownRequest.begin(), ownRequest.end()), ReceiveOutcome::Ignored, ReplyForm::Neither,
         false},
        {"acknowledgement", Bytes(kAcknowledgement.begin(), kAcknowledgement.end()), ReceiveOutcome::Ignored,
         ReplyForm::Neither, false},
        {"nonce echoed, no signature", echoedNonceNoSignature, ReceiveOutcome::Ignored, ReplyForm::Neither, true},
        {"enciphered with another key constant", otherKey, ReceiveOutcome::Ignored, ReplyForm::Neither, true},
        {"body ends before the channel", cut, ReceiveOutcome::NotDecoded, ReplyForm::Plain, true},
        {"domain code 0", plainReply(refused), ReceiveOutcome::Refused, ReplyForm::Plain, false},
    };
    // Checked after each datagram, not just at the end, so a miscount shows at the row that caused
    // it. It goes up at the two rows that echo the nonce without a readable body and at the cut
    // body, and ends at 3.
    std::size_t unreadable = 0;
    for (const Row &row : rows) {
        const ReceiveResult result = session.receive(row.datagram);
        EXPECT_EQ(result.outcome, row.outcome) << row.what;
        EXPECT_EQ(result.form, row.form) << row.what;
        unreadable += row.unreadable ? 1 : 0;
        EXPECT_EQ(session.unreadableReplies(), unreadable) << row.what;
    }
    // Only the first two rows were listed, in the order they arrived; nothing after them took a
    // place.
    ASSERT_EQ(session.deviceCount(), 2u);
    EXPECT_EQ(session.device(0).settings.mac, mac("02-00-00-00-00-01"));
    EXPECT_EQ(session.device(1).settings.mac, mac("02-00-00-00-00-02"));
    EXPECT_FALSE(session.findDevice(mac("02-00-00-00-00-07"))) << "a refused device is not listed";
    search();
    EXPECT_EQ(session.unreadableReplies(), 0u) << "a new search counts afresh";
}

// A reply from a device set up for no region is never listed and ends nothing: anyone can
// send one, in anyone's name.
TEST_F(DeviceSessionTest, ARefusedReplyListsNothingAndTheSearchGoesOn)
{
    DeviceRecord refused = recordWithMac(7);
    setOctet(refused, Field::Domain, 0);
    // Same MAC as the device listed in the second row, but another host name, so that any
    // overwriting of the entry would show.
    DeviceRecord refusedListed = recordWithMac(1, "refused");
    setOctet(refusedListed, Field::Domain, 0);
    // Must run before the table below is built, since its enciphered rows take their nonce from
    // this search.
    search();
    const struct
    {
        const char *what;
        Bytes datagram;
        ReceiveOutcome outcome;
        // True the first time a given MAC is refused, whichever form the reply has. MAC 7 is told
        // at its plain reply and not at the enciphered one later; MAC 1 is told at its own first
        // refusal although it is already listed.
        bool firstRefusal;
    } rows[] = {
        {"refused", plainReply(refused), ReceiveOutcome::Refused, true},
        {"a device after it", encipheredReply(recordWithMac(1)), ReceiveOutcome::Listed, false},
        {"refused again", encipheredReply(refused), ReceiveOutcome::Refused, false},
        {"a listed device's MAC refused", plainReply(refusedListed), ReceiveOutcome::Refused, true},
        {"another device", plainReply(recordWithMac(2)), ReceiveOutcome::Listed, false},
    };
    for (const auto &row : rows) {
        const ReceiveResult result = session.receive(row.datagram);
        EXPECT_EQ(result.outcome, row.outcome) << row.what;
        EXPECT_EQ(result.firstRefusal, row.firstRefusal) << row.what;
    }
    // Repeats are counted too: MAC 7 twice and MAC 1 once.
    EXPECT_EQ(session.refusedReplies(), 3u);
    ASSERT_EQ(session.deviceCount(), 2u);
    EXPECT_FALSE(session.findDevice(mac("02-00-00-00-00-07")));
    EXPECT_EQ(session.device(0).settings.hostName, "fake") << "the refusal in its name changed nothing";
    search();
    EXPECT_EQ(session.refusedReplies(), 0u) << "a new search counts afresh";
    // The count belongs to one search, but the memory of which MACs were told lasts as long as the
    // session. MAC 7 was told in the first search, so it stays quiet in the second.
    EXPECT_FALSE(session.receive(plainReply(refused)).firstRefusal) << "told once per run";
}

// A plain reply is used on purpose: it needs no nonce, so the state of the wait is the only thing
// that can make the session ignore it.
TEST_F(DeviceSessionTest, NothingIsTakenOutsideAWaitOrAfterItEnds)
{
    EXPECT_EQ(receive(plainReply(recordWithMac(1))), ReceiveOutcome::Ignored) << "before any search";
    search();
    session.endWait();
    EXPECT_EQ(receive(plainReply(recordWithMac(1))), ReceiveOutcome::Ignored) << "after the wait";
    EXPECT_EQ(session.deviceCount(), 0u);
}

TEST_F(DeviceSessionTest, ASecondSearchEmptiesTheListAndForgetsTheOldNonce)
{
    search();
    const SessionNonce first = nonce;
    // Enciphered under the first nonce and kept to be replayed after the second search.
    const Bytes oldEnciphered = encipheredReply(recordWithMac(1));
    EXPECT_EQ(receive(oldEnciphered), ReceiveOutcome::Listed);
    EXPECT_EQ(receive(plainReply(recordWithMac(2))), ReceiveOutcome::Listed);

    search();
    // Precondition for the rest: with equal nonces the old reply would be a valid answer to the
    // new search as well.
    EXPECT_NE(nonce, first);
    EXPECT_EQ(session.deviceCount(), 0u);
    EXPECT_FALSE(session.findDevice(mac("02-00-00-00-00-01")));
    // The old reply is now taken as a plain datagram, which does not begin with the signature.
    EXPECT_EQ(receive(oldEnciphered), ReceiveOutcome::Ignored);
    // Built with the new nonce. The outcome is Listed and not Updated because the search emptied
    // the list.
    EXPECT_EQ(receive(encipheredReply(recordWithMac(1))), ReceiveOutcome::Listed);
    EXPECT_EQ(session.deviceCount(), 1u);
}

TEST_F(DeviceSessionTest, ADeviceAnsweringAgainIsKeptOnceWithItsLatestValues)
{
    search();
    EXPECT_EQ(receive(plainReply(recordWithMac(1, "first"))), ReceiveOutcome::Listed);
    EXPECT_EQ(receive(plainReply(recordWithMac(2, "other"))), ReceiveOutcome::Listed);
    // The second answer differs in form as well as in name: an enciphered reply may take over an
    // entry that a plain one made.
    const ReceiveResult again = session.receive(encipheredReply(recordWithMac(1, "renamed")));
    EXPECT_EQ(again.outcome, ReceiveOutcome::Updated);
    EXPECT_EQ(again.index, 0u) << "keeps the place of its first answer";
    ASSERT_EQ(session.deviceCount(), 2u);
    EXPECT_EQ(session.device(0).settings.hostName, "renamed");
    EXPECT_TRUE(session.device(0).enciphered);
    // The result is an optional index, so 0 is a device that was found. Compare the value; a
    // device that is not listed gives an empty optional, as in the last line.
    EXPECT_EQ(session.findDevice(mac("02-00-00-00-00-01")), 0u);
    EXPECT_EQ(session.findDevice(mac("02-00-00-00-00-02")), 1u);
    EXPECT_FALSE(session.findDevice(mac("02-00-00-00-00-03")));
}

TEST_F(DeviceSessionTest, ListsWhatTheRecordHoldsWhateverFollowsOrIsMissingAtItsEnd)
{
    search();
    Bytes huge = plainReply(recordWithMac(1));
    // The filler comes after the complete record. The settings must equal those decoded from the
    // body alone, so nothing beyond the record may be read into a field.
    huge.resize(65507, 0xEE);
    ASSERT_EQ(receive(huge), ReceiveOutcome::Listed);
    EXPECT_EQ(session.device(0).settings, decodeReplyBody(buildReplyBody(recordWithMac(1))).settings);

    // A body shorter than the whole record that still decodes is listed with what it holds.
    const Bytes body = buildReplyBody(recordWithMac(2));
    // Stops where the password field begins. The fields before it keep their values, and the
    // missing password reads as empty, which is why selecting this device asks for none.
    const Bytes noPassword(body.begin(), body.begin() + kReplyHeadSize + fieldSpec(Field::Password).offset);
    ASSERT_EQ(receive(noPassword), ReceiveOutcome::Listed);
    EXPECT_EQ(session.device(1).settings.hostName, "fake");
    EXPECT_EQ(session.device(1).settings.password, "");
    ASSERT_TRUE(session.select(1));
    EXPECT_FALSE(session.passwordRequired());
}

TEST_F(DeviceSessionTest, AFloodOfFakesFillsTheListOnceAndLeavesTheRealDeviceListed)
{
    constexpr std::size_t cap = 4096;
    // Shares the fixture's random source and clock but has its own list, limited to 4096 devices.
    DeviceSession small(random, clock, kDefaultSessionKeyConstant, cap);
    small.startDiscovery(3000);
    const DeviceRecord real = soundRecord();
    // Listed before the flood, so it holds index 0 and leaves cap - 1 places for the fakes.
    ASSERT_EQ(small.receive(plainReply(real)).outcome, ReceiveOutcome::Listed);

    std::size_t listed = 0, full = 0, dropped = 0;
    // Each n gives a new MAC, so none of these can be an update. Any outcome other than the three
    // counted here fails the test.
    for (std::uint32_t n = 0; n < 50000; ++n) {
        switch (small.receive(plainReply(recordWithMac(n))).outcome) {
        case ReceiveOutcome::Listed:
            ++listed;
            break;
        case ReceiveOutcome::ListFull:
            ++full;
            break;
        case ReceiveOutcome::Dropped:
            ++dropped;
            break;
        default:
            ADD_FAILURE() << "fake " << n;
        }
    }
    // 4095 fakes fit beside the real device.
    EXPECT_EQ(listed, cap - 1);
    EXPECT_EQ(full, 1u) << "the full list is reported once";
    // The first fake that finds no room reports ListFull and the rest are dropped: 50000 - 4095 -
    // 1 = 45904, which is 50000 - 4096.
    EXPECT_EQ(dropped, 50000 - cap);
    EXPECT_EQ(small.deviceCount(), cap);
    EXPECT_TRUE(small.listFull());

    // The real device is still there, and answering again on a full list updates it.
    DeviceRecord renamed = real;
    setText(renamed, Field::HostName, "still-here");
    const ReceiveResult again = small.receive(plainReply(renamed));
    EXPECT_EQ(again.outcome, ReceiveOutcome::Updated);
    // An update needs no free place, and the entry stays at the index it got first.
    ASSERT_EQ(small.findDevice(mac("00-0A-1B-2C-FE-0F")), 0u);
    EXPECT_EQ(small.device(0).settings.hostName, "still-here");

    // A new search starts with room again, and says "full" again when it fills.
    small.startDiscovery(3000);
    EXPECT_EQ(small.deviceCount(), 0u);
    // Listed again, not Updated or Dropped: the new search removed the old entry together with the
    // fakes.
    EXPECT_EQ(small.receive(plainReply(real)).outcome, ReceiveOutcome::Listed);
}

TEST_F(DeviceSessionTest, TheDefaultCapListsAFloodOfFiftyThousandAndTheRealDevice)
{
    search();
    // Indexes follow the order of arrival, so fake n is stored at index n. The lookups below rely
    // on it.
    for (std::uint32_t n = 0; n < 50000; ++n)
        session.receive(plainReply(recordWithMac(n)));
    // Arrives last this time, so it is listed only if the default cap leaves room after 50000
    // fakes.
    ASSERT_EQ(receive(plainReply(soundRecord())), ReceiveOutcome::Listed);
    EXPECT_EQ(session.deviceCount(), 50001u);
    EXPECT_FALSE(session.listFull());
    EXPECT_EQ(session.findDevice(mac("00-0A-1B-2C-FE-0F")), 50000u);
    // 0xC34F is 49999, the last fake; finding it at that index shows the list kept the order of
    // arrival up to its end.
    EXPECT_EQ(session.findDevice(mac("02-00-00-00-C3-4F")), 49999u);
}

// ---- older firmware ---------------------------------------------------------------------

// A device that answered enciphered at any time in this run is enciphered for the whole
// run: a plain reply in its name (which needs no nonce) never makes its apply plain.
TEST_F(DeviceSessionTest, ADeviceThatAnsweredOnlyInClearIsToldAndGetsAPlainApply)
{
    // NewSearch is a step between replies, not a form of reply.
    enum Form { Plain, Enciphered, NewSearch };
    struct Row
    {
        const char *what;
        std::vector<Form> replies; // of one device, in order
        // Expected to be true only if no enciphered reply came in any search of the row. One is
        // enough to make it false, whether it came before or after the plain ones.
        bool olderFirmware;
    };
    const Row rows[] = {
        {"enciphered only", {Enciphered}, false},
        {"plain only", {Plain}, true},
        {"plain a thousand times", std::vector<Form>(1000, Plain), true},
        {"enciphered, then plain", {Enciphered, Plain}, false},
        {"plain, then enciphered", {Plain, Enciphered}, false},
        {"plain in an earlier search", {Plain, NewSearch, Enciphered}, false},
        {"plain in two searches", {Plain, NewSearch, Plain}, true},
        {"enciphered in an earlier search, then both", {Enciphered, NewSearch, Plain, Enciphered, Plain}, false},
    };
    for (const Row &row : rows) {
        // A new session for each row: what it remembers about enciphered answers outlasts a
        // search, so a shared one would carry a row's result into the next.
        DeviceSession s(random, clock, kDefaultSessionKeyConstant);
        // encipheredReply() reads the fixture's nonce, so it has to follow this session's searches
        // rather than those of the fixture's own session.
        nonce = *parseDiscoveryRequest(s.startDiscovery(3000));
        for (Form form : row.replies) {
            if (form == NewSearch)
                nonce = *parseDiscoveryRequest(s.startDiscovery(3000));
            else
                s.receive(form == Plain ? plainReply(soundRecord()) : encipheredReply(soundRecord()));
        }
        // However often the device answered, it has one entry. Rows with a NewSearch have a later
        // reply that lists it again.
        ASSERT_EQ(s.deviceCount(), 1u) << row.what;
        const auto selection = s.select(0);
        ASSERT_TRUE(selection) << row.what;
        EXPECT_EQ(selection->olderFirmware, row.olderFirmware) << row.what;
        EXPECT_EQ(s.selected()->mac, mac("00-0A-1B-2C-FE-0F")) << row.what;
        // The form is the session's choice, made from what it heard; the caller passes only
        // settings and a wait. The size is checked as well as the flag, so the datagram itself
        // must have the form that the flag claims.
        const ApplyRequest request = s.startApply(*s.selected(), 3000);
        EXPECT_EQ(request.enciphered, !row.olderFirmware) << row.what;
        EXPECT_EQ(request.datagram.size(), row.olderFirmware ? kPlainApplySize : kEncipheredApplySize) << row.what;
    }
}

TEST_F(DeviceSessionTest, APlainReplyInAnEncipheringDevicesNameIsNeverListedOverIt)
{
    // Both are on the same interface and the replies carry the same MAC, so only the sender
    // address and the form tell the two apart.
    const DatagramSource device{{3, "eth0"}, {10, 0, 0, 7}};
    const DatagramSource forger{{3, "eth0"}, {10, 0, 0, 66}};
    enum Form { Plain, Enciphered, NewSearch };
    struct Reply
    {
        Form form;
        ReceiveOutcome outcome;
        // True at the first reply that makes the MAC known in both forms, and false for later
        // ones. In "forged before and after" that is the enciphered reply, so the plain one behind
        // it is turned away without being told again.
        bool mixedForms; // what the log tells once
    };
    struct Row
    {
        const char *what;
        std::vector<Reply> replies; // plain ones from the forger, named "forged"; enciphered ones "real"
        bool listed;
    };
    using O = ReceiveOutcome;
    const Row rows[] = {
        {"forged after the real one",
         {{Enciphered, O::Listed, false}, {Plain, O::PlainForEnciphered, true}, {Plain, O::PlainForEnciphered, false}},
         true},
        {"forged before the real one", {{Plain, O::Listed, false}, {Enciphered, O::Updated, true}}, true},
        {"forged before and after",
         {{Plain, O::Listed, false}, {Enciphered, O::Updated, true}, {Plain, O::PlainForEnciphered, false}},
         true},
        {"the real one in an earlier search, forged in this one",
         {{Enciphered, O::Listed, false}, {NewSearch, O::Ignored, false}, {Plain, O::PlainForEnciphered, true}},
         false},
    };
    for (const Row &row : rows) {
        DeviceSession s(random, clock, kDefaultSessionKeyConstant);
        nonce = *parseDiscoveryRequest(s.startDiscovery(3000));
        for (const Reply &reply : row.replies) {
            // Sends nothing to the session's receive(), so the outcome and flag in such a row are
            // only there to fill the braces and are not checked.
            if (reply.form == NewSearch) {
                nonce = *parseDiscoveryRequest(s.startDiscovery(3000));
                continue;
            }
            const ReceiveResult result = reply.form == Plain
                                             ? s.receive(plainReply(recordWithMac(1, "forged")), forger)
                                             : s.receive(encipheredReply(recordWithMac(1, "real")), device);
            EXPECT_EQ(result.outcome, reply.outcome) << row.what;
            EXPECT_EQ(result.mixedForms, reply.mixedForms) << row.what;
        }
        // Holds for the last row too, where the enciphered reply came in the earlier search: a new
        // search empties the list but not this memory.
        EXPECT_TRUE(s.answeredEnciphered(mac("02-00-00-00-00-01"))) << row.what;
        // In this row the new search emptied the list and the plain reply was not allowed to fill
        // it, so there is nothing to select.
        if (!row.listed) {
            EXPECT_EQ(s.deviceCount(), 0u) << row.what;
            continue;
        }
        ASSERT_EQ(s.deviceCount(), 1u) << row.what;
        EXPECT_EQ(s.device(0).settings.hostName, "real") << row.what;
        EXPECT_TRUE(s.device(0).enciphered) << row.what;
        // When the forged reply came first, the entry started with the forger's address. The
        // enciphered reply must replace it, because the sender address decides later whose
        // acknowledgement counts.
        EXPECT_EQ(s.device(0).heardFrom, device.sender) << row.what;
        const auto selection = s.select(0);
        ASSERT_TRUE(selection) << row.what;
        EXPECT_FALSE(selection->olderFirmware) << row.what;
        const ApplyRequest request = s.startApply(*s.selected(), 3000);
        EXPECT_TRUE(request.enciphered) << row.what;
        EXPECT_EQ(request.datagram.size(), kEncipheredApplySize) << row.what;
    }
}

TEST_F(DeviceSessionTest, SelectingAnotherDeviceTurnsTheFormBack)
{
    search();
    const DeviceRecord old = recordWithMac(1, "old");
    receive(plainReply(old));
    receive(encipheredReply(recordWithMac(2, "new")));
    // The same values go into both applies below, so a difference in form can only come from which
    // device is selected.
    const DeviceSettings values = decodeReplyBody(buildReplyBody(old)).settings;
    EXPECT_TRUE(session.select(0)->olderFirmware);
    EXPECT_FALSE(session.startApply(values, 3000).enciphered);
    EXPECT_FALSE(session.select(1)->olderFirmware);
    EXPECT_TRUE(session.startApply(values, 3000).enciphered);
    // The list has indexes 0 and 1; an index past its end gives an empty result.
    EXPECT_FALSE(session.select(2)) << "no third device";
}

TEST_F(DeviceSessionTest, ADeviceKeepsTheInterfaceItWasFirstHeardOnAndItsApplyLeavesThere)
{
    // Two adapters of one machine, told apart by index and name.
    const InterfaceRef wired{3, "eth1"}, wireless{4, "wlan0"};
    search();
    // The braces hold only an interface, which leaves the sender at its default; the empty braces
    // in the next reply leave the interface unknown as well.
    EXPECT_EQ(session.receive(encipheredReply(recordWithMac(1, "first")), {wired}).outcome, ReceiveOutcome::Listed);
    EXPECT_EQ(session.receive(encipheredReply(recordWithMac(2, "unknown")), {}).outcome, ReceiveOutcome::Listed);
    // The same device through the second adapter: one entry, its latest values, the first link.
    EXPECT_EQ(session.receive(encipheredReply(recordWithMac(1, "again")), {wireless}).outcome, ReceiveOutcome::Updated);
    ASSERT_EQ(session.deviceCount(), 2u);
    EXPECT_EQ(session.device(0).settings.hostName, "again");
    EXPECT_EQ(session.device(0).heardOn.index, 3);
    EXPECT_EQ(session.device(0).heardOn.name, "eth1");
    EXPECT_FALSE(session.device(1).heardOn.known());

    // A copy, so that both applies can send the same values although the first one wipes the
    // secrets held by the session.
    const DeviceSettings values = session.device(0).settings;
    const auto first = session.select(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->heardOn.name, "eth1");
    // The request carries the interface of the selected entry, which is still eth1 after the later
    // answer through wlan0.
    const ApplyRequest toFirst = session.startApply(values, 3000);
    EXPECT_EQ(toFirst.through.index, 3);
    EXPECT_EQ(toFirst.through.name, "eth1");
    ASSERT_TRUE(session.select(1));
    EXPECT_FALSE(session.startApply(values, 3000).through.known()) << "not known: the system routes it";

    // A new search forgets where devices were heard before.
    search();
    // The first answer of the new search decides again. The same MAC, which was tied to eth1
    // before, now belongs to wlan0.
    EXPECT_EQ(session.receive(encipheredReply(recordWithMac(1)), {wireless}).outcome, ReceiveOutcome::Listed);
    EXPECT_EQ(session.device(0).heardOn.name, "wlan0");
}

// ---- apply --------------------------------------------------------------------------------

TEST(DeviceSessionApply, TheSelectedSettingsSentUnchangedAreTheSampleByteForByte)
{
    ManualClock clock;
    for (const bool enciphered : {false, true}) {
        // Created anew in each pass so that drawing starts at the first octet. The search and the
        // enciphered apply then both draw the sample nonce, which makes the apply comparable with
        // a fixed file.
        RepeatingRandom random(kSampleNonce);
        DeviceSession session(random, clock, kDefaultSessionKeyConstant);
        ASSERT_EQ(*parseDiscoveryRequest(session.startDiscovery(3000)), kSampleNonce);
        const Bytes reply = readSample(enciphered ? "reply-enciphered.bin" : "reply-plain.bin");
        ASSERT_EQ(session.receive(reply).outcome, ReceiveOutcome::Listed);
        ASSERT_TRUE(session.select(0));
        ASSERT_NE(session.selected(), nullptr);
        // Sent just as decoded. A field that is lost or changed between reading a reply and
        // writing an apply shows up as a difference from the sample.
        const DeviceSettings toSend = *session.selected();
        const ApplyRequest request = session.startApply(toSend, 3000);
        EXPECT_EQ(request.enciphered, enciphered);
        EXPECT_EQ(request.datagram, readSample(enciphered ? "apply-enciphered.bin" : "apply-plain.bin"));
    }
}

TEST_F(DeviceSessionTest, TheSelectionKeepsTheDevicesSecretsUntilAnApplyOrANewSearch)
{
    search();
    // The second device has no password, to set it against the one that needs "vortu".
    DeviceRecord open = recordWithMac(2, "open");
    setText(open, Field::Password, "");
    receive(plainReply(soundRecord())); // password "vortu", passphrase "open sesame"
    receive(plainReply(open));
    // With no selection no password is asked for, and yet none matches. A caller must not read the
    // first answer as leave to go on.
    EXPECT_FALSE(session.passwordRequired()) << "nothing selected";
    EXPECT_FALSE(session.passwordMatches("vortu")) << "nothing selected";

    ASSERT_TRUE(session.select(0));
    EXPECT_TRUE(session.passwordRequired());
    EXPECT_TRUE(session.passwordMatches("vortu"));
    // Wrong case, a prefix, a trailing space and nothing at all: the comparison is exact over the
    // whole text.
    for (const char *wrong : {"Vortu", "vort", "vortu ", ""})
        EXPECT_FALSE(session.passwordMatches(wrong)) << wrong;
    EXPECT_TRUE(session.isDevicesPassphrase("open sesame"));
    for (const char *other : {"open sesame!", "Open sesame", "open", ""})
        EXPECT_FALSE(session.isDevicesPassphrase(other)) << other;

    ASSERT_TRUE(session.select(1));
    EXPECT_FALSE(session.passwordRequired());
    // For a device without a password the empty text is the match.
    EXPECT_TRUE(session.passwordMatches(""));

    // The apply is the last use: nothing of the secrets is left, and no password matches.
    ASSERT_TRUE(session.select(0));
    session.startApply(*session.selected(), 3000);
    // That a password is needed is remembered after the password itself is wiped. Otherwise the
    // emptied field would look like a device without one, and the empty text would match.
    EXPECT_TRUE(session.passwordRequired());
    EXPECT_FALSE(session.passwordMatches("vortu"));
    EXPECT_FALSE(session.passwordMatches(""));
    EXPECT_FALSE(session.isDevicesPassphrase("open sesame"));
    EXPECT_EQ(session.selected()->password, "");
    EXPECT_EQ(session.selected()->passphrase, "");
    // Keys are compared with a default-made group, so all key sizes must be cleared, not just the
    // one in use.
    EXPECT_EQ(session.selected()->keys, WepKeyGroups{});
    EXPECT_EQ(session.selected()->hostName, "office-ap") << "the rest stays for another try";
    // The list holds copies of the secrets too. They must be gone from each entry, not only from
    // the selected one.
    for (std::size_t i = 0; i < session.deviceCount(); ++i) {
        EXPECT_EQ(session.device(i).settings.password, "");
        EXPECT_EQ(session.device(i).settings.passphrase, "");
    }

    // A new search forgets the selection.
    search();
    // The selection refers to an entry of the list that the search has just emptied, so it yields
    // a null pointer from here on.
    EXPECT_EQ(session.selected(), nullptr);
    EXPECT_FALSE(session.passwordRequired());
}

TEST_F(DeviceSessionTest, ALaterApplyCarriesNothingOfAnEarlierOne)
{
    search();
    receive(plainReply(soundRecord()));
    ASSERT_TRUE(session.select(0));
    // Taken before the first apply, which wipes the secrets in the session. Both sets of values
    // start from this same copy.
    const DeviceSettings device = *session.selected();

    // Long texts and four filled 256-bit keys, so that any octets left over would stick out behind
    // the short values of the second apply.
    DeviceSettings first = device;
    first.hostName = "a-long-host-name-of-thirty-chars";
    first.essid = "an-essid-that-fills-most-of-it";
    first.passphrase = "a passphrase of some length here";
    first.setWepMode(WepMode::Bits256);
    for (std::size_t k = 0; k < 4; ++k)
        std::fill(first.keys.key(WepMode::Bits256, k).begin(), first.keys.key(WepMode::Bits256, k).end(), 0x5A);
    session.startApply(first, 3000);

    DeviceSettings second = device;
    second.hostName = "ap";
    second.essid = "x";
    second.passphrase = "";
    second.setWepMode(WepMode::Off);
    // The device answered only in clear, so this is a plain apply. It carries no random nonce and
    // can be compared whole with the one from another session.
    const Bytes later = session.startApply(second, 3000).datagram;

    // Has never built another apply, so its datagram shows what the second one looks like with
    // nothing before it.
    DeviceSession fresh(random, clock, kDefaultSessionKeyConstant);
    fresh.startDiscovery(3000);
    fresh.receive(plainReply(soundRecord()));
    fresh.select(0);
    EXPECT_EQ(later, fresh.startApply(second, 3000).datagram);
    // And explicitly: with WEP off no key group and no key size is carried.
    const ByteSpan record = ByteSpan(later).subspan(kApplyTag.size());
    for (Field f : {Field::WepKeySize, Field::WepKeys64, Field::WepKeys128, Field::WepKeys256}) {
        const FieldSpec &layout = fieldSpec(f);
        const auto octets = record.subspan(layout.offset, layout.width);
        EXPECT_TRUE(std::all_of(octets.begin(), octets.end(), [](std::uint8_t o) { return o == 0; })) << layout.name;
    }
}

TEST_F(DeviceSessionTest, EachEncipheredApplyHasANonceOfItsOwn)
{
    search();
    receive(encipheredReply(soundRecord()));
    ASSERT_TRUE(session.select(0));
    // Copied before the first apply wipes the selection. Sending the same values twice leaves the
    // nonce as the only thing that may differ.
    const DeviceSettings values = *session.selected();
    const Bytes first = session.startApply(values, 3000).datagram;
    const Bytes second = session.startApply(values, 3000).datagram;
    const auto a = parseApplyRequest(first, kDefaultSessionKeyConstant);
    const auto b = parseApplyRequest(second, kDefaultSessionKeyConstant);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->nonce, b->nonce);
    EXPECT_NE(a->nonce, nonce) << "not the search's nonce";
    // Equal records after deciphering show that each datagram can be read with the nonce it
    // carries.
    EXPECT_EQ(a->record, b->record);
}

// ---- the acknowledgement ------------------------------------------------------------------

TEST_F(DeviceSessionTest, OnlyAnAcknowledgementAfterTheRequestWentOutCounts)
{
    search();
    receive(encipheredReply(soundRecord()));
    ASSERT_TRUE(session.select(0));
    // The copy serves all rows: the first apply wipes the secrets in the session, while the
    // selection itself stays.
    const DeviceSettings good = *session.selected();

    const Bytes ack(kAcknowledgement.begin(), kAcknowledgement.end());
    // Neither an acknowledgement nor a request; it stands for any other datagram that arrives
    // during the wait. Like the device's reply it comes without a source, and it counts as the
    // device's own.
    const Bytes other = {'q', 'v', 'r', 'a', 'c'};
    enum Step { Ack, Other, SendGood, SendNothing, EndWait };
    struct Row
    {
        const char *what;
        std::vector<Step> steps;
        bool acknowledged;
    };
    // While a wait is open the latest datagram decides, so Ack then Other is false and Other then
    // Ack is true. A new attempt starts unacknowledged, which is why a final SendGood or
    // SendNothing gives false. After EndWait the result is frozen, and a later Other leaves it
    // true.
    const Row rows[] = {
        {"acknowledged", {SendGood, Ack}, true},
        {"no datagram", {SendGood}, false},
        {"another datagram after the acknowledgement", {SendGood, Ack, Other}, false},
        {"an acknowledgement after another datagram", {SendGood, Other, Ack}, true},
        {"a late acknowledgement of an earlier attempt, then an apply with nothing to send",
         {SendGood, Ack, SendNothing},
         false},
        {"an apply with nothing to send, then an acknowledgement", {SendNothing, Ack}, false},
        {"acknowledgement arrives before the request goes out", {SendGood, Ack, EndWait, Ack, SendGood}, false},
        {"after the wait nothing counts", {SendGood, Ack, EndWait, Other}, true},
    };
    for (const Row &row : rows) {
        for (Step step : row.steps) {
            switch (step) {
            case Ack:
                session.receive(ack);
                break;
            case Other:
                session.receive(other);
                break;
            case SendGood:
                EXPECT_FALSE(session.startApply(good, 3000).datagram.empty()) << row.what;
                break;
            case SendNothing:
                // Begins an attempt in which no request goes out: the earlier acknowledgement is
                // forgotten, and one that arrives now has nothing to confirm.
                session.startApplyWithoutRequest(3000);
                break;
            case EndWait:
                session.endWait();
                break;
            }
        }
        EXPECT_EQ(session.acknowledged(), row.acknowledged) << row.what;
        // The rows share the session. Closing the wait keeps a row from starting inside the one
        // before it.
        session.endWait();
    }
}

// An acknowledgement names no device: where it came from is all that ties it to the apply.
// Only the device's own datagrams count: from the address its reply came from, or the
// static address it is being given, on its network. Of those the latest decides.
TEST_F(DeviceSessionTest, OnlyTheDevicesOwnDatagramsCountInTheApplysWait)
{
    const InterfaceRef wired{3, "eth1"}, wireless{4, "wlan0"}, unknown{};
    const Ipv4Address deviceAddress{10, 0, 0, 7}, newAddress{10, 0, 0, 50}, stranger{10, 0, 0, 66};
    const Bytes ack(kAcknowledgement.begin(), kAcknowledgement.end());
    const Bytes other = {'n', 'o', 'i', 's', 'e'};
    const Bytes ownRequest = {'q', 'v', 'r', 's', 'e', 't', 0, 0};
    struct Arrival
    {
        // Points at one of the octet strings above, which outlive the table.
        const Bytes *datagram;
        InterfaceRef on;
        Ipv4Address from;
    };
    struct Row
    {
        const char *what;
        InterfaceRef heardOn;
        bool dhcp; // the apply's addressing: static gives the device `newAddress`
        std::vector<Arrival> arrivals;
        bool acknowledged;
        // Datagrams turned away because they came from another address or network. Noise from the
        // device itself is not among them: it takes back the acknowledgement instead.
        std::size_t strangers;
    };
    const Row rows[] = {
        {"on the device's own network", wired, false, {{&ack, wired, deviceAddress}}, true, 0},
        {"only on another network", wired, false, {{&ack, wireless, deviceAddress}}, false, 1},
        {"arrival not known: it may be the device's", wired, false, {{&ack, unknown, deviceAddress}}, true, 0},
        {"device's network not known: any network", unknown, false, {{&ack, wireless, deviceAddress}}, true, 0},
        {"another network's datagram after it does not undo it",
         wired,
         false,
         {{&ack, wired, deviceAddress}, {&other, wireless, deviceAddress}},
         true,
         1},
        {"the device's own datagram after it still does",
         wired,
         false,
         {{&ack, wired, deviceAddress}, {&other, wired, deviceAddress}},
         false,
         0},
        {"a stranger's acknowledgement", wired, false, {{&ack, wired, stranger}}, false, 1},
        {"a stranger's noise after the device's acknowledgement",
         wired,
         false,
         {{&ack, wired, deviceAddress}, {&other, wired, stranger}, {&other, wired, stranger}},
         true,
         2},
        {"from the new static address", wired, false, {{&ack, wired, newAddress}}, true, 0},
        {"the new address's noise after it",
         wired,
         false,
         {{&ack, wired, deviceAddress}, {&other, wired, newAddress}},
         false,
         0},
        {"with DHCP no new address is the device's", wired, true, {{&ack, wired, newAddress}}, false, 1},
        {"this program's own request heard back: ignored, not counted",
         wired,
         false,
         {{&ack, wired, deviceAddress}, {&ownRequest, wired, stranger}},
         true,
         0},
    };
    for (const Row &row : rows) {
        // Empties the list, so the reply is a first answer and the entry takes this row's
        // interface. Without it the interface from the first row would be kept.
        search();
        ASSERT_EQ(session.receive(plainReply(recordWithMac(1)), {row.heardOn, deviceAddress}).outcome,
                  ReceiveOutcome::Listed)
            << row.what;
        const auto selection = session.select(0);
        ASSERT_TRUE(selection) << row.what;
        DeviceSettings toSend = *session.selected();
        toSend.setDhcp(row.dhcp);
        // Set in the DHCP row as well. There the datagram from this address must still count as a
        // stranger's, since a device using DHCP is not given it.
        toSend.ip = newAddress;
        session.startApply(toSend, 3000);
        for (const Arrival &a : row.arrivals)
            session.receive(*a.datagram, {a.on, a.from});
        EXPECT_EQ(session.acknowledged(), row.acknowledged) << row.what;
        EXPECT_EQ(session.strangerDatagrams(), row.strangers) << row.what;
        session.endWait();
    }
}

// ---- several applies at once ----------------------------------------------------------------

// Which devices may have their applies in flight together: only those whose datagrams no
// other device of the round could have sent, old address or new.
TEST(ApplyRounds, DevicesShareARoundOnlyWhenNoAddressOfOneIsAnothersAddress)
{
    // notKnown is a default-made address and stands for a sender that was not learned.
    const Ipv4Address a{10, 0, 0, 1}, b{10, 0, 0, 2}, c{10, 0, 0, 3}, factory{192, 168, 1, 251}, notKnown{};
    // Empty means that the device gets no static address from the apply, leaving the sender as its
    // only known address.
    const std::optional<Ipv4Address> dhcp;
    using Rounds = std::vector<std::vector<std::size_t>>;
    struct Row
    {
        const char *what;
        // Each is the address the device answers from and then the static one it is being given.
        // The numbers in the expected rounds are indexes into this vector.
        std::vector<ApplyIdentity> devices;
        std::size_t maxPerRound;
        Rounds rounds;
    };
    // A device joins the first round that has room and clashes with none of its addresses, but not
    // one before a round it clashes with. Two factory devices, then a and b: 0 opens a round, 1
    // clashes and opens the next, 2 and 3 go back into the first, giving {0, 2, 3} and {1}.
    const Row rows[] = {
        {"distinct senders, DHCP", {{a, dhcp}, {b, dhcp}, {c, dhcp}}, 32, {{0, 1, 2}}},
        {"distinct senders and distinct new addresses",
         {{a, Ipv4Address{10, 0, 1, 1}}, {b, Ipv4Address{10, 0, 1, 2}}},
         32,
         {{0, 1}}},
        {"a device keeping its own address", {{a, a}, {b, b}}, 32, {{0, 1}}},
        {"factory-new devices sharing one address go one after the other, in order",
         {{factory, dhcp}, {factory, dhcp}, {factory, dhcp}},
         32,
         {{0}, {1}, {2}}},
        {"one given the address another answers from", {{a, b}, {b, dhcp}}, 32, {{0}, {1}}},
        {"the other way round", {{b, dhcp}, {a, b}}, 32, {{0}, {1}}},
        {"two given the same new address", {{a, c}, {b, c}}, 32, {{0}, {1}}},
        {"others fill the rounds the shared address leaves room in",
         {{factory, dhcp}, {factory, dhcp}, {a, dhcp}, {b, dhcp}},
         32,
         {{0, 2, 3}, {1}}},
        {"a device is never put before a round that holds one of its addresses",
         {{a, dhcp}, {a, dhcp}, {b, a}},
         32,
         {{0}, {1}, {2}}},
        {"a sender not known could be anyone: alone",
         {{a, dhcp}, {notKnown, dhcp}, {b, dhcp}, {c, dhcp}},
         32,
         {{0, 2, 3}, {1}}},
        {"the first device of unknown sender", {{notKnown, dhcp}, {a, dhcp}}, 32, {{0}, {1}}},
        {"rounds are at most as large as asked", {{a, dhcp}, {b, dhcp}, {c, dhcp}}, 2, {{0, 1}, {2}}},
        {"a limit of 0 still makes progress", {{a, dhcp}, {b, dhcp}}, 0, {{0}, {1}}},
        {"no device", {}, 32, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(applyRounds(row.devices, row.maxPerRound), row.rounds) << row.what;
}

TEST(ApplyRounds, FiftyFactoryNewDevicesAndFiftyOthers)
{
    // Every factory-new device needs a round of its own; the others fill the first rounds.
    std::vector<ApplyIdentity> devices;
    for (std::uint8_t i = 0; i < 50; ++i) {
        devices.push_back({Ipv4Address{192, 168, 1, 251}, std::nullopt});
        devices.push_back({Ipv4Address{10, 0, 0, static_cast<std::uint8_t>(i + 1)}, std::nullopt});
    }
    const auto rounds = applyRounds(devices, 32);
    // Fifty devices on one address need fifty rounds. The others add none, since a round of 32 has
    // 31 places beside its factory-new device.
    ASSERT_EQ(rounds.size(), 50u);
    std::vector<bool> seen(devices.size());
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        std::size_t factoryNew = 0;
        for (std::size_t i : rounds[r]) {
            // An index found twice would mean that one device is sent two applies.
            EXPECT_FALSE(seen[i]) << i;
            seen[i] = true;
            factoryNew += i % 2 == 0;
        }
        EXPECT_EQ(factoryNew, 1u) << "round " << r;
        EXPECT_LE(rounds[r].size(), 32u);
        // Factory-new device r has index 2 * r, so in round r it must come first.
        EXPECT_EQ(rounds[r].front(), 2 * r) << "the factory-new ones keep their order";
    }
    // Together with the check for repeats this shows that each of the 100 devices is in exactly
    // one round.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 100);
}

// Three devices on one wire, each answering from its own address, the applies of a round
// in flight at once: each datagram counts for the device it came from, by its sender alone.
TEST_F(DeviceSessionTest, InARoundEachDatagramCountsForTheDeviceItCameFrom)
{
    const InterfaceRef wired{3, "eth1"}, wireless{4, "wlan0"};
    const Ipv4Address first{10, 0, 0, 1}, second{10, 0, 0, 2}, third{10, 0, 0, 3}, thirdNew{10, 0, 0, 33},
        stranger{10, 0, 0, 66};
    const Bytes ack(kAcknowledgement.begin(), kAcknowledgement.end());
    const Bytes other = {'n', 'o', 'i', 's', 'e'};
    struct Arrival
    {
        const Bytes *datagram;
        Ipv4Address from;
        InterfaceRef on;
    };
    struct Row
    {
        const char *what;
        std::vector<Arrival> arrivals;
        // One value for each place in the round: first, second, third.
        std::vector<bool> acknowledged;
        std::size_t strangers;
    };
    // An acknowledgement or noise changes only the slot whose address it came from. In the noise
    // row the first slot goes from true back to false while the second stays true.
    const Row rows[] = {
        {"all three", {{&ack, first, wired}, {&ack, second, wired}, {&ack, third, wired}}, {true, true, true}, 0},
        {"none", {}, {false, false, false}, 0},
        {"one acknowledgement is not everyone's", {{&ack, second, wired}}, {false, true, false}, 0},
        {"the third from its new static address", {{&ack, thirdNew, wired}}, {false, false, true}, 0},
        {"one device's noise after its acknowledgement undoes only its own",
         {{&ack, first, wired}, {&ack, second, wired}, {&other, first, wired}},
         {false, true, false},
         0},
        {"a stranger's acknowledgement counts for no one", {{&ack, stranger, wired}}, {false, false, false}, 1},
        {"a device's address on another network is not the device",
         {{&ack, first, wireless}, {&ack, second, wired}},
         {false, true, false},
         1},
    };
    for (const Row &row : rows) {
        search();
        // Ties MAC number n to one address. The order of the replies makes device n sit at index n
        // - 1, which the loop over the plans uses.
        for (const auto &[n, from] : {std::pair{1u, first}, std::pair{2u, second}, std::pair{3u, third}})
            ASSERT_EQ(session.receive(encipheredReply(recordWithMac(n)), {wired, from}).outcome,
                      ReceiveOutcome::Listed);
        std::vector<PlannedApply> round;
        for (std::size_t i = 0; i < 3; ++i) {
            DeviceSettings values = session.device(i).settings;
            values.essid = "school";
            // Only the third device gets a static address. The others are given the same address
            // below, but under DHCP it does not count as theirs; otherwise a datagram from it
            // could be any of the three and would count for none.
            values.setDhcp(i != 2);
            values.ip = thirdNew;
            round.push_back({i, values});
        }
        const auto requests = session.startRound(round, 3000);
        ASSERT_EQ(requests.size(), 3u) << row.what;
        for (const Arrival &a : row.arrivals)
            session.receive(*a.datagram, {a.on, a.from});
        // acknowledged() takes the place in the round, not the index in the device list. Here the
        // two happen to be equal.
        for (std::size_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(session.acknowledged(slot), row.acknowledged[slot]) << row.what << ", device " << slot + 1;
        EXPECT_EQ(session.strangerDatagrams(), row.strangers) << row.what;
        session.endWait();
    }
}

TEST_F(DeviceSessionTest, ARoundsRequestsAreEachDevicesOwnInItsFormAndLeaveWhereItAnswered)
{
    const InterfaceRef wired{3, "eth1"}, wireless{4, "wlan0"};
    search();
    session.receive(encipheredReply(recordWithMac(1, "first")), {wired, {10, 0, 0, 1}});
    session.receive(plainReply(recordWithMac(2, "older")), {wireless, {10, 0, 0, 2}});
    std::vector<PlannedApply> round;
    for (std::size_t i = 0; i < 2; ++i) {
        DeviceSettings values = session.device(i).settings;
        // Different names make the two records differ, so requests that were swapped or built from
        // one device's values would fail the comparison below.
        values.hostName = "renamed-" + std::to_string(i + 1);
        round.push_back({i, values});
    }
    // An index outside the list still takes a place in the result, with an empty datagram. Request
    // i therefore always belongs to plan i, and the caller has nothing to send for this one.
    round.push_back({7, round[0].values}); // not listed
    const auto requests = session.startRound(round, 3000);
    ASSERT_EQ(requests.size(), 3u);

    EXPECT_TRUE(requests[0].enciphered);
    EXPECT_EQ(requests[0].through.index, wired.index);
    EXPECT_FALSE(requests[1].enciphered) << "a device that answered only in clear takes a plain apply";
    EXPECT_EQ(requests[1].through.index, wireless.index);
    EXPECT_TRUE(requests[2].datagram.empty());
    for (std::size_t i = 0; i < 2; ++i) {
        const auto parsed = parseApplyRequest(requests[i].datagram, kDefaultSessionKeyConstant);
        ASSERT_TRUE(parsed) << i;
        EXPECT_EQ(parsed->enciphered, requests[i].enciphered);
        // The record is compared after parsing, so the plain and the enciphered request pass
        // through the same check.
        EXPECT_EQ(parsed->record, encodeApplyRecord(round[i].values)) << i;
    }
    // The unlisted one is never acknowledged, whatever arrives.
    session.receive(Bytes(kAcknowledgement.begin(), kAcknowledgement.end()), {wired, {}});
    EXPECT_FALSE(session.acknowledged(2));
    session.endWait();

    // Each enciphered request of a round has a nonce of its own.
    search();
    session.receive(encipheredReply(recordWithMac(1)), {wired, {10, 0, 0, 1}});
    session.receive(encipheredReply(recordWithMac(2)), {wired, {10, 0, 0, 2}});
    // The plans copy the settings before the round starts, because starting it wipes the secrets
    // in the list.
    const auto twice = session.startRound(
        std::vector<PlannedApply>{{0, session.device(0).settings}, {1, session.device(1).settings}}, 3000);
    ASSERT_EQ(twice.size(), 2u);
    // Compares just the octets behind the tag, where an enciphered request carries its nonce.
    // kSampleNonce serves only for its length.
    EXPECT_FALSE(std::equal(twice[0].datagram.begin() + kApplyTag.size(),
                            twice[0].datagram.begin() + kApplyTag.size() + kSampleNonce.size(),
                            twice[1].datagram.begin() + kApplyTag.size()));
}

// A caller that puts two devices of one address into a round anyway gets no false
// acknowledgement: what could be either's counts for neither.
TEST_F(DeviceSessionTest, ADatagramThatCouldBeTwoDevicesCountsForNeither)
{
    const InterfaceRef wired{3, "eth1"};
    const Ipv4Address factory{192, 168, 1, 251};
    search();
    session.receive(encipheredReply(recordWithMac(1)), {wired, factory});
    session.receive(encipheredReply(recordWithMac(2)), {wired, factory});
    // applyRounds() would have put these two into separate rounds because they share a sender.
    // Here they are put together by hand.
    session.startRound(std::vector<PlannedApply>{{0, session.device(0).settings}, {1, session.device(1).settings}},
                       3000);
    const auto result = session.receive(Bytes(kAcknowledgement.begin(), kAcknowledgement.end()), {wired, factory});
    // The address fits both slots, so the datagram is treated as coming from neither and the
    // outcome says so.
    EXPECT_EQ(result.outcome, ReceiveOutcome::NotFromDevice);
    EXPECT_FALSE(session.acknowledged(0));
    EXPECT_FALSE(session.acknowledged(1));
}

TEST_F(DeviceSessionTest, ARoundWipesTheSecretsAndASingleApplyAfterItStandsAlone)
{
    const InterfaceRef wired{3, "eth1"};
    search();
    session.receive(encipheredReply(recordWithMac(1)), {wired, {10, 0, 0, 1}});
    session.receive(encipheredReply(recordWithMac(2)), {wired, {10, 0, 0, 2}});
    // The sample must have a passphrase to begin with, or finding it empty after the round would
    // prove nothing.
    ASSERT_FALSE(session.device(0).settings.passphrase.empty());
    ASSERT_TRUE(session.select(1));
    // Saved before the round, which wipes the secrets of this device too although it takes no
    // part.
    const DeviceSettings second = *session.selected();
    // One device in the round, yet the check below expects both entries to be wiped.
    session.startRound(std::vector<PlannedApply>{{0, session.device(0).settings}}, 3000);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(session.device(i).settings.passphrase.empty()) << i;
        EXPECT_TRUE(session.device(i).settings.password.empty()) << i;
    }
    const Bytes ack(kAcknowledgement.begin(), kAcknowledgement.end());
    session.receive(ack, {wired, {10, 0, 0, 1}});
    ASSERT_TRUE(session.acknowledged(0));
    session.endWait();

    // The selection is still the second device: its apply waits for it alone.
    session.startApply(second, 3000);
    // The round's acknowledgement was in slot 0, which the single apply now uses. It must start
    // out false and not inherit that answer.
    EXPECT_FALSE(session.acknowledged());
    // A late datagram from the round's device has the right content but the wrong sender for this
    // apply.
    EXPECT_EQ(session.receive(ack, {wired, {10, 0, 0, 1}}).outcome, ReceiveOutcome::NotFromDevice);
    EXPECT_EQ(session.receive(ack, {wired, {10, 0, 0, 2}}).outcome, ReceiveOutcome::Acknowledgement);
    EXPECT_TRUE(session.acknowledged());
    // A slot beyond those in use reads as not acknowledged.
    EXPECT_FALSE(session.acknowledged(1)) << "a single apply has one slot";
}

TEST_F(DeviceSessionTest, TheWaitRunsOnTheInjectedClock)
{
    session.startDiscovery(3000);
    EXPECT_FALSE(session.waitOver());
    EXPECT_EQ(session.remainingMs(), 3000);
    // One millisecond short of the 3000 the wait is still open.
    clock.now += 2999;
    EXPECT_FALSE(session.waitOver());
    EXPECT_EQ(session.remainingMs(), 1);
    // The wait is over at exactly 3000 ms, not only after it.
    clock.now += 1;
    EXPECT_TRUE(session.waitOver());
    clock.now += 500;
    // 500 ms past the end the remaining time stays at 0 and does not become -500.
    EXPECT_EQ(session.remainingMs(), 0);
}

} // namespace
} // namespace ktr90
