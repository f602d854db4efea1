/*
 * Turns command lines into device settings and device records into text, without sending or
 * printing anything itself. For a change the steps are parseCommandLine, readSecrets,
 * parseSetRequest, buildSetValues with the device's present record, and verifyApplied with a
 * record read later. readSecrets has to run before parseSetRequest, which looks for the secrets
 * under their plain option names. The essid, host name and passphrase are turned from UTF-8 to
 * Latin-1 before they are checked, and the table and the messages about differences go back to
 * UTF-8. Failures come back as an empty result with the reason in `error`.
 */
#include "ctllogic.h"

#include "hex.h"
#include "ipv4text.h"
#include "latin1.h"
#include "messages.h"
#include "textescape.h"
#include "wepkeys.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cctype>
#include <set>

namespace ktr90::ctl {

namespace {

struct KnownOption
{
    // Includes the leading "--", so it can be compared with the keys of CommandLine::values as it
    // stands.
    std::string name;
    bool takesValue;
    // Decides in runParser whether a second occurrence adds a value or is refused.
    bool repeatable = false;
};

// The options that may stand before or after the command.
const std::vector<KnownOption> kCommonOptions = [] {
    std::vector<KnownOption> known;
    for (const SharedOption option : kSharedOptions)
        known.push_back({std::string("--") + sharedOptionName(option), true, isRepeatable(option)});
    known.push_back({"--help", false});
    known.push_back({"--version", false});
    return known;
}();

// A word is a command only if it is a key here; parseCommandLine uses the same entry to choose the
// options of its second run.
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
      {"--key", true},
      {"--key-stdin", false},
      {"--password-stdin", false},
      {"--verify", false},
      {"--timeout", true}}},
    {"wepkeys", {{"--bits", true}, {"--passphrase-stdin", false}}},
};

