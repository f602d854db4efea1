/*
 * Turns the differences between two settings of a device into a list of changes under site-file
 * keys, and that list into JSON. siteChanges walks differences(), drops the fields that have no
 * key and folds those that share one; changesJson then only joins literals that valueJson has
 * already made. An empty list means that nothing a site file can set differs, which verifyDevices
 * takes as a match.
 */
#include "settingchanges.h"

#include "devicetext.h"
#include "ipv4text.h"
#include "textescape.h"

#include <algorithm>

namespace ktr90::ctl {

namespace {

std::string quotedAddress(const Ipv4Address &address)
{
    return "\"" + formatIpv4(address) + "\"";
}

// dhcp() holds an optional: the outer test asks whether there is a value, the inner one reads it,
// so an absent value becomes null and not false.
std::string dhcpJson(const DeviceSettings &d)
{
    return d.dhcp() ? (*d.dhcp() ? "true" : "false") : "null";
}

// The site key of a record field, and its value as JSON; nullptr for the fields a site
// file does not set.
const char *siteKeyOf(Field field)
{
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

// Gives a complete JSON literal, quotes included where it needs them. A field that siteKeyOf gives
// a key needs a case here unless its difference is marked secret; the empty default would make
// changesJson write "old": with nothing after it.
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

} // namespace

std::vector<PlanChange> siteChanges(const DeviceSettings &before, const DeviceSettings &after)
{
    std::vector<PlanChange> changes;
    for (const SettingsDifference &difference : differences(before, after)) {
        const char *key = siteKeyOf(difference.field);
        if (key == nullptr)
            continue;
        // Several fields can share a key: if both WepEnabled and WepKeySize differ, "wep" is
        // listed once. The first one found is enough, as wepText makes the same text for either.
        if (std::any_of(changes.begin(), changes.end(), [key](const PlanChange &c) { return c.key == key; }))
            continue;
        if (difference.secret)
            changes.push_back({key, true, {}, {}});
        else
            changes.push_back({key, false, valueJson(before, difference.field), valueJson(after, difference.field)});
    }
    return changes;
}

std::string changesJson(const std::vector<PlanChange> &changes)
{
    std::string out = "[";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const PlanChange &change = changes[i];
        out += i == 0 ? "{" : ",{";
        out += "\"key\":" + jsonStringFromUtf8(change.key);
        if (change.secret)
            out += ",\"secret\":true}";
        else
            out += ",\"old\":" + change.oldJson + ",\"new\":" + change.newJson + "}";
    }
    return out + "]";
}

} // namespace ktr90::ctl
