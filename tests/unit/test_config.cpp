#include "config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace ktr90 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr SessionKeyConstant kOtherConstant = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(ParseSettings, EmptyTextGivesDefaults)
{
    const SettingsLoad load = parseSettings("");
    EXPECT_THAT(load.problems, IsEmpty());
    EXPECT_FALSE(load.fileFound);
    EXPECT_EQ(load.settings.sessionKeyConstant, kDefaultSessionKeyConstant);
    EXPECT_EQ(load.settings.defaultDevicePassword, "vortu");
    EXPECT_EQ(load.settings.broadcastAddress, "255.255.255.255");
    EXPECT_EQ(load.settings.bindAddress, "0.0.0.0");
    EXPECT_THAT(load.settings.interfaces, IsEmpty()) << "every interface";
    EXPECT_EQ(load.settings.supportAddress, "https://support.ktr90.example/");
}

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
    EXPECT_EQ(load.settings.defaultDevicePassword, "  two words; #kept ");
    EXPECT_EQ(load.settings.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(load.settings.bindAddress, "127.0.0.1");
    EXPECT_EQ(load.settings.supportAddress, "https://example.org/help#faq");
}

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

TEST(ParseSettings, UnknownSectionsAndKeysAreIgnored)
{
    const SettingsLoad load = parseSettings("DefaultDevicePassword = before any section\n"
                                            "[other]\n"
                                            "DefaultDevicePassword = elsewhere\n"
                                            "SessionKeyConstant = nonsense\n"
                                            "[network]\n"
                                            "DefaultDevicePassword = wrong section\n"
                                            "Colour = blue\n");
    EXPECT_THAT(load.problems, IsEmpty());
    EXPECT_EQ(load.settings.defaultDevicePassword, "vortu");
    EXPECT_EQ(load.settings.sessionKeyConstant, kDefaultSessionKeyConstant);
}

TEST(ParseSettings, LaterLineWins)
{
    const SettingsLoad load = parseSettings("[device]\nDefaultDevicePassword = first\n"
                                            "[DEVICE]\nDefaultDevicePassword = second\n");
    EXPECT_EQ(load.settings.defaultDevicePassword, "second");
}

constexpr const char *kBadInterfaces = "ktr90.ini:2: [network] Interfaces: expected all or interface names "
                                       "separated by commas, such as eth0,wlan0; using the default";

struct BadValueCase
{
    const char *text;
    const char *problem;
};

