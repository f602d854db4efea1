/*
 * Turns the devices a search found into a table or a JSON array in MAC order, and words the notes
 * on odd replies and on settings that change. A DeviceListing holds sorted indexes into its
 * source, not devices; both writers walk it by position and get one copied device at a time. The
 * indexes are taken once, at construction, so the source's list must stay as it was for as long as
 * the listing is used. Secrets reach a row or an object just when showSecrets is set, and a change
 * of passphrase or keys is told without its values.
 */
#include "devicelisting.h"

#include "config.h"
#include "devicetext.h"
#include "ipv4text.h"
#include "latin1.h"
#include "textescape.h"

#include <algorithm>

namespace ktr90::ctl {

DeviceListing::DeviceListing(const DeviceSession &session) : m_session(&session)
{
    sortByMac();
}

DeviceListing::DeviceListing(const std::vector<SeenDevice> &devices) : m_devices(&devices)
{
    sortByMac();
}

// Each constructor sets one of the two source pointers and leaves the other null, so m_session
// alone tells which source an index belongs to.
const MacAddress &DeviceListing::macAt(std::size_t unsorted) const
{
    return m_session ? m_session->device(unsorted).settings.mac : (*m_devices)[unsorted].settings.mac;
}

void DeviceListing::sortByMac()
{
    m_order.resize(m_session ? m_session->deviceCount() : m_devices->size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = i;
    // Sorts the indexes and leaves the source untouched: MACs ending in 03, 01, 02 at source
    // indexes 0, 1, 2 give the order 1, 2, 0. Being stable, the sort keeps entries with equal MACs
    // in their source order.
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this](std::size_t a, std::size_t b) { return macAt(a) < macAt(b); });
}

SeenDevice DeviceListing::at(std::size_t index) const
{
    // The bounds-checked at() throws std::out_of_range for a position past the end, before the
    // source is indexed with anything.
    const std::size_t unsorted = m_order.at(index);
    if (m_session) {
        const ListedDevice &device = m_session->device(unsorted);
        return SeenDevice{device.settings, device.enciphered, device.heardOn.name};
    }
    return (*m_devices)[unsorted];
}

std::optional<std::string> replyNote(const ReceiveResult &result, std::size_t datagramSize)
{
    const DecodedSettings &d = result.decoded;
    // Told once per device: either reply may be the forged one, and the enciphered one wins.
    const bool skipped = result.outcome == ReceiveOutcome::NotDecoded || result.outcome == ReceiveOutcome::Refused;
    // Tested before the switch, so the warning takes the place of a list-full note for the same
    // datagram. A skipped reply passes on to the switch, which gives the reason it was skipped.
    if (result.mixedForms && !skipped)
        return "warning: " + formatMac(d.settings.mac) +
               " answered both in clear and enciphered; it is taken as enciphering and its settings go "
               "enciphered (the plain reply may be forged)";
    switch (result.outcome) {
    case ReceiveOutcome::NotDecoded:
    case ReceiveOutcome::Refused: {
        const char *form = result.form == ReplyForm::Enciphered ? "an enciphered" : "a plain";
        std::string note = std::string("skipped ") + form + " reply of " + std::to_string(datagramSize) + " octets";
        // A reply cut short before its MAC address has none to name, so the note then goes without
        // a sender.
        if (d.reached(Field::MacAddress))
            note += " from " + formatMac(d.settings.mac);
        if (result.outcome == ReceiveOutcome::Refused)
            note += ": domain code 0";
        else
            note += ": it ends before " + std::string(fieldSpec(d.stoppedAt).name);
        return note;
    }
    case ReceiveOutcome::ListFull:
        return "list full: " + std::to_string(kMaxListedDevices) +
               " devices answered; further new devices of this search are not listed";
    default:
        return std::nullopt;
    }
}

namespace {

std::vector<std::string> tableRow(const SeenDevice &seen, bool showSecrets)
{
    // Cells stay Latin-1 until the end, so a width counts characters.
    const DeviceSettings &d = seen.settings;
    // The cells must stay in the order of the headings in devicesTable, which pairs them by
    // position alone. Escaping keeps a line break in a device's text from splitting its row.
    std::vector<std::string> row = {formatMac(d.mac),
                                    formatIpv4(d.ip),
                                    escapeControls(d.hostName),
                                    escapeControls(d.firmware),
                                    domainText(d),
                                    std::to_string(d.channel),
                                    escapeControls(d.essid),
                                    wepText(d),
                                    addressingText(d),
                                    seen.enciphered ? "enciphered" : "plain",
                                    seen.interfaceName.empty() ? "?" : seen.interfaceName};
    // Three more cells, matching the three headings devicesTable adds under the same flag. The
    // table has room for key 0 alone, while the JSON form lists all four.
    if (showSecrets) {
        row.push_back(escapeControls(d.password));
        row.push_back(escapeControls(d.passphrase));
        row.push_back(keyText(d, 0));
    }
    return row;
}

// One device as a JSON object on one line, its keys in alphabetical order. Written by hand:
// a search may list tens of thousands of devices, and building a document of them took
// seconds.
void appendJsonObject(std::string &out, const SeenDevice &seen, bool showSecrets)
{
    const DeviceSettings &d = seen.settings;
    bool first = true;
    // Opens the object at the first key and puts a comma before the later ones. The closing brace
    // is added without a check, so at least one key must be written whatever the flags.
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
    out += d.dhcp() ? (*d.dhcp() ? "true" : "false") : "null";
    text("domain", domainText(d));
    key("enciphered");
    out += seen.enciphered ? "true" : "false";
    text("essid", d.essid);
    text("firmware", d.firmware);
    text("gateway", formatIpv4(d.gateway));
    text("host_name", d.hostName);
    key("interface");
    if (seen.interfaceName.empty())
        out += "null";
    else
        out += jsonString(seen.interfaceName);
    text("ip", formatIpv4(d.ip));
    // The secrets are written in two places because the keys are alphabetical: "keys" falls
    // between "ip" and "mac", the other two between "mask" and "wep".
    if (showSecrets) {
        key("keys");
        for (std::size_t i = 0; i < 4; ++i) {
            out += i == 0 ? "[" : ",";
            out += jsonString(keyText(d, i));
        }
        out += "]";
    }
    text("mac", formatMac(d.mac));
    text("mask", formatIpv4(d.mask));
    if (showSecrets) {
        text("passphrase", d.passphrase);
        text("password", d.password);
    }
    text("wep", wepText(d));
    out += "}";
}

} // namespace

