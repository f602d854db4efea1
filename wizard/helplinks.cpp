#include "helplinks.h"

#include "services.h"

#include <QUrl>

#include <utility>

namespace ktr90 {

const QString HelpLinks::kFirstReaderKey = QStringLiteral("Software\\Adobe\\Acrobat Reader");
const QString HelpLinks::kSecondReaderKey = QStringLiteral("Software\\Adobe\\Acrobat\\4.0");
const QString HelpLinks::kUserGuide = QStringLiteral("Users Guide/ktr90v2.2_ug.pdf");
const QString HelpLinks::kReaderInstaller = QStringLiteral("Acrobat/ar505enu.exe");
const QString HelpLinks::kQuestionCaption = QStringLiteral("Information");
const QString HelpLinks::kQuestionText =
    QStringLiteral("\r\nThe user guide can only be viewed with Adobe Reader!\r\n\r\n"
                   "        Do you want install Acrobat Reader 5.0.5?");

HelpLinks::HelpLinks(DesktopServices &desktop, MessageService &messages, QString supportAddress, QWidget *window)
    : m_desktop(desktop), m_messages(messages), m_supportAddress(std::move(supportAddress)), m_window(window)
{
}

bool HelpLinks::pdfReaderInstalled()
{
    // The second key is only a fallback: it is not asked about once the first one opened.
    return m_desktop.readerKeyOpens(kFirstReaderKey) || m_desktop.readerKeyOpens(kSecondReaderKey);
}

QString HelpLinks::userGuidePath() const
{
    QString folder = m_desktop.programFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + kUserGuide;
}

QString HelpLinks::readerInstallerPath() const
{
    // Appended as it is: the program folder of a running program always ends in a separator.
    return m_desktop.programFolder() + kReaderInstaller;
}

void HelpLinks::openUserGuide()
{
    if (pdfReaderInstalled()) {
        m_desktop.openDocument(userGuidePath());
        return;
    }
    if (!m_messages.question(m_window, kQuestionText, kQuestionCaption, MessageService::Icon::Warning))
        return;
    m_desktop.minimizeApplication();
    m_desktop.launchHidden(readerInstallerPath());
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
