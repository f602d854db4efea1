/*
 * Splits the arguments of ktr90ctl into a command, option values and positional arguments by
 * running Qt's parser twice. parseCommandLine first reads the common options up to the command
 * word, looks that word up in a table, then reads the rest with the common options and the
 * command's own. Both runs go through runParser into the same CommandLine, so an option given on
 * both sides of the command is noticed or added up. The count of positional arguments is checked
 * last. Values stay texts; whether they make sense is not judged here.
 */
#include "commandline.h"

#include "textescape.h"
#include "usertext.h"

#include <QCommandLineParser>

#include <algorithm>
#include <set>

namespace ktr90::ctl {

namespace {

struct KnownOption
{
    // Kept with its two dashes, the form CommandLine's keys and the messages use; addOptions cuts
    // them off for Qt.
    std::string name;
    bool takesValue;
    // Values of a repeatable option are gathered in CommandLine::lists; any other option given
    // twice is an error.
    bool repeatable = false;
    // One letter that stands for it after a single dash ("-h" for "--help"), as the
    // simulator takes it; 0 for none.
    char shortName = 0;
};

// The options that may stand before or after the command.
const std::vector<KnownOption> kCommonOptions = [] {
    std::vector<KnownOption> known;
    for (const SharedOption option : kSharedOptions)
        known.push_back({std::string("--") + sharedOptionName(option), true, isRepeatable(option)});
    known.push_back({"--help", false, false, 'h'});
    known.push_back({"--version", false, false, 'v'});
    return known;
}();

// The keys are also the command words that parseCommandLine accepts, which is why "help" has an
// entry although it has no options of its own.
const std::map<std::string, std::vector<KnownOption>> kCommandOptions = {
    {"discover", {{"--timeout", true}, {"--json", false}, {"--show-secrets", false}}},
    {"set",
     {{"--mac", true},
      {"--essid", true},
      {"--channel", true},
      {"--host-name", true},
      {"--dhcp", false},
      {"--ip", true},
      {"--mask", true},
      {"--gateway", true},
      {"--wep", true},
      {"--passphrase", true},
      {"--passphrase-stdin", false},
      {"--passphrase-file", true},
      {"--passphrase-env", true},
      {"--key", true},
      {"--key-stdin", false},
      {"--key-file", true},
      {"--key-env", true},
      {"--password-stdin", false},
      {"--verify", false},
      {"--verify-timeout", true},
      {"--force", false},
      {"--json", false},
      {"--timeout", true}}},
    {"plan", {{"--json", false}, {"--timeout", true}, {"--password-stdin", false}}},
    {"apply",
     {{"--json", false},
      {"--keep-going", false},
      {"--parallel", false},
      {"--verify", false},
      {"--verify-timeout", true},
      {"--allow-plain", false},
      {"--backup-dir", true},
      {"--audit-log", true},
      {"--timeout", true},
      {"--password-stdin", false}}},
    {"backup", {{"--with-secrets", true}, {"--timeout", true}}},
    {"wepkeys",
     {{"--bits", true}, {"--passphrase-stdin", false}, {"--passphrase-file", true}, {"--passphrase-env", true}}},
    {"help", {}},
};

// The entry of a name as the parser reports it: "help" or, for a short form, "h".
const KnownOption *findOption(const std::vector<KnownOption> &known, const QString &parsedName)
{
    const std::string name = parsedName.toStdString();
    for (const auto &entry : known) {
        // "h" and "help" lead to the same entry, so runParser stores both as "--help" and
        // has("--help") covers the short form.
        if (entry.name == "--" + name || (name.size() == 1 && name[0] == entry.shortName))
            return &entry;
    }
    return nullptr;
}

void addOptions(QCommandLineParser &parser, const std::vector<KnownOption> &known)
{
    for (const KnownOption &entry : known) {
        QStringList names{QString::fromStdString(entry.name.substr(2))};
        if (entry.shortName != 0)
            names.prepend(QString(QChar(entry.shortName)));
        QCommandLineOption option(names);
        // In Qt an option takes a value once it has a value name; without one it is a flag, and
        // "--json=x" makes parse() fail.
        if (entry.takesValue)
            option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }
}

// Runs one parser over `args` and moves what it found into `line`; a name may appear once
// over all runs.
bool runParser(QCommandLineParser &parser, const QStringList &args, const std::vector<KnownOption> &known,
               const std::string &command, CommandLine &line, std::string &error)
{
    // parse() skips the first element as the program's name, so one is put in front. Unlike
    // process(), it returns false on an error and leaves the message and the exit to the caller.
    if (!parser.parse(QStringList{QStringLiteral("ktr90ctl")} + args)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const std::string name = escapeArgument(unknown.front().toStdString());
            // Qt gives the name without its dashes, so the length decides how many to show: "x"
            // becomes "-x", "colour" becomes "--colour".
            error = "unknown option " + std::string(name.size() > 1 ? "--" : "-") + name +
                    (command.empty() ? std::string() : " for " + command);
            return false;
        }
        // The parser's own message quotes the option: "Missing value after '--essid'." or
        // "Unexpected value after '--json'.".
        const QString text = parser.errorText();
        // The name lies between the first and the last quote, so a quote inside the name does not
        // cut it short.
        const qsizetype open = text.indexOf(u'\'');
        const qsizetype close = text.lastIndexOf(u'\'');
        const std::string name =
            escapeArgument(open >= 0 && close > open ? text.mid(open + 1, close - open - 1).toStdString() : "");
        error = name + (text.startsWith(QStringLiteral("Missing")) ? ": needs a value" : ": takes no value");
        return false;
    }
    const QStringList seen = parser.optionNames();
    // Belongs to this run alone, so the second run still adds its values: "--interface a set
    // --interface b" gives the list a, b.
    std::set<std::string> gathered;
    for (const QString &name : seen) {
        const KnownOption *entry = findOption(known, name);
        const std::string option = entry ? entry->name : "--" + name.toStdString();
        if (entry && entry->repeatable) {
            // The parser names the option once per occurrence and gives all its values at
            // the first; before and after the command they add up, in the order given.
            if (gathered.insert(option).second) {
                for (const QString &value : parser.values(name))
                    line.lists[option].push_back(value.toStdString());
                line.values[option] = line.lists[option].back();
            }
            continue;
        }
        // Table entries are compared, not names, so "-h" together with "--help" counts as twice.
        const bool twice = std::count_if(seen.begin(), seen.end(),
                                         [&](const QString &other) { return findOption(known, other) == entry; }) > 1;
        // line.values still holds the options of the first run, so "--port 1 set --port 2" is
        // refused here.
        if (twice || line.values.count(option)) {
            error = option + ": given twice";
            return false;
        }
        // A flag is stored with an empty text; its presence in the map is what has() looks for.
        line.values[option] = entry && entry->takesValue ? parser.value(name).toStdString() : std::string();
    }
    return true;
}

} // namespace

