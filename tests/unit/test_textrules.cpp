/*
 * Pins down how typed UTF-8 becomes the Latin-1 octets of a device's texts, which characters are
 * refused and in what words, how long three settings fields may be, and that a process can be
 * barred from leaving a core file. A conversion hands back either octets or the refused character,
 * and the refusal texts are built from that character. The table-driven tests print a row's label
 * when it fails, so a new row needs one that tells it apart. The tests share no state, and the
 * last one works in a forked child because its effect would otherwise outlast it.
 */
#include "devicesettings.h"
#include "hardening.h"
#include "latin1.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ktr90 {
namespace {

// ---- Latin-1 on the wire --------------------------------------------------------------

TEST(Latin1Text, ConvertsWhatFitsAndRefusesTheFirstCharacterThatDoesNot)
{
    struct Row
    {
        const char *what;
        std::string utf8;
        std::string latin1;          // expected octets when it converts
        std::optional<char32_t> bad; // else the refused character
    };
    // Malformed UTF-8 is reported as U+FFFD, while a well-formed character beyond Latin-1 is
    // reported as itself: C5 81 decodes to 5 * 64 + 1 = 0x141. The overlong C0 AF would give 0x2F,
    // a slash, if its bits were simply joined, and ED A0 80 would give the surrogate 0xD800, so
    // both must be refused by form and not by value.
    const Row rows[] = {
        {"ASCII", "corridor 7", "corridor 7", {}},
        {"empty", "", "", {}},
        {"accents", "caf\xC3\xA9 cr\xC3\xA8me", "caf\xE9 cr\xE8me", {}},
        {"top of Latin-1", "\xC3\xBF", "\xFF", {}},
        {"a C1 control is still Latin-1", "\xC2\x9B", "\x9B", {}},
        {"NUL passes through", std::string("a\0b", 3), std::string("a\0b", 3), {}},
        {"euro sign", "price \xE2\x82\xAC 5", "", 0x20AC},
        {"first of two", "\xC5\x81\xE2\x82\xAC", "", 0x141},
        {"outside the BMP", "x\xF0\x9F\x98\x80", "", 0x1F600},
        {"lone continuation octet", "a\x80", "", 0xFFFD},
        {"cut sequence", "a\xC3", "", 0xFFFD},
        {"overlong slash", "\xC0\xAF", "", 0xFFFD},
        {"UTF-16 surrogate", "\xED\xA0\x80", "", 0xFFFD},
        {"raw Latin-1 octet is not UTF-8", "caf\xE9", "", 0xFFFD},
    };
    for (const Row &row : rows) {
        const Latin1Text t = latin1FromUtf8(row.utf8);
        EXPECT_EQ(t.refused, row.bad) << row.what;
        EXPECT_EQ(t.ok(), !row.bad) << row.what;
        // The octets are compared only for a text that converts; for a refused one this table
        // makes no promise about them.
        if (!row.bad) {
            EXPECT_EQ(t.octets, row.latin1) << row.what;
        }
    }
}

TEST(Latin1Text, CodePointsAndUtf8AgreeOverAllOfLatin1)
{
    std::string all;
    std::u32string points;
    // The code point is taken from the int and not from the char just appended: where char is
    // signed, octet 0x80 would widen to 0xFFFFFF80.
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
        points += static_cast<char32_t>(c);
    }
    const Latin1Text fromUtf8 = latin1FromUtf8(utf8FromLatin1(all));
    ASSERT_TRUE(fromUtf8.ok());
    EXPECT_EQ(fromUtf8.octets, all);
    // The round trip alone would also pass if both functions returned their input unchanged. The
    // size rules that out: 128 ASCII octets stay single and the other 128 take two each, 384 in
    // all.
    EXPECT_EQ(utf8FromLatin1(all).size(), 128u + 2 * 128u);
    const Latin1Text fromPoints = latin1FromCodePoints(points);
    ASSERT_TRUE(fromPoints.ok());
    EXPECT_EQ(fromPoints.octets, all);
    // U+0100 is the first code point past Latin-1. The escape takes exactly four hex digits, so
    // the c after it is a character of its own.
    EXPECT_EQ(latin1FromCodePoints(U"ab\u0100c").refused, U'\u0100');
}

TEST(Latin1Text, RefusalNamesTheFieldAndTheCharacter)
{
    EXPECT_EQ(
        latin1Refusal("--essid", 0x20AC),
        "--essid: the character U+20AC (\xE2\x82\xAC) is not in Latin-1, the character set of the device's texts");
    // The number has at least four hex digits, padded with zeros as in U+009B, and grows to five
    // where the code point needs it.
    EXPECT_EQ(describeCharacter(0x1F600), "U+1F600 (\xF0\x9F\x98\x80)");
    EXPECT_EQ(describeCharacter(0xFFFD), "U+FFFD (octets that are not text in the locale's encoding)")
        << "what a malformed sequence decodes to is not shown as a character";
    EXPECT_EQ(describeCharacter(0x9B), "U+009B") << "a control character is not printed";
}

