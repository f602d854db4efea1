/*
 * Turns the texts and choices of the settings pages into the record to send, or into nothing when
 * one of them cannot be carried. The work is done on a copy of the device's settings, so a refusal
 * halfway leaves the original as it was. Addresses and names pass through the Latin-1 conversion
 * first; keys are read as pairs of hexadecimal digits.
 */
#include "settingschoices.h"

#include "hex.h"

namespace ktr90 {

std::optional<std::string> latin1Octets(const QString &text)
{
    std::string octets;
    octets.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        // é (U+00E9) becomes the single octet 0xE9, while the euro sign (U+20AC) refuses the whole
        // text.
        if (c.unicode() > 0xFF)
            return std::nullopt;
        octets += static_cast<char>(c.unicode());
    }
    return octets;
}

std::optional<DeviceSettings> settingsToSend(const DeviceSettings &device, const SettingsChoices &choices)
{
    DeviceSettings s = device;
    // The copy starts out with the device's own secrets, so each refusal below wipes it before
    // returning nothing.
    const auto refuse = [&s]() -> std::optional<DeviceSettings> {
        s.wipeSecrets();
        return std::nullopt;
    };

    s.setDhcp(choices.dhcp);
    // The three addresses must be readable even when DHCP is on.
    for (const auto &[text, address] :
         {std::pair{&choices.ip, &s.ip}, std::pair{&choices.mask, &s.mask}, std::pair{&choices.gateway, &s.gateway}}) {
        const std::optional<std::string> octets = latin1Octets(*text);
        const std::optional<Ipv4Address> read = octets ? readAddressField(*octets) : std::nullopt;
        if (!read)
            return refuse();
        *address = *read;
    }
    for (const auto &[text, target] : {std::pair{&choices.hostName, &s.hostName}, std::pair{&choices.essid, &s.essid},
                                       std::pair{&choices.passphrase, &s.passphrase}}) {
        std::optional<std::string> octets = latin1Octets(*text);
        if (!octets)
            return refuse();
        *target = std::move(*octets);
    }
    s.chooseChannel(choices.channelIndex);

    if (choices.wepMode) {
        s.setWepMode(*choices.wepMode);
        // With WEP off the key texts are not read, so a half-typed key refuses nothing.
        if (*choices.wepMode != WepMode::Off) {
            // Two digits make an octet: for keys of 5 octets, the first 10 digits of each text
            // count.
            const std::size_t digits = 2 * wepKeyOctets(*choices.wepMode);
            for (std::size_t k = 0; k < choices.keys.size(); ++k) {
                const QByteArray text = choices.keys[k].left(qsizetype(digits)).toLatin1();
                if (!readHexPairs(std::string_view(text.constData(), std::size_t(text.size())),
                                  s.keys.key(*choices.wepMode, k)))
                    return refuse();
            }
        }
    } else if (s.wepMode()) {
        // No entry of the mode list is selected: no mode is sent, so no key size or keys
        // either, though WEP counts as on.
        s.wepEnabled = 1;
        s.wepKeySize = 0;
    }
    return s;
}

} // namespace ktr90
