/*
 * Gives a screen reader the window's name, the current page's headline and the roles of its
 * pictures. The constructor sets what stays fixed, then describePage follows the page picture
 * through its pictureChanged signal, while an event filter on the wait notice and the error
 * display announces either one as it is shown.
 */
#include "windowaccessibility.h"

#include "accessibility.h"
#include "accessibilityevents.h"
#include "readypicture.h"
#include "skinpictures.h"
#include "windowbuilder.h"
#include "windowcontrols.h"

#include <QEvent>
#include <QGuiApplication>

#include <utility>

namespace ktr90 {

// The page, the image buttons, the error display and the wait notice are used at once, so
// `controls` must already hold them. Only a reference is kept, so the structure must also outlive
// this object.
WindowAccessibility::WindowAccessibility(QWidget *window, const WindowControls &controls)
    : QObject(window), m_window(window), c(controls)
{
    installSkinAccessibility();
    nameFirstFrameControls(m_window);
    // The window has no title bar; its caption is the one the task bar shows.
    m_window->setAccessibleName(m_window->windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName()
                                                                  : m_window->windowTitle());

    for (SkinImage *button : c.imageButtons())
        setImageRole(button, ImageRole::Button);
    setImageRole(c.errorDisplay, ImageRole::Alert);
    c.errorDisplay->setAccessibleDescription(
        QStringLiteral("The wizard could not locate an access point on your network."));
    c.errorDisplay->installEventFilter(this);
    setImageRole(c.waitNotice, ImageRole::Status);
    c.waitNotice->setAccessibleDescription(QStringLiteral("Please wait while your network is checked."));
    c.waitNotice->installEventFilter(this);

    // The signal reports later changes only; the direct call below describes the picture already
    // loaded.
    connect(c.page, &SkinImage::pictureChanged, this, &WindowAccessibility::describePage);
    describePage();
}

QString WindowAccessibility::pageHeadline(const QString &pageName)
{
    // The words of each page picture's headline.
    static const std::pair<std::string_view, const char *> pages[] = {
        {picture::pageWelcome, "Welcome to the KTR90 ver. 2.2 Setup Wizard"},
        {picture::pageConnection, "How will the access point be connected?"},
        {picture::pageList, "Access Points Found"},
        {picture::pageIdentity, "Wireless Identity"},
        {picture::pageAddressing, "IP Settings"},
        {picture::pageWep, "WEP Security"},
        {picture::pageKey, "WEP Key"},
        {picture::pageSummary, "Confirm NEW Settings"},
        {picture::pageFinal, "Setup Complete"},
    };
    for (const auto &[name, headline] : pages) {
        if (pageName.compare(pictureName(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(headline);
    }
    return {};
}

void WindowAccessibility::describePage()
{
    const QString headline = pageHeadline(c.page->pictureName());
    // A picture that is no page has an empty headline and leaves the last description standing. An
    // unchanged headline is not set again.
    if (!headline.isEmpty() && headline != m_window->accessibleDescription()) {
        m_window->setAccessibleDescription(headline);
        // The page picture is the first thing a reader meets in the window: named by its
        // headline, it says what the page is rather than "image".
        c.page->setAccessibleName(headline);
    }
}

bool WindowAccessibility::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && (watched == c.waitNotice || watched == c.errorDisplay))
        announce(static_cast<QWidget *>(watched));
    // False lets the event go on to the picture, which must still handle its own showing.
    return false;
}

} // namespace ktr90