std::string devicesTable(const DeviceListing &devices, bool showSecrets)
{
    std::vector<std::string> head = {"MAC",   "IP",  "HOST NAME",  "FIRMWARE", "DOMAIN",   "CH",
                                     "ESSID", "WEP", "ADDRESSING", "FORM",     "INTERFACE"};
    if (showSecrets) {
        head.push_back("PASSWORD");
        head.push_back("PASSPHRASE");
        head.push_back("KEY 1");
    }
    // Two passes, the first for the widths, so no more than one row is held at a time.
    std::vector<std::size_t> widths(head.size(), 0);
    // A row may have no more cells than the heading, since widths is sized from that and indexed
    // here unchecked.
    const auto measure = [&widths](const std::vector<std::string> &row) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    };
    measure(head);
    for (std::size_t i = 0; i < devices.size(); ++i)
        measure(tableRow(devices.at(i), showSecrets));

    std::string out;
    const auto write = [&out, &widths](const std::vector<std::string> &row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            out += row[c];
            // The last column gets no padding, so lines have no trailing blanks from it. In a
            // column 9 wide, a cell of 3 characters is followed by 9 - 3 + 2 = 8 spaces.
            if (c + 1 < row.size())
                out += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        out += '\n';
    };
    write(head);
    // The rows are built again and must come out as they were measured: a cell longer than its
    // width would make the unsigned padding count wrap round.
    for (std::size_t i = 0; i < devices.size(); ++i)
        write(tableRow(devices.at(i), showSecrets));
    return utf8FromLatin1(out);
}

std::string devicesJson(const DeviceListing &devices, bool showSecrets)
{
    std::string out = "[";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        appendJsonObject(out, devices.at(i), showSecrets);
    }
    // An empty listing comes out as "[]" on one line; otherwise the closing bracket gets a line of
    // its own.
    out += devices.size() == 0 ? "]\n" : "\n]\n";
    return out;
}

namespace {

// The key discover --json gives a changed record field, and how its value is written there;
// nullptr for a field a listing does not show as a setting.
const char *settingKey(Field field)
{
    switch (field) {
    case Field::Essid:
        return "essid";
    case Field::Channel:
        return "channel";
    case Field::HostName:
        return "host_name";
    case Field::UseStaticIp:
        return "dhcp";
    case Field::IpAddress:
        return "ip";
    case Field::SubnetMask:
        return "mask";
    case Field::Gateway:
        return "gateway";
    case Field::WepEnabled:
    case Field::WepKeySize:
        return "wep";
    case Field::Passphrase:
        return "passphrase";
    case Field::WepKeys64:
    case Field::WepKeys128:
    case Field::WepKeys256:
        return "keys";
    default:
        return nullptr;
    }
}

// A key not matched above the last line is written as the WEP state, so "passphrase" and "keys"
// must be kept away by the caller.
std::string settingValueJson(const std::string &key, const DeviceSettings &d)
{
    if (key == "essid")
        return jsonString(d.essid);
    if (key == "channel")
        return std::to_string(d.channel);
    if (key == "host_name")
        return jsonString(d.hostName);
    if (key == "dhcp")
        return d.dhcp() ? (*d.dhcp() ? "true" : "false") : "null";
    if (key == "ip")
        return jsonString(formatIpv4(d.ip));
    if (key == "mask")
        return jsonString(formatIpv4(d.mask));
    if (key == "gateway")
        return jsonString(formatIpv4(d.gateway));
    return jsonString(wepText(d));
}

} // namespace

std::string settingChangesJson(const DeviceSettings &before, const DeviceSettings &after)
{
    std::vector<std::string> keys;
    for (const SettingsDifference &difference : differences(before, after)) {
        const char *key = settingKey(difference.field);
        // The null test comes first, as a null pointer must not be compared with a std::string. A
        // change of both WepEnabled and WepKeySize yields "wep" once, at the place of the first.
        if (key && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    std::string out = "[";
    for (const std::string &key : keys) {
        // A length of 1 means that just the opening bracket is there, so this is the first object
        // and takes no comma.
        out += out.size() == 1 ? "{\"key\":\"" : ",{\"key\":\"";
        out += key + "\",";
        if (key == "passphrase" || key == "keys")
            out += "\"secret\":true}";
        else
            out += "\"old\":" + settingValueJson(key, before) + ",\"new\":" + settingValueJson(key, after) + "}";
    }
    return out + "]";
}

} // namespace ktr90::ctl
