#include "ctllogic.h"

#include "dottedquad.h"
#include "messages.h"
#include "wepkeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <set>

namespace ktr90::ctl {

namespace {

struct OptionSpec
{
    const char *name;
    bool takesValue;
};

const std::vector<OptionSpec> kCommonOptions = {
    {"--broadcast", true}, {"--bind", true},  {"--port", true},
    {"--config", true},    {"--help", false}, {"--version", false},
};

const std::map<std::string, std::vector<OptionSpec>> kCommandOptions = {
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
      {"--key", true},
      {"--password-stdin", false},
      {"--verify", false},
      {"--timeout", true}}},
    {"wepkeys", {{"--bits", true}}},
};

const OptionSpec *findOption(const std::vector<OptionSpec> &specs, const std::string &name)
{
    for (const auto &entry : specs) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isHex(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), isHexDigit);
}

std::string upper(std::string text)
{
    for (auto &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string domainText(const DecodedRecord &d)
{
    return d.domain ? std::string(d.domain->label) : std::string("Error");
}

std::string addressing(const DecodedRecord &d)
{
    if (!d.dhcp)
        return "?";
    return *d.dhcp ? "DHCP" : "static";
}

std::string normalisedQuad(const std::string &text)
{
    const auto quad = readDottedQuad(text);
    return quad ? formatIpv4(*quad) : text;
}

} // namespace

std::string CommandLine::value(const std::string &option) const
{
    const auto it = values.find(option);
    return it == values.end() ? std::string() : it->second;
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string> &args, std::string &error)
{
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
            if (arg == "--" && !optionsEnded) {
                optionsEnded = true;
                continue;
            }
            if (line.command.empty()) {
                if (!kCommandOptions.count(arg)) {
                    error = "unknown command " + quoted(arg) + " (discover, set or wepkeys)";
                    return std::nullopt;
                }
                line.command = arg;
            } else {
                line.positional.push_back(arg);
            }
            continue;
        }
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionSpec *entry = findOption(kCommonOptions, name);
        if (!entry && !line.command.empty())
            entry = findOption(kCommandOptions.at(line.command), name);
        if (!entry) {
            error = "unknown option " + name + (line.command.empty() ? std::string() : " for " + line.command);
            return std::nullopt;
        }
        if (line.values.count(name)) {
            error = name + ": given twice";
            return std::nullopt;
        }
        std::string value;
        if (entry->takesValue) {
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = name + ": needs a value";
                return std::nullopt;
            }
        } else if (eq != std::string::npos) {
            error = name + ": takes no value";
            return std::nullopt;
        }
        line.values[name] = value;
    }
    if (line.has("--help") || line.has("--version"))
        return line;
    if (line.command.empty()) {
        error = "no command given (discover, set or wepkeys)";
        return std::nullopt;
    }
    const std::size_t wanted = line.command == "wepkeys" ? 1 : 0;
    if (line.positional.size() > wanted) {
        error = "unexpected argument " + quoted(line.positional[wanted]);
        return std::nullopt;
    }
    if (line.positional.size() < wanted) {
        error = "wepkeys: the PASSPHRASE is missing";
        return std::nullopt;
    }
    return line;
}

// ---- discovery ------------------------------------------------------------------------------

DiscoveryCollector::DiscoveryCollector(const SessionNonce &nonce, const SessionKeyConstant &constant)
    : m_nonce(nonce), m_key(deriveSessionKey(nonce, constant))
{
}

std::optional<std::string> DiscoveryCollector::add(ByteSpan datagram)
{
    ClassifiedReply reply = classifyReply(datagram, m_nonce, m_key);
    if (reply.form == ReplyForm::Neither)
        return std::nullopt;
    const char *form = reply.form == ReplyForm::Enciphered ? "enciphered" : "plain";
    DecodedRecord decoded = decodeDeviceRecord(reply.body);
    if (decoded.stop != DecodeStop::None) {
        std::string note =
            std::string("skipped a ") + form + " reply of " + std::to_string(datagram.size()) + " octets";
        if (decoded.reached(Field::MacAddress))
            note += " from " + decoded.mac;
        if (decoded.stop == DecodeStop::Refused)
            note += ": domain code 0";
        else
            note += ": it ends before " + std::string(fieldSpec(decoded.stoppedAt).name);
        return note;
    }
    const bool enciphered = reply.form == ReplyForm::Enciphered;
    auto it = std::find_if(m_devices.begin(), m_devices.end(),
                           [&](const SeenDevice &d) { return d.decoded.mac == decoded.mac; });
    if (it != m_devices.end())
        *it = SeenDevice{std::move(decoded), enciphered};
    else
        m_devices.push_back(SeenDevice{std::move(decoded), enciphered});
    return std::nullopt;
}

