/*
 * Compares what a site file asks with what a search found, and renders the plan and the result of
 * an apply as text and JSON. makePlan pairs devices by MAC, builds the wanted settings through
 * wantedSettings, reduces them to siteChanges and gives each device a status; only entries with
 * the status Change keep settings to send. Faults of the file go to `errors` and leave no entry,
 * so a caller has to look at both. The apply reports match report.devices to plan.devices by
 * index, so the two lists must agree in order and length.
 */
#include "siteplan.h"

#include "addressrules.h"
#include "devicetext.h"
#include "hex.h"
#include "latin1.h"
#include "setcommand.h"
#include "textescape.h"
#include "usertext.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace ktr90::ctl {

namespace {

// A JSON string of UTF-8 text (a message): quotes, backslashes and control characters escaped.
std::string jsonUtf8(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // Where plain char is signed, the octets of a UTF-8 sequence are negative and would count
        // as below 0x20; the cast lets them through unescaped.
        const auto octet = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (octet < 0x20 || octet == 0x7F) {
            out += "\\u00";
            out += digits[octet >> 4];
            out += digits[octet & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string quotedAddress(const Ipv4Address &address)
{
    return "\"" + formatIpv4(address) + "\"";
}

// dhcp() can be empty, when the record says neither yes nor no; that becomes null rather than a
// guess.
std::string dhcpJson(const DeviceSettings &d)
{
    return d.dhcp() ? (*d.dhcp() ? "true" : "false") : "null";
}

// The site key of a record field, and its value as JSON; nullptr for the fields a site
// file does not set.
const char *siteKeyOf(Field field)
{
    // Several fields share one key: both WEP mode fields are "wep" and the three key groups are
    // "keys". siteChanges depends on this to report each key once.
    switch (field) {
    case Field::IpAddress:
        return "ip";
    case Field::SubnetMask:
        return "mask";
    case Field::Gateway:
        return "gateway";
    case Field::HostName:
        return "host_name";
    case Field::Channel:
        return "channel";
    case Field::Essid:
        return "essid";
    case Field::Passphrase:
        return "passphrase";
    case Field::WepEnabled:
    case Field::WepKeySize:
        return "wep";
    case Field::WepKeys64:
    case Field::WepKeys128:
    case Field::WepKeys256:
        return "keys";
    case Field::UseStaticIp:
        return "dhcp";
    default:
        return nullptr;
    }
}

// Takes the whole settings, not one field's octets, because the text for "wep" describes the two
// mode fields together. Fields without a case give an empty string, which is not JSON; siteChanges
// does not ask for those marked secret.
std::string valueJson(const DeviceSettings &d, Field field)
{
    switch (field) {
    case Field::IpAddress:
        return quotedAddress(d.ip);
    case Field::SubnetMask:
        return quotedAddress(d.mask);
    case Field::Gateway:
        return quotedAddress(d.gateway);
    case Field::HostName:
        return jsonString(d.hostName);
    case Field::Channel:
        return std::to_string(d.channel);
    case Field::Essid:
        return jsonString(d.essid);
    case Field::WepEnabled:
    case Field::WepKeySize:
        return jsonString(wepText(d));
    case Field::UseStaticIp:
        return dhcpJson(d);
    default:
        return {};
    }
}

// A descriptive key that does not match the device: why, else nullopt.
std::optional<std::string> mismatch(const SiteDevice &site, const SeenDevice &seen)
{
    const auto differs = [](const char *key, const std::string &wanted, const std::string &reported) {
        return std::string(key) + ": the file says " + quotedArgument(wanted) + ", the device reports " +
               quotedArgument(reported) + " (is it the device the file means?)";
    };
    // Compared as UTF-8, the encoding the file's text is kept in, but displayed through shownText.
    if (site.firmware && *site.firmware != utf8FromLatin1(seen.settings.firmware))
        return differs("firmware", *site.firmware, shownText(seen.settings.firmware));
    if (site.domain && *site.domain != domainText(seen.settings))
        return differs("domain", *site.domain, domainText(seen.settings));
    if (site.enciphered && *site.enciphered != seen.enciphered)
        return differs("enciphered", *site.enciphered ? "true" : "false", seen.enciphered ? "true" : "false");
    if (site.interfaceName && *site.interfaceName != seen.interfaceName)
        return differs("interface", *site.interfaceName, seen.interfaceName);
    return std::nullopt;
}

// The settings the file asks of one device, built as `set` builds them so the two never
// disagree; nullopt and the fault (naming the key) when the device cannot take them.
std::optional<DeviceSettings> wantedSettings(const SiteDevice &site, const DeviceSettings &device, std::string &error)
{
    const std::optional<WepMode> current = device.wepMode();
    // The mode that will be in force afterwards: the file's if it names one, else the device's
    // own. It can be empty when the device reports none.
    const std::optional<WepMode> mode = site.wep ? site.wep : current;
    const bool newKeys = site.passphrase || site.key || site.keys;
    // Keys from the secrets file are exempt, because a device can hold stored keys while its WEP
    // is off.
    if (newKeys && (!mode || *mode == WepMode::Off) && !site.keys) {
        error = site.keysSource + ": WEP is off on the device; add \"wep\" (64, 128 or 256)";
        return std::nullopt;
    }
    // Naming the mode already in force is no change and needs no keys: on a device set to 64, "64"
    // passes alone while "128" does not.
    if (site.wep && *site.wep != WepMode::Off && site.wep != current && !newKeys) {
        error = "wep: a new WEP mode needs new keys (passphrase_file, passphrase_env, key_file or key_env)";
        return std::nullopt;
    }
    // The reader could check this only when the file named a mode. Here the mode may be the
    // device's own, so the length is checked again.
    if (site.keys && mode && *mode != WepMode::Off && (*site.keys)[0].size() != 2 * wepKeyOctets(*mode)) {
        error = "secrets_file: its keys are not " + std::string(wepModeName(*mode)) + " keys";
        return std::nullopt;
    }

    SetRequest request;
    request.mac = site.mac;
    request.essid = site.essid;
    request.channel = site.channel;
    request.hostName = site.hostName;
    // Both "false" and "not given" become false here; the explicit value is put in once the
    // settings are built.
    request.dhcp = site.dhcp == true;
    request.ip = site.ip;
    request.mask = site.mask;
    request.gateway = site.gateway;
    request.wepMode = site.wep;
    // Keys from the secrets file go in whole below; key 1 here lets the mode's checks run.
    if (site.keys && mode && *mode != WepMode::Off)
        request.key = (*site.keys)[0];
    else if (!site.keys) {
        request.passphrase = site.passphrase;
        request.key = site.key;
    }
    auto values = buildSetValues(device, request, error);
    request.passphrase.reset();
    request.key.reset();
    if (!values) {
        // Its messages name set's options ("--host-name:"); a site file names its keys
        // ("host_name:"), and the secrets by where the file took them from.
        const std::size_t colon = error.find(':');
        // Traced for "--host-name: ...": the colon is at 11, so nine characters from position 2
        // give "host-name", which becomes "host_name", and the rest from the colon on is kept.
        if (error.starts_with("--") && colon != std::string::npos) {
            std::string key = error.substr(2, colon - 2);
            std::replace(key.begin(), key.end(), '-', '_');
            // A site file has no plain "passphrase" or "key", so the message names the reference
            // that supplied the secret, such as "passphrase_env".
            if (key == "passphrase" || key == "key")
                key = site.keysSource;
            error = key + error.substr(colon);
        }
        return std::nullopt;
    }
    // Must follow buildSetValues, whose request cannot tell "false" from "not given". Without a
    // "dhcp" key the value it built stays.
    if (site.dhcp)
        values->setDhcp(*site.dhcp);
    // A full set of stored keys replaces what the build put in, and a passphrase missing beside
    // them becomes an empty one rather than staying as the device has it.
    if (site.keys) {
        // As the backup found them: the passphrase and the four keys of the mode in force
        // (the 64-bit group while WEP is off, where a device keeps them).
        values->passphrase = site.passphrase.value_or(std::string());
        const WepMode group = mode && *mode != WepMode::Off ? *mode : WepMode::Bits64;
        for (std::size_t k = 0; k < 4; ++k) {
            // Only a key of exactly the group's length is written. For a group with keys of 5
            // octets that is 10 digits.
            if ((*site.keys)[k].size() == 2 * wepKeyOctets(group))
                readHexPairs((*site.keys)[k], values->keys.key(group, k));
        }
    }
    return values;
}

} // namespace

// Differences in fields that have no site key are left out, so a device that differs in nothing
// else gives an empty list, and makePlan then calls it unchanged.
std::vector<PlanChange> siteChanges(const DeviceSettings &before, const DeviceSettings &after)
{
    std::vector<PlanChange> changes;
    for (const SettingsDifference &difference : differences(before, after)) {
        const char *key = siteKeyOf(difference.field);
        if (key == nullptr)
            continue;
        // Turning WEP on can alter both mode fields, yet gives one "wep" entry. It does not matter
        // which field came first, since valueJson builds the same text for either.
        if (std::any_of(changes.begin(), changes.end(), [key](const PlanChange &c) { return c.key == key; }))
            continue;
        // A secret is reported by key alone; old and new stay empty, so the reports made from this
        // list have no value to print.
        if (difference.secret)
            changes.push_back({key, true, {}, {}});
        else
            changes.push_back({key, false, valueJson(before, difference.field), valueJson(after, difference.field)});
    }
    return changes;
}

// These words go into the JSON output, so changing one changes what its readers must look for.
const char *planStatusName(PlanStatus status)
{
    switch (status) {
    case PlanStatus::Unchanged:
        return "unchanged";
    case PlanStatus::Change:
        return "change";
    case PlanStatus::NotFound:
        return "not_found";
    case PlanStatus::Refused:
        return "refused";
    case PlanStatus::NotInFile:
        return "not_in_file";
    }
    // Reached only by a value outside the cases above. With no default label, a compiler that
    // warns about unhandled enumerators can point here when a status is added.
    return "";
}

std::size_t SitePlan::count(PlanStatus status) const
{
    return static_cast<std::size_t>(
        std::count_if(devices.begin(), devices.end(), [status](const PlanEntry &e) { return e.status == status; }));
}

// The settings to send may contain keys and a passphrase, which freeing the entries would not
// clear. Entries that hold no settings to send pass through this without effect.
SitePlan::~SitePlan()
{
    for (PlanEntry &entry : devices)
        entry.values.wipeSecrets();
}

// Each entry made from the file points into site.devices, so `site` must outlive the plan and its
// list must not change meanwhile. A device whose wishes cannot be met gets a message in `errors`
// and no entry at all.
SitePlan makePlan(const SiteFile &site, const DeviceListing &found, const std::set<MacAddress> &regionless,
                  const PlanRefusal &refusal, std::vector<std::string> &errors, std::vector<std::string> &warnings)
{
    SitePlan plan;
    plan.site = site.path;
    // An index by the MAC's text, so that each device of the file is found by one lookup instead
    // of a walk through the listing.
    std::unordered_map<std::string, std::size_t> byMac;
    byMac.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        byMac.emplace(formatMac(found.at(i).settings.mac), i);
    std::vector<bool> inFile(found.size(), false);

    for (const SiteDevice &device : site.devices) {
        PlanEntry entry;
        entry.mac = device.mac;
        entry.site = &device;
        const auto at = byMac.find(formatMac(device.mac));
        if (at == byMac.end()) {
            // Tells apart two reasons for being absent from the listing: the device is known but
            // has no region set, or nothing was heard of it.
            if (regionless.count(device.mac)) {
                entry.status = PlanStatus::Refused;
                entry.reason = "it is not set up for a region (it reports domain code 0)";
            } else {
                entry.status = PlanStatus::NotFound;
                entry.reason = "did not answer";
            }
            plan.devices.push_back(std::move(entry));
            continue;
        }
        // Marked before the checks, so a device that is refused or faulty below is not listed a
        // second time as missing from the file.
        inFile[at->second] = true;
        entry.found = at->second;
        // A local object with its own secrets, so each way out of this loop body from here on has
        // to wipe it first.
        SeenDevice seen = found.at(at->second);
        entry.enciphered = seen.enciphered;
        // Comes before any settings are built: if this is not the device the file means, faults
        // about its settings would only mislead.
        if (auto why = mismatch(device, seen)) {
            entry.status = PlanStatus::Refused;
            entry.reason = *why;
            seen.settings.wipeSecrets();
            plan.devices.push_back(std::move(entry));
            continue;
        }
        std::string error;
        auto values = wantedSettings(device, seen.settings, error);
        if (!values) {
            // Settings that cannot be built count as a fault of the file and go to `errors`; the
            // status Refused is for a device that must be left alone.
            errors.push_back(siteEntryName(site.path, device) + ": " + error);
            seen.settings.wipeSecrets();
            continue;
        }
        // Addressing is checked where it changes: a device may run with odd values today,
        // and a file that leaves them alone must not be refused for them.
        const bool addressingChanges = values->useStaticIp != seen.settings.useStaticIp ||
                                       values->ip != seen.settings.ip || values->mask != seen.settings.mask ||
                                       values->gateway != seen.settings.gateway;
        // Comparing an empty optional with false gives false, so the check is skipped when DHCP is
        // on and also when the record does not say.
        if (addressingChanges && values->dhcp() == false) {
            const StaticAddressCheck check = checkStaticAddressing(values->ip, values->mask, values->gateway);
            if (check.refusal) {
                errors.push_back(siteEntryName(site.path, device) + ": " + *check.refusal);
                values->wipeSecrets();
                seen.settings.wipeSecrets();
                continue;
            }
            if (check.warning)
                warnings.push_back(siteEntryName(site.path, device) + ": " + *check.warning);
        }
        // Needs both sets of settings, so it must come before either is wiped.
        entry.changes = siteChanges(seen.settings, *values);
        seen.settings.wipeSecrets();
        // The refusal is consulted only when there is something to send, so an unchanged device is
        // not refused. It may be an empty std::function, which would throw if called, hence the
        // test before it.
        if (entry.changes.empty()) {
            entry.status = PlanStatus::Unchanged;
            values->wipeSecrets();
        } else if (auto why = refusal ? refusal(at->second, device) : std::nullopt) {
            entry.status = PlanStatus::Refused;
            entry.reason = *why;
            values->wipeSecrets();
        } else {
            // The one branch that keeps the settings. They move into the plan, whose destructor
            // wipes them.
            entry.status = PlanStatus::Change;
            entry.values = std::move(*values);
        }
        plan.devices.push_back(std::move(entry));
    }
    // The rest of the listing is added for the report only: these entries get no site pointer, no
    // changes and no settings to send.
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (inFile[i])
            continue;
        const SeenDevice seen = found.at(i);
        PlanEntry entry;
        entry.mac = seen.settings.mac;
        entry.status = PlanStatus::NotInFile;
        entry.enciphered = seen.enciphered;
        entry.found = i;
        plan.devices.push_back(std::move(entry));
    }
    // Ordering by MAC makes the result independent of the order in the file and in the listing.
    // Entries refer to the listing by index and to the site by pointer, so moving them about
    // breaks neither link.
    std::sort(plan.devices.begin(), plan.devices.end(),
              [](const PlanEntry &a, const PlanEntry &b) { return a.mac < b.mac; });
    return plan;
}

namespace {

// Gives text to append straight after a status, such as ": channel 1 -> 6, keys (secret) changes",
// and nothing at all for an empty list.
std::string changesText(const std::vector<PlanChange> &changes)
{
    std::string out;
    for (const PlanChange &change : changes) {
        out += out.empty() ? ": " : ", ";
        out += change.secret ? change.key + " (secret) changes"
                             : change.key + " " + change.oldJson + " -> " + change.newJson;
    }
    return out;
}

// Starts with a comma, so the object must already have a member when this is called.
void appendChangesJson(std::string &out, const std::vector<PlanChange> &changes)
{
    out += ",\"changes\":" + changesJson(changes);
}

// The opening of a device's object: its MAC and the status or outcome.
void appendDeviceHead(std::string &out, const PlanEntry &entry, const char *name, const char *value)
{
    // Leaves the object open: callers add their members and the closing brace. `value` is not
    // escaped, which holds for the fixed words of planStatusName and applyOutcomeName.
    out += "{\"mac\":\"" + formatMac(entry.mac) + "\",\"" + name + "\":\"" + value + "\"";
    // The member is left out when it is not known, as for a device that did not answer.
    if (entry.enciphered)
        out += std::string(",\"enciphered\":") + (*entry.enciphered ? "true" : "false");
}

// Skips zeros: counts of 2 "devices would change", 0 "unchanged" and 1 "not found" read "2 devices
// would change, 1 not found".
std::string countsText(const std::vector<std::pair<std::size_t, std::string>> &counts)
{
    std::string out;
    for (const auto &[n, what] : counts) {
        if (n == 0)
            continue;
        out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + what;
    }
    return out;
}

} // namespace

std::string changesJson(const std::vector<PlanChange> &changes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const PlanChange &change = changes[i];
        out += i == 0 ? "{" : ",{";
        // The old and new values are already JSON from valueJson and go in as they are; quoting
        // them again would turn the number 6 into a text. A secret gives
        // {"key":"keys","secret":true} instead.
        out += "\"key\":" + jsonUtf8(change.key);
        if (change.secret)
            out += ",\"secret\":true}";
        else
            out += ",\"old\":" + change.oldJson + ",\"new\":" + change.newJson + "}";
    }
    return out + "]";
}

// One line per device in the plan's order, then a summary line.
std::string planText(const SitePlan &plan)
{
    std::string out;
    for (const PlanEntry &entry : plan.devices) {
        out += formatMac(entry.mac) + "  ";
        switch (entry.status) {
        case PlanStatus::Unchanged:
            out += "unchanged";
            break;
        case PlanStatus::Change:
            out += "would change" + changesText(entry.changes);
            break;
        case PlanStatus::NotFound:
            out += "not found: " + entry.reason;
            break;
        case PlanStatus::Refused:
            out += "refused: " + entry.reason;
            break;
        case PlanStatus::NotInFile:
            out += "found, not in the file: left alone";
            break;
        }
        out += "\n";
    }
    const std::size_t change = plan.count(PlanStatus::Change);
    // With nothing to change but some device failing, the counts are printed instead, so that the
    // failure is not hidden behind "Nothing would change".
    if (change == 0 && !plan.anyFailed())
        return out + "Nothing would change.\n";
    return out +
           countsText({{change, change == 1 ? "device would change" : "devices would change"},
                       {plan.count(PlanStatus::Unchanged), "unchanged"},
                       {plan.count(PlanStatus::NotFound), "not found"},
                       {plan.count(PlanStatus::Refused), "refused"},
                       {plan.count(PlanStatus::NotInFile), "not in the file"}}) +
           ".\n";
}

std::string planJson(const SitePlan &plan)
{
    std::string out = "{\"site\":" + jsonUtf8(plan.site) + ",\n \"devices\":[";
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        const PlanEntry &entry = plan.devices[i];
        out += i == 0 ? "\n  " : ",\n  ";
        appendDeviceHead(out, entry, "status", planStatusName(entry.status));
        // A refused entry can hold changes as well, but here its reason is printed without them.
        // An unchanged device gets an empty list.
        if (entry.status == PlanStatus::Change || entry.status == PlanStatus::Unchanged)
            appendChangesJson(out, entry.changes);
        if (!entry.reason.empty())
            out += ",\"reason\":" + jsonUtf8(entry.reason);
        out += "}";
    }
    out += "],\n \"would_change\":" + std::to_string(plan.count(PlanStatus::Change)) + "}\n";
    return out;
}

