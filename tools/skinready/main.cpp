// ktr90-skinready: writes the ready-to-draw form of the pictures of the window's first
// frame (see uikit/readypicture.h).
//   ktr90-skinready SKIN_DIR OUTPUT_DIR
// SKIN_DIR holds the skin's pictures (assets/skin). The first frame shows the pictures of the
// controls the window's definition shows at start, and the window's icon; for each, OUTPUT_DIR
// gets "<name>.px", and "ready.qrc" lists them for the resource compiler; those larger than
// kLargestCompiledInPicture go to OUTPUT_DIR/files instead, to be installed beside the
// program as "ready/<name>.px".
//
// The picture of the button that has the keyboard focus when the window opens is also
// stored with the focus mark drawn on it, "<name>-focused.px" (focusedPictureName).
//
// A picture that a control visible at start shows stretched is stored at that control's
// size on a 96-ppi screen, scaled the way the control draws it: the first frame then copies
// it instead of scaling it (the first smooth scaling also starts Qt's drawing threads).

#include "buttonface.h"
#include "controlstable.h"
#include "readypicture.h"
#include "skinpictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

struct FirstFramePicture
{
    const ktr90::SkinPicture *picture;
    QSize shown;          // empty: drawn as it is
    bool focused = false; // shown with the keyboard focus when the window opens
};

std::vector<FirstFramePicture> firstFramePictures()
{
    std::vector<FirstFramePicture> out;
    for (const ktr90::ControlSpec &control : ktr90::kControls) {
        if (control.kind != ktr90::ControlKind::Image || !(control.flags & ktr90::cf::Visible))
            continue;
        const QSize shown = (control.flags & ktr90::cf::Stretch) ? QSize(control.width, control.height) : QSize();
        // The window opens with the focus on its forward button (the first in the tab chain).
        out.push_back({ktr90::findSkinPicture(control.picture), shown, control.id == ktr90::ControlId::ForwardButton});
    }
    out.push_back({ktr90::findSkinPicture(ktr90::picture::icon), QSize()});
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "ktr90-skinready: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// The picture as its control draws it at `shown` (empty: as it is).
QImage shownImage(const QImage &decoded, QSize shown)
{
    const QImage::Format format =
        decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image = decoded.convertToFormat(format);
    if (shown.isValid() && shown != image.size()) {
        QImage scaled(shown, format);
        scaled.fill(Qt::transparent);
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(scaled.rect(), QPixmap::fromImage(decoded));
        painter.end();
        image = scaled;
    }
    return image;
}

QByteArray readyForm(const QImage &image)
{
    const bool alpha = image.format() == QImage::Format_ARGB32_Premultiplied;
    QByteArray bytes(ktr90::kReadyPictureMagic, sizeof ktr90::kReadyPictureMagic);
    bytes.append(static_cast<char>(alpha ? ktr90::kReadyPictureAlpha : 0));
    uchar size[8];
    qToLittleEndian<quint32>(static_cast<quint32>(image.width()), size);
    qToLittleEndian<quint32>(static_cast<quint32>(image.height()), size + 4);
    bytes.append(reinterpret_cast<const char *>(size), sizeof size);
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return bytes;
}

// The picture with the keyboard focus mark drawn on it, as its control draws the two.
QImage focusedImage(const QImage &shown, const QString &name)
{
    QImage focused = shown;
    QPainter painter(&focused);
    ktr90::paintFocusMark(painter, focused.rect(), name, focused.size());
    painter.end();
    return focused;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ktr90-skinready SKIN_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QDir skin(QString::fromLocal8Bit(argv[1]));
    const QDir output(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(output.path())) {
        std::fprintf(stderr, "ktr90-skinready: cannot create %s\n", argv[2]);
        return 1;
    }
    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/skin\">\n";
    for (const FirstFramePicture &entry : firstFramePictures()) {
        if (!entry.picture) {
            std::fprintf(stderr, "ktr90-skinready: the first frame shows a picture the skin does not list\n");
            return 1;
        }
        const QString name = latin1(entry.picture->name);
        const QString input = skin.filePath(name + latin1(ktr90::suffixOf(*entry.picture)));
        const QImage decoded(input);
        if (decoded.isNull()) {
            std::fprintf(stderr, "ktr90-skinready: cannot read %s\n", qPrintable(input));
            return 1;
        }
        const QImage shown = shownImage(decoded, entry.shown);
        if (entry.focused) {
            const QString focusedName = ktr90::focusedPictureName(name);
            if (!writeFile(output.filePath(focusedName + QStringLiteral(".px")), readyForm(focusedImage(shown, name))))
                return 1;
            qrc += "        <file>" + focusedName.toLatin1() + ".px</file>\n";
        }
        const QByteArray ready = readyForm(shown);
        // The largest are kept in files beside the program, not compiled in.
        if (ready.size() - ktr90::kReadyPictureHeader > ktr90::kLargestCompiledInPicture) {
            if (!QDir().mkpath(output.filePath(QStringLiteral("files"))) ||
                !writeFile(output.filePath(QStringLiteral("files/") + name + QStringLiteral(".px")), ready))
                return 1;
            continue;
        }
        if (!writeFile(output.filePath(name + QStringLiteral(".px")), ready))
            return 1;
        qrc += "        <file>" + name.toLatin1() + ".px</file>\n";
    }
    qrc += "    </qresource>\n</RCC>\n";
    return writeFile(output.filePath(QStringLiteral("ready.qrc")), qrc) ? 0 : 1;
}
