#include "passwordcheck.h"

namespace ktr90 {

namespace {

// Refusals allowed before the next press closes the dialog.
constexpr int kAllowedRefusals = 2;

} // namespace

PasswordCheck::Verdict PasswordCheck::press(bool typedMatches)
{
    if (typedMatches && m_refusals < kAllowedRefusals)
        return Verdict::Accepted;
    if (++m_refusals <= kAllowedRefusals)
        return Verdict::RefusedStaysOpen;
    m_refusals = 0;
    return Verdict::RefusedCloses;
}

Notice PasswordCheck::refusalNotice()
{
    return {QStringLiteral("Wrong password!!"), QStringLiteral("Warning"), Notice::Icon::Information};
}

} // namespace ktr90