// The pointer leads into `known`, so it holds only while that vector is left unchanged; null means
// that the name is not in it.
const KnownOption *findOption(const std::vector<KnownOption> &known, const std::string &name)
{
    for (const auto &entry : known) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

std::string upper(std::string text)
{
    // The cast matters for Latin-1 letters above 127: where char is signed they are negative, and
    // toupper is undefined for negative values other than EOF.
    for (auto &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string quoted(const std::string &text)
{
    return "\"" + escapeArgument(text) + "\"";
}

// A record without a domain shows as "Error", in the table and in the JSON alike.
std::string domainText(const DecodedRecord &d)
{
    return d.domain ? std::string(d.domain->label) : std::string("Error");
}

// "?" means that the record holds no DHCP value. verifyApplied compares with the words "DHCP" and
// "static" from here, so a change of wording must be made in both places.
std::string addressing(const DecodedRecord &d)
{
    if (!d.dhcp)
        return "?";
    return *d.dhcp ? "DHCP" : "static";
}

// A device's text (Latin-1) as the user reads it: control characters escaped, in UTF-8.
std::string shown(const std::string &latin1)
{
    // Escaping comes first, while one octet is one character; after the conversion a character may
    // take two octets.
    return utf8FromLatin1(escapeControls(latin1));
}

// Brings a typed address to the form formatIpv4 writes, so that verifyApplied compares addresses
// and not ways of writing them. A text that cannot be read as an address comes back unchanged.
std::string normalisedQuad(const std::string &text)
{
    const auto quad = readAddressField(text);
    return quad ? formatIpv4(*quad) : text;
}

void addOptions(QCommandLineParser &parser, const std::vector<KnownOption> &known)
{
    for (const KnownOption &entry : known) {
        // Qt wants the name without dashes: "--essid" is registered as "essid".
        QCommandLineOption option(QString::fromStdString(entry.name.substr(2)));
        // The value name is what makes Qt expect a value; an option without one is a flag.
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
    // The first element stands for the program's name, which parse() skips. An error makes parse()
    // return false; it neither prints nor exits.
    if (!parser.parse(QStringList{QStringLiteral("ktr90ctl")} + args)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const std::string name = escapeArgument(unknown.front().toStdString());
            // The dashes are lost by now and are put back by length, one for a single letter and
            // two for a longer name. The command is added only in the second run, as the first
            // passes an empty one.
            error = "unknown option " + std::string(name.size() > 1 ? "--" : "-") + name +
                    (command.empty() ? std::string() : " for " + command);
            return false;
        }
        // The parser's own message quotes the option: "Missing value after '--essid'." or
        // "Unexpected value after '--json'.".
        const QString text = parser.errorText();
        const qsizetype open = text.indexOf(u'\'');
        const qsizetype close = text.lastIndexOf(u'\'');
        const std::string name =
            escapeArgument(open >= 0 && close > open ? text.mid(open + 1, close - open - 1).toStdString() : "");
        // Two kinds of error remain here and the first word tells them apart: "Missing" becomes
        // "--essid: needs a value", the other "--json: takes no value".
        error = name + (text.startsWith(QStringLiteral("Missing")) ? ": needs a value" : ": takes no value");
        return false;
    }
    const QStringList seen = parser.optionNames();
    // Starts empty in each run, while line.lists lives through both. That is how values given
    // after the command are appended to those given before it.
    std::set<std::string> gathered;
    for (const QString &name : seen) {
        const std::string option = "--" + name.toStdString();
        const KnownOption *entry = findOption(known, option);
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
        // The first test finds a repeat within this run, the second one a repeat across the two
        // runs, as in "--port 1 discover --port 2".
        if (seen.count(name) > 1 || line.values.count(option)) {
            error = option + ": given twice";
            return false;
        }
        // A flag gets an empty text, so value() cannot show that it was given; has() can.
        line.values[option] = entry && entry->takesValue ? parser.value(name).toStdString() : std::string();
    }
    return true;
}

} // namespace

std::vector<std::string> CommandLine::all(const std::string &option) const
{
    // Only repeatable options are kept in `lists`; for the others the result is empty even when
    // they were given.
    const auto it = lists.find(option);
    return it == lists.end() ? std::vector<std::string>() : it->second;
}

std::string CommandLine::value(const std::string &option) const
{
    // An empty result may mean not given, a flag, or an empty value; callers that must tell these
    // apart ask has() first.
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
    // Makes the command word end the option parsing, so that the command's own options reach the
    // second parser instead of being unknown to this one.
    common.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!runParser(common, all, kCommonOptions, {}, line, error))
        return std::nullopt;
    QStringList rest = common.positionalArguments();
    if (rest.isEmpty()) {
        // "--help" or "--version" alone is a complete line; `command` stays empty then.
        if (line.has("--help") || line.has("--version"))
            return line;
        error = "no command given (discover, set or wepkeys)";
        return std::nullopt;
    }
    line.command = rest.takeFirst().toStdString();
    const auto commandOptions = kCommandOptions.find(line.command);
    if (commandOptions == kCommandOptions.end()) {
        error = "unknown command " + quoted(line.command) + " (discover, set or wepkeys)";
        return std::nullopt;
    }

    // The second run knows both sets, since a common option may also stand after the command.
    std::vector<KnownOption> known = kCommonOptions;
    known.insert(known.end(), commandOptions->second.begin(), commandOptions->second.end());
    QCommandLineParser own;
    addOptions(own, known);
    if (!runParser(own, rest, known, line.command, line, error))
        return std::nullopt;
    for (const QString &arg : own.positionalArguments())
        line.positional.push_back(arg.toStdString());

    // Help and version are let through before the count of arguments, so "wepkeys --help" does not
    // ask for a PASSPHRASE.
    if (line.has("--help") || line.has("--version"))
        return line;
    // With --passphrase-stdin no argument is wanted; readSecrets adds the passphrase as one later.
    const bool passphraseArgument = line.command == "wepkeys" && !line.has("--passphrase-stdin");
    const std::size_t wanted = passphraseArgument ? 1 : 0;
    // Index `wanted` is the first surplus argument: "set abc" wants none, so positional[0], abc,
    // is named.
    if (line.positional.size() > wanted) {
        error = "unexpected argument " + quoted(line.positional[wanted]);
        return std::nullopt;
    }
    // Only wepkeys ever wants an argument here, which is why the message can name it outright.
    if (line.positional.size() < wanted) {
        error = "wepkeys: the PASSPHRASE is missing (give it, \"-\" to be asked, or --passphrase-stdin)";
        return std::nullopt;
    }
    return line;
}

SharedOptionTexts sharedOptionTexts(const CommandLine &line)
{
    // nullopt says that the option was not given, which an empty text would hide.
    const auto given = [&line](const char *option) {
        return line.has(option) ? std::optional(line.value(option)) : std::nullopt;
    };
    // The values are matched to the members of SharedOptionTexts by position, so the order here
    // must follow theirs.
    return {given("--config"), given("--broadcast"), given("--bind"), given("--port"), line.all("--interface")};
}

// ---- secrets not given on the command line --------------------------------------------------

bool readSecrets(CommandLine &line, const SecretReader &read, std::string &error)
{
    // Reads into `target` from where the line says; false with a message when it cannot.
    const auto fetch = [&](SecretSource source, const std::string &option, const std::string &prompt,
                           std::string &target) {
        // The reader is handed in by the caller, so this code touches neither the terminal nor
        // standard input itself.
        std::optional<std::string> value = read(source, prompt);
        if (!value) {
            error = source == SecretSource::Terminal
                        ? option + ": there is no terminal to ask on; use --passphrase-stdin or --key-stdin"
                        : option + ": standard input ended before its line";
            return false;
        }
        target = std::move(*value);
        return true;
    };

    if (line.command == "wepkeys") {
        if (line.has("--passphrase-stdin")) {
            // An empty argument is added first and then filled, so the rest of the program finds
            // the passphrase where a typed one would be. parseCommandLine has refused any argument
            // beside this option, so it is the only one.
            line.positional.emplace_back();
            return fetch(SecretSource::StandardInput, "--passphrase-stdin", "", line.positional.back());
        }
        // A lone "-" is no option to Qt but a positional argument, so it arrives here and is
        // replaced by what the user types.
        if (line.positional.size() == 1 && line.positional.front() == "-")
            return fetch(SecretSource::Terminal, "PASSPHRASE", "Passphrase: ", line.positional.front());
        return true;
    }
    if (line.command != "set")
        return true;
    // The order counts: when both secrets come from standard input, the passphrase is read first
    // and the key second.
    const std::pair<std::string, std::string> secrets[] = {{"--passphrase", "Passphrase: "}, {"--key", "Key 1: "}};
    for (const auto &[option, prompt] : secrets) {
        if (line.has(option + "-stdin")) {
            // The plain option and its -stdin form would fill the same entry, and the line read
            // would replace the typed value unnoticed.
            if (line.has(option)) {
                error = option + "-stdin: not with " + option;
                return false;
            }
            // Indexing creates the entry of the plain option, so from here on has("--key") is true
            // and parseSetRequest sees a key as if it had been typed. A line that consists of "-"
            // is kept as it is, because the terminal branch is not tried after this one.
            if (!fetch(SecretSource::StandardInput, option + "-stdin", prompt, line.values[option]))
                return false;
        } else if (line.has(option) && line.value(option) == "-") {
            // The answer overwrites the "-" in place.
            if (!fetch(SecretSource::Terminal, option, prompt, line.values[option]))
                return false;
        }
    }
    return true;
}

// ---- text from the user ---------------------------------------------------------------------

std::optional<std::string> typedLatin1(const std::string &utf8, const std::string &field, std::string &error)
{
    Latin1Text text = latin1FromUtf8(utf8);
    // `refused` is read only after this test, as it is set for a text that could not be converted;
    // `field` is the name the message uses.
    if (!text.ok()) {
        error = latin1Refusal(field, *text.refused);
        return std::nullopt;
    }
    return std::move(text.octets);
}

// ---- discovery ------------------------------------------------------------------------------

SeenDevice DeviceListing::at(std::size_t index) const
{
    // A listing reads from a session when it has one and otherwise from a ready list. In the first
    // case the entry is put together anew at every call, so asking twice for one index does that
    // work twice.
    if (m_session)
        return SeenDevice{m_session->decodedDevice(index), m_session->device(index).enciphered,
                          m_session->device(index).heardOn.name};
    return m_devices->at(index);
}

std::optional<std::string> replyNote(const ReceiveResult &result, std::size_t datagramSize)
{
    const DecodedRecord &d = result.decoded;
    switch (result.outcome) {
    case ReceiveOutcome::NotDecoded:
    case ReceiveOutcome::Refused: {
        // The two outcomes for a skipped reply share the start of the note and differ only in its
        // last part.
        const char *form = result.form == ReplyForm::Enciphered ? "enciphered" : "plain";
        std::string note = std::string("skipped a ") + form + " reply of " + std::to_string(datagramSize) + " octets";
        // The MAC is named only if decoding got as far as that field; a reply that ends earlier
        // has none to show.
        if (d.reached(Field::MacAddress))
            note += " from " + d.mac;
        if (result.outcome == ReceiveOutcome::Refused)
            note += ": domain code 0";
        else
            note += ": it ends before " + std::string(fieldSpec(d.stoppedAt).name);
        return note;
    }
    case ReceiveOutcome::ListFull:
        return "list full: " + std::to_string(kMaxListedDevices) +
               " devices answered; further new devices of this search are not listed";
    // Any other outcome needs no note, which is no error.
    default:
        return std::nullopt;
    }
}

namespace {

// The cells follow the headings in devicesTable one for one: 11, and 3 more with showSecrets. The
// widths are indexed by cell, so a cell added here without its heading would reach past their end.
std::vector<std::string> tableRow(const SeenDevice &seen, bool showSecrets)
{
    // Cells stay Latin-1 until the end, so a width counts characters.
    const DecodedRecord &d = seen.decoded;
    std::vector<std::string> row = {d.mac,
                                    d.ip,
                                    escapeControls(d.hostName),
                                    escapeControls(d.firmware),
                                    domainText(d),
                                    d.channelText,
                                    escapeControls(d.essid),
                                    d.wep.label,
                                    addressing(d),
                                    seen.enciphered ? "enciphered" : "plain",
                                    seen.interfaceName.empty() ? "?" : seen.interfaceName};
    if (showSecrets) {
        row.push_back(escapeControls(d.password));
        row.push_back(escapeControls(d.passphrase));
        // The table has room for the first key only; the JSON form lists them all.
        row.push_back(d.wep.keys[0]);
    }
    return row;
}

// One device as a JSON object on one line, its keys in alphabetical order. Written by hand:
// a search may list tens of thousands of devices, and building a document of them took
// seconds.
void appendJsonObject(std::string &out, const SeenDevice &seen, bool showSecrets)
{
    const DecodedRecord &d = seen.decoded;
    bool first = true;
    // The first key opens the object and the later ones begin with a comma: {"channel": comes
    // first, then ,"dhcp": and so on. The caller has to write the value straight after it.
    const auto key = [&](const char *name) {
        out += first ? "{\"" : ",\"";
        out += name;
        out += "\":";
        first = false;
    };
    const auto text = [&](const char *name, std::string_view value) {
        key(name);
        out += jsonString(value);
    };
    key("channel");
    out += std::to_string(d.channel);
    key("dhcp");
    // Three answers are possible: null says that the record holds no DHCP value, which is not the
    // same as false.
    out += d.dhcp ? (*d.dhcp ? "true" : "false") : "null";
    text("domain", domainText(d));
    key("enciphered");
    out += seen.enciphered ? "true" : "false";
    text("essid", d.essid);
    text("firmware", d.firmware);
    text("gateway", d.gateway);
    text("host_name", d.hostName);
    key("interface");
    // An unknown interface is null here, where the table shows "?".
    if (seen.interfaceName.empty())
        out += "null";
    else
        out += jsonString(seen.interfaceName);
    text("ip", d.ip);
    // Without showSecrets these keys are left out altogether. They are written in two blocks, here
    // and after "mask", to keep the alphabetical order.
    if (showSecrets) {
        key("keys");
        for (std::size_t i = 0; i < d.wep.keys.size(); ++i) {
            out += i == 0 ? "[" : ",";
            out += jsonString(d.wep.keys[i]);
        }
        out += "]";
    }
    text("mac", d.mac);
    text("mask", d.mask);
    if (showSecrets) {
        text("passphrase", d.passphrase);
        text("password", d.password);
    }
    text("wep", d.wep.label);
    out += "}";
}

} // namespace

std::string devicesTable(const DeviceListing &devices, bool showSecrets)
{
    std::vector<std::string> head = {"MAC",   "IP",  "HOST NAME",  "FIRMWARE", "DOMAIN",   "CH",
                                     "ESSID", "WEP", "ADDRESSING", "FORM",     "INTERFACE"};
    // Must use the same condition and order as the extra cells in tableRow.
    if (showSecrets) {
        head.push_back("PASSWORD");
        head.push_back("PASSPHRASE");
        head.push_back("KEY 1");
    }
    // Two passes, the first for the widths, so no more than one row is held at a time.
    std::vector<std::size_t> widths(head.size(), 0);
    const auto measure = [&widths](const std::vector<std::string> &row) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    };
    // The headings are measured too, so a column is at least as wide as its title.
    measure(head);
    for (std::size_t i = 0; i < devices.size(); ++i)
        measure(tableRow(devices.at(i), showSecrets));

    std::string out;
    const auto write = [&out, &widths](const std::vector<std::string> &row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            out += row[c];
            // Pads to the column's width plus two spaces: "MAC" over addresses of 17 characters
            // gets 17 - 3 + 2 = 16. The last cell gets none, so lines have no trailing blanks.
            if (c + 1 < row.size())
                out += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        out += '\n';
    };
    write(head);
    // The rows have to be the ones measured above. A cell that had grown since would make the
    // unsigned subtraction in `write` wrap round to a huge count.
    for (std::size_t i = 0; i < devices.size(); ++i)
        write(tableRow(devices.at(i), showSecrets));
    // Converted only now, after the padding, since in UTF-8 the sizes would count octets and shift
    // the columns.
    return utf8FromLatin1(out);
}

