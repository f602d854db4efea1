/*
 * Paints the setup window's pictures in code and checks that they leave room for the live
 * controls. paintAll walks the layout's page table: paintPage lays down the shared frame, then the
 * white slots, then the page's own words and artwork, and checkSlots afterwards reads the pixels
 * under each control. The button faces, header buttons, wait notice, error display, banner and
 * icons follow, and all results go into one map under the picture names of the window's tables.
 * Faults from Canvas and checkSlots gather in one caller-owned list; nothing here stops on them,
 * so the caller has to look at that list before it uses the pictures. paintPreviews comes last,
 * because it composes window shots out of the finished map.
 */
#include "pictures.h"

#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace skin {
namespace {

constexpr int kWidth = 580;
// One row less than the 436 rows windowShot gives the window, so what is painted here appears
// stretched by that single row.
constexpr int kHeight = 435;
constexpr int kHeaderBottom = 56; // the band; a thin accent line follows
// Equals kHeaderBottom plus the three rows of the accent line that paintHeader fills; change the
// three together, or a gap or an overlap appears under the header.
constexpr int kBodyTop = 59;
// The footer takes the last 31 rows, 404 to 434. errorDisplay derives its own footer row from this
// value, so the footer it repeats stays in line with the page behind it.
constexpr int kFooterTop = 404;
constexpr int kColumnLeft = 446; // the right-hand button column
constexpr qreal kLeft = 22;      // content margin
// Content ends 10 pixels before the button column at 446. Titles, notes, asides and rules all
// measure their width from here.
constexpr qreal kRight = 436;

// The order matters: paintPage's table holds indexes into this list, so a step inserted here
// shifts the number of each page after it. The side column draws one row per entry, 15 pixels
// apart.
const QStringList kSteps = {"Connection", "Access Point", "Identity", "IP Settings",
                            "Security",   "WEP Key",      "Confirm",  "Finish"};

// Draws the band at 0,0 in window pixels. Pages get it through paintFrame and the header buttons
// through headerImage, so both show the same background. Only the clip is undone at the end; pen,
// brush and font stay changed for whoever paints next.
void paintHeader(QPainter &p)
{
    QLinearGradient g(0, 0, 0, kHeaderBottom);
    g.setColorAt(0, colour::headerTop);
    g.setColorAt(1, colour::headerBottom);
    p.fillRect(QRect(0, 0, kWidth, kHeaderBottom), g);

    // faint radio waves behind the title, kept clear of the window buttons
    p.save();
    p.setClipRect(QRect(0, 0, 470, kHeaderBottom));
    // The centre lies at y 118, well below the 56-row band, so only the upper parts of the rings
    // cross it and they read as wide, flat arcs.
    drawWaves(p, QPointF(300, 118), 70, 18, 5, 20, 140, QColor(255, 255, 255, 26), 7);
    p.restore();
    // a soft sheen along the top edge
    QLinearGradient sheen(0, 0, 0, 22);
    sheen.setColorAt(0, QColor(255, 255, 255, 34));
    // Alpha reaches 0 at row 22, the last row of the filled strip, so the sheen ends without a
    // visible edge.
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, kWidth, 22), sheen);

    // mark: a signal in a rounded square
    QRectF mark(18, 13, 30, 30);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    QLinearGradient mg(mark.topLeft(), mark.bottomLeft());
    mg.setColorAt(0, QColor(255, 255, 255, 60));
    mg.setColorAt(1, QColor(255, 255, 255, 18));
    p.setBrush(mg);
    p.drawRoundedRect(mark, 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::accent);
    p.drawEllipse(QPointF(33, 35), 2.6, 2.6);
    drawWaves(p, QPointF(33, 35), 7, 6, 3, 45, 90, QColor(255, 255, 255, 240), 2.2);

    p.setPen(Qt::white);
    QFont name = sans(22, QFont::Bold);
    p.setFont(name);
    // A point, unlike a box, sets the baseline: the letters stand on row 32. These words go
    // straight to the painter and not through Canvas::text, so words that outgrow the band are not
    // recorded as a fault.
    p.drawText(QPointF(58, 32), QStringLiteral("KTR90"));
    // The width is measured because the font may have fallen back to another family; the version
    // text then starts 7 pixels after the name whatever face is in use.
    const qreal nameWidth = QFontMetricsF(name).horizontalAdvance(QStringLiteral("KTR90"));
    p.setFont(sans(14));
    p.setPen(QColor(190, 212, 245));
    p.drawText(QPointF(58 + nameWidth + 7, 32), QStringLiteral("ver. 2.2"));
    p.setFont(sans(11));
    p.setPen(QColor(165, 192, 236));
    p.drawText(QPointF(59, 47), QStringLiteral("Wireless Access Point Setup Wizard"));

    QLinearGradient line(0, 0, kWidth, 0);
    line.setColorAt(0, colour::accent);
    line.setColorAt(0.55, QColor(247, 181, 0, 160));
    line.setColorAt(1, colour::blueLight);
    p.fillRect(QRect(0, kHeaderBottom, kWidth, 3), line);
}

// The header band alone, 580 x 59. headerButton cuts the background of the minimise and close
// faces out of it, so the faces blend into the band on the pages.
QImage headerImage()
{
    QImage img = newImage(kWidth, kBodyTop);
    QPainter p(&img);
    // A plain QPainter starts without antialiasing. It is switched on here so the curves of the
    // band come out smooth in the copy the header buttons are cut from.
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintHeader(p);
    return img;
}

// The frame every page shares: header, body, button column with its step list, footer.
// current: index into kSteps, -1 on the welcome page, kSteps.size() when all are done.
void paintFrame(Canvas &c, int current)
{
    // Covers the whole picture in bands: header rows 0 to 58, body 59 to 403, footer 404 to 434.
    // The fills are opaque, so this has to run before the slots and the page's own artwork.
    QPainter &p = c.p();
    paintHeader(p);
    p.fillRect(QRect(0, kBodyTop, kWidth, kFooterTop - kBodyTop), colour::body);

    QLinearGradient col(0, kBodyTop, 0, kFooterTop);
    col.setColorAt(0, colour::columnTop);
    col.setColorAt(1, colour::columnBottom);
    p.fillRect(QRect(kColumnLeft, kBodyTop, kWidth - kColumnLeft, kFooterTop - kBodyTop), col);
    // A darker line with a half-transparent white one beside it gives the column an engraved edge,
    // at x 446 and 447.
    p.fillRect(QRect(kColumnLeft, kBodyTop, 1, kFooterTop - kBodyTop), colour::rule);
    p.fillRect(QRect(kColumnLeft + 1, kBodyTop, 1, kFooterTop - kBodyTop), QColor(255, 255, 255, 150));

    // step list
    QFont head = sans(9, QFont::Bold);
    head.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    c.text(QRectF(458, 68, 116, 12), QStringLiteral("SETUP STEPS"), head, colour::textFaint);
    // Eight steps put the dots at y 90, 105 and so on to 195. The connecting line is drawn first
    // and ends at the last dot's centre, so the dots painted afterwards hide both of its ends.
    const qreal y0 = 90, dy = 15;
    p.setPen(QPen(QColor(170, 184, 210), 1));
    p.drawLine(QPointF(462.5, y0), QPointF(462.5, y0 + dy * static_cast<qreal>(kSteps.size() - 1)));
    for (int i = 0; i < kSteps.size(); ++i) {
        const QPointF dot(462.5, y0 + i * dy);
        // With current 2, rows 0 and 1 are ticked, row 2 is highlighted and rows 3 to 7 stay open.
        // With -1 no row matches either test, and with 8 each row counts as done and none as
        // current.
        const bool done = current >= 0 && i < current, now = i == current;
        p.setPen(Qt::NoPen);
        if (now) {
            // The translucent halo goes down first and the solid dot on top of it; the other way
            // round the halo would tint the dot.
            p.setBrush(QColor(23, 86, 184, 60));
            p.drawEllipse(dot, 6.5, 6.5);
            p.setBrush(colour::blue);
            p.drawEllipse(dot, 4.2, 4.2);
        } else if (done) {
            p.setBrush(colour::success);
            p.drawEllipse(dot, 4.5, 4.5);
            drawCheckMark(p, QRectF(dot.x() - 2.3, dot.y() - 1.8, 4.8, 3.8), Qt::white, 1.2);
        } else {
            // Filled with the column's colour rather than left hollow, so the connecting line does
            // not show through the open circle.
            p.setBrush(colour::columnTop);
            p.setPen(QPen(QColor(150, 164, 190), 1.2));
            p.drawEllipse(dot, 3.8, 3.8);
        }
        // The box reaches 8 pixels above and below the dot, so centring the words in it puts them
        // level with the dot. It ends at x 574, six pixels before the picture's edge.
        c.text(QRectF(472, dot.y() - 8, 102, 16), kSteps[i], sans(11, now ? QFont::Bold : QFont::Normal),
               now ? colour::navy : (done ? colour::textSoft : colour::textFaint), Qt::AlignLeft | Qt::AlignVCenter);
    }

    p.fillRect(QRect(0, kFooterTop, kWidth, kHeight - kFooterTop), colour::footer);
    p.fillRect(QRect(0, kFooterTop, kWidth, 1), colour::rule);
    // errorDisplay repeats this line with the same words, size and offset from the footer's top; a
    // change here has to be made there too, or the text jumps when the error picture covers the
    // page.
    c.text(QRectF(kLeft, kFooterTop + 1, 330, 30),
           QStringLiteral("KTR90 ver. 2.2  \u2022  Wireless Access Point Setup Wizard"), sans(10), colour::textFaint,
           Qt::AlignLeft | Qt::AlignVCenter);
}

