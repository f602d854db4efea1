#pragma once

#include <QString>

class QWidget;

namespace ktr90 {

class DesktopServices;
class MessageService;

// The welcome page's two side functions: the user guide kept beside the program (or, with
// no PDF reader installed, the offer to run the reader installer kept beside it), and the
// support web site.
class HelpLinks
{
public:
    // Both reader keys that count as "a PDF reader is installed", tried in this order.
    static const QString kFirstReaderKey;
    static const QString kSecondReaderKey;
    // Relative to the program folder.
    static const QString kUserGuide;
    static const QString kReaderInstaller;
    static const QString kQuestionCaption;
    static const QString kQuestionText;

    HelpLinks(DesktopServices &desktop, MessageService &messages, QString supportAddress, QWidget *window = nullptr);

    bool pdfReaderInstalled();
    void openUserGuide();
    void openSupportSite();

    // Where the guide and the installer are looked for.
    QString userGuidePath() const;
    QString readerInstallerPath() const;

private:
    DesktopServices &m_desktop;
    MessageService &m_messages;
    QString m_supportAddress;
    QWidget *m_window;
};

} // namespace ktr90
