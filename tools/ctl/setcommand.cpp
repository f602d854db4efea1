/*
 * Turns the options of `set` into a request, lays that request over the settings a device
 * reported, and later compares what the device shows with what was asked. parseSetRequest makes
 * the checks that need no device, so a mistake there ends the command before any search.
 * buildSetValues makes those that depend on the device's domain, addresses and WEP mode, and
 * returns the complete settings to send. An option not given stays an empty optional throughout,
 * which is how the later steps know what to leave alone and what not to verify.
 */
#include "setcommand.h"

#include "addressrules.h"
#include "devicelisting.h"
#include "devicetext.h"
#include "hex.h"
#include "ipv4text.h"
#include "usertext.h"
#include "wepkeys.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

namespace ktr90::ctl {

// Stops at the first problem, with its message in `error`. A returned request is consistent in
// itself but may still not suit the device, which buildSetValues decides.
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
    // Six pairs of digits and five separators make 6 * 2 + 5 = 17 characters; other lengths never
    // reach parseMac. Colons were turned into dashes above, so either separator works, even mixed.
    const auto mac = macText.size() == 17 ? parseMac(macText) : std::nullopt;
    if (!mac)
        return fail("--mac: not a MAC address like 00-0A-1B-2C-3D-4E: " + quotedArgument(line.value("--mac")));
    r.mac = *mac;

    // The texts as the settings pages take them: Latin-1, within the field's typed limit.
    const std::tuple<const char *, Field, std::optional<std::string> *> texts[] = {
        {"--essid", Field::Essid, &r.essid},
        {"--host-name", Field::HostName, &r.hostName},
        {"--passphrase", Field::Passphrase, &r.passphrase},
    };
    for (const auto &[option, field, target] : texts) {
        if (!line.has(option))
            continue;
        const auto text = typedDeviceText(line.value(option), option, error);
        if (!text)
            return std::nullopt;
        // The check runs on the converted Latin-1 text, where an accented letter is one octet
        // instead of the two it takes in UTF-8, so the limit counts characters.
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
        // Two digits at most keep std::stoi from overflowing and throwing. "07" gives 7, while
        // "140" and "x" give 0 below and are refused by the range check.
        const bool digits = !text.empty() && text.size() <= 2 &&
                            std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        const int channel = digits ? std::stoi(text) : 0;
        // This is the widest range; the device's own list may be shorter and is checked in
        // buildSetValues.
        if (channel < 1 || channel > 14)
            return fail("--channel: not a channel from 1 to 14: " + quotedArgument(text));
        r.channel = channel;
    }

    r.dhcp = line.has("--dhcp");
    const std::pair<const char *, std::optional<Ipv4Address> *> addresses[] = {
        {"--ip", &r.ip}, {"--mask", &r.mask}, {"--gateway", &r.gateway}};
    for (const auto &[option, field] : addresses) {
        if (!line.has(option))
            continue;
        // r.dhcp is set before this loop, so the conflict is found wherever the options stand on
        // the line. buildSetValues relies on never seeing both.
        if (r.dhcp)
            return fail(std::string(option) + ": not with --dhcp");
        const std::string text = line.value(option);
        *field = readAddressField(text);
        if (!*field)
            return fail(std::string(option) + ": not a dotted quad of numbers 0 to 255: " + quotedArgument(text));
    }

    if (line.has("--wep")) {
        r.wepMode = wepModeFromText(line.value("--wep"));
        if (!r.wepMode)
            return fail("--wep: must be off, 64, 128 or 256 (or Disable, 64Bits, 128Bits, 256Bits): " +
                        quotedArgument(line.value("--wep")));
    }
    if (line.has("--passphrase") && line.has("--key"))
        return fail("--passphrase: not with --key (the keys come from one or the other)");
    // Without --wep, r.wepMode is empty and does not equal Off, so the request passes here. A
    // device that has WEP off is then caught in buildSetValues.
    if (r.wepMode == WepMode::Off && (line.has("--passphrase") || line.has("--key")))
        return fail(std::string(line.has("--key") ? "--key" : "--passphrase") + ": not with --wep off");
    if (line.has("--key")) {
        const std::string key = line.value("--key");
        if (key.empty() || !isHexText(key))
            // A key is a secret even when mistyped: say where it is wrong, not what it is.
            return fail("--key: not hexadecimal digits (character " +
                        std::to_string(std::find_if_not(key.begin(), key.end(), isHexDigit) - key.begin() + 1) +
                        " of " + std::to_string(key.size()) + ")");
        // The length is left unchecked, because without --wep the mode that decides it is known
        // only from the device.
        r.key = upperCase(key);
    }
    r.passwordStdin = line.has("--password-stdin");
    r.verify = line.has("--verify");
    r.force = line.has("--force");
    return r;
}

