/*
 * Checks how settings text becomes a SettingsLoad, and which file that text is taken from. The
 * ParseSettings tests feed strings to parseSettings and compare the values, the exact problem
 * messages with their line numbers, and the defaults that stand in for bad values. The
 * SettingsFiles tests call loadSettings and defaultSettingsPath with the environment pointed at a
 * scratch directory, and cover missing, unreadable, oversized and too widely writable files.
 * Problems make a load unusable, while warnings leave it in use. The messages are compared as
 * whole strings, so a change of wording in the parser has to be made here too.
 */
#include "config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ktr90 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The octets written as 0123456789abcdef in the texts below, two digits to an octet and the first
// pair first.
constexpr SessionKeyConstant kOtherConstant = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// A settings text and the one complete problem line it must produce.
struct BadValueCase
{
    const char *text;
    const char *problem;
};

TEST(ParseSettings, EmptyTextGivesDefaults)
{
    const SettingsLoad load = parseSettings("");
    EXPECT_THAT(load.problems, IsEmpty());
    // Text parsed directly comes from no file, so fileFound stays false even though there are no
    // problems.
    EXPECT_FALSE(load.fileFound);
    EXPECT_EQ(load.settings.sessionKeyConstant, kDefaultSessionKeyConstant);
    EXPECT_EQ(load.settings.defaultDevicePassword, "vortu");
    EXPECT_EQ(load.settings.broadcastAddress, "255.255.255.255");
    EXPECT_EQ(load.settings.bindAddress, "0.0.0.0");
    EXPECT_THAT(load.settings.interfaces, IsEmpty()) << "every interface";
    EXPECT_EQ(load.settings.supportAddress, "https://support.ktr90.example/");
}

