/*
 * Draws the pictures of a skin from code: shapes made of gradients and paths, and text set in
 * fonts found at run time. newImage() makes a blank picture at the current paint scale, a Canvas
 * opens a painter on it, and the draw functions work on a QPainter in unscaled coordinates. The
 * scale is a single shared value, so setPaintScale() has to come before the newImage() calls it
 * should affect. The draw functions save and restore the painter, so their colours and transforms
 * do not leak into what is painted next.
 */
#include "art.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextDocument>

#include <cmath>

namespace skin {

// Looks the families up on the first call and keeps the answer for the rest of the run, so a font
// added later goes unseen. The first call needs a QGuiApplication to exist, as QFontDatabase does.
const Fonts &fonts()
{
    static const Fonts resolved = [] {
        Fonts f;
        const QStringList families = QFontDatabase::families();
        // Takes the first installed name in the order given. A second choice is used without a
        // warning; the warning comes only when none of the names is installed and the system font
        // steps in.
        auto pick = [&](std::initializer_list<const char *> wanted, const char *role) {
            for (const char *w : wanted)
                if (families.contains(QLatin1String(w)))
                    return QString::fromLatin1(w);
            QString fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
            f.warnings << QStringLiteral("no %1 font installed, using %2").arg(QLatin1String(role), fallback);
            return fallback;
        };
        f.sans = pick({"Liberation Sans", "DejaVu Sans"}, "sans");
        f.narrow = pick({"Liberation Sans Narrow", "DejaVu Sans Condensed", "Liberation Sans"}, "narrow");
        return f;
    }();
    return resolved;
}

// The size is in whole pixels, since setPixelSize() takes an integer: 10.4 gives 10 and 10.5 gives
// 11.
QFont sans(qreal px, QFont::Weight weight)
{
    QFont f(fonts().sans);
    f.setPixelSize(qRound(px));
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

QFont narrow(qreal px)
{
    QFont f(fonts().narrow);
    f.setPixelSize(qRound(px));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

namespace {
int g_paintScale = 1;
} // namespace

int paintScale()
{
    return g_paintScale;
}

// Images made before the call keep their old scale. The value should be 1 or more: 0 would make
// newImage() ask for an image with no pixels.
void setPaintScale(int scale)
{
    g_paintScale = scale;
}

// w and h are in unscaled units. At scale 2 a 100 by 50 picture holds 200 by 100 pixels, and its
// device pixel ratio of 2 lets painters go on using 100 by 50. Filling is needed because a new
// QImage holds undefined data.
QImage newImage(int w, int h, bool alpha)
{
    QImage img(w * g_paintScale, h * g_paintScale, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.setDevicePixelRatio(g_paintScale);
    img.fill(alpha ? Qt::transparent : Qt::white);
    return img;
}

// The painter stays open on image while the Canvas lives, so image has to outlive the Canvas.
Canvas::Canvas(QImage &image, QString name, QStringList &faults)
    : image_(image), name_(std::move(name)), faults_(faults), painter_(&image)
{
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

void Canvas::text(const QRectF &box, const QString &s, const QFont &f, const QColor &c, int flags)
{
    QFontMetricsF fm(f);
    QRectF need = fm.boundingRect(box, flags, s);
    // Glyph boxes overhang by a fraction of a pixel; a whole pixel over is a real clip.
    if (need.width() > box.width() + 1.0 || need.height() > box.height() + 1.0)
        fault(QStringLiteral("text \"%1\" needs %2x%3, box is %4x%5")
                  .arg(s.left(40))
                  .arg(need.width(), 0, 'f', 1)
                  .arg(need.height(), 0, 'f', 1)
                  .arg(box.width())
                  .arg(box.height()));
    // A text that is too large is still drawn after the report. The font and pen set here stay on
    // the painter.
    painter_.setFont(f);
    painter_.setPen(c);
    painter_.drawText(box, flags, s);
}

// Lays html out as a small document wrapped to the width of the box. It is read as markup, so a
// plain less-than sign or ampersand has to be escaped by the caller.
void Canvas::rich(const QRectF &box, const QString &html, const QFont &f, const QColor &c)
{
    QTextDocument doc;
    doc.setDefaultFont(f);
    doc.setDocumentMargin(0);
    doc.setTextWidth(box.width());
    // Must be set before setHtml(), which applies the style sheet while it reads the text.
    doc.setDefaultStyleSheet(QStringLiteral("body{color:%1} b{color:%2}").arg(c.name(), colour::navy.name()));
    doc.setHtml(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
    // Wrapping breaks between words, so idealWidth() is checked too: it catches a single word
    // wider than the box.
    if (doc.size().height() > box.height() + 1.0 || doc.idealWidth() > box.width() + 1.0)
        fault(QStringLiteral("paragraph \"%1\" needs %2 rows, box has %3")
                  .arg(html.left(40))
                  .arg(doc.size().height())
                  .arg(box.height()));
    painter_.save();
    painter_.translate(box.topLeft());
    doc.drawContents(&painter_, QRectF(0, 0, box.width(), box.height()));
    painter_.restore();
}

// Stacks translucent rounded boxes from the largest to the smallest, so the overlap grows darker
// towards box. alpha is shared out by integer division: 60 over a spread of 6 gives 10 a layer,
// while an alpha smaller than spread gives 0 and no shadow. With a spread of 0 the loop does not
// run, so nothing is divided by zero.
void drawSoftShadow(QPainter &p, const QRectF &box, qreal radius, int spread, int alpha)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = spread; i >= 1; --i) {
        QColor c(10, 30, 70, alpha / spread);
        p.setBrush(c);
        p.drawRoundedRect(box.adjusted(-i, -i + 1, i, i + 1), radius + i, radius + i);
    }
    p.restore();
}

void drawWaves(QPainter &p, const QPointF &centre, qreal r0, qreal step, int count, qreal startDeg, qreal spanDeg,
               const QColor &c, qreal width)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        QColor ci = c;
        // Each arc outwards loses 22 percent of the first one's opacity: 1, 0.78, 0.56, 0.34,
        // 0.12. A sixth would come out below zero, so count should not exceed five.
        ci.setAlphaF(c.alphaF() * (1.0f - 0.22f * static_cast<float>(i)));
        p.setPen(QPen(ci, width, Qt::SolidLine, Qt::RoundCap));
        qreal r = r0 + step * i;
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
        // 45 degrees becomes 720.
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), qRound(startDeg * 16), qRound(spanDeg * 16));
    }
    p.restore();
}

