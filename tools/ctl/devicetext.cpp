/*
 * Words single device settings for the listings, with a fallback text where an octet matches no
 * known domain, addressing or WEP state.
 */
#include "devicetext.h"

#include "hex.h"
#include "latin1.h"
#include "textescape.h"

namespace ktr90::ctl {

std::string domainText(const DeviceSettings &d)
{
    const DomainInfo *domain = d.knownDomain();
    return domain ? std::string(domain->label) : std::string("Error");
}

std::string addressingText(const DeviceSettings &d)
{
    if (!d.dhcp())
        return "?";
    return *d.dhcp() ? "DHCP" : "static";
}

std::string wepText(const DeviceSettings &d)
{
    if (const std::optional<WepMode> mode = d.wepMode())
        return std::string(wepModeName(*mode));
    const std::uint8_t odd = d.wepOn() ? d.wepKeySize : d.wepEnabled;
    return hexText(ByteSpan(&odd, 1));
}

std::string keyText(const DeviceSettings &d, std::size_t index)
{
    return hexText(d.key(index));
}

std::string shownText(const std::string &latin1)
{
    // Escapes first, while one octet is still one character; in UTF-8 a Latin-1 letter above 127
    // takes two.
    return utf8FromLatin1(escapeControls(latin1));
}

} // namespace ktr90::ctl