// One text mixes the layouts that must be accepted: a UTF-8 byte order mark, CRLF line ends, blank
// and comment lines, spaces inside the section brackets, a tab before a key, and names in other
// letter cases.
TEST(ParseSettings, ReadsEveryKeyWhateverTheLetterCaseAndLayout)
{
    const SettingsLoad load = parseSettings("\xEF\xBB\xBF"
                                            "; site settings\r\n"
                                            "# written by the installer\r\n"
                                            "\r\n"
                                            "  [ DEVICE ]   ; the access point\r\n"
                                            "sessionkeyconstant=0123456789abcdef\r\n"
                                            "\tDefaultDevicePassword =  \"  two words; #kept \"  # trailing\r\n"
                                            "[Network]\r\n"
                                            "BROADCASTADDRESS = 127.255.255.255   ; loopback only\r\n"
                                            "BindAddress = 127.0.0.1\r\n"
                                            "[links]\r\n"
                                            "SupportAddress = https://example.org/help#faq\r\n");
    EXPECT_THAT(load.problems, IsEmpty());
    EXPECT_EQ(load.settings.sessionKeyConstant, kOtherConstant);
    // Quotes keep the outer spaces and the ; and # between them; the comment after the closing
    // quote is dropped.
    EXPECT_EQ(load.settings.defaultDevicePassword, "  two words; #kept ");
    EXPECT_EQ(load.settings.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(load.settings.bindAddress, "127.0.0.1");
    // No blank stands before the #, so it belongs to the address and starts no comment.
    EXPECT_EQ(load.settings.supportAddress, "https://example.org/help#faq");
}

// A ; or # starts a comment at the beginning of the value or after a space or tab, but not inside
// a word, as "ad;min#1" shows. Quotes have a meaning only when the value begins with one. An empty
// password is a valid value and differs from a line commented out, which leaves the default
// "vortu".
TEST(ParseSettings, CommentsAndEmptyValues)
{
    const struct
    {
        const char *line;
        const char *password;
    } cases[] = {
        {"DefaultDevicePassword = admin ; comment", "admin"},
        {"DefaultDevicePassword = admin\t# comment", "admin"},
        {"DefaultDevicePassword = ad;min#1", "ad;min#1"},
        {"DefaultDevicePassword = two words", "two words"},
        {"DefaultDevicePassword =", ""},
        {"DefaultDevicePassword = ; nothing", ""},
        {"DefaultDevicePassword = \"\"", ""},
        {"DefaultDevicePassword = \"; not a comment\"", "; not a comment"},
        {"DefaultDevicePassword = a \"quoted\" word", "a \"quoted\" word"},
        {"; DefaultDevicePassword = commented out", "vortu"},
        {"# DefaultDevicePassword = commented out", "vortu"},
    };
    for (const auto &c : cases) {
        const SettingsLoad load = parseSettings(std::string("[device]\n") + c.line + "\n");
        EXPECT_THAT(load.problems, IsEmpty()) << c.line;
        EXPECT_EQ(load.settings.defaultDevicePassword, c.password) << c.line;
    }
}

// A mistyped file must not decide where anything goes: each slip is named with its line
// and the mend, so the programs can refuse the file.
TEST(ParseSettings, MistypedNamesAreProblemsThatSayHowToMendThem)
{
    // The advice depends on the slip. A name close to a known one gets a suggestion, one like none
    // of them gets the list of valid names, and a right key in the wrong section is told where it
    // belongs. Keys under an unknown section add no problem of their own: the [Devcie] text yields
    // one message, although a bad key value follows it.
    const BadValueCase cases[] = {
        {"[network]\nBroadcastAdress = 127.255.255.255\n",
         "ktr90.ini:2: unknown key \"BroadcastAdress\" in [network]; did you mean BroadcastAddress?"},
        {"[network]\nbroadcastaddres = 127.255.255.255\n",
         "ktr90.ini:2: unknown key \"broadcastaddres\" in [network]; did you mean BroadcastAddress?"},
        {"[network]\nBindAdres = 127.0.0.1\n",
         "ktr90.ini:2: unknown key \"BindAdres\" in [network]; did you mean BindAddress?"},
        {"[network]\nIntefraces = lo\n",
         "ktr90.ini:2: unknown key \"Intefraces\" in [network]; did you mean Interfaces?"},
        {"[device]\nSessionKeyConstnat = 0123456789abcdef\n",
         "ktr90.ini:2: unknown key \"SessionKeyConstnat\" in [device]; did you mean SessionKeyConstant?"},
        {"[network]\nColour = blue\n",
         "ktr90.ini:2: unknown key \"Colour\" in [network]; the keys of [network] are BroadcastAddress, BindAddress "
         "and Interfaces"},
        {"[device]\nBroadcastAddress = 127.255.255.255\n",
         "ktr90.ini:2: unknown key \"BroadcastAddress\" in [device]; BroadcastAddress belongs under [network]: move "
         "it there"},
        {"[netwrk]\nBroadcastAddress = 127.255.255.255\n",
         "ktr90.ini:1: unknown section [netwrk]; did you mean [network]?"},
        {"[ Links ]\n[Devcie]\nSessionKeyConstant = nonsense\n",
         "ktr90.ini:2: unknown section [Devcie]; did you mean [device]?"},
        {"[other]\nDefaultDevicePassword = elsewhere\n",
         "ktr90.ini:1: unknown section [other]; the sections are [device], [network] and [links]"},
        {"BroadcastAddress = 127.255.255.255\n[network]\n",
         "ktr90.ini:1: \"BroadcastAddress\" stands before any section header; put it under [network]"},
        {"Colour = blue\n",
         "ktr90.ini:1: \"Colour\" stands before any section header; put one of [device], [network] and [links] above "
         "it"},
        {"[network]\nBroadcastAddress 127.255.255.255\n",
         "ktr90.ini:2: expected key = value or a [section] header; a comment starts with # or ;"},
        {"[network\n", "ktr90.ini:1: expected a section header such as [network], in square brackets"},
        // What a terminal would act on is escaped in the message.
        {"[network]\n\x1B[2JKey = 1\n",
         "ktr90.ini:2: unknown key \"\\x1B[2JKey\" in [network]; the keys of [network] are BroadcastAddress, "
         "BindAddress and Interfaces"},
    };
    for (const auto &c : cases) {
        const SettingsLoad load = parseSettings(c.text);
        // ElementsAre with one element demands exactly one problem, so a follow-up message for the
        // same slip fails the test too.
        EXPECT_THAT(load.problems, ElementsAre(c.problem)) << c.text;
        EXPECT_FALSE(load.usable()) << c.text;
        EXPECT_EQ(load.settings.broadcastAddress, "255.255.255.255") << c.text;
    }
}

// Thousands of bad lines are not all shown: the first ones, then how many more.
TEST(ParseSettings, ManyProblemsShowTheFirstAndCountTheRest)
{
    const auto badLines = [](int count) {
        std::string text = "[network]\n";
        for (int i = 0; i < count; ++i)
            text += "Colour = blue\n";
        return parseSettings(text);
    };
    // Up to ten problems are shown as they are. Above that, one closing line counts the rest: 11
    // give ten and "1 more problem", 3000 give ten and 3000 - 10 = 2990 more. Hence shown is 11
    // for both.
    const struct
    {
        int badLines;
        std::size_t shown;
        const char *last;
    } cases[] = {
        {10, 10, "ktr90.ini:11: unknown key"},
        {11, 11, "... and 1 more problem in the file"},
        {3000, 11, "... and 2990 more problems in the file"},
    };
    for (const auto &c : cases) {
        const SettingsLoad load = badLines(c.badLines);
        // The full list is kept whatever its length; only problemsToShow shortens it.
        ASSERT_EQ(load.problems.size(), std::size_t(c.badLines));
        const auto shown = load.problemsToShow();
        ASSERT_EQ(shown.size(), c.shown) << c.badLines;
        EXPECT_EQ(shown.front(), load.problems.front());
        EXPECT_TRUE(shown.back().starts_with(c.last)) << shown.back();
    }
}

// The second header names the same section in another letter case, so both lines set the same key
// and the later value replaces the earlier one.
TEST(ParseSettings, LaterLineWins)
{
    const SettingsLoad load = parseSettings("[device]\nDefaultDevicePassword = first\n"
                                            "[DEVICE]\nDefaultDevicePassword = second\n");
    EXPECT_EQ(load.settings.defaultDevicePassword, "second");
}

// The line number 2 stands at index 10, right after the ten characters of "ktr90.ini:". The
// interfaces test further down replaces that one character.
constexpr const char *kBadInterfaces = "ktr90.ini:2: [network] Interfaces: expected all or interface names "
                                       "separated by commas, such as eth0,wlan0";

TEST(ParseSettings, EachBadValueNamesItselfAndKeepsTheDefault)
{
    const BadValueCase cases[] = {
        {"[device]\nSessionKeyConstant = 0123456789abcde\n",
         "ktr90.ini:2: [device] SessionKeyConstant: expected 16 hexadecimal digits"},
        {"[device]\nSessionKeyConstant = 0123456789abcdefa\n",
         "ktr90.ini:2: [device] SessionKeyConstant: expected 16 hexadecimal digits"},
        {"[device]\n\nsessionKeyConstant = 0123456789abcdeg\n",
         "ktr90.ini:3: [device] SessionKeyConstant: expected 16 hexadecimal digits"},
        {"[device]\nSessionKeyConstant =\n",
         "ktr90.ini:2: [device] SessionKeyConstant: expected 16 hexadecimal digits"},
        {"[network]\nBroadcastAddress = 256.1.1.1\n",
         "ktr90.ini:2: [network] BroadcastAddress: expected an IPv4 address such as 255.255.255.255"},
        {"[network]\nBindAddress = localhost\n",
         "ktr90.ini:2: [network] BindAddress: expected an IPv4 address such as 0.0.0.0"},
        {"[network]\nBindAddress = 1.2.3.4 5\n",
         "ktr90.ini:2: [network] BindAddress: expected an IPv4 address such as 0.0.0.0"},
        // Plain dotted decimal only, as the command lines take addresses: the same text is
        // an address in the file and on the command line, or in neither.
        {"[network]\nBroadcastAddress = 0x7f.255.255.255\n",
         "ktr90.ini:2: [network] BroadcastAddress: expected an IPv4 address such as 255.255.255.255"},
        {"[network]\nBindAddress = 010.0.0.1\n",
         "ktr90.ini:2: [network] BindAddress: expected an IPv4 address such as 0.0.0.0"},
        {"[links]\nSupportAddress =   # nothing\n",
         "ktr90.ini:2: [links] SupportAddress: expected a web address, not an empty value"},
        {"[links]\nSupportAddress = \"\"\n",
         "ktr90.ini:2: [links] SupportAddress: expected a web address, not an empty value"},
        {"[device]\nDefaultDevicePassword = \"open\n",
         "ktr90.ini:2: [device] DefaultDevicePassword: quoted value has no closing quote"},
        {"[device]\nDefaultDevicePassword = \"a\" b\n",
         "ktr90.ini:2: [device] DefaultDevicePassword: text after the closing quote"},
        {"[device]\njust words\n",
         "ktr90.ini:2: expected key = value or a [section] header; a comment starts with # or ;"},
        {"[device]\n= value\n",
         "ktr90.ini:2: expected key = value or a [section] header; a comment starts with # or ;"},
        {"[device\nDefaultDevicePassword = x\n",
         "ktr90.ini:1: expected a section header such as [network], in square brackets"},
        {"[device] junk\n", "ktr90.ini:1: expected a section header such as [network], in square brackets"},
        {"[network]\nInterfaces =\n", kBadInterfaces},
        {"[network]\nInterfaces = eth0,,wlan0\n", kBadInterfaces},
        {"[network]\nInterfaces = eth0,\n", kBadInterfaces},
        {"[network]\nInterfaces = all,eth0\n", kBadInterfaces},
        {"[network]\nInterfaces = eth0 wlan0\n", kBadInterfaces},
        {"[network]\nInterfaces = ../eth0\n", kBadInterfaces},
        {"[network]\nInterfaces = sixteen-letters0\n", kBadInterfaces},
        {"[network]\nInterfaces = \"eth\t0\"\n", kBadInterfaces},
    };
    for (const auto &c : cases) {
        const SettingsLoad load = parseSettings(c.text);
        EXPECT_THAT(load.problems, ElementsAre(c.problem)) << c.text;
        // The whole set of defaults is compared for each case, so a bad value that spills into
        // another setting shows as well.
        EXPECT_EQ(load.settings.sessionKeyConstant, kDefaultSessionKeyConstant) << c.text;
        EXPECT_EQ(load.settings.defaultDevicePassword, "vortu") << c.text;
        EXPECT_EQ(load.settings.broadcastAddress, "255.255.255.255") << c.text;
        EXPECT_EQ(load.settings.bindAddress, "0.0.0.0") << c.text;
        EXPECT_THAT(load.settings.interfaces, IsEmpty()) << c.text;
        EXPECT_EQ(load.settings.supportAddress, "https://support.ktr90.example/") << c.text;
    }
}

// An empty list of names stands for all interfaces, which is why "all" expects {}. Blanks around
// the commas are dropped, a repeated name is kept once at its first place, and a quoted value is
// split at its commas like a plain one.
TEST(ParseSettings, InterfacesAreAllOrAListOfNames)
{
    const struct
    {
        const char *value;
        std::vector<std::string> names;
    } cases[] = {
        {"all", {}},
        {"ALL  ; every one", {}},
        {"eth0", {"eth0"}},
        {" eth0 , wlp2s0 ", {"eth0", "wlp2s0"}},
        {"enx00e04c680001,eth0,eth0", {"enx00e04c680001", "eth0"}},
        {"br-1f2e.100", {"br-1f2e.100"}},
        {"\"eth0,tap1\"", {"eth0", "tap1"}},
    };
    for (const auto &c : cases) {
        const SettingsLoad load = parseSettings(std::string("[network]\nInterfaces = ") + c.value + "\n");
        EXPECT_THAT(load.problems, IsEmpty()) << c.value;
        EXPECT_EQ(load.settings.interfaces, c.names) << c.value;
    }
    // A bad value later in the file puts back "all", not the earlier list.
    const SettingsLoad load = parseSettings("[network]\nInterfaces = eth0\n\nInterfaces = eth0:1\n");
    EXPECT_THAT(load.problems, ElementsAre(std::string(kBadInterfaces).replace(10, 1, "4")));
    EXPECT_THAT(load.settings.interfaces, IsEmpty());
}

TEST(ParseSettings, BadValueAfterGoodOneFallsBackToDefaultAndOthersStand)
{
    const SettingsLoad load = parseSettings("[network]\n"
                                            "BroadcastAddress = 127.255.255.255\n"
                                            "BroadcastAddress = 1.2.3\n"
                                            "BindAddress = 127.0.0.1\n",
                                            "/etc/site.ini");
    EXPECT_THAT(load.problems,
                ElementsAre("/etc/site.ini:3: [network] BroadcastAddress: expected an IPv4 address such as "
                            "255.255.255.255"));
    EXPECT_EQ(load.settings.broadcastAddress, "255.255.255.255");
    EXPECT_EQ(load.settings.bindAddress, "127.0.0.1");
}

// Points the per-user configuration at a scratch directory for the length of a test and
// puts the environment back afterwards.
class SettingsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number and the test name keep tests that run at the same time out of each
        // other's directory.
        dir =
            std::filesystem::temp_directory_path() / ("ktr90-config-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers come round again, so leftovers of an earlier run under the same name are
        // cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Both variables are saved before XDG_CONFIG_HOME is overwritten; otherwise TearDown would
        // put back the scratch directory. HOME is saved too because a test changes it.
        saveEnv("XDG_CONFIG_HOME", savedXdg);
        saveEnv("HOME", savedHome);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }

    void TearDown() override
    {
        restoreEnv("XDG_CONFIG_HOME", savedXdg);
        restoreEnv("HOME", savedHome);
        std::filesystem::remove_all(dir);
    }

    // Creates the missing parent directories, replaces the file's content and returns the path in
    // the form the messages quote.
    std::string write(const std::filesystem::path &path, const std::string &text)
    {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that is closed at the end of this statement, so the text is on
        // file before the caller loads it. Binary mode writes the octets unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path dir;

private:
    // Copies the text, because the pointer from getenv may go stale once setenv runs. An unset
    // variable leaves the slot empty, which is distinct from a variable set to an empty text.
    static void saveEnv(const char *name, std::optional<std::string> &slot)
    {
        if (const char *v = std::getenv(name))
            slot = v;
    }
    static void restoreEnv(const char *name, const std::optional<std::string> &slot)
    {
        // A variable that was unset before must be unset again, not left as an empty text.
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> savedXdg;
    std::optional<std::string> savedHome;
};

// An absolute XDG_CONFIG_HOME comes first. When it is relative, unset or empty, the path falls
// back to .config under HOME. The steps build on each other: HOME stays at /home/someone for the
// last three checks, until TearDown restores it.
TEST_F(SettingsFiles, DefaultPathFollowsXdgThenHome)
{
    EXPECT_EQ(defaultSettingsPath(), (dir / "ktr90/ktr90.ini").string());

    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: to be ignored
    EXPECT_EQ(defaultSettingsPath(), "/home/someone/.config/ktr90/ktr90.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(defaultSettingsPath(), "/home/someone/.config/ktr90/ktr90.ini");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(defaultSettingsPath(), "/home/someone/.config/ktr90/ktr90.ini");
}

TEST_F(SettingsFiles, MissingFileAtDefaultLocationIsNoProblem)
{
    // An empty path asks for the default location, which here lies in the fresh scratch directory
    // and holds no file.
    const SettingsLoad load = loadSettings("");
    EXPECT_THAT(load.problems, IsEmpty());
    EXPECT_FALSE(load.fileFound);
    EXPECT_EQ(load.settings.defaultDevicePassword, "vortu");
}

// A file asked for by name must exist: the same absence that is fine at the default location is a
// problem here, and the defaults are still filled in.
TEST_F(SettingsFiles, MissingNamedFileIsAProblem)
{
    const std::string path = (dir / "absent.ini").string();
    const SettingsLoad load = loadSettings(path);
    EXPECT_THAT(load.problems, ElementsAre(path + ": cannot be read: No such file or directory; name a settings file "
                                                  "that exists, or leave --config out"));
    EXPECT_FALSE(load.fileFound);
    EXPECT_EQ(load.settings.defaultDevicePassword, "vortu");
}

TEST_F(SettingsFiles, UnreadableFileIsAProblemEvenAtDefaultLocation)
{
    // A directory where the file should be: it exists, but reading it fails.
    std::filesystem::create_directories(dir / "ktr90/ktr90.ini");
    const SettingsLoad load = loadSettings("");
    // Asserted before the element is read, since problems[0] on an empty list would be undefined.
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_EQ(load.problems[0], (dir / "ktr90/ktr90.ini").string() +
                                    ": cannot be read: not a regular file; is it the right file? a settings file is a "
                                    "few lines");
    EXPECT_FALSE(load.fileFound);
}

TEST_F(SettingsFiles, ReadsDefaultAndNamedFilesAndNamesThemInProblems)
{
    const std::string defaultFile =
        write(dir / "ktr90/ktr90.ini", "[device]\nDefaultDevicePassword = fromdefault\nSessionKeyConstant = 12\n");
    const std::string namedFile = write(dir / "site.ini", "[device]\nDefaultDevicePassword = fromnamed\n");

    const SettingsLoad fromDefault = loadSettings("");
    EXPECT_TRUE(fromDefault.fileFound);
    EXPECT_EQ(fromDefault.settings.defaultDevicePassword, "fromdefault");
    EXPECT_THAT(fromDefault.problems,
                ElementsAre(defaultFile + ":3: [device] SessionKeyConstant: expected 16 hexadecimal digits"));

    // The default file still exists with its bad line; the empty problem list shows that a named
    // file replaces it and is not merged with it.
    const SettingsLoad fromNamed = loadSettings(namedFile);
    EXPECT_TRUE(fromNamed.fileFound);
    EXPECT_THAT(fromNamed.problems, IsEmpty());
    EXPECT_EQ(fromNamed.settings.defaultDevicePassword, "fromnamed");
}

// Write permission for the group or for others makes the file unusable, whatever it holds. Read
// permission for others is only a warning, and only when a password that is not empty stands in
// the file.
TEST_F(SettingsFiles, OnlyAFileOfItsOwnersReadWholeDecides)
{
    const std::string good = "[network]\nBroadcastAddress = 127.255.255.255\n";
    // Holds the same address as good, so the check of the broadcast address below fits each
    // accepted row.
    const std::string withPassword = good + "[device]\nDefaultDevicePassword = secret\n";
    const std::string path = (dir / "site.ini").string();
    // The size rows pad good with newlines, which add no problems of their own. The first reaches
    // kSettingsFileLimit exactly and is accepted; the second is one octet longer and is refused.
    const struct
    {
        const char *what;
        std::string text;
        std::filesystem::perms mode;
        std::string problem; // empty: the file is used
        std::string warning; // empty: none
    } cases[] = {
        {"private", withPassword, std::filesystem::perms(0600), "", ""},
        {"readable without a password", good, std::filesystem::perms(0644), "", ""},
        {"readable with an empty password", good + "[device]\nDefaultDevicePassword =\n", std::filesystem::perms(0644),
         "", ""},
        {"readable with a password", withPassword, std::filesystem::perms(0644), "",
         path + ": others may read it (mode 0644) and it holds DefaultDevicePassword; run chmod 600 " + path},
        {"group may write", good, std::filesystem::perms(0620),
         path +
             ": others may change it (mode 0620), and so "
             "where the utility sends; run chmod go-w " +
             path,
         ""},
        {"everyone may write", good, std::filesystem::perms(0602),
         path + ": others may change it (mode 0602), and so where the utility sends; run chmod go-w " + path, ""},
        {"at the size limit", good + std::string(kSettingsFileLimit - good.size(), '\n'), std::filesystem::perms(0600),
         "", ""},
        {"over the size limit", good + std::string(kSettingsFileLimit - good.size() + 1, '\n'),
         std::filesystem::perms(0600),
         path + ": cannot be read: larger than 65536 octets; is it the right file? a settings file is a few lines", ""},
    };
    for (const auto &c : cases) {
        write(path, c.text);
        // Set after the writing, so the umask has no say in the mode. Each mode in the table lets
        // the owner write, which the next row needs to replace the text.
        std::filesystem::permissions(path, c.mode);
        const SettingsLoad load = loadSettings(path);
        if (c.problem.empty()) {
            EXPECT_THAT(load.problems, IsEmpty()) << c.what;
            EXPECT_TRUE(load.fileFound) << c.what;
            // This address is not the default, so it proves that the file was really read.
            EXPECT_EQ(load.settings.broadcastAddress, "127.255.255.255") << c.what;
        } else {
            EXPECT_THAT(load.problems, ElementsAre(c.problem)) << c.what;
            EXPECT_FALSE(load.usable()) << c.what;
        }
        if (c.warning.empty())
            EXPECT_THAT(load.warnings, IsEmpty()) << c.what;
        else
            EXPECT_THAT(load.warnings, ElementsAre(c.warning)) << c.what;
    }
}

// A plain open of a FIFO for reading waits until a writer comes. None comes here, so a loader that
// waits would hang the test instead of failing it.
TEST_F(SettingsFiles, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string path = (dir / "fifo.ini").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const SettingsLoad load = loadSettings(path);
    EXPECT_THAT(load.problems, ElementsAre(path + ": cannot be read: not a regular file; is it the right file? a "
                                                  "settings file is a few lines"));
}

} // namespace
} // namespace ktr90
