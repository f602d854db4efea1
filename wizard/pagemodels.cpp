#include "pagemodels.h"

#include "devicepresentation.h"
#include "settingschoices.h"

namespace ktr90 {

std::optional<QString> ChannelChoice::chosenText() const
{
    if (!index || *index >= std::size_t(entries.size()))
        return std::nullopt;
    return entries.at(qsizetype(*index));
}

void loadDevice(PageModels &pages, const DecodedSettings &d)
{
    const DeviceSettings &s = d.settings;
    pages.deviceShown = true;
    DeviceDetails &details = pages.details;
    AddressingPageModel &addressing = pages.addressing;
    if (d.reached(Field::IpAddress)) {
        addressing.address = addressText(s.ip);
        details.address = addressing.address;
    } else {
        addressing.address.clear();
    }
    if (d.reached(Field::SubnetMask))
        addressing.mask = addressText(s.mask);
    if (d.reached(Field::Gateway))
        addressing.gateway = addressText(s.gateway);
    if (d.reached(Field::HostName)) {
        pages.identity.hostName = latin1Text(s.hostName);
        details.reportedHostName = pages.identity.hostName;
    }
    if (d.reached(Field::FirmwareVersion))
        details.firmware = latin1Text(s.firmware);
    if (d.reached(Field::MacAddress))
        details.mac = macText(s.mac);

    // The domain step empties the channel list before it reads the code, so a refused or
    // cut record leaves no stale channels behind.
    ChannelChoice &channel = pages.channel;
    if (d.reachedDomainStep()) {
        channel.entries.clear();
        channel.index.reset();
    }
    if (d.reached(Field::Domain)) {
        details.domain = domainCaption(s);
        const DomainInfo *domain = s.knownDomain();
        channel.entries = domain ? channelEntries(*domain) : QStringList();
        channel.placeholder = domain ? QString() : domainCaption(s);
    }
    if (d.reached(Field::Channel)) {
        details.channel = channelText(s);
        const std::optional<std::size_t> index = s.channelIndex();
        channel.index = index && *index < std::size_t(channel.entries.size()) ? index : std::nullopt;
    }
    const std::optional<QString> chosen = channel.chosenText();
    pages.identity.channel = chosen ? std::optional(chosen->toInt()) : std::nullopt;

    if (d.reached(Field::Essid)) {
        pages.identity.essid = latin1Text(s.essid);
        details.reportedEssid = pages.identity.essid;
        details.essid = shortenedEssid(pages.identity.essid);
        details.essidHint = pages.identity.essid;
    }

    WepPageModel &wep = pages.wep;
    if (d.reached(Field::Passphrase)) {
        wep.passphrase = latin1Text(s.passphrase);
        // The device's own until the user changes it: masked in its box from now on, also
        // while the box is hidden (assistive technology reads hidden boxes too).
        wep.passphraseMasked = true;
        if (!d.reached(Field::WepEnabled))
            wep.keys.fill(QString());
    }
    if (d.reached(Field::WepEnabled)) {
        details.wep = wepCaption(s);
        // A state no mode names leaves the mode, the passphrase's enabling and the keys'
        // length as they were.
        if (const std::optional<WepMode> mode = s.wepMode()) {
            wep.mode = mode;
            wep.passphraseEnabled = *mode != WepMode::Off;
            wep.keyLength = keyDigits(*mode);
        }
        const std::array<QString, 4> keys = keyTexts(s);
        for (std::size_t i = 0; i < wep.keys.size(); ++i)
            wep.keys[i] = keys[i].left(wep.keyLength);
        // The device's keys are as secret as its passphrase; leaving the WEP page decides
        // again whether the key page shows them.
        wep.keysMasked = true;
        if (keyHintsShown(s))
            wep.keyHints = wep.keys;
    }
    if (d.reached(Field::UseStaticIp) && s.dhcp()) {
        addressing.dhcp = *s.dhcp();
        pages.addressingChosen = true;
        pages.deviceAddressing = *s.dhcp() ? DeviceAddressing::Dhcp : DeviceAddressing::Static;
    }
}

SettingsChoices choicesOf(const PageModels &pages)
{
    SettingsChoices choices;
    choices.dhcp = pages.addressing.dhcp;
    choices.ip = pages.addressing.address;
    choices.mask = pages.addressing.mask;
    choices.gateway = pages.addressing.gateway;
    choices.hostName = pages.identity.hostName;
    choices.essid = pages.identity.essid;
    choices.passphrase = pages.wep.passphrase;
    if (pages.channel.chosenText())
        choices.channelIndex = pages.channel.index;
    choices.wepMode = pages.wep.mode;
    choices.keys = pages.wep.keys;
    return choices;
}

} // namespace ktr90
