/*
 * Turns decoded device settings into the texts the pages show, without keeping any state. The
 * functions read the settings they are given and return new strings, with latin1Text as the shared
 * step for names and labels.
 */
#include "devicepresentation.h"

#include "hex.h"

namespace ktr90 {

QString latin1Text(std::string_view octets)
{
    // The length is passed along because a string_view need not end in a zero octet.
    return QString::fromLatin1(octets.data(), qsizetype(octets.size()));
}

QString listEntryText(const DeviceSettings &settings)
{
    return QLatin1Char(' ') + latin1Text(settings.hostName);
}

QString addressText(const Ipv4Address &address)
{
    return QString::fromStdString(formatIpv4(address));
}

QString macText(const MacAddress &mac)
{
    return QString::fromStdString(formatMac(mac));
}

QString domainCaption(const DeviceSettings &settings)
{
    const DomainInfo *domain = settings.knownDomain();
    return domain ? latin1Text(domain->label) : QStringLiteral("Error");
}

QStringList channelEntries(const DomainInfo &domain)
{
    QStringList entries;
    // Both ends belong to the list: 1 to 11 gives eleven entries, and a first channel above the
    // last gives none.
    for (int channel = domain.firstChannel; channel <= domain.lastChannel; ++channel)
        entries.append(QString::number(channel));
    return entries;
}

QString channelText(const DeviceSettings &settings)
{
    return QString::number(settings.channel);
}

QString shortenedEssid(const QString &essid)
{
    // 15 characters stay whole, while 16 become 12 plus three dots, so the result never exceeds
    // 15.
    if (essid.size() < 16)
        return essid;
    return essid.left(12) + QStringLiteral("...");
}

QString wepCaption(const DeviceSettings &settings)
{
    if (const std::optional<WepMode> mode = settings.wepMode())
        return latin1Text(wepModeName(*mode));
    // Reached only when wepMode() names no mode.
    const std::uint8_t odd = settings.wepOn() ? settings.wepKeySize : settings.wepEnabled;
    return QString::fromStdString(hexText(ByteSpan(&odd, 1)));
}

std::array<QString, 4> keyTexts(const DeviceSettings &settings)
{
    std::array<QString, 4> texts;
    for (std::size_t k = 0; k < texts.size(); ++k)
        texts[k] = QString::fromStdString(hexText(settings.key(k)));
    return texts;
}

bool keyHintsShown(const DeviceSettings &settings)
{
    return settings.wepOn();
}

} // namespace ktr90
