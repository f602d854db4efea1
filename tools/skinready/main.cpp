// ktr90-skinready: writes the ready-to-draw form of a skin picture (see uikit/readypicture.h).
//   ktr90-skinready INPUT OUTPUT
// INPUT is any picture the toolkit reads (the skin's JPEG or PNG) named as in the window's
// definition; the build runs this for every picture of the window's first frame.
//
// A picture that a control visible at start shows stretched is stored at that control's
// size on a 96-ppi screen, scaled the way the control draws it: the first frame then copies
// it instead of scaling it (the first smooth scaling also starts Qt's drawing threads).

#include "controlstable.h"
#include "readypicture.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <string>

namespace {

// The size the picture is drawn at on the first frame, or an empty size when it is drawn
// as it is.
QSize shownSize(const QString &name)
{
    const std::string picture = name.toStdString();
    for (const ktr90::ControlSpec &control : ktr90::kControls) {
        if (control.kind == ktr90::ControlKind::Image && (control.flags & ktr90::cf::Visible) &&
            (control.flags & ktr90::cf::Stretch) && control.picture == picture)
            return {control.width, control.height};
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: ktr90-skinready INPUT OUTPUT\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QImage decoded(input);
    if (decoded.isNull()) {
        std::fprintf(stderr, "ktr90-skinready: cannot read %s\n", argv[1]);
        return 1;
    }
    const bool alpha = decoded.hasAlphaChannel();
    const QImage::Format format = alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image = decoded.convertToFormat(format);
    const QSize shown = shownSize(QFileInfo(input).completeBaseName());
    if (shown.isValid() && shown != image.size()) {
        QImage scaled(shown, format);
        scaled.fill(Qt::transparent);
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(scaled.rect(), QPixmap::fromImage(decoded));
        painter.end();
        image = scaled;
    }

    QByteArray bytes(ktr90::kReadyPictureMagic, sizeof ktr90::kReadyPictureMagic);
    bytes.append(static_cast<char>(alpha ? ktr90::kReadyPictureAlpha : 0));
    uchar size[8];
    qToLittleEndian<quint32>(static_cast<quint32>(image.width()), size);
    qToLittleEndian<quint32>(static_cast<quint32>(image.height()), size + 4);
    bytes.append(reinterpret_cast<const char *>(size), sizeof size);
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);

    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "ktr90-skinready: cannot write %s: %s\n", argv[2], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
