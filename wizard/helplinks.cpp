#include "helplinks.h"

#include "desktopservices.h"
#include "wizardview.h"

#include <QUrl>

#include <utility>

namespace ktr90 {

const QString HelpLinks::kUserGuide = QStringLiteral("Users Guide/ktr90v2.2_ug.pdf");
const QString HelpLinks::kQuestionCaption = QStringLiteral("Information");
const QString HelpLinks::kQuestionText =
    QStringLiteral("\nThe user guide can only be viewed with a PDF viewer, and none is set up on this computer.\n\n"
                   "        Do you want to try to open it anyway?\n\n"
                   "To install a PDF viewer on Debian: sudo apt install evince (or okular).");

HelpLinks::HelpLinks(DesktopServices &desktop, WizardView &view, QString supportAddress)
    : m_desktop(desktop), m_view(view), m_supportAddress(std::move(supportAddress))
{
}

QString HelpLinks::userGuidePath() const
{
    QString folder = m_desktop.programFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + kUserGuide;
}

void HelpLinks::openUserGuide()
{
    if (!m_desktop.pdfViewerAvailable() &&
        !m_view.askQuestion({kQuestionText, kQuestionCaption, Notice::Icon::Warning}))
        return;
    m_desktop.openDocument(userGuidePath());
}

void HelpLinks::openSupportSite()
{
    // The address comes from a settings file a user can edit: it is only ever handed over
    // as one parsed web address, never as text of a command line, and only when it is a
    // plain http or https address with a host. Anything else opens nothing.
    const QUrl url(m_supportAddress, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    m_desktop.openUrl(url);
}

} // namespace ktr90