// White slots under the controls. Borders first, then every interior, so slots that touch
// (the welcome page's four buttons, the summary's columns) merge into one clean field.
void paintSlots(Canvas &c, const Page &page)
{
    // Works only from the page's control rectangles, so a control moved in the layout takes its
    // slot along. It runs before the page's painter; a page that later paints a panel over its
    // slots has to call it again, as listPage does.
    QPainter &p = c.p();
    std::vector<std::pair<QRectF, bool>> boxes; // slot, square inside
    for (const Control &ctl : page.controls) {
        if (ctl.kind == Kind::Radio)
            continue; // the radio buttons sit on a C3 spot that the page draws
        // the buttons reach within five pixels of the window's right edge
        const int mx = ctl.kind == Kind::Button ? 3 : kSlotMargin;
        // The margin includes the one-pixel border. Around most controls the white starts 3 pixels
        // out, while at the sides of a button it starts just 2 pixels out, which is exactly the
        // kCleanMargin that checkSlots tests. A smaller side margin would put the border into the
        // tested area.
        boxes.emplace_back(QRectF(ctl.rect).adjusted(-mx, -kSlotMargin, mx, kSlotMargin), ctl.kind == Kind::Button);
    }
    p.save();
    p.setPen(Qt::NoPen);
    for (const auto &[b, square] : boxes) {
        // The shadow is the slot's own shape one pixel lower. The borders painted next cover all
        // but its lowest edge.
        p.setBrush(QColor(10, 40, 90, 22));
        p.drawRoundedRect(b.translated(0, 1), 2.5, 2.5);
    }
    for (const auto &[b, square] : boxes) {
        p.setBrush(colour::slotBorder);
        p.drawRoundedRect(b, 2.5, 2.5);
    }
    for (const auto &[b, square] : boxes) {
        p.setBrush(Qt::white);
        // Buttons get square inner corners because their white begins right where the tested area
        // begins at the sides; a rounded corner would blend a little border colour into it. Other
        // slots have a spare pixel and may be rounded.
        const qreal r = square ? 0 : 1.5;
        // The inset of one pixel is what leaves the border standing. Where slots overlap, the
        // white of one wipes out the border of its neighbour, which is why this needs a pass of
        // its own after all borders are down.
        p.drawRoundedRect(b.adjusted(1, 1, -1, -1), r, r);
    }
    p.restore();
}

// Heads a page with a numbered badge and a title. The badge spans rows 68 to 96 and the text box
// 66 to 98, so both centre on row 82. With the badge the words start at x 60, without it at the
// margin, 22. The numbers passed in, 1 to 5, match the step indexes in paintPage's table.
void title(Canvas &c, const QString &badge, const QString &text, bool withBadge = true)
{
    qreal x = kLeft;
    if (withBadge) {
        drawBadge(c.p(), QRectF(kLeft, 68, 28, 28), badge);
        x = kLeft + 38;
    }
    c.text(QRectF(x, 66, kRight - x, 32), text, sans(20, QFont::Bold), colour::navy, Qt::AlignLeft | Qt::AlignVCenter);
}

enum class Note { Warning, Info };

// Draws a tinted frame with a sign and a wrapped paragraph. The box is the outer frame: 38 pixels
// on the left go to the sign and 10 on the right to padding, so a note as wide as the content, 414
// pixels, wraps its text at 366. Of the height 14 pixels are padding; a longer text needs a taller
// box.
void note(Canvas &c, const QRectF &box, Note kind, const QString &html)
{
    QPainter &p = c.p();
    const bool warn = kind == Note::Warning;
    p.save();
    p.setPen(QPen(warn ? colour::warnEdge : colour::infoEdge, 1));
    p.setBrush(warn ? colour::warnGround : colour::infoGround);
    // A one-pixel pen is centred on the path. Moving the path in by half a pixel puts the stroke
    // on whole pixels and inside the box, so it stays sharp; the same inset is used for the other
    // outlined cards.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // the sign: a triangle with "!" for a warning, a circle with "i" for a tip
    const QPointF at(box.left() + 19, box.top() + 18);
    p.setPen(Qt::NoPen);
    if (warn) {
        QPainterPath tri;
        tri.moveTo(at.x(), at.y() - 9);
        tri.lineTo(at.x() + 10, at.y() + 8);
        tri.lineTo(at.x() - 10, at.y() + 8);
        tri.closeSubpath();
        p.setBrush(QColor(240, 160, 20));
        // The round-joined pen in the fill's own colour thickens the triangle by 1.25 pixels on
        // each side and softens its corners.
        p.setPen(QPen(QColor(240, 160, 20), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tri);
        p.setPen(Qt::white);
        p.setFont(sans(12, QFont::Bold));
        // This box is centred 1.5 pixels below the sign's centre, because the wide part of a
        // triangle lies low. The circle below uses a box centred on the sign itself.
        p.drawText(QRectF(at.x() - 6, at.y() - 6, 12, 15), Qt::AlignCenter, QStringLiteral("!"));
    } else {
        p.setBrush(colour::blue);
        p.drawEllipse(at, 9, 9);
        p.setPen(Qt::white);
        p.setFont(QFont(sans(12, QFont::Bold)));
        p.drawText(QRectF(at.x() - 6, at.y() - 8, 12, 16), Qt::AlignCenter, QStringLiteral("i"));
    }
    // Restored before the paragraph is laid out, so the sign's pen, brush and font reach neither
    // the text nor the caller's next drawing.
    p.restore();
    c.rich(box.adjusted(38, 8, -10, -6), html, sans(12), colour::text);
}

// A row caption, right-aligned against the slot of the control it names.
void caption(Canvas &c, const QRect &ctl, const QString &text, qreal left = 12, bool bold = true)
{
    // The words end 6 pixels before the slot and so 10 before the control: for a control at x 100
    // the slot starts at 96 and the caption ends at 90. The box is as tall as the slot, which
    // keeps the caption centred on the control.
    const qreal right = ctl.left() - kSlotMargin - 6;
    c.text(QRectF(left, ctl.top() - 4, right - left, ctl.height() + 8), text,
           sans(11.5, bold ? QFont::Bold : QFont::Normal), colour::text, Qt::AlignRight | Qt::AlignVCenter);
}

// The short explanation to the right of a slot.
// Asides on one page share a column, whatever the width of the control they follow.
void aside(Canvas &c, const QRect &ctl, const QString &text, qreal height = 30)
{
    constexpr qreal column = 208;
    // A control whose right() is 150 would give 166, so the shared column at 208 wins; one at 210
    // gives 226 and pushes its aside past the column, clear of the slot. The text always runs to
    // kRight, so a wider control leaves less room for the words.
    const qreal left = std::max(column, ctl.right() + kSlotMargin + 12.0);
    const qreal top = ctl.center().y() - height / 2.0;
    c.text(QRectF(left, top, kRight - left, height), text, sans(11), colour::textSoft,
           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
}

void columnHint(Canvas &c, const QString &html)
{
    // The box starts 17 pixels below the last step's row, which ends at 203, and stops at x 574
    // like the step names. Being fixed, it does not follow the column's buttons if the controls
    // table moves them.
    c.rich(QRectF(455, 220, 119, 72), html, sans(11), colour::textSoft);
}

void rule(Canvas &c, qreal y, qreal from = kLeft, qreal to = kRight)
{
    // A filled strip one pixel high needs no pen and, at a whole y, stays a single sharp row.
    c.p().fillRect(QRectF(from, y, to - from, 1), colour::rule);
}

const Control &find(const Page &page, ktr90::ControlId id)
{
    // The search stays within one page because the same control can have another place on another
    // page: DeviceAddress has one rectangle on the list page and another on the summary. The
    // reference points into the page's own vector and is valid as long as the page is.
    for (const Control &ctl : page.controls)
        if (ctl.id == id)
            return ctl;
    // Asking for a control the page does not list is a mismatch between a painter and the layout
    // table. qFatal ends the program, so there is no path that returns without a control.
    qFatal("no control %s", ktr90::controlSpec(id).name.data());
}

// ---- the pages ----------------------------------------------------------------------

void welcomePage(Canvas &c, const Page &)
{
    QPainter &p = c.p();
    c.text(QRectF(kLeft, 70, 300, 20), QStringLiteral("Welcome to the"), sans(15), colour::textSoft);
    c.text(QRectF(kLeft, 90, kRight - kLeft, 32), QStringLiteral("KTR90 ver. 2.2 Setup Wizard"), sans(25, QFont::Bold),
           colour::navy);
    p.fillRect(QRectF(kLeft, 128, 48, 3), colour::accent);

    // The non-breaking space keeps "ver. 2.2" on one line. The text column is 218 pixels wide and
    // ends at x 240, ten pixels before the product picture's area.
    c.rich(QRectF(kLeft, 142, 218, 112),
           QStringLiteral("Thank you for choosing the KTR90 ver.&nbsp;2.2 wireless access point.<br><br>"
                          "This wizard finds the access point on your network and guides you through "
                          "its wireless identity, IP address and security settings in a few simple steps."),
           sans(12), colour::text);

    c.text(QRectF(kLeft, 272, 218, 18), QStringLiteral("Before you begin"), sans(12, QFont::Bold), colour::navy);
    const QStringList ready = {QStringLiteral("Connect the access point to power."),
                               QStringLiteral("Cable it to your switch or hub, or use a computer with "
                                              "a wireless adapter."),
                               QStringLiteral("Keep the access point's password at hand.")};
    qreal y = 294;
    for (const QString &item : ready) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour::success);
        p.drawEllipse(QPointF(kLeft + 6, y + 8), 5.5, 5.5);
        drawCheckMark(p, QRectF(kLeft + 3.2, y + 5.5, 5.8, 4.8), Qt::white, 1.4);
        const QFont f = sans(11.5);
        // Measured with the font and the 200-pixel width used for drawing below; if the two
        // differ, the box no longer matches the wrapped text. The height sets the distance to the
        // next item, so a two-line item pushes the rest down.
        const qreal h = QFontMetricsF(f).boundingRect(QRectF(0, 0, 200, 100), Qt::TextWordWrap, item).height();
        // The extra pixel absorbs rounding in the measured height. Since each box grows with its
        // words, longer items are not stopped by the box; the last one has to end above the footer
        // at 404.
        c.text(QRectF(kLeft + 18, y + 1, 200, h + 1), item, f, colour::text);
        y += h + 8;
    }

    // the product on a soft spotlight
    QRectF stage(250, 118, 186, 276);
    // The glow fades to the body colour at alpha 0, so the disc drawn with the same radius has no
    // visible rim.
    QRadialGradient glow(stage.center() + QPointF(0, 10), 130);
    glow.setColorAt(0, QColor(255, 255, 255, 255));
    glow.setColorAt(0.6, QColor(222, 232, 248, 200));
    glow.setColorAt(1, QColor(240, 243, 248, 0));
    p.save();
    // The disc is centred at x 343 with a radius of 130 and would reach x 473. The clip stops it
    // at 446, before it can tint the column and the white slots of its buttons.
    p.setClipRect(QRect(0, kBodyTop, kColumnLeft, kFooterTop - kBodyTop));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(stage.center() + QPointF(0, 10), 130, 130);
    p.restore();
    drawWaves(p, QPointF(stage.center().x(), 190), 38, 16, 3, 35, 110, QColor(23, 86, 184, 120), 3);
    // Drawn last, so the device covers the glow and whatever part of the waves falls inside its
    // box.
    drawAccessPoint(p, QRectF(262, 160, 168, 196));
}

