// ktr90ctl's command line: the shared options, the set command's values and what the
// device is sent, the WEP keys command, secrets kept off the command line, and typed
// texts taken as Latin-1.
#include "commandline.h"
#include "devicelisting.h"
#include "doubles/coredoubles.h"
#include "fixtures.h"
#include "hex.h"
#include "secretinput.h"
#include "setcommand.h"
#include "simulator.h"
#include "usage.h"
#include "usertext.h"
#include "wepkeys.h"
#include "wepkeyscommand.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <filesystem>

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ktr90::ctl {
namespace {

using ktr90::testing::decodeDevice;
using ktr90::testing::twoDevices;

// Takes the words by value so that a test can write them as a braced list. The program's own name
// is not among them.
std::optional<CommandLine> parse(std::vector<std::string> args, std::string &error)
{
    return parseCommandLine(args, error);
}

TEST(CommandLineTest, CommonOptionsStandBeforeOrAfterTheCommand)
{
    std::string error;
    // Mixes both spellings, "--name value" and "--name=value", and puts options on both sides of
    // the command, so the parser must not tie the common ones to a position.
    auto line =
        parse({"--broadcast", "127.255.255.255", "discover", "--json", "--timeout=0.5", "--bind=127.0.0.1"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->command, "discover");
    EXPECT_EQ(line->value("--broadcast"), "127.255.255.255");
    EXPECT_EQ(line->value("--bind"), "127.0.0.1");
    EXPECT_EQ(line->value("--timeout"), "0.5");
    EXPECT_TRUE(line->has("--json"));

    // After a bare "--" nothing is read as an option, which is how a passphrase that begins with
    // dashes can be given at all.
    line = parse({"wepkeys", "--bits", "64", "--", "--looks-like-an-option"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->positional, std::vector<std::string>{"--looks-like-an-option"});

    // Asking for help needs no command, although an otherwise empty line is refused with "no
    // command".
    line = parse({"--help"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_TRUE(line->has("--help"));
}

TEST(CommandLineTest, InterfaceMayBeGivenAgainBeforeAndAfterTheCommand)
{
    std::string error;
    // Unlike --mac, which may stand once, this option gathers its values in the order typed,
    // across the command: two before it and one after give eth0, wlan0, usb0.
    auto line = parse({"--interface", "eth0", "--interface=wlan0", "set", "--mac", "02-00-00-00-00-01", "--interface",
                       "usb0", "--essid", "x"},
                      error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->all("--interface"), (std::vector<std::string>{"eth0", "wlan0", "usb0"}));
    EXPECT_EQ(line->value("--essid"), "x");
    line = parse({"discover"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_FALSE(line->has("--interface"));
    // An option that was not given yields an empty list and not an error, so callers can loop over
    // it without asking has() first.
    EXPECT_TRUE(line->all("--interface").empty());
    EXPECT_FALSE(parse({"discover", "--interface"}, error));
    EXPECT_EQ(error, "--interface: needs a value");
}

TEST(CommandLineTest, MistakesNameWhatIsWrong)
{
    // Pairs the words with a part of the expected message. Text from the user is escaped before it
    // is echoed: a newline shows as \x0A, ESC as \x1B, and the UTF-8 pair C2 9B, being the one
    // character U+009B, as \x9B. Otherwise a mistyped word could drive the terminal.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "no command"},
        {{"scan"}, "unknown command \"scan\""},
        {{"scan\n\x1B[2J\xC2\x9B"}, "unknown command \"scan\\x0A\\x1B[2J\\x9B\""},
        {{"set", "--mac", "00-0A\r"}, "--mac: not a MAC address like 00-0A-1B-2C-3D-4E: \"00-0A\\x0D\""},
        {{"--json", "discover"}, "unknown option --json"},
        {{"discover", "--essid", "x"}, "unknown option --essid for discover"},
        {{"set", "--mac", "a", "--mac", "b"}, "--mac: given twice"},
        {{"set", "--essid"}, "--essid: needs a value"},
        {{"discover", "--json=yes"}, "--json: takes no value"},
        {{"discover", "extra"}, "unexpected argument \"extra\""},
        {{"wepkeys", "--bits", "64"}, "PASSPHRASE is missing"},
        {{"wepkeys", "--bits", "64", "a", "b"}, "unexpected argument \"b\""},
    };
    for (const auto &[args, message] : cases) {
        std::string error;
        const auto line = parse(args, error);
        // Two stages can refuse a set command. The parser checks the shape of the line, so a
        // repeated --mac fails there; the malformed MAC "00-0A\r" passes it and is refused by
        // parseSetRequest, which knows what values mean.
        if (line && line->command == "set")
            EXPECT_FALSE(parseSetRequest(*line, error)) << message;
        else
            EXPECT_FALSE(line) << message;
        // Looks for the text anywhere in the message, so a row need not repeat all of it. The
        // message is added to the failure output because the rows have no names.
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// -h and -v stand for --help and --version, as the simulator takes them; a command's
// --help, and "help COMMAND", ask for that command's usage.
TEST(CommandLineTest, HelpAndVersionInShortAndPerCommand)
{
    // Whichever form was typed, the parsed line holds the long option name, so the code behind it
    // has one name to ask for. "help wepkeys" is different: there the command is help and the
    // topic stands among the positional words.
    const struct
    {
        std::vector<std::string> args;
        std::string command;
        // Empty for the "help" rows, which set no option and skip that check.
        std::string flag;
        std::vector<std::string> positional;
    } rows[] = {
        {{"-h"}, "", "--help", {}},
        {{"-v"}, "", "--version", {}},
        {{"set", "-h"}, "set", "--help", {}},
        {{"set", "--mac", "x", "--help"}, "set", "--help", {}},
        {{"-h", "discover"}, "discover", "--help", {}},
        {{"help", "wepkeys"}, "help", "", {"wepkeys"}},
        {{"help"}, "help", "", {}},
    };
    for (const auto &row : rows) {
        std::string error;
        const auto line = parse(row.args, error);
        // The row "set --mac x --help" must parse although x is no MAC address: values are not
        // judged here, so a request for help is not lost to another mistake on the line.
        ASSERT_TRUE(line) << row.args.front() << ": " << error;
        EXPECT_EQ(line->command, row.command);
        if (!row.flag.empty()) {
            EXPECT_TRUE(line->has(row.flag)) << row.flag;
        }
        EXPECT_EQ(line->positional, row.positional);
    }
    // A value that looks like -h is still the option's value, taken as typed.
    std::string error;
    // An option that needs a value takes the next word whatever it looks like. If the short forms
    // were replaced before values were assigned, an ESSID of "-h" would turn into a request for
    // help.
    auto line = parse({"set", "--mac", "02-00-00-00-00-01", "--essid", "-h"}, error);
    ASSERT_TRUE(line) << error;
    EXPECT_FALSE(line->has("--help"));
    EXPECT_EQ(line->value("--essid"), "-h");

    // The topic of help is checked against the known commands, and just one is taken. "-h --help"
    // counts as the same option twice, since both end up under one name.
    const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes = {
        {{"help", "scan"}, "help: unknown command \"scan\""},
        {{"help", "set", "discover"}, "unexpected argument \"discover\""},
        {{"-x"}, "unknown option -x"},
        {{"-h", "--help"}, "--help: given twice"},
    };
    for (const auto &[args, message] : mistakes) {
        EXPECT_FALSE(parse(args, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(UsageTest, EachCommandHasItsOwnUsage)
{
    const std::string whole = programUsage();
    for (const char *command : {"discover", "set", "wepkeys", "help"}) {
        const auto usage = commandUsage(command);
        ASSERT_TRUE(usage) << command;
        // rfind with position 0 can match at the start only, so this reads as "begins with"; the
        // tests below use the same idiom. A plain find would also accept the line further down in
        // the text.
        EXPECT_EQ(usage->rfind("Usage: ktr90ctl [COMMON OPTIONS] " + std::string(command), 0), 0u) << *usage;
        // The newline and the two blanks tie the match to the command list of the program usage,
        // so a mention of the command in running text does not satisfy it.
        EXPECT_NE(whole.find("\n  " + std::string(command) + " "), std::string::npos) << command;
        // The common options and the exit statuses stand under every command.
        EXPECT_NE(usage->find("--broadcast ADDR"), std::string::npos) << command;
        EXPECT_NE(usage->find("  5    applied: the acknowledgement was lost"), std::string::npos) << command;
    }
    const std::string set = *commandUsage("set");
    for (const char *option : {"--mac MAC", "--force", "--json", "--verify-timeout S", "--password-stdin"})
        EXPECT_NE(set.find(option), std::string::npos) << option;
    // Looks for the synopsis of another command, to show that a command's usage is its own section
    // and not the whole program text.
    EXPECT_EQ(set.find("wepkeys --bits"), std::string::npos) << "set's usage is set's alone";
    EXPECT_EQ(commandUsage("discover")->find("--mac"), std::string::npos);
    // An unknown command gives an empty optional and not some general text, so the caller must
    // test the result before using it.
    EXPECT_FALSE(commandUsage("scan"));
}

TEST(UsageTest, AUnicastBindIsHintedAt)
{
    const struct
    {
        std::string bind;
        std::string broadcast;
        bool hinted;
    } rows[] = {
        {"127.0.0.1", "127.255.255.255", true},        {"192.168.1.20", "255.255.255.255", true},
        {"0.0.0.0", "255.255.255.255", false},         {"127.255.255.255", "127.255.255.255", false},
        {"255.255.255.255", "255.255.255.255", false},
    };
    for (const auto &row : rows) {
        // The last argument is the option name the message opens with, which lets the same wording
        // serve a caller whose option is called something else.
        const auto hint = unicastBindHint(row.bind, row.broadcast, "--bind");
        EXPECT_EQ(hint.has_value(), row.hinted) << row.bind;
        if (hint) {
            // Compared in full because the row's own addresses are worked into the sentence, the
            // broadcast address as the suggested replacement.
            EXPECT_EQ(*hint, "--bind " + row.bind +
                                 ": a socket bound to a unicast address does not hear the devices' broadcast "
                                 "replies on Linux; bind 0.0.0.0 or the broadcast address " +
                                 row.broadcast);
        }
    }
}

// Runs both stages, command line and then values, and returns nothing if either refuses, with the
// reason in error. The MAC is the first fixture device's, yet the tests below also pair such a
// request with the second device, so buildSetValues must go by the device it is handed and not
// compare MACs.
std::optional<SetRequest> setRequest(std::vector<std::string> options, std::string &error)
{
    std::vector<std::string> args = {"set", "--mac", "00-0A-79-01-02-03"};
    args.insert(args.end(), options.begin(), options.end());
    auto line = parseCommandLine(args, error);
    if (!line)
        return std::nullopt;
    return parseSetRequest(*line, error);
}

TEST(SetRequestTest, BadValuesNameTheirOption)
{
    // The length rows sit one past the limit: 33 characters where an ESSID may have 32, and 32
    // where a host name may have 31. Channels 0 and 15 lie just outside 1 to 14, and "6a" shows
    // that the whole word must be a number. WEP modes are matched exactly, so "128bits" with a
    // small b is refused. Positions in a key count from one: in "01020304GG" the first G is
    // character 9.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--essid", ""}, "--essid: must not be empty"},
        {{"--essid", std::string(33, 'e')}, "--essid: longer than 32"},
        {{"--host-name", std::string(32, 'h')}, "--host-name: longer than 31"},
        {{"--channel", "0"}, "--channel"},
        {{"--channel", "15"}, "--channel"},
        {{"--channel", "6a"}, "--channel"},
        {{"--ip", "192.168.1"}, "--ip: not a dotted quad"},
        {{"--mask", "255.255.255.256"}, "--mask"},
        {{"--gateway", "-1.0.0.0"}, "--gateway"},
        {{"--dhcp", "--ip", "10.0.0.1"}, "--ip: not with --dhcp"},
        {{"--wep", "40"}, "--wep: must be off, 64, 128 or 256 (or Disable, 64Bits, 128Bits, 256Bits)"},
        {{"--wep", "128bits"}, "--wep: must be off"},
        {{"--wep", "off", "--passphrase", "x"}, "--passphrase: not with --wep off"},
        {{"--passphrase", "x", "--key", "0102030405"}, "--passphrase: not with --key"},
        {{"--passphrase", std::string(33, 'p')}, "--passphrase: longer than 32"},
        {{"--key", "01020304GG"}, "--key: not hexadecimal digits (character 9 of 10)"},
    };
    for (const auto &[options, message] : cases) {
        std::string error;
        EXPECT_FALSE(setRequest(options, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }

    std::string error;
    // One octet too few, a digit that is not hexadecimal, no separators, and nothing at all. Each
    // passes the command line parser, as the assertion shows, and is refused when the request is
    // made from it.
    for (const char *mac : {"00-0A-79-01-02", "00-0A-79-01-02-0G", "000A79010203", ""}) {
        auto line = parseCommandLine({"set", "--mac", mac}, error);
        ASSERT_TRUE(line);
        EXPECT_FALSE(parseSetRequest(*line, error)) << mac;
        EXPECT_EQ(error.rfind("--mac:", 0), 0u) << error;
    }
    // That --mac is required is also a rule of the request stage: the line without it parses, and
    // the missing option is reported afterwards.
    auto line = parseCommandLine({"set", "--essid", "x"}, error);
    EXPECT_FALSE(parseSetRequest(*line, error));
    EXPECT_NE(error.find("--mac: required"), std::string::npos);
}

TEST(SetRequestTest, LimitsAndNormalForms)
{
    std::string error;
    // Values exactly at their limits, the counterpart of the refused ones above. The address also
    // shows how loosely it is read: the leading blank is skipped, 010 is decimal ten and not octal
    // eight, and $A is hexadecimal ten, which gives 10.0.0.10. Channel 14 is accepted here since
    // no device, and so no channel list, is known yet.
    const auto r = setRequest({"--essid", std::string(32, 'e'), "--host-name", std::string(31, 'h'), "--passphrase",
                               std::string(32, 'p'), "--ip", " 010.0.0.$A", "--channel", "14"},
                              error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->essid->size(), 32u);
    EXPECT_EQ(*r->ip, (Ipv4Address{10, 0, 0, 10})); // read as the IP page reads it
    EXPECT_EQ(r->channel, 14);

    // Colons separate the MAC as well as dashes, and hex digits may be typed in lower case. The
    // key is stored in upper case, so later comparisons with key texts need not care how it was
    // typed.
    auto line = parseCommandLine({"set", "--mac", "00:0a:79:01:02:03", "--key", "abcdef0123"}, error);
    const auto lower = parseSetRequest(*line, error);
    ASSERT_TRUE(lower) << error;
    EXPECT_EQ(lower->mac, (MacAddress{0x00, 0x0A, 0x79, 0x01, 0x02, 0x03}));
    EXPECT_EQ(lower->key, "ABCDEF0123");
}

// What discover prints for a WEP mode is taken back, as is the short form.
TEST(SetRequestTest, WepModesInBothSpellings)
{
    // The two spellings of a mode must give the same value, so that output copied from a listing
    // can be used as input without editing.
    const std::pair<const char *, WepMode> rows[] = {
        {"off", WepMode::Off},       {"Disable", WepMode::Off},     {"64", WepMode::Bits64},
        {"64Bits", WepMode::Bits64}, {"128", WepMode::Bits128},     {"128Bits", WepMode::Bits128},
        {"256", WepMode::Bits256},   {"256Bits", WepMode::Bits256},
    };
    for (const auto &[text, mode] : rows) {
        std::string error;
        const auto r = setRequest({"--wep", text}, error);
        ASSERT_TRUE(r) << text << ": " << error;
        EXPECT_EQ(r->wepMode, mode) << text;
    }
}

// The four keys of the mode in force, as upper-case hexadecimal.
std::array<std::string, 4> keysOf(const DeviceSettings &settings)
{
    // Gives keys in the form the key generators and the JSON text use, so tests can compare them
    // or search for them as strings.
    std::array<std::string, 4> keys;
    for (std::size_t k = 0; k < keys.size(); ++k)
        keys[k] = hexText(settings.key(k));
    return keys;
}

// Holds the two devices as a client sees them after decoding a reply, not as the simulator stores
// them. GoogleTest builds the fixture anew for each test, so a test may change its copies.
class SetValuesTest : public ::testing::Test
{
protected:
    // The first fixture device: ETSI, 128-bit WEP from a passphrase, static address.
    DeviceSettings office = decodeDevice(twoDevices()[0]).settings;
    // The second: Spain (channels 10 and 11), WEP off, DHCP.
    DeviceSettings legacy = decodeDevice(twoDevices()[1]).settings;

    // Chains the two stages of setRequest with buildSetValues, so an empty result may come from
    // any of the three and error tells which. Tests that need the request afterwards, for
    // addressingWarning or verifyApplied, make the calls themselves.
    std::optional<DeviceSettings> build(const DeviceSettings &device, std::vector<std::string> options,
                                        std::string &error)
    {
        const auto request = setRequest(std::move(options), error);
        if (!request)
            return std::nullopt;
        return buildSetValues(device, *request, error);
    }
};

TEST_F(SetValuesTest, NothingAskedKeepsEverything)
{
    std::string error;
    const auto values = build(office, {}, error);
    ASSERT_TRUE(values) << error;
    // Compares the whole settings, including the password and the keys. A set command sends a
    // complete record, so a field lost on the way would be overwritten on the device.
    EXPECT_EQ(*values, office);
}

// The static addressing that results is checked when --ip, --mask or --gateway is given,
// the message naming an option given; a device's odd address is left alone otherwise.
TEST_F(SetValuesTest, AddressesThatLeaveTheDeviceUnreachableAreRefused)
{
    // Puts a device into a state that the options could not produce, since the refusals below
    // would stop it. The gateway stays 10.0.0.1.
    const auto with = [this](Ipv4Address ip, Ipv4Address mask) {
        DeviceSettings d = office; // 10.0.0.5, mask 255.255.0.0, gateway 10.0.0.1
        d.ip = ip;
        d.mask = mask;
        return d;
    };
    const DeviceSettings oddMask = with({10, 0, 0, 5}, {255, 0, 255, 0});
    const DeviceSettings lastOfEight = with({10, 0, 0, 7}, {255, 255, 0, 0});
    const DeviceSettings noAddress = with({0, 0, 0, 0}, {255, 255, 0, 0});
    // The rows point at the devices above and do not copy them. A refusal must begin with an
    // option that was given; where the clash is with a value the device already holds, the words
    // "with the device's own" say so. The /31 row is taken because its single host bit leaves two
    // addresses, both usable, so the rule about the first and last address is not applied.
    const struct
    {
        const char *what;
        const DeviceSettings *device;
        std::vector<std::string> options;
        std::string refusal; // empty: taken
    } rows[] = {
        {"no address", &office, {"--ip", "0.0.0.0"}, "--ip: 0.0.0.0 is no device's address"},
        {"everyone's broadcast", &office, {"--ip", "255.255.255.255"}, "--ip: 255.255.255.255 is the broadcast"},
        {"a mask with a gap", &office, {"--mask", "255.0.255.0"}, "--mask: 255.0.255.0 is not a subnet mask"},
        {"the network address",
         &office,
         {"--ip", "10.0.0.0"},
         "--ip: 10.0.0.0 is the network address of its subnet (mask 255.255.0.0)"},
        {"the subnet's broadcast",
         &office,
         {"--ip", "10.0.255.255"},
         "--ip: 10.0.255.255 is the broadcast address of its subnet (mask 255.255.0.0)"},
        {"a new mask makes the device's own address the broadcast",
         &lastOfEight,
         {"--mask", "255.255.255.248"},
         "--mask: with the device's own ip: 10.0.0.7 is the broadcast address of its subnet (mask 255.255.255.248)"},
        {"a new address under the device's own bad mask",
         &oddMask,
         {"--ip", "10.0.0.6"},
         "--ip: with the device's own mask: 255.0.255.0 is not a subnet mask"},
        {"the last address of a subnet", &office, {"--ip", "10.0.255.254"}, ""},
        {"a /31 has no network address", &office, {"--ip", "10.0.0.0", "--mask", "255.255.255.254"}, ""},
        {"a gateway outside the subnet is only warned of", &office, {"--gateway", "192.168.1.1"}, ""},
        {"an odd address stays when addressing is not named", &noAddress, {"--essid", "x"}, ""},
        {"DHCP is not an address", &noAddress, {"--dhcp"}, ""},
    };
    for (const auto &row : rows) {
        std::string error;
        const auto values = build(*row.device, row.options, error);
        if (row.refusal.empty()) {
            EXPECT_TRUE(values) << row.what << ": " << error;
        } else {
            EXPECT_FALSE(values) << row.what;
            // The text must stand at the start, which also checks that the right option is named
            // first.
            EXPECT_EQ(error.rfind(row.refusal, 0), 0u) << row.what << ": " << error;
        }
    }
}

TEST_F(SetValuesTest, AGatewayOutsideTheSubnetIsWarnedOfWhenAddressingChanges)
{
    // A device whose stored gateway is already outside its subnet. It tells apart two cases:
    // changing the address brings the warning, changing the ESSID does not.
    DeviceSettings far = office;
    far.gateway = {192, 168, 1, 1};
    const struct
    {
        const DeviceSettings *device;
        std::vector<std::string> options;
        std::optional<std::string> warning;
    } rows[] = {
        {&office,
         {"--gateway", "192.168.1.1"},
         "--gateway: 192.168.1.1 is outside the subnet of 10.0.0.5 (mask 255.255.0.0); the device may not reach it"},
        {&office, {"--ip", "10.0.200.5"}, std::nullopt},
        {&far,
         {"--ip", "10.0.0.6"},
         "--gateway: 192.168.1.1 is outside the subnet of 10.0.0.6 (mask 255.255.0.0); the device may not reach it"},
        {&far, {"--essid", "x"}, std::nullopt},
        {&office, {"--gateway", "0.0.0.0"}, std::nullopt},
    };
    for (const auto &row : rows) {
        std::string error;
        // Kept for the last check: the warning needs the request, to know whether addressing was
        // named at all, and the resulting values, since address, mask and gateway may come partly
        // from the device.
        const auto request = setRequest(row.options, error);
        ASSERT_TRUE(request) << error;
        const auto values = buildSetValues(*row.device, *request, error);
        ASSERT_TRUE(values) << error;
        // An empty optional on both sides means that no warning was due and none came. The text
        // opens with --gateway even when --ip was what changed.
        EXPECT_EQ(addressingWarning(*request, *values), row.warning) << row.options.front();
    }
}

// Nothing is sent when the values to send are the device's own.
TEST_F(SetValuesTest, NothingToChange)
{
    // A change is judged by the resulting values and not by the options given. Naming the present
    // ESSID, channel and address counts as nothing to do, while repeating the stored address of a
    // device on DHCP is a change, because --ip also turns DHCP off.
    const struct
    {
        const char *what;
        const DeviceSettings *device;
        std::vector<std::string> options;
        bool changes;
    } rows[] = {
        {"no field named", &office, {}, false},
        {"the device's own values",
         &office,
         {"--essid", "office", "--channel", "11", "--host-name", "office-ap", "--ip", "10.0.0.5", "--mask",
          "255.255.0.0", "--gateway", "10.0.0.1", "--wep", "128Bits"},
         false},
        {"DHCP on a device on DHCP", &legacy, {"--dhcp"}, false},
        {"another ESSID", &office, {"--essid", "office2"}, true},
        {"static addressing of a device on DHCP, its address kept", &legacy, {"--ip", "192.168.1.251"}, true},
        {"WEP off", &office, {"--wep", "off"}, true},
        {"a key", &office, {"--key", std::string(26, 'A')}, true},
    };
    for (const auto &row : rows) {
        std::string error;
        const auto values = build(*row.device, row.options, error);
        ASSERT_TRUE(values) << row.what << ": " << error;
        // Takes the device's settings first and the new ones second, both complete, so no separate
        // record of the edited fields has to be kept.
        EXPECT_EQ(changesAnything(*row.device, *values), row.changes) << row.what;
    }
}

// set --json's object, read back as JSON: what changed with the keys discover --json uses,
// secrets only as changed.
TEST_F(SetValuesTest, TheJsonOutcomeNamesTheChangesWithoutSecrets)
{
    std::string error;
    // Touches values of every JSON type in use, text, number and boolean, along with both kinds of
    // secret. The quote in the host name would break the object if it were not escaped.
    const auto values = build(office,
                              {"--essid", "lab", "--channel", "3", "--dhcp", "--wep", "64Bits", "--passphrase",
                               "new words", "--host-name", "h\"2"},
                              error);
    ASSERT_TRUE(values) << error;
    const std::string text = setOutcomeJson(office, *values, SetOutcome::AppliedAckLost, true, true);
    // Checked on the raw text before parsing, so a secret would be found wherever it stood, in a
    // key, a value or a field this test does not know. The key looked for is the first one made
    // from the new passphrase.
    EXPECT_EQ(text.find("new words"), std::string::npos);
    EXPECT_EQ(text.find(keysOf(*values)[0]), std::string::npos);
    QJsonParseError parsed{};
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parsed).object();
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << text;
    EXPECT_EQ(object["mac"].toString(), "00-0A-79-01-02-03");
    EXPECT_EQ(object["outcome"].toString(), "applied_ack_lost");
    EXPECT_EQ(object["enciphered"], QJsonValue(true));
    EXPECT_EQ(object["verified"], QJsonValue(true));
    // Array comparison minds the order, and the changes come in a fixed one: the host name is
    // first although it was typed last. The keys are listed although no key was given, because the
    // new passphrase produced them. The address is missing because --dhcp leaves the stored one
    // alone.
    const QJsonArray expected = QJsonDocument::fromJson(R"([
        {"key": "host_name", "old": "office-ap", "new": "h\"2"},
        {"key": "channel", "old": 11, "new": 3},
        {"key": "essid", "old": "office", "new": "lab"},
        {"key": "passphrase", "secret": true},
        {"key": "wep", "old": "128Bits", "new": "64Bits"},
        {"key": "keys", "secret": true},
        {"key": "dhcp", "old": false, "new": true}])")
                                    .array();
    EXPECT_EQ(object["changes"].toArray(), expected) << text;

    // The three states of verification must stay distinct for a script: true, false when the
    // device was read again and differed, and null when no check took place.
    const struct
    {
        SetOutcome outcome;
        std::optional<bool> verified;
        const char *name;
        // Null and false are separate JSON values, so a reader that merely tests for truth would
        // lose the difference.
        QJsonValue shownVerified;
    } rows[] = {
        {SetOutcome::Unchanged, std::nullopt, "unchanged", QJsonValue(QJsonValue::Null)},
        {SetOutcome::Applied, false, "applied", QJsonValue(false)},
        {SetOutcome::NotAcknowledged, std::nullopt, "not_acknowledged", QJsonValue(QJsonValue::Null)},
    };
    for (const auto &row : rows) {
        const QJsonObject o =
            QJsonDocument::fromJson(
                QByteArray::fromStdString(setOutcomeJson(legacy, legacy, row.outcome, false, row.verified)))
                .object();
        EXPECT_EQ(o["outcome"].toString(), row.name);
        EXPECT_EQ(o["verified"], row.shownVerified) << row.name;
        EXPECT_EQ(o["enciphered"], QJsonValue(false));
        EXPECT_EQ(o["changes"].toArray(), QJsonArray()) << row.name;
    }
}

TEST_F(SetValuesTest, ChannelMustBeInTheDevicesDomain)
{
    std::string error;
    EXPECT_TRUE(build(office, {"--channel", "13"}, error)) << error;
    // The request stage accepts 14 as a channel number; it is refused here because the device's
    // own list ends at 13. That check needs the device, which is why it belongs to buildSetValues.
    EXPECT_FALSE(build(office, {"--channel", "14"}, error));
    EXPECT_NE(error.find("--channel: 14 is not in the device's channel list (ETSI: 1 to 13)"), std::string::npos)
        << error;
    const auto spain = build(legacy, {"--channel", "11"}, error);
    ASSERT_TRUE(spain) << error;
    EXPECT_EQ(spain->channel, 11);
    // Channel 9 is allowed elsewhere but not on this device, whose list holds just 10 and 11, so a
    // test against an upper limit alone would not be enough.
    EXPECT_FALSE(build(legacy, {"--channel", "9"}, error));
    EXPECT_NE(error.find("Spain"), std::string::npos) << error;
}

TEST_F(SetValuesTest, Addressing)
{
    std::string error;
    // Giving an address to a device on DHCP also switches it to static addressing; without that
    // the address would be stored and have no effect. The mask was not named and stays the
    // device's own.
    auto values = build(legacy, {"--ip", "10.1.2.3"}, error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->dhcp(), false);
    EXPECT_EQ(values->ip, (Ipv4Address{10, 1, 2, 3}));
    EXPECT_EQ(values->mask, legacy.mask);
    values = build(office, {"--dhcp"}, error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->dhcp(), true);
    // Turning DHCP on keeps the stored address in the record. This is why the JSON outcome above
    // lists dhcp as changed but not ip.
    EXPECT_EQ(values->ip, office.ip);
}

TEST_F(SetValuesTest, WepKeysComeFromThePassphraseOrTheKey)
{
    std::string error;
    auto values = build(office, {"--wep", "64", "--passphrase", "new words"}, error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->wepMode(), WepMode::Bits64);
    EXPECT_EQ(values->passphrase, "new words");
    // Compares with the generator's own output for the same mode and words, so this test covers
    // that the right mode and text reach it. Fixed key values are tested further down.
    EXPECT_EQ(keysOf(*values), *makeWepKeyTexts(WepMode::Bits64, "new words"));

    // The mode in force (128 bits) when --wep is not given.
    values = build(office, {"--key", std::string(26, 'b')}, error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->wepMode(), WepMode::Bits128);
    EXPECT_EQ(values->passphrase, "");
    const std::array<std::string, 4> expected = {std::string(26, 'B'), std::string(26, '0'), std::string(26, '0'),
                                                 std::string(26, '0')};
    EXPECT_EQ(keysOf(*values), expected);

    // Ten digits would be a proper 64-bit key. It is refused because the length is measured
    // against the mode that will be in force, here the device's own 128 bits.
    EXPECT_FALSE(build(office, {"--key", std::string(10, 'b')}, error));
    EXPECT_NE(error.find("--key: a 128Bits key is 26 hex digits, this one has 10"), std::string::npos) << error;
    // The request itself is well formed; it fails because the device has WEP off and no mode was
    // given for which keys could be made.
    EXPECT_FALSE(build(legacy, {"--passphrase", "x"}, error));
    EXPECT_NE(error.find("--passphrase: WEP is off"), std::string::npos) << error;
    // Keys of one size cannot serve another, so a change of mode needs a passphrase or a key with
    // it. Turning WEP off, or naming the mode already in force, does not.
    EXPECT_FALSE(build(office, {"--wep", "256"}, error));
    EXPECT_NE(error.find("--wep: a new WEP mode needs"), std::string::npos) << error;

    // Same mode again, or off: the keys stay as the device has them.
    values = build(office, {"--wep", "128"}, error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->keys, office.keys);
    values = build(office, {"--wep", "off"}, error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->wepMode(), WepMode::Off);
}

TEST_F(SetValuesTest, TheDeviceTakesWhatWasAskedAndVerificationAgrees)
{
    std::string error;
    // Follows a request through every step to a device and back: values, apply record, stored
    // device, decoded settings. The address is typed with a leading zero, so the comparison must
    // be made on the parsed value and not on the text.
    const auto request = setRequest({"--essid", "renamed", "--channel", "3", "--host-name", "h2", "--ip", "010.0.0.7",
                                     "--wep", "256", "--passphrase", "pp"},
                                    error);
    ASSERT_TRUE(request) << error;
    const auto values = buildSetValues(office, *request, error);
    ASSERT_TRUE(values) << error;
    apsim::SimDevice device = twoDevices()[0];
    // Uses the simulator's device code in place of a network, so the record is read by the
    // receiving side's rules and not just by the code that wrote it.
    apsim::applyRecord(device, encodeApplyRecord(*values));
    const DeviceSettings now = decodeDevice(device).settings;
    EXPECT_EQ(now.essid, "renamed");
    EXPECT_EQ(now.ip, (Ipv4Address{10, 0, 0, 7}));
    // The password was not asked to change and must survive the complete record that a set command
    // writes.
    EXPECT_EQ(now.password, "Admin1");
    EXPECT_EQ(verifyApplied(*request, *values, now), std::vector<std::string>{});

    // A device that kept its old values fails verification, one line per field, and the
    // lines never show a passphrase or key.
    const auto problems = verifyApplied(*request, *values, office);
    // The count is exact, so comparing one more field, or merging two lines, has to be reflected
    // here. The ESSID comes first.
    ASSERT_EQ(problems.size(), 10u);
    EXPECT_EQ(problems[0], "essid: asked for \"renamed\", the device reports \"office\"");
    for (const auto &line : problems) {
        EXPECT_EQ(line.find("secret words"), std::string::npos) << line;
        // The new keys are what a mismatch line would be tempted to quote as the value asked for,
        // so the first of them is searched for in every line.
        EXPECT_EQ(line.find(keysOf(*values)[0]), std::string::npos) << line;
    }
}

TEST(WepKeysTest, BitsAndPassphraseChecks)
{
    std::string error;
    // An unsupported size and a missing one give different messages: the empty text stands for an
    // option that was left out, and is reported as required.
    EXPECT_FALSE(wepKeysFor("40", "x", error));
    EXPECT_NE(error.find("--bits"), std::string::npos);
    EXPECT_FALSE(wepKeysFor("", "x", error));
    EXPECT_NE(error.find("--bits: required"), std::string::npos);
    EXPECT_FALSE(wepKeysFor("64", std::string(33, 'p'), error));
    EXPECT_NE(error.find("PASSPHRASE"), std::string::npos);
    const auto keys = wepKeysFor("256", "passphrase", error);
    ASSERT_TRUE(keys);
    for (const auto &key : *keys) {
        // 58 digits are 29 octets, or 232 bits, which with WEP's 24-bit initialisation vector make
        // up 256. The upper-case form matters because keys are compared as text.
        EXPECT_EQ(key.size(), 58u);
        EXPECT_EQ(key.find_first_of("abcdef"), std::string::npos) << key;
    }
}

// ---- secrets off the command line ------------------------------------------------------------

TEST(ReadSecretsTest, DashAsksTheTerminalAndStdinFlagsReadALine)
{
    struct Row
    {
        const char *what;
        std::vector<std::string> args;
        // Includes the rows where it is empty: a secret typed on the line, or given in two ways,
        // must not make the program stop and ask for input.
        std::vector<SecretSource> reads; // what the reader is asked for, in order
        // For --passphrase-stdin and --key-stdin this is the plain option. The secret ends up in
        // one place however it arrived, so the code that uses it need not know the source.
        std::string option;              // where the secret lands ("" = wepkeys' PASSPHRASE)
        std::string error;               // expected part of the message, empty when it works
    };
    const Row rows[] = {
        {"passphrase on the terminal",
         {"set", "--mac", "00-0A-79-01-02-03", "--passphrase", "-"},
         {SecretSource::Terminal},
         "--passphrase",
         ""},
        {"key on the terminal",
         {"set", "--mac", "00-0A-79-01-02-03", "--key", "-"},
         {SecretSource::Terminal},
         "--key",
         ""},
        {"passphrase on standard input",
         {"set", "--mac", "00-0A-79-01-02-03", "--passphrase-stdin"},
         {SecretSource::StandardInput},
         "--passphrase",
         ""},
        {"key on standard input",
         {"set", "--mac", "00-0A-79-01-02-03", "--key-stdin"},
         {SecretSource::StandardInput},
         "--key",
         ""},
        {"given on the line, nothing read",
         {"set", "--mac", "00-0A-79-01-02-03", "--passphrase", "typed"},
         {},
         "--passphrase",
         ""},
        {"both ways",
         {"set", "--mac", "00-0A-79-01-02-03", "--passphrase", "x", "--passphrase-stdin"},
         {},
         "",
         "--passphrase-stdin: not with --passphrase"},
        {"wepkeys asks", {"wepkeys", "--bits", "64", "-"}, {SecretSource::Terminal}, "", ""},
        {"wepkeys reads", {"wepkeys", "--bits", "64", "--passphrase-stdin"}, {SecretSource::StandardInput}, "", ""},
    };
    for (const Row &row : rows) {
        std::string error;
        // Parsed anew for each row because readSecrets writes the secret into the line. The
        // wepkeys row without a PASSPHRASE must already parse here, since the stdin flag promises
        // one.
        auto line = parseCommandLine(row.args, error);
        ASSERT_TRUE(line) << row.what << ": " << error;
        std::vector<SecretSource> asked;
        // Stands in for the terminal and standard input. It notes which source was asked for and
        // returns a text that no row contains, so a secret that came from the reader can be told
        // from one typed on the line.
        const SecretReader reader = [&](SecretSource source, const std::string &) {
            asked.push_back(source);
            return std::optional<std::string>("from the reader");
        };
        const bool ok = readSecrets(*line, reader, error);
        // Checked before the error rows leave the loop, so it also proves that a conflict is
        // reported before anything is read.
        EXPECT_EQ(asked, row.reads) << row.what;
        if (!row.error.empty()) {
            EXPECT_FALSE(ok) << row.what;
            EXPECT_NE(error.find(row.error), std::string::npos) << row.what << ": " << error;
            continue;
        }
        ASSERT_TRUE(ok) << row.what << ": " << error;
        // at() throws if the passphrase was not added to the positional words, which fails the
        // test cleanly where an index would read out of range.
        const std::string got = row.option.empty() ? line->positional.at(0) : line->value(row.option);
        EXPECT_EQ(got, row.reads.empty() ? "typed" : "from the reader") << row.what;
    }

    // Nothing to read from: the message says how else to give it.
    std::string error;
    auto line = parseCommandLine({"wepkeys", "--bits", "64", "-"}, error);
    ASSERT_TRUE(line);
    // An empty optional means there was nothing to read from, which differs from an empty text.
    // The line must not go on with "-" as if that were the passphrase.
    EXPECT_FALSE(readSecrets(
        *line, [](SecretSource, const std::string &) { return std::optional<std::string>(); }, error));
    EXPECT_NE(error.find("no terminal"), std::string::npos) << error;
}

// A secret may come from a file only its owner may read, or from the environment; an empty
// one is refused wherever it comes from (four zero keys are no keys), and one way at a time.
TEST(ReadSecretsTest, FilesEnvironmentAndEmptySecrets)
{
    // The process number keeps test programs that run at the same time from sharing the directory
    // and each other's file modes.
    const std::string dir = ::testing::TempDir() + "ktr90-secrets-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    // Writes first and sets the mode afterwards. The stream is a temporary, so it is closed, and
    // its text written out, before the mode changes; and the mode is set explicitly because the
    // one a new file gets depends on the process's umask.
    const auto file = [&dir](const std::string &name, const std::string &text, unsigned mode) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        std::filesystem::permissions(path, std::filesystem::perms(mode));
        return path;
    };
    // Has a second line to show that only the first is the secret.
    const std::string privateFile = file("private", "open sesame\nsecond line\n", 0600);
    // Ends in CR LF, and the CR must go with the line end: left in place it would make an eleventh
    // character that is no hex digit.
    const std::string readOnly = file("readonly", "ABCDEF0123\r\n", 0400);
    // One file opens reading to the group, the next to everyone else, so the two parts of the mode
    // are tested apart. 0640 and 0604 are both refused, where 0600 and 0400 pass.
    const std::string shared = file("shared", "open sesame\n", 0640);
    const std::string everyone = file("everyone", "open sesame\n", 0604);
    // The text on the second line must not be used in place of the empty first one.
    const std::string empty = file("empty", "\nnext\n", 0600);
    const std::string mac = "00-0A-79-01-02-03";
    struct Row
    {
        const char *what;
        std::vector<std::string> args;
        // Empty optional and empty text differ: the first means that nothing is there to read, the
        // second is what Ctrl-D or an empty line gives. The rows that read a file or the
        // environment leave it without a value.
        std::optional<std::string> read; // what the terminal or standard input gives
        std::string option;              // where the secret lands ("" = wepkeys' PASSPHRASE)
        std::string secret;              // what lands there
        // Compared with the start of the message, so a row may stop before the advice that
        // follows, as the one for the file open to everyone does.
        std::string error;               // expected message, empty when it works
    };
    const Row rows[] = {
        {"passphrase from a private file",
         {"set", "--mac", mac, "--passphrase-file", privateFile},
         {},
         "--passphrase",
         "open sesame",
         ""},
        {"key from a file only its owner reads",
         {"set", "--mac", mac, "--key-file", readOnly},
         {},
         "--key",
         "ABCDEF0123",
         ""},
        {"wepkeys from a private file",
         {"wepkeys", "--bits", "64", "--passphrase-file", privateFile},
         {},
         "",
         "open sesame",
         ""},
        {"a file its group may read",
         {"set", "--mac", mac, "--passphrase-file", shared},
         {},
         "",
         "",
         "--passphrase-file: others may read or change \"" + shared + "\" (mode 0640); run chmod 600 \"" + shared +
             "\""},
        {"a file everyone may read",
         {"wepkeys", "--bits", "64", "--passphrase-file", everyone},
         {},
         "",
         "",
         "--passphrase-file: others may read or change \"" + everyone + "\" (mode 0604)"},
        {"a file that is not there",
         {"set", "--mac", mac, "--key-file", dir + "/absent"},
         {},
         "",
         "",
         "--key-file: cannot read \"" + dir + "/absent\": No such file or directory"},
        {"a file whose first line is empty",
         {"set", "--mac", mac, "--passphrase-file", empty},
         {},
         "",
         "",
         "--passphrase-file \"" + empty + "\": empty; nothing was sent"},
        {"passphrase from the environment",
         {"set", "--mac", mac, "--passphrase-env", "PHRASE"},
         {},
         "--passphrase",
         "from the environment",
         ""},
        {"key from the environment",
         {"set", "--mac", mac, "--key-env", "KEY"},
         {},
         "--key",
         "from the environment",
         ""},
        {"wepkeys from the environment",
         {"wepkeys", "--bits", "64", "--passphrase-env", "PHRASE"},
         {},
         "",
         "from the environment",
         ""},
        {"an unset variable",
         {"set", "--mac", mac, "--key-env", "UNSET"},
         {},
         "",
         "",
         "--key-env: the environment variable \"UNSET\" is not set"},
        {"an empty variable",
         {"set", "--mac", mac, "--passphrase-env", "EMPTY"},
         {},
         "",
         "",
         "--passphrase-env \"EMPTY\": empty; nothing was sent"},
        {"Ctrl-D at the passphrase prompt",
         {"set", "--mac", mac, "--passphrase", "-"},
         "",
         "",
         "",
         "--passphrase: empty; nothing was sent"},
        {"an empty line for the key",
         {"set", "--mac", mac, "--key-stdin"},
         "",
         "",
         "",
         "--key-stdin: empty; nothing was sent"},
        {"an empty wepkeys passphrase",
         {"wepkeys", "--bits", "64", "-"},
         "",
         "",
         "",
         "PASSPHRASE: empty; nothing was sent"},
        {"two ways at once",
         {"set", "--mac", mac, "--passphrase-env", "PHRASE", "--passphrase-file", privateFile},
         {},
         "",
         "",
         "--passphrase-env: not with --passphrase-file"},
        {"on the line and from a file",
         {"set", "--mac", mac, "--key", "00", "--key-file", readOnly},
         {},
         "",
         "",
         "--key-file: not with --key"},
    };
    // Replaces the real environment, so the result does not depend on the shell the tests run in.
    // It covers the three cases the code must keep apart: set, set but empty, and not set.
    const EnvironmentReader environment = [](const std::string &name) -> std::optional<std::string> {
        if (name == "EMPTY")
            return std::string();
        if (name == "PHRASE" || name == "KEY")
            return std::string("from the environment");
        return std::nullopt;
    };
    for (const Row &row : rows) {
        std::string error;
        auto line = parseCommandLine(row.args, error);
        ASSERT_TRUE(line) << row.what << ": " << error;
        const SecretReader reader = [&](SecretSource, const std::string &) { return row.read; };
        // This form takes the environment as a further argument; the test above uses the one
        // without it. An error row must fail here, before the secret could reach a request.
        const bool ok = readSecrets(*line, reader, environment, error);
        if (!row.error.empty()) {
            EXPECT_FALSE(ok) << row.what;
            // If the message is shorter than the expected start, substr returns what there is and
            // the comparison fails with both texts shown.
            EXPECT_EQ(error.substr(0, row.error.size()), row.error) << row.what;
            continue;
        }
        ASSERT_TRUE(ok) << row.what << ": " << error;
        const std::string got = row.option.empty() ? line->positional.at(0) : line->value(row.option);
        EXPECT_EQ(got, row.secret) << row.what;
    }
    std::filesystem::remove_all(dir);

    std::string error;
    // The rule holds in wepKeysFor as well, because a PASSPHRASE typed as an empty word is not
    // fetched from anywhere.
    EXPECT_FALSE(wepKeysFor("64", "", error)) << "an empty PASSPHRASE on the line makes no zero keys";
    EXPECT_EQ(error, "PASSPHRASE: empty; an empty passphrase makes no keys");
}

// The forms that put a secret on the command line still work, with a warning each time
// that names the safe forms; the others give none.
TEST(ReadSecretsTest, SecretsOnTheCommandLineAreWarnedAbout)
{
    const std::string mac = "00-0A-79-01-02-03";
    const std::string shown = "visible to other users of this computer";
    const struct
    {
        std::vector<std::string> args;
        // Empty means no warning at all. The rows cover both commands and each way of keeping the
        // secret off the line, along with commands that carry no secret.
        std::vector<std::string> warned; // the start of each warning
    } rows[] = {
        {{"set", "--mac", mac, "--wep", "64", "--passphrase", "open sesame"}, {"--passphrase: the secret"}},
        {{"set", "--mac", mac, "--wep", "64", "--key", "0A1B2C3D4E"}, {"--key: the secret"}},
        {{"wepkeys", "--bits", "64", "open sesame"}, {"PASSPHRASE: the secret"}},
        {{"set", "--mac", mac, "--passphrase", "-"}, {}},
        {{"set", "--mac", mac, "--key-stdin"}, {}},
        {{"set", "--mac", mac, "--passphrase-env", "P"}, {}},
        {{"wepkeys", "--bits", "64", "-"}, {}},
        {{"wepkeys", "--bits", "64", "--passphrase-file", "f"}, {}},
        {{"set", "--mac", mac, "--essid", "lab"}, {}},
        {{"discover"}, {}},
    };
    for (const auto &row : rows) {
        std::string error;
        const auto line = parseCommandLine(row.args, error);
        ASSERT_TRUE(line) << error;
        // Works on the line as parsed, before readSecrets. Afterwards the "-" has been replaced by
        // the secret itself, which then looks just like one typed on the line and would be warned
        // about wrongly.
        const auto warnings = secretsOnCommandLine(*line);
        // Asserted so that the loop can index both lists by the same i.
        ASSERT_EQ(warnings.size(), row.warned.size()) << row.args.back();
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_EQ(warnings[i].rfind(row.warned[i], 0), 0u) << warnings[i];
            EXPECT_NE(warnings[i].find(shown), std::string::npos) << warnings[i];
            // These fragments come from the list of alternatives, whose option names follow from
            // the option at fault, so the check looks for the endings they have in common.
            EXPECT_NE(warnings[i].find("-stdin, "), std::string::npos) << "names the safe forms: " << warnings[i];
            EXPECT_NE(warnings[i].find("-file FILE or "), std::string::npos) << warnings[i];
        }
    }
}

// The device's password: an empty line or Ctrl-D is no password, and a control character
// is refused as in any typed text; nothing is compared or sent then.
TEST(ReadSecretsTest, TheDevicePasswordIsNeverEmpty)
{
    const struct
    {
        const char *what;
        bool fromStdin;
        // No value means there was no terminal or standard input had ended; an empty text is an
        // empty line or Ctrl-D. Both are refused, but with different messages, as they call for
        // different remedies.
        std::optional<std::string> read;
        // The password as the device holds it, in Latin-1: the typed pair C3 A9 becomes the single
        // octet E9. Comparing the UTF-8 form with the device's text would refuse a correct
        // password.
        std::optional<std::string> password;
        std::string error;
    } rows[] = {
        {"typed", false, "S\xC3\xA9same", "S\xE9same", ""},
        {"a line of standard input", true, "vortu", "vortu", ""},
        {"Ctrl-D at the prompt", false, "", std::nullopt, "no password given (Ctrl-D or an empty line at the prompt)"},
        {"an empty line", true, "", std::nullopt, "--password-stdin: no password given (an empty line)"},
        {"standard input ended", true, std::nullopt, std::nullopt, "--password-stdin: standard input ended"},
        {"no terminal", false, std::nullopt, std::nullopt, "the device has a password and there is no terminal"},
        {"a control character", true, "vor\x1Btu", std::nullopt, "password: the character U+001B is a control"},
    };
    for (const auto &row : rows) {
        std::string error;
        // The flag decides both where the password is read from and how a failure is worded:
        // messages for standard input begin with --password-stdin, those for the prompt do not.
        // The MAC is passed along with it.
        const auto got = readDevicePassword(
            row.fromStdin, "00-0A-79-01-02-03", [&](SecretSource, const std::string &) { return row.read; }, error);
        EXPECT_EQ(got, row.password) << row.what;
        // Successful rows leave the message unchecked, since error has a meaning only when no
        // password is returned.
        if (!row.error.empty()) {
            EXPECT_EQ(error.rfind(row.error, 0), 0u) << row.what << ": " << error;
        }
    }
}

// ---- texts: Latin-1 on the wire, escapes on the terminal ----------------------------------------

TEST(Latin1Test, TypedTextsAreLatin1AndCountCharacters)
{
    const std::string eAcute = "\xC3\xA9"; // é in UTF-8
    std::string error;
    // The host name is built from 31 times é, the most characters the field takes. Measured in
    // UTF-8 octets it would be twice that and refused, so the text has to be converted before its
    // length is checked.
    auto r = setRequest({"--essid", "caf" + eAcute, "--host-name",
                         [&] {
                             std::string name;
                             for (int i = 0; i < 31; ++i)
                                 name += eAcute;
                             return name;
                         }()},
                        error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(*r->essid, "caf\xE9");
    EXPECT_EQ(*r->hostName, std::string(31, '\xE9')) << "31 characters pass although they are 62 octets of UTF-8";

    // Two reasons to refuse: characters above U+00FF have no Latin-1 octet, and control characters
    // have one but are not allowed, U+007F and U+0080 onwards included. The message names the
    // first offender: in the Polish word that is U+0141, although a later letter does not fit
    // either. Literals are split where a following letter would be read as part of the hex escape.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--essid", "\xE2\x82\xAC"
                     "uro"},
         "--essid: the character U+20AC"},
        {{"--host-name", "ap-\xF0\x9F\x98\x80"}, "--host-name: the character U+1F600"},
        {{"--wep", "64", "--passphrase",
          "\xC5\x81\xC3\xB3"
          "d\xC5\xBA"},
         "--passphrase: the character U+0141"},
        // Control characters, as the wizard's fields refuse them: nothing is sent.
        {{"--essid", "\x1B[31mred"}, "--essid: the character U+001B is a control character"},
        {{"--host-name", "ap\x7F"}, "--host-name: the character U+007F is a control character"},
        {{"--host-name", "ap\xC2\x9B"}, "--host-name: the character U+009B is a control character"},
        {{"--wep", "64", "--passphrase", "two\twords"}, "--passphrase: the character U+0009 is a control character"},
    };
    // The second part is checked as well, because the code point in the message must be that of
    // the whole character and not of one of its UTF-8 octets.
    for (const auto &[options, message] : refused) {
        EXPECT_FALSE(setRequest(options, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(Latin1Test, WepKeysAreMadeFromTheLatin1Octets)
{
    // Worked out apart from this code: the 40-bit generator and MD5 over the Latin-1
    // octets 63 61 66 E9 20 63 72 E8 6D 65 of "café crème".
    const std::string cafe = "caf\xC3\xA9 cr\xC3\xA8me";
    std::string error;
    // Fixed values tie the generators to a known result: a passphrase hashed as UTF-8 would give
    // other keys, and the device would not match a peer that used Latin-1. In 64-bit mode the four
    // keys differ from one another.
    const auto keys64 = wepKeysFor("64", cafe, error);
    ASSERT_TRUE(keys64) << error;
    EXPECT_EQ(*keys64, (std::array<std::string, 4>{"DB117B0A2B", "CC8A62D013", "5751414E40", "10DB36A5CA"}));
    const auto keys128 = wepKeysFor("128", cafe, error);
    ASSERT_TRUE(keys128) << error;
    // Looks at the first and the last key. They differ from each other, so this mode too must
    // return its keys in their proper order.
    EXPECT_EQ((*keys128)[0], "666403C318D54040D4612AC89C");
    EXPECT_EQ((*keys128)[3], "A00F7A31C5DB6D5C16221A8EE6");

    // A passphrase that cannot be written in Latin-1 is refused and not altered, since a replaced
    // character would silently give different keys.
    EXPECT_FALSE(wepKeysFor("64", "\xE2\x82\xAC", error));
    EXPECT_NE(error.find("PASSPHRASE: the character U+20AC"), std::string::npos) << error;
    // 32 characters of two UTF-8 octets each are still 32 characters.
    std::string longest;
    // Comes to 64 octets of UTF-8, so this fails if the limit of 32 is applied before the
    // conversion to Latin-1.
    for (int i = 0; i < 32; ++i)
        longest += "\xC3\xA9";
    EXPECT_TRUE(wepKeysFor("64", longest, error)) << error;
}

} // namespace
} // namespace ktr90::ctl
