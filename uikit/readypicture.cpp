#include "readypicture.h"

#include "memorypages.h"
#include "skinpictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace ktr90 {

namespace {

struct ReadyHeader
{
    int width = 0;
    int height = 0;
    bool alpha = false;

    qint64 pixelBytes() const { return qint64(width) * height * 4; }
    QImage::Format format() const { return alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32; }
};

// The header of a ready picture (kReadyPictureHeader octets), or nothing when it is not one.
std::optional<ReadyHeader> parseHeader(const uchar *data)
{
    if (std::memcmp(data, kReadyPictureMagic, sizeof kReadyPictureMagic) != 0)
        return std::nullopt;
    const quint32 width = qFromLittleEndian<quint32>(data + 8);
    const quint32 height = qFromLittleEndian<quint32>(data + 12);
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return std::nullopt;
    return ReadyHeader{int(width), int(height), (data[7] & kReadyPictureAlpha) != 0};
}

QString readyFilePath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ready/") + name + QStringLiteral(".px");
}

// The ready file of `name`, opened and its header read, the file positioned at the pixels.
std::optional<ReadyHeader> openReadyFile(QFile &file, const QString &name)
{
    file.setFileName(readyFilePath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    uchar header[kReadyPictureHeader];
    if (file.read(reinterpret_cast<char *>(header), kReadyPictureHeader) != kReadyPictureHeader)
        return std::nullopt;
    const std::optional<ReadyHeader> parsed = parseHeader(header);
    if (!parsed || file.size() != kReadyPictureHeader + parsed->pixelBytes())
        return std::nullopt;
    return parsed;
}

// The ready pictures are drawn one pixel for each of the window's; a denser screen takes
// the pictures painted for it.
bool screenTakesReadyPictures()
{
    return !(qGuiApp && qGuiApp->devicePixelRatio() >= 1.5);
}

// The compiled-in ready form of `name`; a null pixmap when it is not well formed, nothing
// when `name` has none compiled in.
std::optional<QPixmap> compiledInPicture(const QString &name)
{
    const QResource resource(QStringLiteral(":/skin/%1.px").arg(name));
    if (!resource.isValid())
        return std::nullopt;
    // Only a picture stored as it is can be drawn in place.
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return QPixmap();
    const uchar *data = resource.data();
    if (!data || resource.size() < kReadyPictureHeader)
        return QPixmap();
    const std::optional<ReadyHeader> header = parseHeader(data);
    if (!header || resource.size() != kReadyPictureHeader + header->pixelBytes())
        return QPixmap();
    const uchar *pixels = data + kReadyPictureHeader;
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        return QPixmap();
    // The image reads the compiled-in pixels where they lie; the pixmap shares them. An
    // opaque picture is drawn by copying, without blending.
    return QPixmap::fromImage(
        QImage(pixels, header->width, header->height, qsizetype(header->width) * 4, header->format()));
}

} // namespace

QPixmap readyFocusedPicture(const QString &name)
{
    return compiledInPicture(focusedPictureName(name)).value_or(QPixmap());
}

QPixmap readyPicture(const QString &name)
{
    if (std::optional<QPixmap> compiledIn = compiledInPicture(name))
        return *compiledIn;
    QFile file;
    const std::optional<ReadyHeader> header = openReadyFile(file, name);
    if (!header)
        return {};
    QImage image(header->width, header->height, header->format());
    if (image.isNull() || image.sizeInBytes() != header->pixelBytes() ||
        file.read(reinterpret_cast<char *>(image.bits()), header->pixelBytes()) != header->pixelBytes())
        return {};
    return QPixmap::fromImage(std::move(image));
}

