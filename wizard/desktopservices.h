#pragma once

#include <QString>

class QUrl;

namespace ktr90 {

// The desktop services the help and web links need. Each names what the program wants,
// not how a desktop does it, so another desktop's implementation (a registry and a shell)
// fits without touching the wizard.
class DesktopServices
{
public:
    virtual ~DesktopServices() = default;
    // Whether the desktop has an application set up to show PDF documents.
    virtual bool pdfViewerAvailable() = 0;
    // The folder holding the program's own file, normally ending in a separator.
    virtual QString programFolder() const = 0;
    // Opens a document with the desktop's default application; the outcome is not reported.
    virtual void openDocument(const QString &path) = 0;
    // Opens a web address in the desktop's browser; the outcome is not reported.
    virtual void openUrl(const QUrl &url) = 0;
    // Minimises every window of the program.
    virtual void minimizeApplication() = 0;
};

// What the program asks of the desktop it runs on.
class Platform : public DesktopServices
{
public:
    // The screen's pixels per inch (96 on an unscaled screen).
    virtual int pixelsPerInch() const = 0;
};

} // namespace ktr90
