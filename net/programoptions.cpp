/*
 * Takes the shared command-line options from their definition to the settings they change. One
 * table supplies names and help for both the Qt parser and the hand-written usage text. After
 * parsing, sharedOptionTexts() collects the raw values, checkSharedOptions() turns them into
 * checked values or one error message, and applySharedOptions() lays them over settings already
 * loaded; devicePortSettings() then reads the result. Apart from the config path, an option not
 * given ends as an absent optional, so the setting it would replace stays.
 */
#include "programoptions.h"

#include "datagramportbase.h"
#include "ipv4text.h"
#include "textescape.h"

#include <QCommandLineParser>

#include <algorithm>
#include <string_view>

namespace ktr90 {
namespace {

struct OptionText
{
    SharedOption option;
    const char *name;
    const char *valueName;
    std::string help;
};

const std::vector<OptionText> &optionTexts()
{
    static const std::vector<OptionText> texts = {
        {SharedOption::Config, "config", "FILE",
         "Read the settings from FILE instead of the per-user file, ~/.config/ktr90/ktr90.ini."},
        {SharedOption::Broadcast, "broadcast", "ADDR",
         "Send to ADDR instead of the settings' BroadcastAddress (normally 255.255.255.255); 127.255.255.255 "
         "keeps everything on this machine."},
        {SharedOption::Bind, "bind", "ADDR", "Listen on ADDR instead of the settings' BindAddress (normally 0.0.0.0)."},
        {SharedOption::Port, "port", "PORT",
         "Use UDP port PORT instead of " + std::to_string(kDevicePort) +
             ", the devices' port (a private port keeps a try with the simulator apart from real devices)."},
        {SharedOption::Interface, "interface", "NAME",
         "Search only through the network interface NAME (repeatable) instead of the settings' Interfaces "
         "(normally every interface that is up with an IPv4 broadcast address)."},
    };
    return texts;
}

const OptionText &textOf(SharedOption option)
{
    const auto &texts = optionTexts();
    // The result is dereferenced directly, so each enumerator of SharedOption needs a row in the
    // table.
    return *std::find_if(texts.begin(), texts.end(), [option](const OptionText &t) { return t.option == option; });
}

std::string quoted(const std::string &text)
{
    return "\"" + escapeArgument(text) + "\"";
}

} // namespace

const char *sharedOptionName(SharedOption option)
{
    return textOf(option).name;
}

bool isRepeatable(SharedOption option)
{
    return option == SharedOption::Interface;
}

QList<QCommandLineOption> sharedOptionDefinitions(std::initializer_list<SharedOption> options)
{
    QList<QCommandLineOption> out;
    for (const SharedOption option : options) {
        const OptionText &text = textOf(option);
        // The value name also tells the parser that the option takes a value; without one it would
        // be a plain switch.
        out.append(QCommandLineOption(QString::fromLatin1(text.name), QString::fromStdString(text.help),
                                      QString::fromLatin1(text.valueName)));
    }
    return out;
}

std::string sharedOptionsUsage(std::initializer_list<SharedOption> options)
{
    constexpr std::size_t kWidth = 88;
    std::size_t column = 0;
    for (const SharedOption option : options) {
        const OptionText &text = textOf(option);
        // The 8 covers two leading blanks, two dashes, the blank before the value name and at
        // least three blanks before the help. With --port PORT alone the column is 4 + 4 + 8 = 16;
        // --interface NAME widens it to 21.
        column = std::max(column, std::string_view(text.name).size() + std::string_view(text.valueName).size() + 8);
    }
    std::string out;
    for (const SharedOption option : options) {
        const OptionText &text = textOf(option);
        std::string line = "  --" + std::string(text.name) + " " + text.valueName;
        line.resize(column, ' ');
        bool lineHasWords = false;
        std::size_t start = 0;
        while (start < text.help.size()) {
            const std::size_t blank = text.help.find(' ', start);
            const std::size_t end = blank == std::string::npos ? text.help.size() : blank;
            const std::string_view word = std::string_view(text.help).substr(start, end - start);
            // The 1 is the blank before the word: a line of 80 characters still takes a word of 7,
            // but not one of 8. Testing lineHasWords keeps an overlong word from leaving a line
            // without help text before it.
            if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
                out += line + "\n";
                line = std::string(column, ' ');
                lineHasWords = false;
            }
            if (lineHasWords)
                line += ' ';
            line += word;
            lineHasWords = true;
            start = end + 1;
        }
        out += line + "\n";
    }
    return out;
}

