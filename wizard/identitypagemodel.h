#pragma once

#include "pageproblem.h"

#include <QString>

#include <optional>

namespace ktr90 {

// The identity page: the name the device sends on the air, its host name on the network,
// and its radio channel. Neither name is checked beyond the ESSID being non-empty and both
// fitting a device; any Latin-1 characters are taken, and a blank counts as a name.
struct IdentityPageModel
{
    QString essid;
    QString hostName;
    // The channel number of the chosen entry of the channel list; nullopt when none is.
    std::optional<int> channel;
};

// Next and Back on the identity page. nullopt when the page may be left; else the first
// problem of: an empty ESSID ("Wrong ESSID value!"), an ESSID, then a host name, with a
// character outside Latin-1.
std::optional<PageProblem> checkIdentityPage(const IdentityPageModel &page);

// The summary shows an ESSID up to this length whole, a longer one as its first 12
// characters and "...", in the same width. Its hint always holds the whole ESSID.
inline constexpr int kSummaryEssidLength = 15;
QString summaryEssid(const QString &essid);

// The summary's channel: the number the apply record will carry; with no entry chosen
// the summary keeps the text it had (`previous`).
QString summaryChannel(const IdentityPageModel &page, const QString &previous);

} // namespace ktr90