std::string devicesJson(const DeviceListing &devices, bool showSecrets)
{
    std::string out = "[";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        appendJsonObject(out, devices.at(i), showSecrets);
    }
    // An empty listing gives "[]" on one line, otherwise the closing bracket stands on its own
    // line.
    out += devices.size() == 0 ? "]\n" : "\n]\n";
    return out;
}

// ---- set ----------------------------------------------------------------------------------

std::optional<SetRequest> parseSetRequest(const CommandLine &line, std::string &error)
{
    SetRequest r;
    // Returns nullopt, which converts to the empty result, so a check can store its message and
    // leave in one statement.
    const auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };

    if (!line.has("--mac"))
        return fail("--mac: required (the device to change)");
    // Colons are accepted as well as dashes. The length of 17 is six pairs of digits and five
    // separators, and the message quotes the text as the user typed it.
    std::string macText = line.value("--mac");
    std::replace(macText.begin(), macText.end(), ':', '-');
    const auto mac = macText.size() == 17 ? parseMac(macText) : std::nullopt;
    if (!mac)
        return fail("--mac: not a MAC address like 00-0A-1B-2C-3D-4E: " + quoted(line.value("--mac")));
    // Written anew from the parsed value, so the request has one spelling whatever the user typed.
    r.mac = formatMac(*mac);

    // The texts as the settings pages take them: Latin-1, within the field's typed limit.
    const std::tuple<const char *, Field, std::optional<std::string> *> texts[] = {
        {"--essid", Field::Essid, &r.essid},
        {"--host-name", Field::HostName, &r.hostName},
        {"--passphrase", Field::Passphrase, &r.passphrase},
    };
    for (const auto &[option, field, target] : texts) {
        if (!line.has(option))
            continue;
        // typedLatin1 has already set `error`, so this path does not go through fail().
        const auto text = typedLatin1(line.value(option), option, error);
        if (!text)
            return std::nullopt;
        // The limit is tested on the Latin-1 text and so counts characters: an accented letter is
        // one here, though it took two octets in UTF-8.
        switch (checkTypedText(field, *text)) {
        case TypedTextProblem::Empty:
            return fail(std::string(option) + ": must not be empty");
        case TypedTextProblem::TooLong:
            return fail(std::string(option) + ": longer than " + std::to_string(typedTextLimit(field)) + " characters");
        case TypedTextProblem::None:
            break;
        }
        *target = *text;
    }
    if (line.has("--channel")) {
        const std::string text = line.value("--channel");
        // At most two digits reach stoi, so it can neither throw nor overflow. "07" gives 7, while
        // "100", "-1" and an empty text leave 0 and are refused below.
        const bool digits = !text.empty() && text.size() <= 2 &&
                            std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        const int channel = digits ? std::stoi(text) : 0;
        if (channel < 1 || channel > 14)
            return fail("--channel: not a channel from 1 to 14: " + quoted(text));
        r.channel = channel;
    }

    // Set before the addresses are looked at, because each of them is refused together with
    // --dhcp.
    r.dhcp = line.has("--dhcp");
    const std::pair<const char *, std::optional<std::string> *> addresses[] = {
        {"--ip", &r.ip}, {"--mask", &r.mask}, {"--gateway", &r.gateway}};
    for (const auto &[option, field] : addresses) {
        if (!line.has(option))
            continue;
        if (r.dhcp)
            return fail(std::string(option) + ": not with --dhcp");
        const std::string text = line.value(option);
        // The address is only checked here and kept as typed; verifyApplied brings it to one form
        // before comparing.
        if (!readAddressField(text))
            return fail(std::string(option) + ": not a dotted quad of numbers 0 to 255: " + quoted(text));
        *field = text;
    }

    if (line.has("--wep")) {
        // The numbers are the mode indexes used throughout, also as positions in kWepModeLabels.
        static const std::map<std::string, int> modes = {{"off", 0}, {"64", 1}, {"128", 2}, {"256", 3}};
        const auto it = modes.find(line.value("--wep"));
        if (it == modes.end())
            return fail("--wep: must be off, 64, 128 or 256: " + quoted(line.value("--wep")));
        r.wepMode = it->second;
    }
    // Also catches secrets read from standard input or the terminal, since readSecrets stored them
    // under these same names.
    if (line.has("--passphrase") && line.has("--key"))
        return fail("--passphrase: not with --key (the keys come from one or the other)");
    // Without --wep the optional is empty and does not equal 0, so this looks at the request
    // alone; buildSetValues checks the mode the device is in.
    if (r.wepMode == 0 && (line.has("--passphrase") || line.has("--key")))
        return fail(std::string(line.has("--key") ? "--key" : "--passphrase") + ": not with --wep off");
    if (line.has("--key")) {
        const std::string key = line.value("--key");
        // The position counts from 1: "12G4" is reported as character 3 of 4. The right length is
        // not tested yet, as it depends on a mode that only the device may know.
        if (key.empty() || !isHexText(key))
            // A key is a secret even when mistyped: say where it is wrong, not what it is.
            return fail("--key: not hexadecimal digits (character " +
                        std::to_string(std::find_if_not(key.begin(), key.end(), isHexDigit) - key.begin() + 1) +
                        " of " + std::to_string(key.size()) + ")");
        r.key = upper(key);
    }
    r.passwordStdin = line.has("--password-stdin");
    r.verify = line.has("--verify");
    return r;
}