// The one check every typed text for a device passes (the wizard's fields, ktr90ctl's
// options and prompts): Latin-1 without control characters, the first refused character
// named, nothing changed.
TEST(DeviceText, RefusesControlCharactersAsWellAsWhatLatin1CannotHold)
{
    const std::string controlTail = " is a control character, which the device's texts may not hold";
    struct Row
    {
        const char *what;
        std::string utf8;
        std::string refusal; // empty: taken, as the same octets in Latin-1
    };
    // The rows sit on both sides of each border: 0x1F and blank, tilde and DEL, 0x9F and the
    // no-break space. The CSI row splits its literal because a hex escape takes every hex digit
    // that follows, so the 2 would otherwise join 9B.
    const Row rows[] = {
        {"plain", "corridor 7", ""},
        {"Latin-1 letters and the no-break space", "caf\xC3\xA9\xC2\xA0\xC3\xBF", ""},
        {"blank and tilde border the controls", " ~", ""},
        {"escape", "\x1B[31mred", "--essid: the character U+001B" + controlTail},
        {"NUL", std::string("a\0b", 3), "--essid: the character U+0000" + controlTail},
        {"tab", "a\tb", "--essid: the character U+0009" + controlTail},
        {"line feed", "a\nb", "--essid: the character U+000A" + controlTail},
        {"unit separator", "\x1F", "--essid: the character U+001F" + controlTail},
        {"DEL", "a\x7F", "--essid: the character U+007F" + controlTail},
        {"C1: the first", "\xC2\x80", "--essid: the character U+0080" + controlTail},
        {"C1: the eight-bit CSI",
         "\xC2\x9B"
         "2J",
         "--essid: the character U+009B" + controlTail},
        {"C1: the last", "\xC2\x9F", "--essid: the character U+009F" + controlTail},
        {"the first refused character is named", "\x1B\xE2\x82\xAC", "--essid: the character U+001B" + controlTail},
        {"euro before a control", "\xE2\x82\xAC\x1B",
         "--essid: the character U+20AC (\xE2\x82\xAC) is not in Latin-1, the character set of the device's texts"},
    };
    for (const Row &row : rows) {
        const DeviceText text = deviceTextFromUtf8(row.utf8);
        EXPECT_EQ(text.ok() ? std::string() : deviceTextRefusal("--essid", text), row.refusal) << row.what;
        // A refused text must come with no octets at all, so the part before the bad character,
        // such as the a of a tab b, cannot be taken for the whole.
        if (row.refusal.empty())
            EXPECT_EQ(utf8FromLatin1(text.octets), row.utf8) << row.what;
        else
            EXPECT_EQ(text.octets, "") << row.what;
    }
    // Every octet value once: exactly the 65 controls are refused.
    int refused = 0;
    for (char32_t c = 0; c < 0x100; ++c)
        refused += deviceTextFromCodePoints(std::u32string(1, c)).ok() ? 0 : 1;
    // These are 0x00 to 0x1F, DEL, and 0x80 to 0x9F. Only the number is checked here; which
    // characters they are rests on the border rows above.
    EXPECT_EQ(refused, 32 + 1 + 32);
}

// ---- what a user may type -----------------------------------------------------------------

TEST(TypedText, LimitsAndChecksOfTheSettingsPages)
{
    struct Row
    {
        Field field;
        std::size_t length;
        TypedTextProblem problem;
    };
    // Each field is tried at its limit and one past it. Length 0 sets the ESSID apart: it must not
    // be empty, while the host name and the passphrase may be.
    const Row rows[] = {
        {Field::Essid, 0, TypedTextProblem::Empty},       {Field::Essid, 1, TypedTextProblem::None},
        {Field::Essid, 32, TypedTextProblem::None},       {Field::Essid, 33, TypedTextProblem::TooLong},
        {Field::HostName, 0, TypedTextProblem::None},     {Field::HostName, 31, TypedTextProblem::None},
        {Field::HostName, 32, TypedTextProblem::TooLong}, {Field::Passphrase, 0, TypedTextProblem::None},
        {Field::Passphrase, 32, TypedTextProblem::None},  {Field::Passphrase, 33, TypedTextProblem::TooLong},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(checkTypedText(row.field, std::string(row.length, 'x')), row.problem)
            << fieldSpec(row.field).name << " of " << row.length;
    }
    // A reported value may fill the whole field: the host name's 32 octets, the ESSID's 33.
    EXPECT_EQ(typedTextLimit(Field::HostName) + 1, fieldSpec(Field::HostName).width);
    EXPECT_EQ(typedTextLimit(Field::Essid) + 1, fieldSpec(Field::Essid).width);
}

// ---- no core files ----------------------------------------------------------------------------

TEST(DisableCoreDumps, LeavesTheProcessUndumpableWithNoCoreLimit)
{
    // In a child, so the test runner itself stays as it was.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, since a failed expectation in its copy of the
    // memory would never reach the parent. It leaves by _exit so that it neither returns into the
    // test runner nor flushes output buffers copied by the fork.
    if (child == 0) {
        rlimit before{};
        ::getrlimit(RLIMIT_CORE, &before);
        const bool ok = disableCoreDumps();
        rlimit after{};
        ::getrlimit(RLIMIT_CORE, &after);
        // Each failed check sets its own bit, so they can be told apart: 6 means the call reported
        // success but both the core limit and the dumpable flag were left wrong.
        const int code = (ok ? 0 : 1) | (after.rlim_cur == 0 && after.rlim_max == 0 ? 0 : 2) |
                         (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 0 : 4);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit; a child killed by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a call failed, 2: core limit not 0, 4: still dumpable";
}

} // namespace
} // namespace ktr90
