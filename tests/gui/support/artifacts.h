#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace ktr90::test {

// Saves a picture of `widget` as <name>.png under $KTR90_ARTIFACTS (nothing when unset).
// Returns the file written, or an empty string.
inline QString saveArtifact(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("KTR90_ARTIFACTS");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(file) ? file : QString();
}

} // namespace ktr90::test