std::optional<ApplyValues> buildSetValues(const DecodedRecord &device, const SetRequest &r, std::string &error)
{
    const auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };
    // Starts from what the device reports, so a field the user did not name is sent back with its
    // present value.
    ApplyValues v = applyValuesFromDecoded(device);
    if (r.essid)
        v.essid = *r.essid;
    if (r.hostName)
        v.hostName = *r.hostName;
    if (r.channel) {
        // Which channels are allowed depends on the domain, so without one there is nothing to
        // check the number against.
        if (!device.domain)
            return fail("--channel: the device reports an unknown domain, so it has no channel list");
        const DomainInfo &domain = *device.domain;
        // parseSetRequest let through 1 to 14; this narrows it to the device's own list. Channel
        // 13 passes there but fails here for a domain that ends at 11.
        if (*r.channel < domain.firstChannel || *r.channel > domain.lastChannel) {
            return fail("--channel: " + std::to_string(*r.channel) + " is not in the device's channel list (" +
                        std::string(domain.label) + ": " + std::to_string(domain.firstChannel) +
                        (domain.firstChannel == domain.lastChannel ? std::string()
                                                                   : " to " + std::to_string(domain.lastChannel)) +
                        ")");
        }
        v.channel = *r.channel;
    }
    if (r.dhcp)
        v.dhcp = true;
    // One address field is enough to switch to static addressing; the ones not given keep the
    // device's values. It cannot undo the line above, because parseSetRequest refuses these
    // options together with --dhcp.
    if (r.ip || r.mask || r.gateway)
        v.dhcp = false;
    if (r.ip)
        v.ip = *r.ip;
    if (r.mask)
        v.mask = *r.mask;
    if (r.gateway)
        v.gateway = *r.gateway;

    const std::optional<int> current = device.wep.modeIndex;
    // A mode in the request wins over the device's, so "--wep 128 --key ..." is measured against
    // 128 even if the device is at 64.
    const std::optional<int> mode = r.wepMode ? r.wepMode : current;
    const bool newKeys = r.passphrase || r.key;
    // Keys can only be made for modes 1 to 3. This test also allows *mode and the results of
    // makeWepKeyTexts to be used below without a further check.
    if (newKeys && (!mode || *mode < 1 || *mode > 3))
        return fail(std::string(r.key ? "--key" : "--passphrase") +
                    ": WEP is off on the device; add --wep 64, 128 or 256");
    if (r.passphrase) {
        v.passphrase = *r.passphrase;
        // All four keys are replaced, made from the passphrase for the mode that will be in force.
        v.keys = *makeWepKeyTexts(*mode, *r.passphrase);
    } else if (r.key) {
        // The length is checked against the mode in force after the change, taken from the request
        // or else from the device.
        const auto digits = static_cast<std::size_t>(wepKeyDigits(*mode));
        if (r.key->size() != digits)
            return fail("--key: a " + std::string(kWepModeLabels[static_cast<std::size_t>(*mode)]) + " key is " +
                        std::to_string(digits) + " hex digits, this one has " + std::to_string(r.key->size()));
        // As the wizard leaves them: picking the mode empties the passphrase, leaving the
        // page makes zero keys of it, and the user types key 1 over the first.
        v.passphrase.clear();
        v.keys = *makeWepKeyTexts(*mode, "");
        v.keys[0] = *r.key;
    } else if (r.wepMode && *r.wepMode != 0 && r.wepMode != current) {
        // Keys differ in length from mode to mode, so the device's old ones would not fit. "--wep
        // 128" alone on a device at 64 ends here, while "--wep 64" repeats the present mode and
        // keeps the keys, and "--wep off" needs none.
        return fail("--wep: a new WEP mode needs --passphrase or --key for its keys");
    }
    if (r.wepMode)
        v.wepMode = *r.wepMode;
    return v;
}