namespace {

// The four keys of `mode` from their hexadecimal texts, which are the mode's length.
void setKeys(DeviceSettings &s, WepMode mode, const WepKeyTexts &texts)
{
    // The result of readHexPairs is not looked at, so callers must pass valid digits of the right
    // length. A user's key has had its digits checked by parseSetRequest and its length by
    // buildSetValues.
    for (std::size_t k = 0; k < texts.size(); ++k)
        readHexPairs(texts[k], s.keys.key(mode, k));
}

} // namespace

std::optional<DeviceSettings> buildSetValues(const DeviceSettings &device, const SetRequest &r, std::string &error)
{
    const auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::nullopt;
    };
    // Starting from a full copy means that settings the user did not name go back to the device as
    // it reported them.
    DeviceSettings v = device;
    if (r.essid)
        v.essid = *r.essid;
    if (r.hostName)
        v.hostName = *r.hostName;
    if (r.channel) {
        const DomainInfo *domain = device.knownDomain();
        if (!domain)
            return fail("--channel: the device reports an unknown domain, so it has no channel list");
        // Example: with a domain of channels 1 to 11, --channel 13 passes the parser and is
        // refused here.
        if (*r.channel < domain->firstChannel || *r.channel > domain->lastChannel) {
            return fail("--channel: " + std::to_string(*r.channel) + " is not in the device's channel list (" +
                        std::string(domain->label) + ": " + std::to_string(domain->firstChannel) +
                        (domain->firstChannel == domain->lastChannel ? std::string()
                                                                     : " to " + std::to_string(domain->lastChannel)) +
                        ")");
        }
        // The narrowing loses nothing, since the parser let through only 1 to 14.
        v.channel = static_cast<std::uint8_t>(*r.channel);
    }
    if (r.dhcp)
        v.setDhcp(true);
    // One static address is enough to leave DHCP. With only --ip given, the mask and gateway stay
    // those the device reported.
    if (r.ip || r.mask || r.gateway)
        v.setDhcp(false);
    if (r.ip)
        v.ip = *r.ip;
    if (r.mask)
        v.mask = *r.mask;
    if (r.gateway)
        v.gateway = *r.gateway;
    if (r.ip || r.mask || r.gateway) {
        // The three are checked together, after all were merged, because a new address can be fine
        // by itself and still not fit the device's old mask or gateway.
        const StaticAddressCheck check = checkStaticAddressing(v.ip, v.mask, v.gateway);
        if (check.refusal) {
            // The refusal names the value at fault ("ip: ..."); when that one is the
            // device's own, it is the option given that made it wrong.
            const std::string faulty = "--" + check.refusal->substr(0, check.refusal->find(':'));
            const bool given =
                (faulty == "--ip" && r.ip) || (faulty == "--mask" && r.mask) || (faulty == "--gateway" && r.gateway);
            if (given)
                return fail("--" + *check.refusal);
            // Example: --mask alone may bring a refusal that starts with "ip:". As --ip was not
            // given, the message becomes "--mask: with the device's own ip: ...".
            const char *option = r.mask ? "--mask" : r.ip ? "--ip" : "--gateway";
            return fail(std::string(option) + ": with the device's own " + *check.refusal);
        }
    }

    const std::optional<WepMode> current = device.wepMode();
    // The mode asked for wins, so --wep 128 with --key works on a device that has WEP off.
    const std::optional<WepMode> mode = r.wepMode ? r.wepMode : current;
    const bool newKeys = r.passphrase || r.key;
    // An unknown mode is refused along with Off. The branches below dereference `mode` for new
    // keys and depend on this.
    if (newKeys && (!mode || *mode == WepMode::Off))
        return fail(std::string(r.key ? "--key" : "--passphrase") +
                    ": WEP is off on the device; add --wep 64, 128 or 256");
    if (r.passphrase) {
        v.passphrase = *r.passphrase;
        // The keys are derived here and sent as keys, so all four change with the passphrase.
        setKeys(v, *mode, *makeWepKeyTexts(*mode, *r.passphrase));
    } else if (r.key) {
        // Two digits stand for one octet: a 64-bit WEP key has 5 octets of its own and so needs 10
        // digits.
        const std::size_t digits = 2 * wepKeyOctets(*mode);
        if (r.key->size() != digits)
            return fail("--key: a " + std::string(wepModeName(*mode)) + " key is " + std::to_string(digits) +
                        " hex digits, this one has " + std::to_string(r.key->size()));
        // As the wizard leaves them: picking the mode empties the passphrase, leaving the
        // page makes zero keys of it, and the user types key 1 over the first.
        v.passphrase.clear();
        WepKeyTexts keys = *makeWepKeyTexts(*mode, "");
        // Only the first key is the user's; the other three replace whatever the device had in
        // those places.
        keys[0] = *r.key;
        setKeys(v, *mode, keys);
    } else if (r.wepMode && *r.wepMode != WepMode::Off && r.wepMode != current) {
        // Reached when the mode changes without keys, as from 64 to 128, where the old keys have
        // the wrong length. Naming the mode the device already has passes and keeps its keys.
        return fail("--wep: a new WEP mode needs --passphrase or --key for its keys");
    }
    if (r.wepMode)
        v.setWepMode(*r.wepMode);
    return v;
}

