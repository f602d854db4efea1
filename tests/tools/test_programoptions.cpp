/*
 * Checks that the options shared by the programs give the same values and the same error texts
 * whichever parser reads them. Arguments go either through a QCommandLineParser or through
 * ktr90ctl's own command line; both ways end in checkSharedOptions, and the result is reduced to a
 * Verdict so that the two can be compared. Further tests lay the checked options over a Settings
 * object and read the usage text back to compare it with the option definitions.
 */
#include "commandline.h"
#include "programoptions.h"

#include <QCommandLineParser>
#include <QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <sstream>

namespace ktr90 {
namespace {

using enum SharedOption;

// The shared options each program offers, as its main() hands them to its parser.
constexpr std::initializer_list<SharedOption> kWizardOptions = {Config, Broadcast, Bind, Port, Interface};
// Interface is not offered here, so the simulator's parser does not know that option, and the
// tests give it only arguments from the other four.
constexpr std::initializer_list<SharedOption> kSimulatorOptions = {Config, Broadcast, Bind, Port};

QStringList qargs(const std::vector<std::string> &args)
{
    QStringList out;
    for (const std::string &arg : args)
        out.append(QString::fromStdString(arg));
    return out;
}

// The wizard's and the simulator's way: one QCommandLineParser with the shared definitions.
std::optional<SharedOptions> throughParser(std::initializer_list<SharedOption> offered,
                                           const std::vector<std::string> &args, std::string &error)
{
    // Holds only the offered options, so any other option is refused by parse() itself, with Qt's
    // own text, before the shared check is reached.
    QCommandLineParser parser;
    parser.addOptions(sharedOptionDefinitions(offered));
    // parse() takes the first element as the program's name and skips it, so one is put in front.
    // Unlike process(), it returns false on an error instead of ending the program, which would
    // end the test run.
    if (!parser.parse(QStringList{QStringLiteral("program")} + qargs(args))) {
        error = parser.errorText().toStdString();
        return std::nullopt;
    }
    return checkSharedOptions(sharedOptionTexts(parser, offered), error);
}

// ktr90ctl's way: its own command line, options before and after the command (discover
// when the arguments name none).
std::optional<SharedOptions> throughCtl(std::vector<std::string> args, std::string &error)
{
    // The command is added at the end, so when a test names none, its options are read as standing
    // before the command. A test that wants options on both sides writes discover itself.
    if (std::find(args.begin(), args.end(), "discover") == args.end())
        args.push_back("discover");
    const auto line = ctl::parseCommandLine(args, error);
    // A command line that does not parse ends here with the parser's message in error;
    // checkSharedOptions is reached only with a parsed line.
    if (!line)
        return std::nullopt;
    return checkSharedOptions(sharedOptionTexts(*line), error);
}

// The outcome of one parse: taken, or refused with its message. It leaves out the values, which
// the tests compare separately.
struct Verdict
{
    bool accepted;
    std::string error;
};

Verdict verdictOf(const std::optional<SharedOptions> &options, const std::string &error)
{
    // The error is dropped when the options were accepted. The tests reuse one error string for
    // several parses, so it may still hold the message of an earlier refusal.
    return {options.has_value(), options ? std::string() : error};
}

// EXPECT_EQ needs this to compare two verdicts; a refusal with a different message counts as
// different.
bool operator==(const Verdict &a, const Verdict &b)
{
    return a.accepted == b.accepted && a.error == b.error;
}

// Lets GoogleTest print the message itself when a comparison fails, instead of the raw bytes of
// the struct.
std::ostream &operator<<(std::ostream &os, const Verdict &v)
{
    return os << (v.accepted ? "accepted" : "refused: " + v.error);
}

TEST(SharedOptions, TheThreeProgramsGiveOneAddressTextOneVerdict)
{
    // Whether the C library takes the text as an address decides; none of the three
    // programs may take more (such as 0x7f, which the IP page's fields read) or less.
    for (const std::string text : {"127.255.255.255", "0.0.0.0", "255.255.255.255", "10.99.0.2", "0x7f.255.255.255",
                                   "$7F.0.0.1", "127.255.255.0255", "010.0.0.1", "127.1", "1.2.3.4.5", "256.0.0.0",
                                   " 1.2.3.4", "1.2.3.4 ", "+1.2.3.4", "", "localhost", "1.2.3.4\x1B[2J"}) {
        in_addr address{};
        const bool isAddress = inet_pton(AF_INET, text.c_str(), &address) == 1;
        for (const std::string option : {"--broadcast", "--bind"}) {
            // The form with an equals sign keeps option and value in one argument, so the empty
            // text and those with spaces at either end reach the check unchanged.
            const std::vector<std::string> args = {option + "=" + text};
            // The message quotes the text as typed, except that the ESC octet must appear as \x1B,
            // so that an error shown in a terminal cannot carry out a terminal command.
            const Verdict expected{
                isAddress, isAddress ? std::string()
                                     : option + ": not an IPv4 address: \"" +
                                           (text.find('\x1B') != std::string::npos ? "1.2.3.4\\x1B[2J" : text) + "\""};
            std::string error;
            const auto wizard = throughParser(kWizardOptions, args, error);
            EXPECT_EQ(verdictOf(wizard, error), expected) << "wizard " << args[0];
            const auto simulator = throughParser(kSimulatorOptions, args, error);
            EXPECT_EQ(verdictOf(simulator, error), expected) << "simulator " << args[0];
            const auto ctl = throughCtl(args, error);
            EXPECT_EQ(verdictOf(ctl, error), expected) << "ktr90ctl " << args[0];
            if (isAddress) {
                // An accepted address is kept as it was typed, so it equals the input text. The
                // values are read only when the text is an address, since a refusal leaves nothing
                // to read.
                EXPECT_EQ(option == "--broadcast" ? wizard->broadcastAddress : wizard->bindAddress, text);
                EXPECT_EQ(option == "--broadcast" ? ctl->broadcastAddress : ctl->bindAddress, text);
            }
        }
    }
}

TEST(SharedOptions, PortAndInterfaceValuesAreCheckedAlikeEverywhere)
{
    struct Row
    {
        std::vector<std::string> args;
        std::string error; // empty: accepted
    };
    // For the port, 1 and 65535 are the ends of the range, and 0 and 65536 lie just outside. The
    // value "-1" must be read as the port's value and not as another option. For names,
    // "sixteen-letters1" has 16 characters, one more than Linux allows. The last row has a good
    // name before a bad one, so repeated values are checked too.
    const Row rows[] = {
        {{"--port", "1"}, ""},
        {{"--port", "27155"}, ""},
        {{"--port", "65535"}, ""},
        {{"--port", "0"}, "--port: not a whole number from 1 to 65535: \"0\""},
        {{"--port", "65536"}, "--port: not a whole number from 1 to 65535: \"65536\""},
        {{"--port", "271550"}, "--port: not a whole number from 1 to 65535: \"271550\""},
        {{"--port", "-1"}, "--port: not a whole number from 1 to 65535: \"-1\""},
        {{"--port", "1.5"}, "--port: not a whole number from 1 to 65535: \"1.5\""},
        {{"--port", "0x10"}, "--port: not a whole number from 1 to 65535: \"0x10\""},
        {{"--port", "x"}, "--port: not a whole number from 1 to 65535: \"x\""},
        {{"--port="}, "--port: not a whole number from 1 to 65535: \"\""},
        {{"--interface", "eth0"}, ""},
        {{"--interface", "a/1"}, "--interface: not a network interface name: \"a/1\""},
        {{"--interface", "../x"}, "--interface: not a network interface name: \"../x\""},
        {{"--interface", "eth0:1"}, "--interface: not a network interface name: \"eth0:1\""},
        {{"--interface", "sixteen-letters1"}, "--interface: not a network interface name: \"sixteen-letters1\""},
        {{"--interface", "eth0", "--interface", "a\x1B"}, "--interface: not a network interface name: \"a\\x1B\""},
    };
    for (const Row &row : rows) {
        const Verdict expected{row.error.empty(), row.error};
        std::string error;
        EXPECT_EQ(verdictOf(throughParser(kWizardOptions, row.args, error), error), expected) << row.args[0];
        EXPECT_EQ(verdictOf(throughCtl(row.args, error), error), expected) << row.args[0];
        // The port rows are run a third time for the simulator; the interface rows are not, as it
        // does not offer that option.
        if (row.args[0].starts_with("--port")) {
            EXPECT_EQ(verdictOf(throughParser(kSimulatorOptions, row.args, error), error), expected) << row.args[0];
        }
    }
}

TEST(SharedOptions, GivenOptionsStandOverTheSettingsAndTheRestKeepThem)
{
    // Every value set here differs from the ones given on the command line below, so a value that
    // was not replaced shows up. The port is left at its default.
    Settings settings;
    settings.broadcastAddress = "127.255.255.255";
    settings.bindAddress = "127.0.0.1";
    settings.interfaces = {"eth0"};
    std::string error;

    auto none = throughParser(kWizardOptions, {}, error);
    ASSERT_TRUE(none) << error;
    Settings kept = settings;
    // Works on a copy, so settings still holds the starting values for the second half of the
    // test. With no options given, nothing in the copy may change.
    applySharedOptions(*none, kept);
    EXPECT_EQ(kept.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(kept.bindAddress, "127.0.0.1");
    EXPECT_EQ(kept.devicePort, kDevicePort);
    EXPECT_EQ(kept.interfaces, std::vector<std::string>{"eth0"});
    EXPECT_EQ(none->configPath, "");
    // Gives the text that starts a message about an unusable interface: the settings key when the
    // list came from the settings, the option's name when it came from the command line.
    EXPECT_EQ(interfaceListSource(*none), "[network] Interfaces");

    // Mixes the forms with a space and with an equals sign, and names wlan0 twice.
    auto all = throughParser(kWizardOptions,
                             {"--config", "/etc/site.ini", "--broadcast", "10.9.0.255", "--bind=10.9.0.2", "--port",
                              "40123", "--interface", "wlan0", "--interface", "usb0", "--interface", "wlan0"},
                             error);
    ASSERT_TRUE(all) << error;
    Settings changed = settings;
    applySharedOptions(*all, changed);
    EXPECT_EQ(all->configPath, "/etc/site.ini");
    EXPECT_EQ(changed.broadcastAddress, "10.9.0.255");
    EXPECT_EQ(changed.bindAddress, "10.9.0.2");
    EXPECT_EQ(changed.devicePort, 40123);
    // The given list takes the place of the one in the settings, so eth0 is gone. From wlan0,
    // usb0, wlan0 the first of each name is kept.
    EXPECT_EQ(changed.interfaces, (std::vector<std::string>{"wlan0", "usb0"})) << "in order, without repeats";
    EXPECT_EQ(interfaceListSource(*all), "--interface");
    EXPECT_EQ(changed.sessionKeyConstant, settings.sessionKeyConstant) << "no option touches the rest";
    EXPECT_EQ(changed.defaultDevicePassword, settings.defaultDevicePassword);

    // ktr90ctl takes the same values before and after its command.
    auto ctl = throughCtl(
        {"--interface", "wlan0", "--port=40123", "discover", "--interface", "usb0", "--bind", "10.9.0.2"}, error);
    ASSERT_TRUE(ctl) << error;
    // One name stood before the command and one after it; both are kept, in the order they were
    // typed, so the later one does not replace the earlier.
    EXPECT_EQ(ctl->interfaces, (std::vector<std::string>{"wlan0", "usb0"}));
    EXPECT_EQ(ctl->devicePort, 40123);
    EXPECT_EQ(ctl->bindAddress, "10.9.0.2");
}

TEST(SharedOptions, UsageListsEachOptionAsItsHelpSaysWithinEightyEightColumns)
{
    const std::string usage = sharedOptionsUsage(ctl::kSharedOptions);
    const QList<QCommandLineOption> definitions = sharedOptionDefinitions(ctl::kSharedOptions);
    std::istringstream lines(usage);
    std::string line;
    // Zero means that no help column has been seen yet; the first option line sets it and all
    // later lines must match.
    std::size_t column = 0;
    std::vector<std::string> heads;
    std::vector<std::string> helps;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 88u) << line;
        if (line.starts_with("  --")) {
            // Skips the option's name, its value name and the padding. In "  --port N  text" the
            // name starts at 4, the search from there finds the space at 8, the next space after
            // the value name is at 10, and the help text starts at 12.
            const std::size_t text = line.find_first_not_of(' ', line.find(' ', line.find(' ', 4) + 1));
            ASSERT_NE(text, std::string::npos) << line;
            if (column == 0)
                column = text;
            EXPECT_EQ(text, column) << "the help texts stand in one column: " << line;
            // The same two searches give the end of the value name; without the two leading spaces
            // this leaves "--port N" in that example.
            heads.push_back(line.substr(2, line.find(' ', line.find(' ', 4) + 1) - 2));
            helps.push_back(line.substr(text));
        } else {
            // A line that does not start an option continues the help text above it, so there must
            // already be one.
            ASSERT_FALSE(helps.empty()) << line;
            EXPECT_EQ(line.find_first_not_of(' '), column) << line;
            // Joins the wrapped parts with one space, which gives back the description as it was
            // before wrapping and lets it be compared whole below.
            helps.back() += " " + line.substr(column);
        }
    }
    // Checked before the loop, because the loop uses the definitions' indexes on heads and helps;
    // a missing option line would otherwise read past their end.
    ASSERT_EQ(helps.size(), static_cast<std::size_t>(definitions.size()));
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        const QCommandLineOption &d = definitions[i];
        // The usage must list the options in the same order as the definitions, under the first of
        // each option's names.
        EXPECT_EQ(heads[static_cast<std::size_t>(i)],
                  "--" + d.names().first().toStdString() + " " + d.valueName().toStdString());
        EXPECT_EQ(helps[static_cast<std::size_t>(i)], d.description().toStdString());
    }
}

} // namespace
} // namespace ktr90