std::vector<std::string> verifyApplied(const SetRequest &r, const ApplyValues &sent, const DecodedRecord &now)
{
    // Only fields the user asked for are compared; an empty list means that the device reports all
    // of them as wanted.
    std::vector<std::string> problems;
    const auto differs = [&problems](const char *field, const std::string &asked, const std::string &reported) {
        if (asked != reported)
            problems.push_back(std::string(field) + ": asked for " + quoted(shown(asked)) + ", the device reports " +
                               quoted(shown(reported)));
    };
    if (r.essid)
        differs("essid", *r.essid, now.essid);
    if (r.hostName)
        differs("host name", *r.hostName, now.hostName);
    // Compared as texts, so that one helper serves every field that may be quoted.
    if (r.channel)
        differs("channel", std::to_string(*r.channel), std::to_string(now.channel));
    // Any address option implies static addressing, so the mode is checked even when only
    // --gateway was given.
    if (r.dhcp || r.ip || r.mask || r.gateway)
        differs("addressing", r.dhcp ? "DHCP" : "static", addressing(now));
    if (r.ip)
        differs("ip", normalisedQuad(*r.ip), now.ip);
    if (r.mask)
        differs("mask", normalisedQuad(*r.mask), now.mask);
    if (r.gateway)
        differs("gateway", normalisedQuad(*r.gateway), now.gateway);
    if (r.wepMode)
        differs("wep", std::string(kWepModeLabels[static_cast<std::size_t>(*r.wepMode)]), now.wep.label);
    if (r.passphrase || r.key) {
        // Compared with what was sent, not with the request: for --key the passphrase was emptied
        // and keys 2 to 4 were made from an empty one. The messages name the field but not its
        // value, since these are secrets.
        if (now.passphrase != sent.passphrase)
            problems.push_back("passphrase: the device reports another one");
        for (std::size_t i = 0; i < 4; ++i) {
            // Case is ignored, as the same hexadecimal key may be reported in small or capital
            // letters.
            if (upper(now.wep.keys[i]) != upper(sent.keys[i]))
                problems.push_back("key " + std::to_string(i + 1) + ": the device reports another one");
        }
    }
    return problems;
}