// Outcomes that match a plan status use the same word, such as "not_found", so both JSON reports
// can be read alike.
const char *applyOutcomeName(ApplyOutcome outcome)
{
    switch (outcome) {
    case ApplyOutcome::Applied:
        return "applied";
    case ApplyOutcome::AppliedAckLost:
        return "applied_ack_lost";
    case ApplyOutcome::NotAcknowledged:
        return "not_acknowledged";
    case ApplyOutcome::Unchanged:
        return "unchanged";
    case ApplyOutcome::NotFound:
        return "not_found";
    case ApplyOutcome::Refused:
        return "refused";
    case ApplyOutcome::NotInFile:
        return "not_in_file";
    case ApplyOutcome::Skipped:
        return "skipped";
    case ApplyOutcome::Unknown:
        return "unknown";
    }
    return "";
}

// A lost acknowledgement is no failure once a search has shown the new values, while a skipped
// device is one, because it did not get what the file asks. An outcome not listed here counts as
// no failure, so a new one needs a decision in this switch.
bool isFailure(ApplyOutcome outcome)
{
    switch (outcome) {
    case ApplyOutcome::NotAcknowledged:
    case ApplyOutcome::NotFound:
    case ApplyOutcome::Refused:
    case ApplyOutcome::Skipped:
    case ApplyOutcome::Unknown:
        return true;
    default:
        return false;
    }
}