const SeenDevice *DiscoveryCollector::find(const std::string &mac) const
{
    auto it =
        std::find_if(m_devices.begin(), m_devices.end(), [&](const SeenDevice &d) { return d.decoded.mac == mac; });
    return it == m_devices.end() ? nullptr : &*it;
}

std::string devicesTable(const std::vector<SeenDevice> &devices, bool showSecrets)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> head = {"MAC", "IP",    "HOST NAME", "FIRMWARE",   "DOMAIN",
                                     "CH",  "ESSID", "WEP",       "ADDRESSING", "FORM"};
    if (showSecrets) {
        head.push_back("PASSWORD");
        head.push_back("PASSPHRASE");
        head.push_back("KEY 1");
    }
    rows.push_back(head);
    for (const auto &seen : devices) {
        const DecodedRecord &d = seen.decoded;
        std::vector<std::string> row = {
            d.mac,         d.ip,    d.hostName,  d.firmware,    domainText(d),
            d.channelText, d.essid, d.wep.label, addressing(d), seen.enciphered ? "enciphered" : "plain"};
        if (showSecrets) {
            row.push_back(d.password);
            row.push_back(d.passphrase);
            row.push_back(d.wep.keys[0]);
        }
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> widths(head.size(), 0);
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    std::string out;
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size())
                line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}