std::vector<std::string> CommandLine::all(const std::string &option) const
{
    const auto it = lists.find(option);
    return it == lists.end() ? std::vector<std::string>() : it->second;
}

std::string CommandLine::value(const std::string &option) const
{
    const auto it = values.find(option);
    return it == values.end() ? std::string() : it->second;
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string> &args, std::string &error)
{
    QStringList all;
    for (const std::string &arg : args)
        all.append(QString::fromStdString(arg));

    // First the common options up to the command word; everything after it is the command's.
    CommandLine line;
    QCommandLineParser common;
    addOptions(common, kCommonOptions);
    // Without this mode the first parser would go on past the command word and refuse "--essid"
    // after "set" as unknown.
    common.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!runParser(common, all, kCommonOptions, {}, line, error))
        return std::nullopt;
    QStringList rest = common.positionalArguments();
    if (rest.isEmpty()) {
        if (line.has("--help") || line.has("--version"))
            return line;
        error = "no command given (discover, set, plan, apply, backup, wepkeys or help)";
        return std::nullopt;
    }
    // What remains in `rest` is untouched, with a "--" after the command word still in it, for the
    // second parser to act on.
    line.command = rest.takeFirst().toStdString();
    const auto commandOptions = kCommandOptions.find(line.command);
    if (commandOptions == kCommandOptions.end()) {
        error = "unknown command " + quotedArgument(line.command) +
                " (discover, set, plan, apply, backup, wepkeys or help)";
        return std::nullopt;
    }

    // The common options are taken in again because they may also follow the command.
    std::vector<KnownOption> known = kCommonOptions;
    known.insert(known.end(), commandOptions->second.begin(), commandOptions->second.end());
    QCommandLineParser own;
    addOptions(own, known);
    if (!runParser(own, rest, known, line.command, line, error))
        return std::nullopt;
    for (const QString &arg : own.positionalArguments())
        line.positional.push_back(arg.toStdString());

    // Comes before the counts below, so "plan --help" needs no SITE.json; an unknown option has
    // already been refused.
    if (line.has("--help") || line.has("--version"))
        return line;
    const bool passphraseArgument = line.command == "wepkeys" && !line.has("--passphrase-stdin") &&
                                    !line.has("--passphrase-file") && !line.has("--passphrase-env");
    // "help" takes the command it tells of, if any.
    const bool siteArgument = line.command == "plan" || line.command == "apply";
    // The exact number of positional arguments the command must have; "help" takes none or one and
    // is settled separately.
    const std::size_t wanted = passphraseArgument || siteArgument ? 1 : 0;
    if (line.command == "help") {
        if (line.positional.size() > 1) {
            error = "unexpected argument " + quotedArgument(line.positional[1]);
            return std::nullopt;
        }
        if (line.positional.size() == 1 && !kCommandOptions.count(line.positional.front())) {
            error = "help: unknown command " + quotedArgument(line.positional.front()) +
                    " (discover, set, plan, apply, backup, wepkeys or help)";
            return std::nullopt;
        }
        return line;
    }
    // positional[wanted] is the first one too many: "plan a.json b.json" names b.json.
    if (line.positional.size() > wanted) {
        error = "unexpected argument " + quotedArgument(line.positional[wanted]);
        return std::nullopt;
    }
    if (line.positional.size() < wanted && siteArgument) {
        error = line.command + ": the SITE.json file is missing";
        return std::nullopt;
    }
    // Only wepkeys can still be short of an argument, since plan and apply have returned above.
    if (line.positional.size() < wanted) {
        error = "wepkeys: the PASSPHRASE is missing (\"-\" to be asked, --passphrase-stdin, --passphrase-file FILE "
                "or --passphrase-env NAME)";
        return std::nullopt;
    }
    return line;
}

SharedOptionTexts sharedOptionTexts(const CommandLine &line)
{
    // Keeps an option that was not given (nullopt) apart from one given with an empty value ("").
    const auto given = [&line](const char *option) {
        return line.has(option) ? std::optional(line.value(option)) : std::nullopt;
    };
    return {given("--config"), given("--broadcast"), given("--bind"), given("--port"), line.all("--interface")};
}

} // namespace ktr90::ctl
