#pragma once

#include <QString>

namespace ktr90 {

class DesktopServices;
class WizardView;

// The welcome page's two side functions: the user guide kept beside the program, opened in
// the desktop's PDF viewer, and the support web site.
class HelpLinks
{
public:
    // Relative to the program folder.
    static const QString kUserGuide;
    static const QString kQuestionCaption;
    static const QString kQuestionText;

    // The question goes through `view`.
    HelpLinks(DesktopServices &desktop, WizardView &view, QString supportAddress);

    // Opens the guide in the desktop's PDF viewer. With none set up, asks first whether to
    // try all the same (the desktop may still find a program for it) and says how to get
    // one. It never starts a program of its own: the reader installer that came with the
    // program on other systems cannot run here.
    void openUserGuide();
    void openSupportSite();

    // Where the guide is looked for.
    QString userGuidePath() const;

private:
    DesktopServices &m_desktop;
    WizardView &m_view;
    QString m_supportAddress;
};

} // namespace ktr90