TEST(ParseSettings, EachBadValueNamesItselfAndKeepsTheDefault)
{
    const BadValueCase cases[] = {
        {"[device]\nSessionKeyConstant = 0123456789abcde\n",
         "ktr90.ini:2: [device] SessionKeyConstant: expected 16 hexadecimal digits; using the default"},
        {"[device]\nSessionKeyConstant = 0123456789abcdefa\n",
         "ktr90.ini:2: [device] SessionKeyConstant: expected 16 hexadecimal digits; using the default"},
        {"[device]\n\nsessionKeyConstant = 0123456789abcdeg\n",
         "ktr90.ini:3: [device] SessionKeyConstant: expected 16 hexadecimal digits; using the default"},
        {"[device]\nSessionKeyConstant =\n",
         "ktr90.ini:2: [device] SessionKeyConstant: expected 16 hexadecimal digits; using the default"},
        {"[network]\nBroadcastAddress = 256.1.1.1\n",
         "ktr90.ini:2: [network] BroadcastAddress: expected an IPv4 address such as 255.255.255.255; using the "
         "default"},
        {"[network]\nBindAddress = localhost\n",
         "ktr90.ini:2: [network] BindAddress: expected an IPv4 address such as 0.0.0.0; using the default"},
        {"[network]\nBindAddress = 1.2.3.4 5\n",
         "ktr90.ini:2: [network] BindAddress: expected an IPv4 address such as 0.0.0.0; using the default"},
        // Plain dotted decimal only, as the command lines take addresses: the same text is
        // an address in the file and on the command line, or in neither.
        {"[network]\nBroadcastAddress = 0x7f.255.255.255\n",
         "ktr90.ini:2: [network] BroadcastAddress: expected an IPv4 address such as 255.255.255.255; using the "
         "default"},
        {"[network]\nBindAddress = 010.0.0.1\n",
         "ktr90.ini:2: [network] BindAddress: expected an IPv4 address such as 0.0.0.0; using the default"},
        {"[links]\nSupportAddress =   # nothing\n",
         "ktr90.ini:2: [links] SupportAddress: expected a web address, not an empty value; using the default"},
        {"[links]\nSupportAddress = \"\"\n",
         "ktr90.ini:2: [links] SupportAddress: expected a web address, not an empty value; using the default"},
        {"[device]\nDefaultDevicePassword = \"open\n",
         "ktr90.ini:2: [device] DefaultDevicePassword: quoted value has no closing quote; using the default"},
        {"[device]\nDefaultDevicePassword = \"a\" b\n",
         "ktr90.ini:2: [device] DefaultDevicePassword: text after the closing quote; using the default"},
        {"[device]\njust words\n", "ktr90.ini:2: expected key = value; line ignored"},
        {"[device]\n= value\n", "ktr90.ini:2: expected key = value; line ignored"},
        {"[device\nDefaultDevicePassword = x\n",
         "ktr90.ini:1: expected a section header such as [device]; line ignored"},
        {"[device] junk\n", "ktr90.ini:1: expected a section header such as [device]; line ignored"},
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
        EXPECT_EQ(load.settings.sessionKeyConstant, kDefaultSessionKeyConstant) << c.text;
        EXPECT_EQ(load.settings.defaultDevicePassword, "vortu") << c.text;
        EXPECT_EQ(load.settings.broadcastAddress, "255.255.255.255") << c.text;
        EXPECT_EQ(load.settings.bindAddress, "0.0.0.0") << c.text;
        EXPECT_THAT(load.settings.interfaces, IsEmpty()) << c.text;
        EXPECT_EQ(load.settings.supportAddress, "https://support.ktr90.example/") << c.text;
    }
}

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
                            "255.255.255.255; using the default"));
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
        dir =
            std::filesystem::temp_directory_path() / ("ktr90-config-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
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

    std::string write(const std::filesystem::path &path, const std::string &text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path dir;

private:
    static void saveEnv(const char *name, std::optional<std::string> &slot)
    {
        if (const char *v = std::getenv(name))
            slot = v;
    }
    static void restoreEnv(const char *name, const std::optional<std::string> &slot)
    {
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> savedXdg;
    std::optional<std::string> savedHome;
};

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
    const SettingsLoad load = loadSettings("");
    EXPECT_THAT(load.problems, IsEmpty());
    EXPECT_FALSE(load.fileFound);
    EXPECT_EQ(load.settings.defaultDevicePassword, "vortu");
}

TEST_F(SettingsFiles, MissingNamedFileIsAProblem)
{
    const std::string path = (dir / "absent.ini").string();
    const SettingsLoad load = loadSettings(path);
    EXPECT_THAT(load.problems, ElementsAre("cannot read " + path + ": No such file or directory"));
    EXPECT_FALSE(load.fileFound);
    EXPECT_EQ(load.settings.defaultDevicePassword, "vortu");
}

TEST_F(SettingsFiles, UnreadableFileIsAProblemEvenAtDefaultLocation)
{
    // A directory where the file should be: it exists, but reading it fails.
    std::filesystem::create_directories(dir / "ktr90/ktr90.ini");
    const SettingsLoad load = loadSettings("");
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_EQ(load.problems[0].rfind("cannot read " + (dir / "ktr90/ktr90.ini").string() + ": ", 0), 0u)
        << load.problems[0];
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
                ElementsAre(defaultFile +
                            ":3: [device] SessionKeyConstant: expected 16 hexadecimal digits; using the default"));

    const SettingsLoad fromNamed = loadSettings(namedFile);
    EXPECT_TRUE(fromNamed.fileFound);
    EXPECT_THAT(fromNamed.problems, IsEmpty());
    EXPECT_EQ(fromNamed.settings.defaultDevicePassword, "fromnamed");
}

} // namespace
} // namespace ktr90