std::optional<std::string> addressingWarning(const SetRequest &r, const DeviceSettings &values)
{
    // Addresses the user did not touch bring no warning, even if the device's own are odd.
    if (!r.ip && !r.mask && !r.gateway)
        return std::nullopt;
    // Only the warning is read, because buildSetValues has already turned a refusal into an error.
    // The text starts with the field's name, so the dashes make it the option's name.
    auto warning = checkStaticAddressing(values.ip, values.mask, values.gateway).warning;
    if (warning)
        return "--" + *warning;
    return std::nullopt;
}

bool changesAnything(const DeviceSettings &device, const DeviceSettings &values)
{
    // Compares values, not options: asking for what the device already reports is no change, and
    // main then sends nothing unless --force is given.
    return !differences(device, values).empty();
}

std::string setOutcomeJson(const DeviceSettings &device, const DeviceSettings &values, SetOutcome outcome,
                           bool enciphered, std::optional<bool> verified)
{
    // Every outcome needs an entry, since at() throws for one that is absent.
    static const std::map<SetOutcome, const char *> names = {{SetOutcome::Applied, "applied"},
                                                             {SetOutcome::AppliedAckLost, "applied_ack_lost"},
                                                             {SetOutcome::NotAcknowledged, "not_acknowledged"},
                                                             {SetOutcome::Unchanged, "unchanged"}};
    // `changes` lists what was asked against what the device first reported, whatever the outcome,
    // so it is no proof that the device took them. `verified` is null when no verification was
    // made, which differs from false, when one failed.
    return "{\"mac\":\"" + formatMac(device.mac) + "\",\"outcome\":\"" + names.at(outcome) +
           "\",\"enciphered\":" + (enciphered ? "true" : "false") +
           ",\"changes\":" + settingChangesJson(device, values) +
           ",\"verified\":" + (verified ? (*verified ? "true" : "false") : "null") + "}\n";
}

// An empty result means the device took the request. It serves as the test for each answer while
// main waits, and again on the last answer to say what still differs.
std::vector<std::string> verifyApplied(const SetRequest &r, const DeviceSettings &sent, const DeviceSettings &now)
{
    std::vector<std::string> problems;
    const auto differs = [&problems](const char *field, const std::string &asked, const std::string &reported) {
        // The comparison uses the raw texts; shownText and the quotes serve the message alone.
        if (asked != reported)
            problems.push_back(std::string(field) + ": asked for " + quotedArgument(shownText(asked)) +
                               ", the device reports " + quotedArgument(shownText(reported)));
    };
    if (r.essid)
        differs("essid", *r.essid, now.essid);
    if (r.hostName)
        differs("host name", *r.hostName, now.hostName);
    if (r.channel)
        differs("channel", std::to_string(*r.channel), std::to_string(now.channel));
    // The two words must match those of addressingText exactly. After --dhcp the address itself is
    // not compared, because r.ip is then empty.
    if (r.dhcp || r.ip || r.mask || r.gateway)
        differs("addressing", r.dhcp ? "DHCP" : "static", addressingText(now));
    if (r.ip)
        differs("ip", formatIpv4(*r.ip), formatIpv4(now.ip));
    if (r.mask)
        differs("mask", formatIpv4(*r.mask), formatIpv4(now.mask));
    if (r.gateway)
        differs("gateway", formatIpv4(*r.gateway), formatIpv4(now.gateway));
    if (r.wepMode)
        differs("wep", std::string(wepModeName(*r.wepMode)), wepText(now));
    if (r.passphrase || r.key) {
        // Compared with `sent`, not the request, because buildSetValues made the four keys and may
        // have emptied the passphrase. The messages name the field but never show either secret.
        if (now.passphrase != sent.passphrase)
            problems.push_back("passphrase: the device reports another one");
        for (std::size_t i = 0; i < 4; ++i) {
            if (keyText(now, i) != keyText(sent, i))
                problems.push_back("key " + std::to_string(i + 1) + ": the device reports another one");
        }
    }
    return problems;
}

} // namespace ktr90::ctl
