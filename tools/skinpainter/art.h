#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace skin {

// One palette for everything, so pages, faces, notice and banner read as one product.
namespace colour {
inline const QColor navy{10, 36, 84};
inline const QColor headerTop{22, 66, 140};
inline const QColor headerBottom{9, 37, 88};
inline const QColor blue{23, 86, 184};
inline const QColor blueLight{62, 140, 230};
inline const QColor accent{247, 181, 0}; // the lit yellow
inline const QColor body{240, 243, 248};
inline const QColor columnTop{226, 233, 245};
inline const QColor columnBottom{208, 219, 237};
inline const QColor text{30, 40, 58};
inline const QColor textSoft{84, 97, 122};
inline const QColor textFaint{128, 140, 162};
inline const QColor rule{200, 210, 226};
inline const QColor slotBorder{160, 176, 204};
inline const QColor footer{226, 232, 242};
inline const QColor noticeGround{246, 249, 254};
inline const QColor warnGround{255, 246, 224};
inline const QColor warnEdge{236, 190, 92};
inline const QColor infoGround{229, 239, 252};
inline const QColor infoEdge{150, 184, 232};
inline const QColor success{38, 160, 90};
inline const QColor danger{214, 72, 52};
} // namespace colour

// Fonts resolve once; a missing family falls back to whatever sans the system has.
struct Fonts
{
    QString sans;   // body and headings
    QString narrow; // the window's value fields use a narrow face; previews mimic it
    QStringList warnings;
};
const Fonts &fonts();
QFont sans(qreal px, QFont::Weight weight = QFont::Normal);
QFont narrow(qreal px);

// Text placed on a picture. A block that does not fit its box is a layout fault: it is
// recorded so the painter can refuse to write pictures with clipped words.
class Canvas
{
public:
    Canvas(QImage &image, QString name, QStringList &faults);
    QPainter &p() { return painter_; }
    const QString &name() const { return name_; }

    void text(const QRectF &box, const QString &s, const QFont &f, const QColor &c,
              int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    // A paragraph of simple HTML (<b>, <br>), wrapped to the box's width.
    void rich(const QRectF &box, const QString &html, const QFont &f, const QColor &c);
    void fault(const QString &what) { faults_ << name_ + ": " + what; }

private:
    QImage &image_;
    QString name_;
    QStringList &faults_;
    QPainter painter_;
};

// The scale the pictures are painted at: 1 for the window on an ordinary screen, 2 for a
// screen of twice the density. Every picture is laid out in the window's own pixels; at 2
// it has four pixels for each of them, and says so through its device pixel ratio.
int paintScale();
void setPaintScale(int scale);

// A picture of w x h window pixels at the paint scale, white (or transparent).
QImage newImage(int w, int h, bool alpha = false);
// A picture's size in window pixels, whatever its scale.
inline int widthOf(const QImage &image)
{
    return qRound(image.deviceIndependentSize().width());
}
inline int heightOf(const QImage &image)
{
    return qRound(image.deviceIndependentSize().height());
}

// Artwork shared by several pictures.
void drawAccessPoint(QPainter &p, const QRectF &box, bool icon = false);
void drawWaves(QPainter &p, const QPointF &centre, qreal r0, qreal step, int count, qreal startDeg, qreal spanDeg,
               const QColor &c, qreal width);
void drawLaptop(QPainter &p, const QRectF &box);
void drawSwitch(QPainter &p, const QRectF &box);
void drawHourglass(QPainter &p, const QPointF &centre, qreal angleDeg, qreal topSand, qreal bottomSand, bool stream);
void drawKeys(QPainter &p, const QPointF &ring, qreal scale);
void drawLock(QPainter &p, const QRectF &box);
void drawBadge(QPainter &p, const QRectF &box, const QString &label);
void drawCheckMark(QPainter &p, const QRectF &box, const QColor &c, qreal width);
void drawSoftShadow(QPainter &p, const QRectF &box, qreal radius, int spread, int alpha);

} // namespace skin
