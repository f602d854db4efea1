#pragma once

#include "config.h"

#include <QCommandLineOption>
#include <QList>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QCommandLineParser;

namespace ktr90 {

struct PortSettings;

// The options the wizard, ktr90ctl and the simulator share: which settings file they read
// and where they talk. Each program offers the ones it needs; their names, help texts,
// checks and messages are the same in all three, so one text gets one verdict everywhere.
enum class SharedOption {
    Config,    // --config FILE
    Broadcast, // --broadcast ADDR
    Bind,      // --bind ADDR
    Port,      // --port PORT
    Interface, // --interface NAME, repeatable
};

// For QCommandLineParser::addOptions, in the order given.
QList<QCommandLineOption> sharedOptionDefinitions(std::initializer_list<SharedOption> options);

// The options as a hand-written usage text lists them: "  --port PORT        UDP port ...",
// one option after another, wrapped to 88 columns.
std::string sharedOptionsUsage(std::initializer_list<SharedOption> options);

// The option's name without dashes ("broadcast"), and whether it may be given more than once.
const char *sharedOptionName(SharedOption option);
bool isRepeatable(SharedOption option);

// The shared options as given on a command line (UTF-8), before any check. A value that is
// absent was not given; an empty one was given empty.
struct SharedOptionTexts
{
    std::optional<std::string> config;
    std::optional<std::string> broadcast;
    std::optional<std::string> bind;
    std::optional<std::string> port;
    std::vector<std::string> interfaces; // every --interface, in the order given
};

// Reads the texts of `options` from a parser that was given their definitions.
SharedOptionTexts sharedOptionTexts(const QCommandLineParser &parser, std::initializer_list<SharedOption> options);

// What the shared options say, checked; absent: the settings stand.
struct SharedOptions
{
    std::string configPath; // empty: the per-user file
    std::optional<std::string> broadcastAddress;
    std::optional<std::string> bindAddress;
    std::optional<std::uint16_t> devicePort;
    std::optional<std::vector<std::string>> interfaces; // without repeats, in the order given
};

// Checks the values: addresses plain dotted decimal (parseIpv4Strict, since they go to the
// system as they are), the port a whole number from 1 to 65535, interface names as the
// setting Interfaces takes them. nullopt and one line for the first bad value, naming the
// option and quoting the value ("--broadcast: not an IPv4 address: \"0x7f.0.0.1\"").
std::optional<SharedOptions> checkSharedOptions(const SharedOptionTexts &given, std::string &error);

// The settings read from the file with the options laid over them: an option given wins.
void applySharedOptions(const SharedOptions &options, Settings &settings);

// Where the interface list a search is narrowed to came from, as messages name it.
std::string interfaceListSource(const SharedOptions &options);

// Where a port talks to the devices as the settings say: it listens on the bind address and
// the devices' port and sends to the broadcast address and the devices' port.
PortSettings devicePortSettings(const Settings &settings);

} // namespace ktr90