// Includes devices whose acknowledgement was lost, since their new values were seen.
std::size_t ApplyReport::changed() const
{
    return static_cast<std::size_t>(std::count_if(devices.begin(), devices.end(), [](const DeviceReport &d) {
        return d.outcome == ApplyOutcome::Applied || d.outcome == ApplyOutcome::AppliedAckLost;
    }));
}

// The report must hold an entry for each one in the plan, in the same order: the index is used on
// both lists without a check.
std::string applyText(const SitePlan &plan, const ApplyReport &report)
{
    std::string out;
    // Looking up an outcome that did not occur yields 0, which countsText then leaves out.
    std::map<ApplyOutcome, std::size_t> counts;
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        const PlanEntry &entry = plan.devices[i];
        const DeviceReport &device = report.devices[i];
        ++counts[device.outcome];
        out += formatMac(entry.mac) + "  ";
        switch (device.outcome) {
        case ApplyOutcome::Applied:
            out += "applied and acknowledged";
            break;
        case ApplyOutcome::AppliedAckLost:
            out += "applied: the acknowledgement was lost, but a search shows the new values";
            break;
        case ApplyOutcome::NotAcknowledged:
            out += "not acknowledged";
            break;
        case ApplyOutcome::Unchanged:
            out += "unchanged";
            break;
        case ApplyOutcome::NotFound:
            out += "not found";
            break;
        case ApplyOutcome::Refused:
            out += "refused";
            break;
        case ApplyOutcome::NotInFile:
            out += "found, not in the file: left alone";
            break;
        case ApplyOutcome::Skipped:
            out += "skipped";
            break;
        case ApplyOutcome::Unknown:
            out += "unknown: interrupted while its settings were on their way";
            break;
        }
        // Three cases: no value means no verification result and adds nothing, true adds
        // "verified" and false "NOT verified".
        if (device.verified)
            out += *device.verified ? ", verified" : ", NOT verified";
        if (!device.reason.empty())
            out += ": " + device.reason;
        // Changes are listed only where they took effect, so the line of a skipped or refused
        // device does not read as if they had been made. A full line can end "applied and
        // acknowledged, verified: channel 1 -> 6".
        if (device.outcome == ApplyOutcome::Applied || device.outcome == ApplyOutcome::AppliedAckLost)
            out += changesText(entry.changes);
        out += "\n";
    }
    const std::size_t changed = report.changed();
    const bool failed = std::any_of(report.devices.begin(), report.devices.end(),
                                    [](const DeviceReport &d) { return isFailure(d.outcome); });
    // Devices that are not in the file do not prevent this message, since they are neither changed
    // nor failed.
    if (changed == 0 && !failed)
        out += "Nothing to change: every device of the site already has its settings.\n";
    else
        out += countsText({{changed, changed == 1 ? "device changed" : "devices changed"},
                           {counts[ApplyOutcome::Unchanged], "unchanged"},
                           {counts[ApplyOutcome::NotAcknowledged], "not acknowledged"},
                           {counts[ApplyOutcome::NotFound], "not found"},
                           {counts[ApplyOutcome::Refused], "refused"},
                           {counts[ApplyOutcome::Skipped], "skipped"},
                           {counts[ApplyOutcome::Unknown], "unknown"},
                           {counts[ApplyOutcome::NotInFile], "not in the file"}}) +
               ".\n";
    // The path is printed after failures too, whenever the report has one.
    if (report.backup)
        out += "Backup of the devices before the change: " + *report.backup + "\n";
    return out;
}

