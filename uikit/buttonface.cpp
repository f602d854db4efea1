#include "buttonface.h"

#include "skinpictures.h"

#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <optional>
#include <string_view>

namespace ktr90 {

QString faceLabel(const QString &pictureName)
{
    const QByteArray name = pictureName.toLatin1();
    const ButtonFace *face = buttonFaceOf(std::string_view(name.constData(), std::size_t(name.size())));
    return face ? QString::fromLatin1(face->words.data(), qsizetype(face->words.size())) : QString();
}

bool isActivationKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    const int key = event->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

namespace {

// The header band's blue.
const QColor kFocusBlue(23, 86, 184);

// The part of a picture that looks pressable, in the picture's own pixels, with its corner
// radius and how far inside its edge the focus mark runs (less on the small squares, whose
// glyph comes close to the edge).
struct PressablePart
{
    QRectF area;
    qreal radius;
    qreal inset;
};

std::optional<PressablePart> pressablePart(const QString &pictureName)
{
    const QByteArray latin1 = pictureName.toLatin1();
    const std::string_view name(latin1.constData(), std::size_t(latin1.size()));
    // The error display is a card whose Continue pill is what a press stands for.
    if (name == picture::errorDisplay)
        return PressablePart{QRectF(130.5, 281, 160, 36), 9, 2.5};
    const ButtonFace *face = buttonFaceOf(name);
    if (!face)
        return std::nullopt;
    // The measures are those of the skin's pictures. Minimise and close: a rounded square
    // 1 pixel in from the edge, painted at the 22 x 21 the window shows and kept in a
    // picture of 22 x 19.
    if (face->plain == face::minimize.plain || face->plain == face::close.plain)
        return PressablePart{QRectF(1, 19.0 / 21, 20, 19.0 * 19 / 21), 4, 1.5};
    // The column buttons: a pill on a white margin, with a shadow beneath.
    return PressablePart{QRectF(2.5, 2.5, 117, 29), 8, 2.5};
}

} // namespace

void paintFocusMark(QPainter &painter, const QRect &shown, const QString &pictureName, const QSize &pictureSize)
{
    QRectF body = QRectF(shown).adjusted(1, 1, -1, -1);
    qreal radius = 4;
    qreal inset = 2.5;
    qreal scale = 1;
    const std::optional<PressablePart> part = pressablePart(pictureName);
    if (part && !pictureSize.isEmpty()) {
        const qreal sx = shown.width() / qreal(pictureSize.width());
        const qreal sy = shown.height() / qreal(pictureSize.height());
        body = QRectF(shown.x() + part->area.x() * sx, shown.y() + part->area.y() * sy, part->area.width() * sx,
                      part->area.height() * sy);
        scale = std::min(sx, sy);
        radius = part->radius * scale;
        inset = part->inset;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A line `depth` pixels inside the edge, its corners rounded to keep that distance.
    const auto line = [&](qreal depth, const QColor &colour, qreal width) {
        const qreal d = depth * scale;
        const qreal corner = std::max<qreal>(radius - d, 1);
        painter.setPen(QPen(colour, width * scale));
        painter.drawRoundedRect(body.adjusted(d, d, -d, -d), corner, corner);
    };
    line(inset, Qt::white, 1.5);
    line(inset + 1.25, kFocusBlue, 1);
    painter.restore();
}

} // namespace ktr90