std::string devicesJson(const std::vector<SeenDevice> &devices, bool showSecrets)
{
    QJsonArray array;
    for (const auto &seen : devices) {
        const DecodedRecord &d = seen.decoded;
        QJsonObject o;
        o.insert("mac", latin1(d.mac));
        o.insert("ip", latin1(d.ip));
        o.insert("mask", latin1(d.mask));
        o.insert("gateway", latin1(d.gateway));
        o.insert("host_name", latin1(d.hostName));
        o.insert("firmware", latin1(d.firmware));
        o.insert("domain", latin1(domainText(d)));
        o.insert("channel", int(d.channel));
        o.insert("essid", latin1(d.essid));
        o.insert("wep", latin1(d.wep.label));
        o.insert("dhcp", d.dhcp ? QJsonValue(*d.dhcp) : QJsonValue());
        o.insert("enciphered", seen.enciphered);
        if (showSecrets) {
            o.insert("password", latin1(d.password));
            o.insert("passphrase", latin1(d.passphrase));
            QJsonArray keys;
            for (const auto &key : d.wep.keys)
                keys.append(latin1(key));
            o.insert("keys", keys);
        }
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}

// ---- set ----------------------------------------------------------------------------------

std::optional<SetRequest> parseSetRequest(const CommandLine &line, std::string &error)
{
    SetRequest r;
    const auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };

    if (!line.has("--mac"))
        return fail("--mac: required (the device to change)");
    std::string macText = line.value("--mac");
    std::replace(macText.begin(), macText.end(), ':', '-');
    const auto mac = macText.size() == 17 ? parseMac(macText) : std::nullopt;
    if (!mac)
        return fail("--mac: not a MAC address like 00-0A-1B-2C-3D-4E: " + quoted(line.value("--mac")));
    r.mac = formatMac(*mac);

    if (line.has("--essid")) {
        const std::string essid = line.value("--essid");
        if (essid.empty())
            return fail("--essid: must not be empty");
        if (essid.size() > 32)
            return fail("--essid: longer than 32 characters");
        r.essid = essid;
    }
    if (line.has("--host-name")) {
        const std::string name = line.value("--host-name");
        if (name.size() > 31)
            return fail("--host-name: longer than 31 characters");
        r.hostName = name;
    }
    if (line.has("--channel")) {
        const std::string text = line.value("--channel");
        const bool digits = !text.empty() && text.size() <= 2 &&
                            std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        const int channel = digits ? std::stoi(text) : 0;
        if (channel < 1 || channel > 14)
            return fail("--channel: not a channel from 1 to 14: " + quoted(text));
        r.channel = channel;
    }

    r.dhcp = line.has("--dhcp");
    const std::pair<const char *, std::optional<std::string> *> addresses[] = {
        {"--ip", &r.ip}, {"--mask", &r.mask}, {"--gateway", &r.gateway}};
    for (const auto &[option, field] : addresses) {
        if (!line.has(option))
            continue;
        if (r.dhcp)
            return fail(std::string(option) + ": not with --dhcp");
        const std::string text = line.value(option);
        if (!readDottedQuad(text))
            return fail(std::string(option) + ": not a dotted quad of numbers 0 to 255: " + quoted(text));
        *field = text;
    }

    if (line.has("--wep")) {
        static const std::map<std::string, int> modes = {{"off", 0}, {"64", 1}, {"128", 2}, {"256", 3}};
        const auto it = modes.find(line.value("--wep"));
        if (it == modes.end())
            return fail("--wep: must be off, 64, 128 or 256: " + quoted(line.value("--wep")));
        r.wepMode = it->second;
    }
    if (line.has("--passphrase") && line.has("--key"))
        return fail("--passphrase: not with --key (the keys come from one or the other)");
    if (r.wepMode == 0 && (line.has("--passphrase") || line.has("--key")))
        return fail(std::string(line.has("--key") ? "--key" : "--passphrase") + ": not with --wep off");
    if (line.has("--passphrase")) {
        const std::string passphrase = line.value("--passphrase");
        if (passphrase.size() > 32)
            return fail("--passphrase: longer than 32 characters");
        r.passphrase = passphrase;
    }
    if (line.has("--key")) {
        const std::string key = line.value("--key");
        if (key.empty() || !isHex(key))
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
    ApplyValues v = applyValuesFromDecoded(device);
    if (r.essid)
        v.essid = *r.essid;
    if (r.hostName)
        v.hostName = *r.hostName;
    if (r.channel) {
        if (!device.domain)
            return fail("--channel: the device reports an unknown domain, so it has no channel list");
        const DomainInfo &domain = *device.domain;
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
    if (r.ip || r.mask || r.gateway)
        v.dhcp = false;
    if (r.ip)
        v.ip = *r.ip;
    if (r.mask)
        v.mask = *r.mask;
    if (r.gateway)
        v.gateway = *r.gateway;

    const std::optional<int> current = device.wep.modeIndex;
    const std::optional<int> mode = r.wepMode ? r.wepMode : current;
    const bool newKeys = r.passphrase || r.key;
    if (newKeys && (!mode || *mode < 1 || *mode > 3))
        return fail(std::string(r.key ? "--key" : "--passphrase") +
                    ": WEP is off on the device; add --wep 64, 128 or 256");
    if (r.passphrase) {
        v.passphrase = *r.passphrase;
        v.keys = *makeWepKeyTexts(*mode, *r.passphrase);
    } else if (r.key) {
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
        return fail("--wep: a new WEP mode needs --passphrase or --key for its keys");
    }
    if (r.wepMode)
        v.wepMode = *r.wepMode;
    return v;
}

std::vector<std::string> verifyApplied(const SetRequest &r, const ApplyValues &sent, const DecodedRecord &now)
{
    std::vector<std::string> problems;
    const auto differs = [&problems](const char *field, const std::string &asked, const std::string &reported) {
        if (asked != reported)
            problems.push_back(std::string(field) + ": asked for " + quoted(asked) + ", the device reports " +
                               quoted(reported));
    };
    if (r.essid)
        differs("essid", *r.essid, now.essid);
    if (r.hostName)
        differs("host name", *r.hostName, now.hostName);
    if (r.channel)
        differs("channel", std::to_string(*r.channel), std::to_string(now.channel));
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
        if (now.passphrase != sent.passphrase)
            problems.push_back("passphrase: the device reports another one");
        for (std::size_t i = 0; i < 4; ++i) {
            if (upper(now.wep.keys[i]) != upper(sent.keys[i]))
                problems.push_back("key " + std::to_string(i + 1) + ": the device reports another one");
        }
    }
    return problems;
}

std::optional<std::array<std::string, 4>> wepKeysFor(const std::string &bits, const std::string &passphrase,
                                                     std::string &error)
{
    static const std::map<std::string, int> modes = {{"64", 1}, {"128", 2}, {"256", 3}};
    const auto it = modes.find(bits);
    if (it == modes.end()) {
        error = bits.empty() ? "--bits: required (64, 128 or 256)" : "--bits: must be 64, 128 or 256: " + quoted(bits);
        return std::nullopt;
    }
    if (passphrase.size() > 32) {
        error = "PASSPHRASE: longer than 32 characters";
        return std::nullopt;
    }
    auto keys = makeWepKeyTexts(it->second, passphrase);
    for (auto &key : *keys)
        key = upper(key);
    return keys;
}

} // namespace ktr90::ctl
