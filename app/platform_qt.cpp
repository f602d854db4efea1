/*
 * Answers the wizard's questions about the desktop and hands documents and addresses over to it.
 * The PDF check passes the standard configuration and application folders to mimeTypeHasHandler,
 * which reads the association files there and accepts an entry only if its desktop file is found.
 * The file and folder helpers keep no state, so each check reads the disk afresh. The remaining
 * methods are thin calls into Qt for screen density, minimizing, the program's folder and opening
 * URLs.
 */
#include "platform_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <QWidget>

#include <cmath>

namespace ktr90 {

namespace {

// The desktop entries that `file` (a mimeapps.list or mimeinfo.cache) associates with
// `mimeType` in any of `sections`.
QStringList associatedEntries(const QString &file, const QString &mimeType, const QStringList &sections)
{
    QFile f(file);
    // A file that is absent or unreadable counts as one without associations, so callers need not
    // test which of their candidate paths exist.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList entries;
    QString section;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The section must match exactly; a key that stands before the first header has an empty
        // section and is passed over.
        if (eq < 0 || !sections.contains(section) || line.left(eq).trimmed() != mimeType)
            continue;
        // Lists usually end in a semicolon: "a.desktop;b.desktop;" gives two names, not a third
        // empty one.
        const auto names = line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &name : names)
            entries << name.trimmed();
    }
    return entries;
}

bool entryExists(const QString &entry, const QStringList &applicationDirs)
{
    // A desktop id "vendor-app.desktop" may live as vendor/app.desktop.
    for (const QString &dir : applicationDirs) {
        if (QFileInfo::exists(QDir(dir).filePath(entry)))
            return true;
        QString nested = entry;
        for (qsizetype dash = nested.indexOf(QLatin1Char('-')); dash >= 0;
             dash = nested.indexOf(QLatin1Char('-'), dash + 1)) {
            // Each dash is tried alone on a fresh copy: "a-b-c.desktop" is looked up as
            // a/b-c.desktop, then as a-b/c.desktop.
            QString candidate = nested;
            candidate[dash] = QLatin1Char('/');
            if (QFileInfo::exists(QDir(dir).filePath(candidate)))
                return true;
        }
    }
    return false;
}

} // namespace

bool mimeTypeHasHandler(const QString &mimeType, const QStringList &configDirs, const QStringList &applicationDirs)
{
    const QStringList listSections{QStringLiteral("Default Applications"), QStringLiteral("Added Associations")};
    QStringList lists;
    for (const QString &dir : configDirs)
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &dir : applicationDirs)
        lists << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &list : lists) {
        for (const QString &entry : associatedEntries(list, mimeType, listSections)) {
            // An entry left behind by an uninstalled program does not end the search; the next one
            // is tried.
            if (entryExists(entry, applicationDirs))
                return true;
        }
    }
    for (const QString &dir : applicationDirs) {
        const QString cache = QDir(dir).filePath(QStringLiteral("mimeinfo.cache"));
        for (const QString &entry : associatedEntries(cache, mimeType, {QStringLiteral("MIME Cache")})) {
            if (entryExists(entry, applicationDirs))
                return true;
        }
    }
    return false;
}

int QtPlatform::pixelsPerInch() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    // Rounded, not truncated: 95.9 must give 96, because the window shifts some controls when the
    // density is no whole multiple of the design's.
    return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

void QtPlatform::minimizeApplication()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Hidden top-level widgets are left out, since showMinimized() would also make them
        // visible.
        if (w->isVisible())
            w->showMinimized();
    }
}

bool QtPlatform::pdfViewerAvailable()
{
    return mimeTypeHasHandler(QStringLiteral("application/pdf"),
                              QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation),
                              QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

QString QtPlatform::programFolder() const
{
    // Read from /proc/self/exe on Linux, so it is the real executable's folder.
    QString folder = QCoreApplication::applicationDirPath();
    // Only a root folder already ends in a slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void QtPlatform::openDocument(const QString &path)
{
    // fromLocalFile keeps characters such as '#' as part of the path instead of reading them as
    // URL syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtPlatform::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace ktr90
