#pragma once

#include "desktopservices.h"
#include "services.h"

#include <QStringList>

namespace ktr90 {

// Whether an application is registered for `mimeType` with the freedesktop.org MIME
// associations: a default or an added association in a mimeapps.list of `configDirs` or
// `applicationDirs`, or an entry in an applications folder's mimeinfo.cache, naming a
// desktop entry that exists in one of `applicationDirs`. (Removed associations are not
// subtracted: a reader the user hid from one list still opens the document.)
bool mimeTypeHasHandler(const QString &mimeType, const QStringList &configDirs, const QStringList &applicationDirs);

// The desktop the wizard runs on, through Qt.
class QtPlatform : public Platform
{
public:
    // The primary screen's logical DPI. With Qt's own high-DPI scaling switched off (see
    // main), that is the factor the window must scale its 96-ppi design by itself.
    int pixelsPerInch() const override;
    void minimizeApplication() override;
    // An application registered for application/pdf in the freedesktop.org MIME
    // associations of this user or the system.
    bool pdfViewerAvailable() override;
    // The executable's own folder with a separator; symbolic links are resolved, so a
    // program started through /usr/bin finds the files kept beside the real executable.
    QString programFolder() const override;
    void openDocument(const QString &path) override;
    void openUrl(const QUrl &url) override;
};

} // namespace ktr90