SharedOptionTexts sharedOptionTexts(const QCommandLineParser &parser, std::initializer_list<SharedOption> options)
{
    SharedOptionTexts texts;
    for (const SharedOption option : options) {
        const QString name = QString::fromLatin1(sharedOptionName(option));
        if (!parser.isSet(name))
            continue;
        // value() returns the last occurrence, which decides for an option that takes one value;
        // interfaces are read again below with values().
        const std::string value = parser.value(name).toStdString();
        switch (option) {
        case SharedOption::Config:
            texts.config = value;
            break;
        case SharedOption::Broadcast:
            texts.broadcast = value;
            break;
        case SharedOption::Bind:
            texts.bind = value;
            break;
        case SharedOption::Port:
            texts.port = value;
            break;
        case SharedOption::Interface:
            for (const QString &each : parser.values(name))
                texts.interfaces.push_back(each.toStdString());
            break;
        }
    }
    return texts;
}

std::optional<SharedOptions> checkSharedOptions(const SharedOptionTexts &given, std::string &error)
{
    SharedOptions options;
    options.configPath = given.config.value_or(std::string());

    // Checks one optional address. Absent text passes and leaves target absent, so the setting
    // stands; a valid one is stored as formatIpv4() writes it.
    const auto address = [&error](const std::optional<std::string> &text, const char *option,
                                  std::optional<std::string> &target) {
        if (!text)
            return true;
        const auto octets = parseIpv4Strict(*text);
        if (!octets) {
            error = std::string("--") + option + ": not an IPv4 address: " + quoted(*text);
            return false;
        }
        target = formatIpv4(*octets);
        return true;
    };
    if (!address(given.broadcast, "broadcast", options.broadcastAddress) ||
        !address(given.bind, "bind", options.bindAddress))
        return std::nullopt;

    // Left absent when no interface was named; an empty list set here would replace the settings'
    // own list in applySharedOptions().
    if (!given.interfaces.empty()) {
        std::vector<std::string> names;
        for (const std::string &name : given.interfaces) {
            if (!isInterfaceName(name)) {
                error = "--interface: not a network interface name: " + quoted(name);
                return std::nullopt;
            }
            // Repeats are dropped because InterfacePlan::make() appends an entry per name and
            // sendSearch() can send once per entry: eth0, eth1, eth0 becomes eth0, eth1.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
        options.interfaces = std::move(names);
    }

    if (given.port) {
        bool ok = false;
        const int port = QString::fromStdString(*given.port).toInt(&ok);
        // The range is checked while the value is still an int; cast first, 65537 would become 1
        // and pass.
        if (!ok || port < 1 || port > 65535) {
            error = "--port: not a whole number from 1 to 65535: " + quoted(*given.port);
            return std::nullopt;
        }
        options.devicePort = static_cast<std::uint16_t>(port);
    }
    return options;
}

// Must run after the settings are loaded and before devicePortSettings() reads them. configPath is
// not applied, as it chooses the file those settings come from.
void applySharedOptions(const SharedOptions &options, Settings &settings)
{
    if (options.broadcastAddress)
        settings.broadcastAddress = *options.broadcastAddress;
    if (options.bindAddress)
        settings.bindAddress = *options.bindAddress;
    if (options.devicePort)
        settings.devicePort = *options.devicePort;
    if (options.interfaces)
        settings.interfaces = *options.interfaces;
}

// Needs the same options that were applied, since it judges by whether a list was given there and
// not by its contents.
std::string interfaceListSource(const SharedOptions &options)
{
    return options.interfaces ? "--interface" : "[network] Interfaces";
}

PortSettings devicePortSettings(const Settings &settings)
{
    PortSettings port;
    port.localAddress = QString::fromStdString(settings.bindAddress);
    port.localPort = settings.devicePort;
    port.remoteAddress = QString::fromStdString(settings.broadcastAddress);
    port.remotePort = settings.devicePort;
    return port;
}

} // namespace ktr90