namespace {

// Where the picture's first pixel goes in the image `painter` writes into, when the picture
// is opaque, the image holds its pixels in their form and drawing the picture at `target`
// would copy it there unchanged and whole: the painter draws on its device with no scaling,
// fading, blending or clipping of the picture, and the picture spans the image's rows.
// Otherwise nullptr.
uchar *placeTakingPictureWhole(QPainter &painter, const QRect &target, const ReadyHeader &header)
{
    QPaintEngine *engine = painter.paintEngine();
    if (header.alpha || !engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image || painter.hasClipping() || painter.opacity() != 1.0 ||
        (painter.compositionMode() != QPainter::CompositionMode_SourceOver &&
         painter.compositionMode() != QPainter::CompositionMode_Source))
        return nullptr;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    const QTransform transform = painter.deviceTransform();
    // An opaque picture's pixels (alpha 0xFF throughout) are the same in the premultiplied
    // form, which X11 backing stores use for windows without transparency.
    const bool samePixelForm =
        image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied;
    if (!samePixelForm || image->devicePixelRatio() != 1.0 || image->bytesPerLine() != qint64(header.width) * 4 ||
        transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    const QRect place = target.translated(int(transform.dx()), int(transform.dy()));
    // The part of the device this paint may change (empty: all of it).
    const QRegion allowed = engine->systemClip();
    if (place.x() != 0 || !image->rect().contains(place) ||
        (!allowed.isEmpty() && !QRegion(place).subtracted(allowed).isEmpty()))
        return nullptr;
    // The painter writes into these pixels where the image was when it began; so does the
    // caller.
    return const_cast<uchar *>(image->constScanLine(place.y()));
}

} // namespace

bool drawReadyPictureFile(QPainter &painter, const QRect &target, const QString &name)
{
    // Smaller pictures are compiled in: no file is looked for.
    if (qint64(target.width()) * target.height() * 4 <= kLargestCompiledInPicture || !screenTakesReadyPictures())
        return false;
    // The file stays open between drawings: a pointer over the buttons repaints bits of the
    // page under them. What was found is kept too, a file that is not there included.
    static struct
    {
        QString name;
        QFile file;
        std::optional<ReadyHeader> header;
    } open;
    if (open.name != name) {
        open.file.close();
        open.name = name;
        open.header = openReadyFile(open.file, name);
    }
    QFile &file = open.file;
    const std::optional<ReadyHeader> &header = open.header;
    if (!header || target.size() != QSize(header->width, header->height))
        return false;
    // A picture painted whole onto the window's backing store (the first frame) is read
    // from the file straight into its place there: one copy, from the system's cache, and
    // nothing of the file mapped. The picture spans the store's rows, so its rows lie end
    // to end there too. In the first frame the store is new memory that nothing has
    // written yet: its pages are made ready in one go first, which costs a fraction of
    // the read stopping at each of them.
    if (uchar *pixels = placeTakingPictureWhole(painter, target, *header)) {
        const qint64 bytes = header->pixelBytes();
        prepareForWriting(pixels, std::size_t(bytes));
        if (file.seek(kReadyPictureHeader) && file.read(reinterpret_cast<char *>(pixels), bytes) == bytes)
            return true;
        // A file cut short since it was opened: what the read left is painted over.
    }
    // Bands of about 128 KiB: eight for the welcome page. A band mapped alone is all the
    // system can map of the file, however it holds the file's pages.
    const qint64 rowBytes = qint64(header->width) * 4;
    const int bandRows = int(std::clamp<qint64>((qint64(128) << 10) / rowBytes, 1, header->height));
    const QRect clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : target;
    for (int top = 0; top < header->height; top += bandRows) {
        const int rows = std::min(bandRows, header->height - top);
        const QRect place(target.x(), target.y() + top, target.width(), rows);
        if (!clip.intersects(place))
            continue;
        const qint64 bytes = rows * rowBytes;
        uchar *pixels = file.map(kReadyPictureHeader + top * rowBytes, bytes);
        if (!pixels) {
            // The file cannot be mapped: the picture is drawn again from the skin.
            painter.drawPixmap(target, skinPicture(name));
            return true;
        }
        painter.drawImage(place.topLeft(), QImage(pixels, header->width, rows, rowBytes, header->format()));
        file.unmap(pixels);
    }
    return true;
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
    if (!screenTakesReadyPictures()) {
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
