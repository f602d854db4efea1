/*
 * Decides whether the identity page may be left and shortens its values for the summary, as plain
 * functions that touch no control.
 */
#include "identitypagemodel.h"

namespace ktr90 {

std::optional<PageProblem> checkIdentityPage(const IdentityPageModel &page)
{
    // Only the ESSID is tested for being empty. It is judged completely before the host name, so
    // with both wrong the ESSID is reported.
    if (page.essid.isEmpty())
        return inputProblem(PageField::Essid, QStringLiteral("Wrong ESSID value!"));
    if (auto problem = checkDeviceText(page.essid, PageField::Essid, QStringLiteral("ESSID")))
        return problem;
    return checkDeviceText(page.hostName, PageField::HostName, QStringLiteral("Host name"));
}

QString summaryEssid(const QString &essid)
{
    if (essid.size() <= kSummaryEssidLength)
        return essid;
    // A 15-character ESSID is returned whole; one of 16 becomes its first 12 characters plus three
    // dots, again 15.
    return essid.left(kSummaryEssidLength - 3) + QStringLiteral("...");
}

QString summaryChannel(const IdentityPageModel &page, const QString &previous)
{
    return page.channel ? QString::number(*page.channel) : previous;
}

} // namespace ktr90