void connectionPage(Canvas &c, const Page &)
{
    QPainter &p = c.p();
    title(c, {}, QStringLiteral("How will the access point be connected?"), false);
    c.rich(QRectF(kLeft, 104, kRight - kLeft, 34),
           QStringLiteral("The wizard reaches the access point over your network, in one of two ways. Make "
                          "sure yours is ready, then click <b>Next</b> to search for it."),
           sans(12), colour::text);

    // Builds one card: shadow, white box, tinted picture area, then heading and text. The drawing
    // is passed in as a callable that receives the picture area, so its positions are relative and
    // the two cards share the code. The cards are 202 wide, at x 22 and 234, with 10 pixels
    // between them.
    auto card = [&](const QRectF &box, const QString &head, const QString &body, auto &&illustrate) {
        drawSoftShadow(p, box, 6, 3, 40);
        p.setPen(QPen(colour::rule, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // One pixel in from the card on the left, right and top, so the tint does not paint over
        // the card's outline.
        QRectF art(box.left() + 1, box.top() + 1, box.width() - 2, 112);
        QLinearGradient g(art.topLeft(), art.bottomLeft());
        g.setColorAt(0, QColor(232, 240, 252));
        g.setColorAt(1, QColor(246, 249, 254));
        QPainterPath top;
        top.addRoundedRect(art, 5.5, 5.5);
        // The plain rectangle starts 10 pixels lower and squares off the bottom corners, leaving
        // only the top ones rounded like the card.
        top.addRect(art.adjusted(0, 10, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // A painter path fills by the odd-even rule, so the area where the two shapes overlap
        // would come out as a hole. simplified() merges them into one outline first.
        p.drawPath(top.simplified());
        illustrate(art);
        c.text(QRectF(box.left() + 14, box.top() + 122, box.width() - 28, 20), head, sans(14, QFont::Bold),
               colour::navy);
        // The text starts 146 pixels down and leaves 8 free at the bottom: 86 pixels of room in a
        // card 240 high.
        c.text(QRectF(box.left() + 14, box.top() + 146, box.width() - 28, box.height() - 154), body, sans(11.5),
               colour::text);
    };

    card(QRectF(kLeft, 150, 202, 240), QStringLiteral("Wireless connection"),
         QStringLiteral("Your computer reaches the access point over the air. The computer needs a "
                        "wireless network adapter."),
         [&](const QRectF &a) {
             drawLaptop(p, QRectF(a.left() + 16, a.top() + 34, 76, 58));
             drawWaves(p, QPointF(a.left() + 104, a.top() + 58), 8, 9, 3, -40, 80, QColor(23, 86, 184, 210), 2.4);
             drawAccessPoint(p, QRectF(a.right() - 80, a.top() + 12, 66, 84));
         });
    card(QRectF(234, 150, 202, 240), QStringLiteral("Wired connection"),
         QStringLiteral("Through the wired network: the access point is cabled to your network's switch "
                        "or hub, like your computer."),
         [&](const QRectF &a) {
             drawAccessPoint(p, QRectF(a.left() + 14, a.top() + 12, 66, 84));
             // Fixed before the cable is drawn because the cable's end point is taken from it.
             const QRectF sw(a.right() - 84, a.top() + 62, 70, 24);
             // the cable, from the back of the access point into a port
             QPainterPath cable;
             cable.moveTo(a.left() + 74, a.top() + 80);
             // The cable lies between the two devices in paint order: its start runs over the
             // access point's box and its end, 12 pixels inside the switch, is painted over by the
             // switch.
             cable.cubicTo(a.left() + 100, a.top() + 96, a.right() - 100, a.top() + 50, sw.left() + 12, sw.top() + 10);
             // drawPath fills an open path as if it were closed, so a brush left over from the
             // drawing before would turn the cable into a blob.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(40, 120, 220), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawPath(cable);
             drawSwitch(p, sw);
             p.setFont(sans(9, QFont::Bold));
             p.setPen(colour::textSoft);
             p.drawText(QRectF(sw.left(), sw.bottom() + 2, sw.width(), 12), Qt::AlignCenter,
                        QStringLiteral("SWITCH / HUB"));
         });

    columnHint(c, QStringLiteral("Click <b>Next</b> to search your network for access points."));
}

void listPage(Canvas &c, const Page &page)
{
    QPainter &p = c.p();
    title(c, QStringLiteral("1"), QStringLiteral("Access Points Found"));
    c.rich(QRectF(kLeft, 104, kRight - kLeft, 34),
           QStringLiteral("One or more access points were found on your network. Select the one you want to "
                          "set up; its current settings are shown under Status."),
           sans(12), colour::text);
    note(c, QRectF(kLeft, 146, kRight - kLeft, 48), Note::Info,
         QStringLiteral("Not sure which one is yours? Compare the MAC address with the label on the "
                        "bottom of the access point."));

    const QRect list = find(page, DeviceList).rect;
    QFont head = sans(12, QFont::Bold);
    // The slot margin is taken off, so heading and accent line start at the slot's left edge and
    // not at the control's.
    c.text(QRectF(list.left() - 4, 208, 130, 18), QStringLiteral("Selection"), head, colour::navy);
    p.fillRect(QRectF(list.left() - 4, 227, 40, 2), colour::accent);

    // the status panel: captions on a tinted card, values in white slots on its right
    const QRectF panel(196, 206, 246, 172);
    p.setPen(QPen(colour::rule, 1));
    p.setBrush(QColor(250, 251, 254));
    p.drawRoundedRect(panel.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // paintPage has already painted the slots once, and the panel has just covered those of the
    // value labels. This second pass has to come after the panel; without it checkSlots would find
    // the panel's tint under the labels.
    paintSlots(c, page); // the value slots lie on the panel
    c.text(QRectF(panel.left() + 10, 208, 120, 18), QStringLiteral("Status"), head, colour::navy);
    p.fillRect(QRectF(panel.left() + 10, 227, 40, 2), colour::accent);

    const std::pair<ktr90::ControlId, const char *> rows[] = {
        {DeviceDomain, "Regulatory Domain"},
        {DeviceFirmware, "Firmware Version"},
        {DeviceMac, "MAC Address"},
        {DeviceAddress, "IP Address"},
        {DeviceEssid, "ESSID"},
        {DeviceChannel, "Channel"},
        {DeviceWep, "WEP (Security)"},
    };
    for (const auto &[id, text] : rows) {
        QRect r = find(page, id).rect;
        // The layout raises the top of this rectangle by 2 pixels to cover both places the label
        // can take. The caption keeps to the lower one. The number is written out by hand, so it
        // has to follow if the controls table moves the label.
        if (id == DeviceEssid)
            r = QRect(r.left(), 318, r.width(), 15); // its usual place; the slot also covers 316
        // The caption boxes run from x 204 to 304 and align right, so the words end in one line
        // beside the values.
        c.text(QRectF(panel.left() + 8, r.top() - 2, 100, r.height() + 4), QString::fromLatin1(text), sans(11),
               colour::textSoft, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Stops at 304, where the caption boxes end, to keep out of the value slots.
    rule(c, 294, panel.left() + 10, 304);

    columnHint(c, QStringLiteral("Click <b>Yes</b> to change these settings, or <b>No</b> to keep them."));
}

void identityPage(Canvas &c, const Page &page)
{
    title(c, QStringLiteral("2"), QStringLiteral("Wireless Identity"));
    note(c, QRectF(kLeft, 104, kRight - kLeft, 56), Note::Warning,
         QStringLiteral("<b>Caution:</b> changing these settings may disrupt your existing wireless network. "
                        "Clients must use the same SSID to stay connected."));
    c.text(QRectF(kLeft, 170, kRight - kLeft, 36),
           QStringLiteral("Give your wireless network a name, choose its radio channel and name the access "
                          "point itself."),
           sans(12), colour::text);
    rule(c, 214);

    // Captions and asides follow these rectangles, but the rules between the rows stand at fixed
    // heights. When the controls table moves a row, the rules have to be moved by hand; checkSlots
    // reports one that comes within two pixels of a control.
    const QRect essid = find(page, EssidEdit).rect, ch = find(page, ChannelList).rect,
                ap = find(page, HostNameEdit).rect;
    caption(c, essid, QStringLiteral("SSID"));
    aside(c, essid, QStringLiteral("The network name, up to 32 characters. Letter case counts."));
    rule(c, 272);
    caption(c, ch, QStringLiteral("Channel"));
    aside(c, ch, QStringLiteral("The radio channel. The channels offered depend on your region."));
    rule(c, 331);
    caption(c, ap, QStringLiteral("AP Name"));
    aside(c, ap, QStringLiteral("A host name for the access point, up to 31 characters."));

    columnHint(c, QStringLiteral("Click <b>Next</b> to continue, or <b>Back</b> to choose another access point."));
}

void ipPage(Canvas &c, const Page &page)
{
    QPainter &p = c.p();
    title(c, QStringLiteral("3"), QStringLiteral("IP Settings"));
    note(c, QRectF(kLeft, 104, kRight - kLeft, 50), Note::Warning,
         QStringLiteral("<b>Caution:</b> changing these settings may disrupt your existing wireless network. "
                        "Choose an address that suits your local network."));
    c.text(QRectF(kLeft, 164, kRight - kLeft, 40),
           QStringLiteral("Set the IP configuration manually, or let a DHCP server on your network assign "
                          "the access point its address automatically."),
           sans(12), colour::text);

    // the radio buttons' own ground is C3: they sit on a band of exactly that colour
    const QRect manual = find(page, StaticChoice).rect, dhcp = find(page, DhcpChoice).rect;
    // Spans x 34 to 436 and rows 236 to 260. paintSlots skips the radio buttons, so this band is
    // the only ground they get: each button plus two pixels around it has to lie inside the band's
    // outline.
    const QRectF band(34, 236, kRight - 34, 25);
    p.setPen(QPen(QColor(188, 194, 216), 1));
    // checkSlots compares the pixels around the radio buttons with this exact colour, so a
    // gradient or another tint here would be reported.
    p.setBrush(kRadioGround);
    p.drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    // Starts 6 pixels after the first radio button and ends 10 before the second, so the words
    // cannot reach the second button's tested area. The other label ends 4 pixels before the band
    // does.
    c.text(QRectF(manual.right() + 6, band.top(), dhcp.left() - manual.right() - 16, band.height()),
           QStringLiteral("Set IP configuration manually"), sans(11.5), colour::text, Qt::AlignLeft | Qt::AlignVCenter);
    c.text(QRectF(dhcp.right() + 6, band.top(), band.right() - dhcp.right() - 10, band.height()),
           QStringLiteral("Obtain automatically (DHCP)"), sans(11.5), colour::text, Qt::AlignLeft | Qt::AlignVCenter);

    const QRect ip = find(page, AddressEdit).rect, mask = find(page, MaskEdit).rect, gw = find(page, GatewayEdit).rect;
    caption(c, ip, QStringLiteral("IP Address"));
    aside(c, ip, QStringLiteral("The access point's address, e.g. 192.168.1.250"));
    rule(c, 297, kLeft, kRight);
    caption(c, mask, QStringLiteral("IP Mask"));
    aside(c, mask, QStringLiteral("The subnet mask of your network, e.g. 255.255.255.0"));
    rule(c, 335, kLeft, kRight);
    caption(c, gw, QStringLiteral("Gateway"));
    aside(c, gw, QStringLiteral("Your router's address, e.g. 192.168.1.1"));

    columnHint(c, QStringLiteral("Click <b>Next</b> to continue, or <b>Back</b> to return."));
}

void wepPage(Canvas &c, const Page &page)
{
    title(c, QStringLiteral("4"), QStringLiteral("WEP Security"));
    drawLock(c.p(), QRectF(kLeft + 2, 110, 36, 44));
    // The paragraph starts at x 74, 14 pixels after the lock's box, and wraps at 362 pixels
    // instead of the full 414.
    c.rich(QRectF(kLeft + 52, 106, kRight - kLeft - 52, 70),
           QStringLiteral("WEP (Wired Equivalent Privacy) encrypts the data sent over your wireless network. "
                          "Every wireless station must use the same WEP key as the access point, or it "
                          "cannot connect."),
           sans(12), colour::text);
    rule(c, 212);

    const QRect wep = find(page, WepModeList).rect, pas = find(page, PassphraseEdit).rect;
    caption(c, wep, QStringLiteral("WEP"));
    aside(c, wep, QStringLiteral("Disabled, or 64, 128 or 256 bits. More bits give stronger protection."));
    rule(c, 280);
    caption(c, pas, QStringLiteral("Passphrase"));
    aside(c, pas, QStringLiteral("Any words or characters you can remember, up to 32."));

    // Ends at row 386, which leaves 18 rows between the note and the footer.
    note(c, QRectF(kLeft, 334, kRight - kLeft, 52), Note::Info,
         QStringLiteral("A passphrase generates the WEP key for you on the next page. Leave it empty to "
                        "type the key in yourself."));
    columnHint(c, QStringLiteral("Click <b>Next</b> to continue, or <b>Back</b> to return."));
}

void keyPage(Canvas &c, const Page &page)
{
    QPainter &p = c.p();
    title(c, QStringLiteral("5"), QStringLiteral("WEP Key"));
    c.rich(QRectF(kLeft, 104, kRight - kLeft, 52),
           QStringLiteral("Enter the key that the access point and your wireless stations will share. If you "
                          "gave a passphrase, the key made from it is already filled in."),
           sans(12), colour::text);
    note(c, QRectF(kLeft, 158, kRight - kLeft, 50), Note::Warning,
         QStringLiteral("Write the key down and keep it safe: every wireless station must be given the same "
                        "key to join your network."));
    rule(c, 232);

    const QRect key = find(page, KeyEdit1).rect;
    caption(c, key, QStringLiteral("Key 1"));
    aside(c, key, QStringLiteral("Hexadecimal digits 0\u20139 and A\u2013F"));
    rule(c, 282);

    // key lengths as a small table
    const QRectF box(kLeft, 300, kRight - kLeft, 84);
    p.setPen(QPen(colour::infoEdge, 1));
    p.setBrush(colour::infoGround);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    c.text(QRectF(box.left() + 14, box.top() + 8, box.width() - 28, 18),
           QStringLiteral("A key is 10, 26 or 58 hexadecimal characters long:"), sans(12, QFont::Bold), colour::navy);
    // A hexadecimal digit carries 4 bits and WEP adds a 24-bit initialisation vector of its own:
    // 10 digits are 40 bits and make 64, 26 are 104 and make 128, 58 are 232 and make 256. The
    // sentence above repeats the three lengths, so change both together.
    const std::pair<const char *, const char *> lengths[] = {
        {"64 bits", "10 characters"}, {"128 bits", "26 characters"}, {"256 bits", "58 characters"}};
    // A third of the width inside the padding: 386 / 3, about 128.7. Each cell is 8 narrower,
    // which forms the gaps between the three.
    const qreal cw = (box.width() - 28) / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF cell(box.left() + 14 + i * cw, box.top() + 34, cw - 8, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(cell, 4, 4);
        // The upper line uses rows 3 to 20 of the 40-pixel cell and the lower one rows 20 to 37,
        // so the two text boxes meet without overlapping.
        c.text(cell.adjusted(0, 3, 0, -20), QString::fromLatin1(lengths[i].first), sans(12, QFont::Bold), colour::blue,
               Qt::AlignCenter);
        c.text(cell.adjusted(0, 20, 0, -3), QString::fromLatin1(lengths[i].second), sans(11), colour::textSoft,
               Qt::AlignCenter);
    }
    columnHint(c, QStringLiteral("Click <b>Next</b> to continue, or <b>Back</b> to return."));
}

void summaryPage(Canvas &c, const Page &page)
{
    QPainter &p = c.p();
    drawBadge(p, QRectF(kLeft, 68, 28, 28), {});
    c.text(QRectF(kLeft + 38, 66, kRight - kLeft - 38, 32), QStringLiteral("Confirm NEW Settings"),
           sans(20, QFont::Bold), colour::navy, Qt::AlignLeft | Qt::AlignVCenter);
    c.rich(QRectF(kLeft, 104, kRight - kLeft, 52),
           QStringLiteral("Please check the new settings. The old settings are those the access point uses "
                          "now; the new ones replace them when you save."),
           sans(12), colour::text);
    note(c, QRectF(kLeft, 152, kRight - kLeft, 50), Note::Info,
         QStringLiteral("Note down the new SSID and WEP key: your wireless stations need them to connect "
                        "again."));

    const QRect oldIp = find(page, DeviceAddress).rect, newIp = find(page, AddressEdit).rect;
    // The outer edges of the two columns of slots. Headings, captions and the arrow are placed
    // from these, so the columns can move in the layout without changes here.
    const qreal oldLeft = oldIp.left() - kSlotMargin, newLeft = newIp.left() - kSlotMargin;
    // QRect::right() is the last pixel inside, left + width - 1; the 1 gives the real edge before
    // the slot margin is added.
    const qreal newRight = newIp.right() + 1 + kSlotMargin;
    QFont head = sans(12, QFont::Bold);
    c.text(QRectF(oldLeft, 226, 120, 18), QStringLiteral("Old Settings"), head, colour::textSoft);
    p.fillRect(QRectF(oldLeft, 245, 40, 2), colour::textFaint);
    c.text(QRectF(newLeft, 226, newRight - newLeft, 18), QStringLiteral("New Settings"), head, colour::navy);
    p.fillRect(QRectF(newLeft, 245, 40, 2), colour::accent);

    const std::pair<ktr90::ControlId, const char *> rows[] = {{AddressEdit, "IP Address"},
                                                              {SummaryEssid, "SSID"},
                                                              {SummaryChannel, "Channel"},
                                                              {SummaryWep, "WEP (Security)"}};
    // One rectangle per row serves both columns: the layout takes the old and the new value from
    // the same row box and raises both in the first row by the same amount, so their tops agree.
    for (const auto &[id, text] : rows) {
        const QRect r = find(page, id).rect;
        const QString s = QString::fromLatin1(text);
        // Runs from x 18 to 8 pixels before the old column's slot.
        c.text(QRectF(kLeft - 4, r.top() - 1, oldLeft - 8 - kLeft + 4, 17), s, sans(11), colour::textSoft,
               Qt::AlignRight | Qt::AlignVCenter);
        // An old slot is 112 + 2 * 4 = 120 wide, so 124 starts this caption 4 pixels after it. It
        // ends 6 pixels before the new column's slot.
        c.text(QRectF(oldLeft + 124, r.top() - 1, newLeft - oldLeft - 130, 17), s, sans(11), colour::textSoft,
               Qt::AlignRight | Qt::AlignVCenter);
    }
    // an arrow from the old column to the new one
    p.setPen(QPen(colour::textFaint, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal ay = 238;
    // Row 238 runs through the headings, so the line starts 94 pixels into the old column, beyond
    // the words there, and its tip stops 22 pixels before the new column.
    p.drawLine(QPointF(oldLeft + 94, ay), QPointF(newLeft - 22, ay));
    p.drawLine(QPointF(newLeft - 26, ay - 4), QPointF(newLeft - 22, ay));
    p.drawLine(QPointF(newLeft - 26, ay + 4), QPointF(newLeft - 22, ay));

    rule(c, 342);
    c.text(QRectF(kLeft, 352, kRight - kLeft, 20), QStringLiteral("Do you want to save these changes?"),
           sans(14, QFont::Bold), colour::navy);
    c.text(QRectF(kLeft, 372, kRight - kLeft, 18), QStringLiteral("The access point restarts with the new settings."),
           sans(11), colour::textSoft);
    columnHint(c, QStringLiteral("Click <b>Yes</b> to save the new settings, or <b>No</b> to start again."));
}

void finalPage(Canvas &c, const Page &)
{
    QPainter &p = c.p();
    // The middle of the content area, 229, not of the window: the button column takes the right
    // side.
    const qreal cx = (kLeft + kRight) / 2;
    QRadialGradient halo(QPointF(cx, 140), 70);
    halo.setColorAt(0, QColor(38, 160, 90, 60));
    halo.setColorAt(1, QColor(38, 160, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(cx, 140), 70, 70);
    // Runs from 104 to 176, exactly the height of the disc with radius 36 around row 140, so the
    // disc shows the full range of the two greens.
    QLinearGradient g(0, 104, 0, 176);
    g.setColorAt(0, QColor(70, 196, 120));
    g.setColorAt(1, colour::success);
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255), 3));
    p.drawEllipse(QPointF(cx, 140), 36, 36);
    drawCheckMark(p, QRectF(cx - 17, 124, 34, 30), Qt::white, 6);

    c.text(QRectF(kLeft, 194, kRight - kLeft, 32), QStringLiteral("Setup Complete"), sans(25, QFont::Bold),
           colour::navy, Qt::AlignHCenter | Qt::AlignVCenter);
    c.text(QRectF(kLeft, 232, kRight - kLeft, 20), QStringLiteral("The access point has been configured successfully."),
           sans(14), colour::text, Qt::AlignHCenter | Qt::AlignVCenter);
    rule(c, 266, cx - 120, cx + 120);
    c.text(QRectF(kLeft + 30, 280, kRight - kLeft - 60, 50),
           QStringLiteral("Allow up to 60 seconds for it to restart with the new settings, then connect your "
                          "wireless stations using the new SSID and WEP key."),
           sans(12), colour::textSoft, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    c.text(QRectF(kLeft, 350, kRight - kLeft, 20), QStringLiteral("Thank you for using the KTR90 Setup Wizard."),
           sans(12, QFont::Bold), colour::navy, Qt::AlignHCenter | Qt::AlignVCenter);
    columnHint(c, QStringLiteral("Click <b>Exit</b> to close the wizard."));
}

// Finds the page's painter by picture name and runs the three layers in order: frame, slots,
// content. Each paints over the one before. A page missing from the table comes back as the blank
// white image, without a frame and without a fault.
QImage paintPage(const Page &page, QStringList &faults)
{
    using Painter = void (*)(Canvas &, const Page &);
    struct Entry
    {
        std::string_view picture;
        // Handed to paintFrame as the current step. The final page passes 8, one past the last
        // index, so the whole list appears ticked, "Finish" included.
        int step;
        Painter paint;
    };
    static const Entry entries[] = {
        {picture::pageWelcome, -1, welcomePage}, {picture::pageConnection, 0, connectionPage},
        {picture::pageList, 1, listPage},        {picture::pageIdentity, 2, identityPage},
        {picture::pageAddressing, 3, ipPage},    {picture::pageWep, 4, wepPage},
        {picture::pageKey, 5, keyPage},          {picture::pageSummary, 6, summaryPage},
        {picture::pageFinal, 8, finalPage},
    };
    QImage img = newImage(kWidth, kHeight);
    for (const Entry &e : entries) {
        if (e.picture != page.picture)
            continue;
        // Lives for one pass of the loop, so its painter is finished before the image is returned.
        // The picture's name goes in as the prefix of any fault recorded on this page.
        Canvas c(img, latin1(page.picture), faults);
        paintFrame(c, e.step);
        paintSlots(c, page);
        e.paint(c, page);
    }
    return img;
}

// ---- buttons --------------------------------------------------------------------------

enum class Chevron { None, Left, Right };

// Draws one 122 x 35 face on white, which matches the slot beneath it. The lit and plain versions
// share all their geometry and differ in colours only, so exchanging them in the window does not
// shift the label. The label also serves as the Canvas name, so a fault says which button it
// belongs to.
QImage buttonFace(const QString &label, bool lit, Chevron chevron, QStringList &faults)
{
    QImage img = newImage(122, 35);
    Canvas c(img, label, faults);
    QPainter &p = c.p();
    // The half-pixel start puts the one-pixel outline on whole pixels. The pill ends at row 31.5,
    // which leaves room for the shadow, 1.5 lower, within the 35 rows.
    const QRectF pill(2.5, 2.5, 117, 29);
    // a soft drop shadow on the white slot
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 40, 90, 40));
    p.drawRoundedRect(pill.translated(0, 1.5), 8, 8);

    QLinearGradient g(pill.topLeft(), pill.bottomLeft());
    if (lit) {
        g.setColorAt(0, QColor(255, 232, 120));
        g.setColorAt(0.5, QColor(252, 196, 20));
        g.setColorAt(1, QColor(236, 160, 0));
    } else {
        g.setColorAt(0, QColor(70, 144, 234));
        g.setColorAt(0.5, QColor(26, 92, 192));
        g.setColorAt(1, QColor(14, 62, 146));
    }
    p.setPen(QPen(lit ? QColor(184, 124, 0) : QColor(10, 44, 110), 1));
    p.setBrush(g);
    p.drawRoundedRect(pill, 8, 8);
    // gloss on the upper half
    QRectF gloss = pill.adjusted(2, 1.5, -2, -pill.height() * 0.5);
    QLinearGradient gl(gloss.topLeft(), gloss.bottomLeft());
    gl.setColorAt(0, QColor(255, 255, 255, lit ? 150 : 95));
    gl.setColorAt(1, QColor(255, 255, 255, lit ? 30 : 12));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawRoundedRect(gloss, 6, 6);

    const QFont f = sans(14, QFont::Bold);
    const QColor ink = lit ? colour::navy : Qt::white;
    const QColor shade = lit ? QColor(255, 245, 200, 200) : QColor(0, 20, 60, 140);
    const qreal tw = QFontMetricsF(f).horizontalAdvance(label);
    const qreal chev = chevron == Chevron::None ? 0 : 12;
    // Text and chevron are centred as one group. With a text 40 wide and a chevron, the group is
    // 52 wide and starts at 61 - 26 = 35. On the right the text spans 35 to 75 and the chevron
    // sits at 83; on the left the chevron sits at 38 and the text starts at 47.
    const qreal x0 = pill.center().x() - (tw + chev) / 2;
    const qreal textLeft = chevron == Chevron::Left ? x0 + chev : x0;
    const QRectF textBox(textLeft, pill.top(), tw + 1, pill.height());
    // The shade goes down first, one pixel lower, and the ink covers it except for a thin edge.
    // The box is one pixel wider than measured so that rounding does not count as a text that does
    // not fit.
    c.text(textBox.translated(0, 1), label, f, shade, Qt::AlignLeft | Qt::AlignVCenter);
    c.text(textBox, label, f, ink, Qt::AlignLeft | Qt::AlignVCenter);
    if (chevron != Chevron::None) {
        const qreal cxp = chevron == Chevron::Right ? x0 + tw + 8 : x0 + 3;
        // Mirrors the shape: the tip lies 2.5 pixels right of the centre for 1 and left of it for
        // -1.
        const qreal dir = chevron == Chevron::Right ? 1 : -1;
        const qreal cy = pill.center().y();
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The gloss gradient was the last brush set here; left in place it would fill the open
        // angle.
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(cxp - 2.5 * dir, cy - 5);
        path.lineTo(cxp + 2.5 * dir, cy);
        path.lineTo(cxp - 2.5 * dir, cy + 5);
        p.drawPath(path);
    }
    // The text box is made as wide as the label, so Canvas cannot notice a label that outgrows the
    // pill, and the check is made here. The limit is 117 - 16 = 101 pixels, or 89 for the words
    // when there is a chevron.
    if (tw + chev > pill.width() - 16)
        c.fault(QStringLiteral("label too wide for the button"));
    return img;
}

enum class Glyph { Cross, Bar };
enum class Press { Off, On, Pressed };

QImage headerButton(const QImage &header, const QRect &place, Glyph glyph, Press state)
{
    // Painted at the size the window shows it (22 x 21) on a copy of the header behind
    // it, then brought to the 22 x 19 of the picture: stretched back, it matches the band.
    const int scale = paintScale();
    // QImage::copy counts real pixels, while the place is in window pixels. At scale 2 the 22 x 21
    // area becomes 44 x 42, and the ratio set next lets the painter go on working in window
    // pixels.
    QImage img = header.copy(QRect(place.topLeft() * scale, place.size() * scale));
    img.setDevicePixelRatio(scale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, 20, 19);
    // In the Off state neither branch below applies, so only the sign is drawn and the header
    // shows through around it.
    QColor ink(255, 255, 255, 225);
    QPointF shift(0, 0);
    if (state == Press::On) {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, QColor(255, 228, 110));
        g.setColorAt(1, QColor(240, 168, 0));
        p.setPen(QPen(QColor(255, 240, 190), 1));
        p.setBrush(g);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        ink = colour::navy;
    } else if (state == Press::Pressed) {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, QColor(3, 16, 44));
        g.setColorAt(1, QColor(12, 42, 98));
        p.setPen(QPen(QColor(0, 8, 28), 1));
        p.setBrush(g);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        // the lower edge catches light: a sunken look
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.drawLine(QPointF(4, box.bottom() - 0.5), QPointF(box.right() - 3, box.bottom() - 0.5));
        ink = QColor(200, 214, 240);
        // The sign moves slightly down and right, which together with the dark fill makes the
        // button look pushed in.
        shift = QPointF(0.6, 1);
    }
    const QPointF c = box.center() + shift;
    p.setPen(QPen(ink, 2.1, Qt::SolidLine, Qt::RoundCap));
    if (glyph == Glyph::Cross) {
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    } else {
        p.drawLine(c + QPointF(-4.5, 4), c + QPointF(4.5, 4));
    }
    // The painter has to let go of the image before the image is read for scaling.
    p.end();
    // Only the height changes, 21 rows to 19, so the aspect ratio has to be ignored.
    QImage face = img.scaled(22 * scale, 19 * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The size above is in real pixels. With the ratio set, a 44 x 38 result at scale 2 again
    // reports 22 x 19 window pixels, the unit in which picture sizes are checked before writing.
    face.setDevicePixelRatio(scale);
    return face;
}

// ---- wait notice, error display, banner, icon -------------------------------------------

void hourglassTile(QPainter &p, int phase)
{
    // the notice's own glass stands upright; the three frames turn it a further 45 degrees
    // each, so the cycle reads as a glass being turned over
    const QPointF centre(kNoticeHourglass.width() / 2.0, kNoticeHourglass.height() / 2.0);
    // The phase has to be 0 to 3, since it also indexes the two tables of four. Phase 0 stands
    // upright and 3 is turned by 135 degrees. The sand above shrinks from 0.55 to 0.28 while the
    // sand below grows, and the stream runs only in the upright glass.
    const qreal angle = 45.0 * phase;
    const qreal topSand[] = {0.55, 0.45, 0.36, 0.28};
    const qreal bottomSand[] = {0.30, 0.38, 0.46, 0.52};
    drawHourglass(p, centre, angle, topSand[phase], bottomSand[phase], phase == 0);
}

QImage notice(QStringList &faults)
{
    QImage img = newImage(kNoticeOnWindow.width(), kNoticeOnWindow.height());
    Canvas c(img, latin1(picture::waitNotice), faults);
    QPainter &p = c.p();
    // The same flat colour fills the hourglass frames, so a frame laid over the notice shows no
    // edge. A gradient here would make its square visible.
    p.fillRect(QRect(0, 0, widthOf(img), heightOf(img)), colour::noticeGround);
    // a blue spine on the left, the frame around
    QLinearGradient spine(0, 0, 0, heightOf(img));
    spine.setColorAt(0, colour::blueLight);
    spine.setColorAt(1, colour::blue);
    p.fillRect(QRect(0, 0, 5, heightOf(img)), spine);
    p.setPen(QPen(QColor(120, 146, 196), 1));
    // Without this the frame's rectangle would be filled and cover the ground and the spine.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, widthOf(img) - 1, heightOf(img) - 1));

    p.save();
    // hourglassTile draws around the middle of its own 88 x 88 square. Moving the origin to 25,17
    // puts the notice's glass exactly where the separate frames are laid, so the change to the
    // first frame does not jump.
    p.translate(kNoticeHourglass.topLeft());
    hourglassTile(p, 0);
    p.restore();

    const QRect bar = kNoticeBarTrack;
    // The lines start level with the progress bar at x 149 and leave 12 pixels at the right edge,
    // which gives them 260 pixels.
    c.text(QRectF(bar.left(), 16, widthOf(img) - bar.left() - 12, 24),
           QStringLiteral("Checking the network connection"), sans(15, QFont::Bold), colour::navy);
    c.text(QRectF(bar.left(), 42, widthOf(img) - bar.left() - 12, 18),
           QStringLiteral("Please wait while your network is checked."), sans(12), colour::textSoft);
    // a clean track for the progress bar, a little larger than the bar
    const QRectF track = QRectF(bar).adjusted(-3, -3, 3, 3);
    p.setPen(QPen(QColor(170, 186, 214), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    c.text(QRectF(bar.left(), bar.bottom() + 6, bar.width() + 50, 16), QStringLiteral("This takes a few seconds."),
           sans(10.5), colour::textFaint);
    return img;
}

// One opaque 88 x 88 square. It has to be filled completely, because it is laid over the notice's
// own upright glass and must hide it. paintAll asks for phases 1 to 3.
QImage hourglassFrame(int phase)
{
    QImage img = newImage(kNoticeHourglass.width(), kNoticeHourglass.height());
    img.fill(colour::noticeGround);
    QPainter p(&img);
    hourglassTile(p, phase);
    return img;
}

QImage errorDisplay(QStringList &faults)
{
    QImage img = newImage(kErrorOnWindow.width(), kErrorOnWindow.height());
    Canvas c(img, latin1(picture::errorDisplay), faults);
    QPainter &p = c.p();
    // Outside the card the picture repeats the page behind it (flat body colour, footer),
    // so the card seems to float over the page.
    const int footerRow = kFooterTop - kErrorOnWindow.top();
    p.fillRect(QRect(0, 0, widthOf(img), heightOf(img)), colour::body);
    p.fillRect(QRect(0, footerRow, widthOf(img), heightOf(img) - footerRow), colour::footer);
    p.fillRect(QRect(0, footerRow, widthOf(img), 1), colour::rule);
    c.text(QRectF(kLeft - kErrorOnWindow.left(), footerRow + 1, 330, 30),
           QStringLiteral("KTR90 ver. 2.2  \u2022  Wireless Access Point Setup Wizard"), sans(10), colour::textFaint,
           Qt::AlignLeft | Qt::AlignVCenter);

    // Ends 8 rows above the footer, at row 337, and the Continue area is placed from that bottom
    // edge.
    const QRectF card(5, 8, widthOf(img) - 10, footerRow - 16);
    drawSoftShadow(p, card, 8, 5, 70);
    p.setPen(QPen(QColor(196, 206, 224), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // a red band on top
    QPainterPath band;
    band.addRoundedRect(QRectF(card.left() + 1, card.top() + 1, card.width() - 2, 6), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::danger);
    p.drawPath(band);

    // sign: a circle with an exclamation mark
    const QPointF sign(card.left() + 46, card.top() + 56);
    QRadialGradient halo(sign, 34);
    halo.setColorAt(0, QColor(214, 72, 52, 50));
    halo.setColorAt(1, QColor(214, 72, 52, 0));
    p.setBrush(halo);
    p.drawEllipse(sign, 34, 34);
    QLinearGradient sg(sign - QPointF(0, 22), sign + QPointF(0, 22));
    sg.setColorAt(0, QColor(236, 104, 80));
    sg.setColorAt(1, colour::danger);
    p.setBrush(sg);
    p.setPen(QPen(Qt::white, 2.5));
    p.drawEllipse(sign, 22, 22);
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(sign + QPointF(0, -11), sign + QPointF(0, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(sign + QPointF(0, 10.5), 2.6, 2.6);

    // The text column starts beside the sign at x 89 and ends 18 pixels before the card's edge,
    // which makes it 309 wide.
    const qreal tx = card.left() + 84, tw = card.right() - 18 - tx;
    c.text(QRectF(tx, card.top() + 30, tw, 26), QStringLiteral("No Access Point Found"), sans(20, QFont::Bold),
           colour::navy);
    c.text(QRectF(tx, card.top() + 58, tw, 36),
           QStringLiteral("The wizard could not locate an access point on your network."), sans(12.5), colour::text);

    const qreal lx = card.left() + 26, lw = card.width() - 52;
    p.fillRect(QRectF(lx, card.top() + 106, lw, 1), colour::rule);
    c.text(QRectF(lx, card.top() + 118, lw, 18), QStringLiteral("Please make sure that:"), sans(13, QFont::Bold),
           colour::navy);
    const QStringList checks = {
        QStringLiteral("the access point is powered on and its Power light is lit;"),
        QStringLiteral("its network cable is firmly connected to your switch or hub;"),
        QStringLiteral("your computer is connected to the same network."),
    };
    // Three rows at 152, 184 and 216 leave y at 248 for the closing line. A fourth would move that
    // line to 284, into the Continue area that starts at row 281.
    qreal y = card.top() + 144;
    for (int i = 0; i < checks.size(); ++i) {
        const QRectF num(lx, y, 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(colour::infoGround);
        p.drawEllipse(num);
        p.setPen(colour::blue);
        p.setFont(sans(11, QFont::Bold));
        p.drawText(num, Qt::AlignCenter, QString::number(i + 1));
        // The box is centred 10 pixels below y, the same as the 20-pixel circle, so number and
        // sentence stay level.
        c.text(QRectF(lx + 30, y - 3, lw - 30, 26), checks[i], sans(12), colour::text,
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
        y += 32;
    }
    c.text(QRectF(lx, y + 4, lw, 18), QStringLiteral("Then click Continue and try again."), sans(12), colour::textSoft);

    // the Continue area at the foot of the card
    const QRectF cont(card.center().x() - 80, card.bottom() - 56, 160, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 40, 90, 40));
    p.drawRoundedRect(cont.translated(0, 2), 9, 9);
    // The same three colours as the plain faces in buttonFace, written out again; change them
    // together to keep the two alike.
    QLinearGradient bg(cont.topLeft(), cont.bottomLeft());
    bg.setColorAt(0, QColor(70, 144, 234));
    bg.setColorAt(0.5, QColor(26, 92, 192));
    bg.setColorAt(1, QColor(14, 62, 146));
    p.setPen(QPen(QColor(10, 44, 110), 1));
    p.setBrush(bg);
    p.drawRoundedRect(cont, 9, 9);
    QRectF gloss = cont.adjusted(2, 1.5, -2, -cont.height() * 0.5);
    QLinearGradient gl(gloss.topLeft(), gloss.bottomLeft());
    gl.setColorAt(0, QColor(255, 255, 255, 95));
    gl.setColorAt(1, QColor(255, 255, 255, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawRoundedRect(gloss, 7, 7);
    c.text(cont, QStringLiteral("Continue"), sans(15, QFont::Bold), Qt::white, Qt::AlignCenter);

    // The area ends at row 317, and with 4 pixels for the shadow the test compares 321 with the
    // 377 rows that are visible. It guards against a later change of the card or the layout that
    // pushes the area out of the window.
    if (cont.bottom() + 4 > kErrorVisibleRows)
        c.fault(QStringLiteral("Continue lies below the window's edge"));
    return img;
}

QImage banner(QStringList &faults)
{
    QImage img = newImage(320, 60);
    Canvas c(img, latin1(picture::dialogBanner), faults);
    QPainter &p = c.p();
    QLinearGradient g(0, 0, 320, 60);
    g.setColorAt(0, colour::headerBottom);
    g.setColorAt(0.6, colour::headerTop);
    g.setColorAt(1, QColor(40, 100, 196));
    p.fillRect(QRect(0, 0, widthOf(img), heightOf(img)), g);
    p.save();
    p.setClipRect(QRect(0, 0, widthOf(img), heightOf(img)));
    drawWaves(p, QPointF(250, 90), 40, 16, 5, 30, 120, QColor(255, 255, 255, 22), 6);
    p.restore();
    QLinearGradient sheen(0, 0, 0, 26);
    sheen.setColorAt(0, QColor(255, 255, 255, 36));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, 320, 26), sheen);
    // The accent line takes the last three rows of the 60, so the words have to stay above row 57;
    // they end at 50.
    p.fillRect(QRect(0, 57, 320, 3), colour::accent);

    QRadialGradient glow(QPointF(38, 30), 34);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(38, 30), 34, 34);
    drawKeys(p, QPointF(36, 5), 0.78);
    c.text(QRectF(76, 10, 234, 22), QStringLiteral("Access Point Security"), sans(16, QFont::Bold), Qt::white);
    c.text(QRectF(76, 32, 234, 18), QStringLiteral("KTR90 ver. 2.2"), sans(12), QColor(190, 212, 245));
    return img;
}

// Draws on a transparent ground, with two designs by size. From 64 pixels up there is a tile with
// waves behind the device; below that the device alone fills the square.
QImage icon(int size)
{
    QImage img = newImage(size, size, true);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    if (size >= 64) {
        // the large icon sits on a rounded blue tile, with signal waves
        const qreal s = size / 256.0;
        QRectF tile(8 * s, 8 * s, 240 * s, 240 * s);
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, QColor(52, 124, 222));
        g.setColorAt(1, colour::headerBottom);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(tile, 48 * s, 48 * s);
        QLinearGradient sheen(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
        sheen.setColorAt(0, QColor(255, 255, 255, 60));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(sheen);
        p.drawRoundedRect(tile.adjusted(4 * s, 4 * s, -4 * s, -tile.height() / 2), 44 * s, 44 * s);
        drawWaves(p, QPointF(128 * s, 96 * s), 30 * s, 22 * s, 3, 40, 100, QColor(255, 255, 255, 150), 9 * s);
        drawAccessPoint(p, QRectF(36 * s, 40 * s, 184 * s, 190 * s), true);
    } else {
        drawAccessPoint(p, QRectF(0.5, 0.5, size - 1, size - 1), true);
    }
    return img;
}

} // namespace

QStringList checkSlots(const QImage &page, const Page &layout)
{
    // One line per control whose ground is disturbed; an empty list means that each slot passed.
    // The page has to be the bare picture, before any preview draws controls on it.
    QStringList bad;
    for (const Control &ctl : layout.controls) {
        const QColor ground = ctl.kind == Kind::Radio ? kRadioGround : QColor(Qt::white);
        const QRect window = ctl.rect.adjusted(-kCleanMargin, -kCleanMargin, kCleanMargin, kCleanMargin);
        const int scale = qRound(page.devicePixelRatio());
        // The layout counts window pixels and QImage::pixel real ones. A 112 x 15 label grows to
        // 116 x 19 with the margin, 2204 pixels at scale 1; at scale 2 it is 232 x 38, or 8816.
        const QRect area(window.topLeft() * scale, window.size() * scale);
        int count = 0;
        // Both loops include the last index because QRect's bottom() and right() lie inside the
        // rectangle. The comparison is exact, so even a faintly blended pixel from a smoothed edge
        // counts.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (page.pixel(x, y) != ground.rgb())
                    ++count;
        if (count)
            bad << QStringLiteral("%1: %2 pixels inside the slot of %3 are not its ground")
                       .arg(latin1(layout.picture))
                       .arg(count)
                       .arg(latin1(ktr90::controlSpec(ctl.id).name));
    }
    return bad;
}

QMap<QString, QImage> paintAll(QStringList &faults)
{
    // Pictures with faults go into the map as well, so previews can show what is wrong. The keys
    // are the names from the window's tables, and readers look pictures up by the same names.
    QMap<QString, QImage> out;
    for (const Page &page : pages()) {
        QImage img = paintPage(page, faults);
        faults << checkSlots(img, page);
        out.insert(latin1(page.picture), img);
    }
    const struct
    {
        // A reference to the window's own face table, so words and file names are not repeated
        // here; only the chevron is added.
        const ktr90::ButtonFace &face;
        Chevron chevron;
    } faces[] = {
        {face::setup, Chevron::Right}, {face::help, Chevron::None},  {face::web, Chevron::None},
        {face::exit, Chevron::None},   {face::next, Chevron::Right}, {face::yes, Chevron::None},
        {face::no, Chevron::None},     {face::back, Chevron::Left},
    };
    for (const auto &f : faces) {
        const QString words = latin1(f.face.words);
        out.insert(latin1(f.face.plain), buttonFace(words, false, f.chevron, faults));
        out.insert(latin1(f.face.lit), buttonFace(words, true, f.chevron, faults));
    }
    // Painted once and shared by the six header faces, each of which cuts out its own place.
    const QImage header = headerImage();
    const struct
    {
        const ktr90::ButtonFace &face;
        QRect place;
        Glyph glyph;
    } heads[] = {{face::close, kCloseButton, Glyph::Cross}, {face::minimize, kMinButton, Glyph::Bar}};
    for (const auto &h : heads) {
        out.insert(latin1(h.face.plain), headerButton(header, h.place, h.glyph, Press::Off));
        out.insert(latin1(h.face.lit), headerButton(header, h.place, h.glyph, Press::On));
        out.insert(latin1(h.face.pressed), headerButton(header, h.place, h.glyph, Press::Pressed));
    }
    out.insert(latin1(picture::waitNotice), notice(faults));
    // Names count from 0 and phases from 1: hourglass[0] holds phase 1. Phase 0 has no file of its
    // own, since it is part of the notice.
    for (int frame = 1; frame <= 3; ++frame)
        out.insert(latin1(picture::hourglass[std::size_t(frame - 1)]), hourglassFrame(frame));
    out.insert(latin1(picture::errorDisplay), errorDisplay(faults));
    out.insert(latin1(picture::dialogBanner), banner(faults));
    out.insert(latin1(picture::icon), icon(32));
    out.insert(latin1(picture::iconLarge), icon(256));
    return out;
}

// ---- preview ----------------------------------------------------------------------------

namespace {

void drawControl(QPainter &p, const Control &ctl, const QMap<QString, QImage> &pictures)
{
    const QRectF r(ctl.rect);
    // The meaning depends on the kind: a picture name for a button, rows parted by "|" for the
    // list, plain text for the other kinds. Radio buttons do not use it.
    const QString sample = latin1(ctl.sample);
    switch (ctl.kind) {
    case Kind::Button:
        // Drawn into the control's rectangle and not at its own size, so the 35-row face is
        // stretched to the control's height as in the window.
        p.drawImage(r, pictures.value(sample));
        return;
    case Kind::Radio:
        p.setPen(QPen(QColor(90, 100, 120), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(r.left() + 1.5, r.top() + 0.5, 11, 11));
        // The preview shows the manual setting as the chosen one, in keeping with the sample
        // addresses in the edit fields.
        if (ctl.id == StaticChoice) {
            p.setBrush(QColor(30, 30, 30));
            p.drawEllipse(QPointF(r.left() + 7, r.top() + 6), 2.5, 2.5);
        }
        return;
    default:
        break;
    }
    // outline where the control lies, with a sample of what it will hold
    p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(narrow(12));
    p.setPen(ctl.kind == Kind::Label ? QColor(20, 20, 20) : Qt::black);
    if (ctl.kind == Kind::List) {
        const QStringList items = sample.split(QLatin1Char('|'));
        for (int i = 0; i < items.size(); ++i) {
            QRectF row(r.left() + 1, r.top() + 1 + i * 13, r.width() - 2, 13);
            // The last row is shown as selected. The layout's sample ends with the same MAC
            // address that it gives to the status label, so list and status agree in the preview.
            if (i == items.size() - 1) {
                p.fillRect(row, QColor(0, 120, 215));
                p.setPen(Qt::white);
            }
            p.drawText(row.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, items[i]);
        }
        return;
    }
    QRectF textBox = r.adjusted(2, 0, 0, 0);
    if (ctl.kind == Kind::Combo) {
        const QRectF arrow(r.right() - 17, r.top() + 1, 16, r.height() - 2);
        p.fillRect(arrow, QColor(225, 225, 225));
        p.setPen(QColor(60, 60, 60));
        p.drawText(arrow, Qt::AlignCenter, QStringLiteral("\u25BE"));
        // The text stops where the arrow's box begins, so the two do not run into each other.
        textBox.setRight(arrow.left());
    }
    p.setPen(Qt::black);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, sample);
}

void drawWindowButtons(QPainter &p, const QMap<QString, QImage> &pictures)
{
    p.drawImage(QRectF(kMinButton), pictures.value(latin1(face::minimize.plain)));
    p.drawImage(QRectF(kCloseButton), pictures.value(latin1(face::close.plain)));
}

QImage windowShot(const QImage &page)
{
    // The control rectangles are in window pixels, so the page is first brought to the window's
    // 436 rows and the controls are drawn on that.
    QImage shot = newImage(kWidth, 436);
    QPainter p(&shot);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, kWidth, 436), page);
    return shot;
}

void roundCorners(QImage &shot)
{
    // the window's region: 20 x 20 corner ellipses; outside it, the desktop
    QImage out = newImage(shot.width() + 24, shot.height() + 24);
    out.fill(QColor(96, 104, 120));
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(12, 12, shot.width(), shot.height()), 10, 10);
    p.setClipPath(shape);
    p.drawImage(12, 12, shot);
    shot = out;
}

} // namespace

QMap<QString, QImage> paintPreviews(const QMap<QString, QImage> &pictures)
{
    // Needs the complete map from paintAll. The result holds one shot per page plus "wait",
    // "error" and "faces", and the caller uses the keys as file names.
    QMap<QString, QImage> out;
    for (const Page &page : pages()) {
        QImage shot = windowShot(pictures.value(latin1(page.picture)));
        QPainter p(&shot);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        drawWindowButtons(p, pictures);
        for (const Control &ctl : page.controls)
            drawControl(p, ctl, pictures);
        // the summary shows the old values as disabled, grey labels
        p.end();
        roundCorners(shot);
        out.insert(latin1(page.picture), shot);
    }

    // the search wait over the connection page, with the first hourglass frame and the bar
    {
        // Taken by position: the connection page has to stay second in pages(), or the controls
        // drawn here belong to another page than the picture.
        const Page &step = pages()[1];
        QImage shot = windowShot(pictures.value(latin1(picture::pageConnection)));
        QPainter p(&shot);
        drawWindowButtons(p, pictures);
        for (const Control &ctl : step.controls)
            drawControl(p, ctl, pictures);
        p.drawImage(QRectF(kNoticeOnWindow.left(), kNoticeOnWindow.top(), 421, 124),
                    pictures.value(latin1(picture::waitNotice)));
        // The notice's corner plus the hourglass place inside it: 81 + 25 = 106 and 123 + 17 =
        // 140. The bar below follows the same sum, 81 + 149 = 230 and 123 + 77 = 200. These are
        // plain numbers and have to follow the layout's constants by hand.
        p.drawImage(QPointF(106, 140), pictures.value(latin1(picture::hourglass[1])));
        const QRectF bar(230, 200, 211, 18);
        p.fillRect(bar, QColor(230, 230, 230));
        p.fillRect(QRectF(bar.left() + 1, bar.top() + 1, (bar.width() - 2) * 0.4, bar.height() - 2),
                   QColor(6, 176, 37));
        p.end();
        roundCorners(shot);
        out.insert(QStringLiteral("wait"), shot);
    }
    {
        const Page &step = pages()[1];
        QImage shot = windowShot(pictures.value(latin1(picture::pageConnection)));
        QPainter p(&shot);
        p.drawImage(QPointF(kCloseButton.topLeft()), pictures.value(latin1(face::close.plain)));
        for (const Control &ctl : step.controls)
            drawControl(p, ctl, pictures);
        // Laid on after the controls, as it covers the content area. It ends at x 438, before the
        // button column at 446, so the column's buttons stay in view.
        p.drawImage(QRectF(kErrorOnWindow.left(), kErrorOnWindow.top(), 421, 429),
                    pictures.value(latin1(picture::errorDisplay)));
        p.end();
        roundCorners(shot);
        out.insert(QStringLiteral("error"), shot);
    }
    {
        // every face and small picture on one sheet, doubled in size
        QImage sheet = newImage(560, 420);
        sheet.fill(QColor(236, 239, 244));
        QPainter p(&sheet);
        const ktr90::ButtonFace faces[] = {face::setup, face::help, face::web, face::exit,
                                           face::next,  face::yes,  face::no,  face::back};
        // Eight rows of 40 pixels, the last ending at 325, just above the hourglass frames at 330.
        // The plain face stands on the left and the lit one beside it.
        for (int i = 0; i < 8; ++i) {
            p.drawImage(QPointF(10, 10 + i * 40), pictures.value(latin1(faces[i].plain)));
            p.drawImage(QPointF(140, 10 + i * 40), pictures.value(latin1(faces[i].lit)));
        }
        const QImage header = headerImage();
        // The right quarter of the band, from x 435 to the edge at 580, doubled from 145 x 59 to
        // 290 x 118.
        p.drawImage(QRectF(270, 10, 290, 118), header.copy(QRect(435, 0, 145, 59)));
        int x = 280;
        for (std::string_view n : {face::minimize.plain, face::minimize.lit, face::minimize.pressed, face::close.plain,
                                   face::close.lit, face::close.pressed}) {
            // Twice the 22 x 21 that the window shows, so the 22 x 19 picture is stretched here in
            // the same proportion as there.
            p.drawImage(QRectF(x, 140, 44, 42), pictures.value(latin1(n)));
            x += 46;
        }
        p.drawImage(QPointF(270, 200), pictures.value(latin1(picture::dialogBanner)));
        p.drawImage(QPointF(270, 270), pictures.value(latin1(picture::iconLarge)).scaled(128, 128));
        p.drawImage(QPointF(410, 270), pictures.value(latin1(picture::icon)));
        p.drawImage(QRectF(410, 310, 64, 64), pictures.value(latin1(picture::icon)));
        x = 10;
        for (std::string_view n : picture::hourglass) {
            p.drawImage(QPointF(x, 330), pictures.value(latin1(n)));
            x += 86;
        }
        out.insert(QStringLiteral("faces"), sheet);
    }
    return out;
}

} // namespace skin