// Pairs plan and report by index as applyText does. The totals at the end come from the report,
// not from the plan.
std::string applyJson(const SitePlan &plan, const ApplyReport &report)
{
    std::string out = "{\"site\":" + jsonUtf8(plan.site) + ",\n \"devices\":[";
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        const PlanEntry &entry = plan.devices[i];
        const DeviceReport &device = report.devices[i];
        out += i == 0 ? "\n  " : ",\n  ";
        appendDeviceHead(out, entry, "outcome", applyOutcomeName(device.outcome));
        out += ",\"verified\":";
        out += device.verified ? (*device.verified ? "true" : "false") : "null";
        // Written for each outcome, unlike in the text report, so for a skipped or refused device
        // these are the planned changes; "outcome" tells whether they were made.
        appendChangesJson(out, entry.changes);
        if (!device.reason.empty())
            out += ",\"reason\":" + jsonUtf8(device.reason);
        out += "}";
    }
    out += "],\n \"changed\":" + std::to_string(report.changed());
    // No backup is written as null, while the audit log is a text in each report.
    out += ",\n \"backup\":" + (report.backup ? jsonUtf8(*report.backup) : std::string("null"));
    out += ",\n \"audit_log\":" + jsonUtf8(report.auditLog) + "}\n";
    return out;
}

} // namespace ktr90::ctl