std::optional<std::array<std::string, 4>> wepKeysFor(const std::string &bits, const std::string &passphrase,
                                                     std::string &error)
{
    // The same numbers as for --wep but without "off", which has no keys; the value is therefore 1
    // to 3 when the keys are made below.
    static const std::map<std::string, int> modes = {{"64", 1}, {"128", 2}, {"256", 3}};
    const auto it = modes.find(bits);
    if (it == modes.end()) {
        error = bits.empty() ? "--bits: required (64, 128 or 256)" : "--bits: must be 64, 128 or 256: " + quoted(bits);
        return std::nullopt;
    }
    const auto octets = typedLatin1(passphrase, "PASSPHRASE", error);
    if (!octets)
        return std::nullopt;
    // Only a text that is too long is refused; unlike --passphrase of "set", an empty one goes on
    // and keys are made from it.
    if (checkTypedText(Field::Passphrase, *octets) == TypedTextProblem::TooLong) {
        error = "PASSPHRASE: longer than " + std::to_string(typedTextLimit(Field::Passphrase)) + " characters";
        return std::nullopt;
    }
    auto keys = makeWepKeyTexts(it->second, *octets);
    // In capitals, the form parseSetRequest gives a typed --key.
    for (auto &key : *keys)
        key = upper(key);
    return keys;
}

} // namespace ktr90::ctl
