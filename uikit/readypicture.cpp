#include "readypicture.h"

#include "skinpictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace ktr90 {

QPixmap readyPicture(const QString &name)
{
    const QResource resource(QStringLiteral(":/skin/%1.px").arg(name));
    // Only a picture stored as it is can be drawn in place.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const uchar *data = resource.data();
    const qint64 size = resource.size();
    if (!data || size < kReadyPictureHeader || std::memcmp(data, kReadyPictureMagic, sizeof kReadyPictureMagic) != 0)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data + 8);
    const quint32 height = qFromLittleEndian<quint32>(data + 12);
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        size != kReadyPictureHeader + qint64(width) * height * 4)
        return {};
    const uchar *pixels = data + kReadyPictureHeader;
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        return {};
    // The image reads the compiled-in pixels where they lie; the pixmap shares them. An
    // opaque picture is drawn by copying, without blending.
    const QImage image(pixels, int(width), int(height), qsizetype(width) * 4,
                       (data[7] & kReadyPictureAlpha) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return QPixmap::fromImage(image);
}

QPixmap skinPicture(const QString &name)
{
    const QByteArray latin1 = name.toLatin1();
    const SkinPicture *entry = findSkinPicture(std::string_view(latin1.constData(), std::size_t(latin1.size())));
    const std::string_view suffix = entry ? suffixOf(*entry) : ".jpg";
    const QString type = QLatin1String(suffix.data(), qsizetype(suffix.size()));
    // The ready pictures have one pixel for each of the window's. On a screen of twice the
    // density (or more) the picture painted for it is taken instead, <name>@2x.jpg, marked
    // as such, so it is drawn at the same size, sharp.
    if (qGuiApp && qGuiApp->devicePixelRatio() >= 1.5) {
        QPixmap dense(QStringLiteral(":/skin/%1@2x%2").arg(name, type));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2);
            return dense;
        }
    }
    QPixmap ready = readyPicture(name);
    if (!ready.isNull())
        return ready;
    return QPixmap(QStringLiteral(":/skin/%1%2").arg(name, type));
}

} // namespace ktr90