// Paints from back to front, so each part covers the one behind it. Positions are fractions of the
// box, while icon selects coarser proportions. An icon 64 wide or narrower goes without antenna
// highlights, hinges and lettering; below 64 it also loses one LED.
void drawAccessPoint(QPainter &p, const QRectF &box, bool icon)
{
    const qreal w = box.width(), h = box.height();
    // Maps fractions to the box: for a box at (10, 20) sized 200 by 100, P(0.5, 0.9) is (110,
    // 110).
    auto P = [&](qreal x, qreal y) { return QPointF(box.left() + x * w, box.top() + y * h); };
    p.save();

    // floor shadow
    if (!icon) {
        QRadialGradient g(P(0.5, 0.9), w * 0.5);
        g.setColorAt(0, QColor(10, 30, 70, 90));
        g.setColorAt(1, QColor(10, 30, 70, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.save();
        p.translate(P(0.5, 0.9));
        p.scale(1.0, 0.12);
        p.drawEllipse(QPointF(0, 0), w * 0.5, w * 0.5);
        p.restore();
    }

    // antennas stand at the back, behind the body
    const qreal aw = std::max(icon ? 2.2 : 1.5, w * 0.045);
    // A dark stroke, then a thinner light one moved to the left for a rounded look. The width aw
    // has a floor, so a 32 wide icon gets 2.2 instead of 1.44.
    auto antenna = [&](QPointF base, QPointF tip) {
        QLinearGradient g(base, tip);
        p.setPen(QPen(QColor(38, 44, 58), aw, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(base, tip);
        if (!icon || w > 64) {
            QPointF off(-aw * 0.22, 0);
            p.setPen(QPen(QColor(120, 132, 156), aw * 0.28, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(base + off + QPointF(0, -aw), tip + off + QPointF(0, aw * 0.6));
        }
    };
    const qreal topY = icon ? 0.50 : 0.52, frontY = icon ? 0.60 : 0.62, bottomY = icon ? 0.90 : 0.86;
    antenna(P(0.25, topY + 0.03), P(icon ? 0.14 : 0.17, icon ? 0.06 : 0.04));
    antenna(P(0.75, topY + 0.03), P(icon ? 0.86 : 0.83, icon ? 0.06 : 0.04));

    // top face, seen slightly from above
    QPolygonF top;
    top << P(0.06, frontY) << P(0.94, frontY) << P(0.84, topY) << P(0.16, topY);
    {
        QLinearGradient g(P(0.5, topY), P(0.5, frontY));
        g.setColorAt(0, QColor(250, 252, 255));
        g.setColorAt(1, QColor(200, 210, 226));
        p.setBrush(g);
        p.setPen(QPen(QColor(140, 152, 174), icon ? 0.8 : 1.0));
        p.drawPolygon(top);
    }
    // hinges of the antennas
    if (!icon || w > 64) {
        for (qreal x : {0.25, 0.75}) {
            QRectF hinge(P(x - 0.045, topY + 0.005), QSizeF(w * 0.09, h * 0.05));
            QLinearGradient g(hinge.topLeft(), hinge.topRight());
            g.setColorAt(0, QColor(30, 34, 44));
            g.setColorAt(0.4, QColor(90, 100, 120));
            g.setColorAt(1, QColor(24, 28, 36));
            p.setBrush(g);
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(hinge, hinge.height() * 0.4, hinge.height() * 0.4);
        }
    }

    // front face: dark graphite with a glossy upper half
    QRectF front(P(0.06, frontY), P(0.94, bottomY));
    const qreal r = std::max(1.5, w * 0.035);
    {
        QLinearGradient g(front.topLeft(), front.bottomLeft());
        g.setColorAt(0, QColor(78, 88, 108));
        g.setColorAt(0.5, QColor(44, 50, 64));
        g.setColorAt(1, QColor(24, 28, 38));
        p.setBrush(g);
        p.setPen(QPen(QColor(20, 24, 32), icon ? 0.8 : 1.0));
        p.drawRoundedRect(front, r, r);
        QRectF gloss = front.adjusted(1.5, 1.0, -1.5, -front.height() * 0.55);
        QLinearGradient gl(gloss.topLeft(), gloss.bottomLeft());
        gl.setColorAt(0, QColor(255, 255, 255, 70));
        gl.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(gl);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(gloss, r * 0.7, r * 0.7);
    }
    // blue light strip along the foot
    {
        // Drawn without an outline because the gloss above left the pen off; the LEDs below rely
        // on that too.
        QRectF strip(P(0.12, bottomY - 0.055), P(0.88, bottomY - 0.035));
        if (icon)
            strip = QRectF(P(0.14, bottomY - 0.08), P(0.86, bottomY - 0.045));
        QLinearGradient g(strip.topLeft(), strip.topRight());
        g.setColorAt(0, QColor(60, 150, 255, 0));
        g.setColorAt(0.5, QColor(90, 180, 255, 230));
        g.setColorAt(1, QColor(60, 150, 255, 0));
        p.setBrush(g);
        p.drawRoundedRect(strip, strip.height() / 2, strip.height() / 2);
    }
    // LEDs: power, LAN, wireless, activity
    const QColor leds[] = {QColor(70, 230, 120), QColor(70, 230, 120), QColor(90, 180, 255), QColor(255, 184, 60)};
    // With three, the amber one is dropped, being last in the array. The wider step of 0.13 then
    // puts them at 0.52, 0.65 and 0.78 of the width.
    const int n = icon && w < 64 ? 3 : 4;
    const qreal ledY = frontY + (bottomY - frontY) * (icon ? 0.36 : 0.42);
    const qreal ledR = icon && w < 64 ? 1.4 : std::max(1.5, w * 0.016);
    for (int i = 0; i < n; ++i) {
        QPointF c = P(icon && w < 64 ? 0.52 + i * 0.13 : 0.58 + i * 0.085, ledY);
        QRadialGradient g(c, ledR * 3.2);
        QColor glow = leds[i];
        glow.setAlpha(110);
        g.setColorAt(0, glow);
        glow.setAlpha(0);
        g.setColorAt(1, glow);
        p.setBrush(g);
        p.drawEllipse(c, ledR * 3.2, ledR * 3.2);
        p.setBrush(leds[i].lighter(130));
        p.drawEllipse(c, ledR, ledR);
    }
    if (!icon || w > 64) {
        QFont f = sans(std::max(6.0, h * 0.07), QFont::Bold);
        f.setLetterSpacing(QFont::PercentageSpacing, 110);
        p.setFont(f);
        p.setPen(QColor(214, 222, 236));
        p.drawText(QRectF(P(0.12, frontY), P(0.5, bottomY - 0.04)), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("KTR90"));
    }
    p.restore();
}

void drawLaptop(QPainter &p, const QRectF &b)
{
    p.save();
    const qreal w = b.width(), h = b.height();
    QRectF lid(b.left() + w * 0.12, b.top(), w * 0.76, h * 0.72);
    QLinearGradient g(lid.topLeft(), lid.bottomLeft());
    g.setColorAt(0, QColor(70, 80, 100));
    g.setColorAt(1, QColor(36, 42, 56));
    p.setPen(QPen(QColor(24, 28, 38), 1));
    p.setBrush(g);
    p.drawRoundedRect(lid, 4, 4);
    QRectF screen = lid.adjusted(4, 4, -4, -5);
    QLinearGradient s(screen.topLeft(), screen.bottomRight());
    s.setColorAt(0, QColor(120, 180, 250));
    s.setColorAt(1, QColor(30, 90, 190));
    p.setPen(Qt::NoPen);
    p.setBrush(s);
    p.drawRect(screen);
    // a hint of a window on the screen
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRect(QRectF(screen.left() + screen.width() * 0.15, screen.top() + screen.height() * 0.2,
                      screen.width() * 0.55, screen.height() * 0.45));
    QPolygonF base;
    base << QPointF(b.left() + w * 0.08, lid.bottom() + 1) << QPointF(b.right() - w * 0.08, lid.bottom() + 1)
         << QPointF(b.right(), b.bottom()) << QPointF(b.left(), b.bottom());
    QLinearGradient bg(QPointF(0, lid.bottom()), QPointF(0, b.bottom()));
    bg.setColorAt(0, QColor(214, 222, 234));
    bg.setColorAt(1, QColor(160, 172, 194));
    p.setBrush(bg);
    p.setPen(QPen(QColor(120, 132, 156), 1));
    p.drawPolygon(base);
    p.restore();
}

void drawSwitch(QPainter &p, const QRectF &b)
{
    p.save();
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, QColor(236, 240, 247));
    g.setColorAt(1, QColor(178, 190, 210));
    p.setPen(QPen(QColor(120, 132, 156), 1));
    p.setBrush(g);
    p.drawRoundedRect(b, 4, 4);
    const int ports = 6;
    // Six ports leave seven equal gaps. A switch 140 wide has ports of 12.6, so 64.4 is left and
    // each gap is 9.2.
    const qreal pw = b.width() * 0.09, gap = (b.width() - ports * pw) / (ports + 1);
    for (int i = 0; i < ports; ++i) {
        QRectF port(b.left() + gap + i * (pw + gap), b.top() + b.height() * 0.42, pw, b.height() * 0.38);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 46, 60));
        p.drawRoundedRect(port, 1.5, 1.5);
        p.setBrush(i < 3 ? QColor(70, 220, 120) : QColor(150, 160, 178));
        p.drawEllipse(QPointF(port.center().x(), b.top() + b.height() * 0.22), 1.8, 1.8);
    }
    p.restore();
}

// The glass has a fixed size in its own units, 50 wide and 66 high with the plates; to change it,
// scale the painter beforehand. topSand and bottomSand are fill levels from 0 to 1 of the glass's
// own halves, so after a turn of 180 degrees the top half is the lower one.
void drawHourglass(QPainter &p, const QPointF &centre, qreal angleDeg, qreal topSand, qreal bottomSand, bool stream)
{
    // t places the glass in the painter's space; base is whatever the caller set up
    const QTransform base = p.transform();
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(angleDeg);

    QPainterPath glass;
    glass.moveTo(-15, -27);
    glass.cubicTo(-15, -10, -3.5, -6, -2.6, 0);
    glass.cubicTo(-3.5, 6, -15, 10, -15, 27);
    glass.lineTo(15, 27);
    glass.cubicTo(15, 10, 3.5, 6, 2.6, 0);
    glass.cubicTo(3.5, -6, 15, -10, 15, -27);
    glass.closeSubpath();

    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // rods behind the glass
    p.setTransform(t * base);
    p.setPen(QPen(QColor(120, 140, 178), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-20, -28), QPointF(-20, 28));
    p.drawLine(QPointF(20, -28), QPointF(20, 28));

    QLinearGradient gl(-15, 0, 15, 0);
    gl.setColorAt(0, QColor(206, 224, 248));
    gl.setColorAt(0.35, QColor(240, 247, 255));
    gl.setColorAt(1, QColor(190, 210, 240));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawPath(glass);

    // sand settles downward in window space, whatever the glass's angle
    auto sandIn = [&](const QRectF &half, qreal fill) {
        if (fill <= 0)
            return;
        QPainterPath bulb;
        bulb.addRect(half);
        // The bulb is turned before it is cut, so the sand's surface stays level. fill counts
        // height, not volume: upright, a bulb 27 high at 0.5 is filled 13.5 from its bottom.
        QPainterPath world = t.map(glass.intersected(bulb));
        QRectF bb = world.boundingRect();
        QPainterPath below;
        below.addRect(QRectF(bb.left() - 1, bb.bottom() - fill * bb.height(), bb.width() + 2, fill * bb.height() + 1));
        QPainterPath sand = world.intersected(below);
        QLinearGradient sg(bb.topLeft(), bb.bottomLeft());
        sg.setColorAt(0, QColor(250, 196, 70));
        sg.setColorAt(1, QColor(214, 140, 10));
        // The sand path already holds the glass's turn and place, so only base is set; t would
        // apply them twice.
        p.setTransform(base);
        p.setPen(Qt::NoPen);
        p.setBrush(sg);
        p.drawPath(sand);
    };
    sandIn(QRectF(-20, -28, 40, 28), topSand);
    sandIn(QRectF(-20, 0, 40, 28), bottomSand);
    if (stream) {
        p.setTransform(t * base);
        p.setPen(QPen(QColor(224, 156, 24), 1.4, Qt::SolidLine, Qt::RoundCap));
        // Falls from the neck to the top of the lower sand: with bottomSand at 0.25 it ends at
        // 20.25.
        p.drawLine(QPointF(0, 0), QPointF(0, 27 - bottomSand * 27));
    }

    p.setTransform(t * base);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(96, 122, 170), 1.3));
    p.drawPath(glass);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shine;
    shine.moveTo(-11, -22);
    shine.cubicTo(-11, -13, -6, -8, -4, -5);
    p.drawPath(shine);

    for (qreal y : {-33.0, 27.0}) {
        QRectF plate(-25, y, 50, 6);
        QLinearGradient pg(plate.topLeft(), plate.bottomLeft());
        pg.setColorAt(0, colour::blueLight);
        pg.setColorAt(1, colour::navy);
        p.setPen(Qt::NoPen);
        p.setBrush(pg);
        p.drawRoundedRect(plate, 2.5, 2.5);
    }
    p.restore();
}

void drawKeys(QPainter &p, const QPointF &ring, qreal s)
{
    p.save();
    p.translate(ring);
    p.scale(s, s);
    // A key hangs straight down from the origin before it is turned; a positive angle swings it to
    // the left. The bit is measured back from the tip, so with len 30 the shank ends at 58 and the
    // bit spans 44 to 56.
    auto key = [&](qreal angle, const QColor &light, const QColor &dark, qreal len) {
        p.save();
        p.rotate(angle);
        QPainterPath k;
        // bow with a hole, shank, and a bit with two teeth
        k.addEllipse(QPointF(0, 22), 9, 9);
        k.addRoundedRect(QRectF(-2.6, 28, 5.2, len), 1.5, 1.5);
        QPainterPath bit;
        bit.moveTo(2.4, 28 + len - 14);
        bit.lineTo(8, 28 + len - 14);
        bit.lineTo(8, 28 + len - 10);
        bit.lineTo(5, 28 + len - 10);
        bit.lineTo(5, 28 + len - 7);
        bit.lineTo(8, 28 + len - 7);
        bit.lineTo(8, 28 + len - 2);
        bit.lineTo(2.4, 28 + len - 2);
        bit.closeSubpath();
        // United into one path so the outline has no seam inside; the hole is cut afterwards, so
        // that nothing covers it.
        k = k.united(bit);
        QPainterPath hole;
        hole.addEllipse(QPointF(0, 20), 3.2, 3.2);
        k = k.subtracted(hole);
        QLinearGradient g(-9, 0, 9, 0);
        g.setColorAt(0, dark);
        g.setColorAt(0.45, light);
        g.setColorAt(1, dark);
        p.setBrush(g);
        p.setPen(QPen(dark.darker(150), 0.8));
        p.drawPath(k);
        p.restore();
    };
    const QColor gold(255, 222, 120), goldDark(190, 130, 20);
    const QColor silver(240, 244, 250), silverDark(130, 142, 162);
    key(-38, silver, silverDark, 30);
    key(24, gold, goldDark, 34);
    key(-8, silver, silverDark, 26);
    // the ring, drawn last so it passes through the bows
    p.setBrush(Qt::NoBrush);
    // A dark stroke under a narrower light one leaves a dark rim of 0.9 on either side. The ring's
    // lowest point is at 20, where the hole of an unturned key has its centre.
    p.setPen(QPen(QColor(60, 70, 90), 3.2));
    p.drawEllipse(QPointF(0, 8), 12, 12);
    p.setPen(QPen(QColor(210, 218, 232), 1.4));
    p.drawEllipse(QPointF(0, 8), 12, 12);
    p.restore();
}

void drawLock(QPainter &p, const QRectF &b)
{
    p.save();
    const qreal w = b.width(), h = b.height();
    // shackle
    QRectF arc(b.left() + w * 0.2, b.top(), w * 0.6, h * 0.7);
    p.setBrush(Qt::NoBrush);
    // The flat ends stop at 0.48 of the height and the body starts at 0.44, so painting the body
    // later hides them.
    p.setPen(QPen(QColor(120, 134, 160), w * 0.13, Qt::SolidLine, Qt::FlatCap));
    QPainterPath shackle;
    shackle.moveTo(arc.left(), b.top() + h * 0.48);
    shackle.lineTo(arc.left(), arc.center().y() - arc.height() * 0.1);
    shackle.arcTo(arc.adjusted(0, 0, 0, -arc.height() * 0.3), 180, -180);
    shackle.lineTo(arc.right(), b.top() + h * 0.48);
    p.drawPath(shackle);
    // body
    QRectF body(b.left(), b.top() + h * 0.44, w, h * 0.56);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(255, 214, 90));
    g.setColorAt(1, QColor(226, 150, 0));
    p.setPen(QPen(QColor(180, 116, 0), 1));
    p.setBrush(g);
    p.drawRoundedRect(body, w * 0.14, w * 0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 70, 0));
    const QPointF hole(body.center().x(), body.top() + body.height() * 0.42);
    p.drawEllipse(hole, w * 0.09, w * 0.09);
    p.drawRect(QRectF(hole.x() - w * 0.04, hole.y(), w * 0.08, body.height() * 0.3));
    p.restore();
}

void drawBadge(QPainter &p, const QRectF &b, const QString &label)
{
    p.save();
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0, colour::blueLight);
    g.setColorAt(1, colour::blue);
    p.setPen(QPen(colour::navy, 1));
    p.setBrush(g);
    p.drawEllipse(b);
    // An empty label asks for a check mark in place of text.
    if (label.isEmpty()) {
        drawCheckMark(p, b.adjusted(b.width() * 0.26, b.height() * 0.3, -b.width() * 0.24, -b.height() * 0.28),
                      Qt::white, b.width() * 0.11);
    } else {
        p.setPen(Qt::white);
        p.setFont(sans(b.height() * 0.58, QFont::Bold));
        p.drawText(b.translated(0, -0.5), Qt::AlignCenter, label);
    }
    p.restore();
}

void drawCheckMark(QPainter &p, const QRectF &b, const QColor &c, qreal width)
{
    p.save();
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(b.left(), b.top() + b.height() * 0.55);
    path.lineTo(b.left() + b.width() * 0.38, b.bottom());
    path.lineTo(b.right(), b.top());
    p.drawPath(path);
    p.restore();
}

} // namespace skin
