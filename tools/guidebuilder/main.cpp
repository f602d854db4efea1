// ktr90-guidebuilder: lays out the user guide's HTML source as an A4 PDF: a title page
// with the program's icon, a contents page, then the guide with a running header and page
// numbers. Pictures named in the source are looked for in the --images folders in order.

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>
#include <vector>

namespace {

// The resolution given to the PDF writer. mm() turns lengths into pixels with the same number, so
// the two must stay equal for the printed sizes to be right.
constexpr int kDpi = 300;
constexpr double kMarginMm = 20.0;
const QColor kAccent(103, 102, 204);
const QColor kMuted(110, 110, 120);
const QString kFamily = QStringLiteral("Liberation Sans");

// Adding 0.5 before the cut rounds to the nearest pixel, for lengths that are not negative: 20 mm
// is 236.2 pixels and gives 236, 22 mm is 259.8 and gives 260.
int mm(double millimetres)
{
    return static_cast<int>(millimetres / 25.4 * kDpi + 0.5);
}

// std::exit does not unwind the stack, so the locals of main() are not destroyed. As it never
// returns, callers need no return after it.
[[noreturn]] void die(const QString &message)
{
    std::fprintf(stderr, "ktr90-guidebuilder: %s\n", qPrintable(message));
    std::exit(1);
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        die(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Every <img src="NAME"> gets the path of the first folder holding NAME; a picture that
// is nowhere stops the build, so the guide never ships with a hole in it.
QString resolveImages(QString html, const QStringList &folders)
{
    // Group 1 holds the attributes before src, group 2 the name, which needs double quotes to
    // match.
    static const QRegularExpression src(QStringLiteral("<img([^>]*)src=\"([^\"]+)\""));
    QString out;
    qsizetype last = 0;
    auto it = src.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        QString found;
        for (const QString &folder : folders) {
            const QString candidate = QDir(folder).absoluteFilePath(match.captured(2));
            if (QFileInfo::exists(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.isEmpty())
            die(QStringLiteral("picture %1 is in none of %2")
                    .arg(match.captured(2), folders.join(QStringLiteral(", "))));
        // The text between the previous picture and this one is copied as it stands; the rest of
        // the tag after src is picked up by the next copy, or by the return.
        out += html.mid(last, match.capturedStart() - last);
        // Both values go in with one arg() call, so a "%2" inside the tag's attributes is not
        // taken for a place to fill.
        out += QStringLiteral("<img%1src=\"%2\"").arg(match.captured(1), QUrl::fromLocalFile(found).toString());
        last = match.capturedEnd();
    }
    return out + html.mid(last);
}

struct Heading
{
    int level;
    QString text;
    int page; // 0-based page of the body
};

// Needs a document whose page size is already set, because the positions come from its finished
// layout. Level 0 is ordinary text, and levels 3 and deeper are left out of the contents.
std::vector<Heading> headingsOf(QTextDocument &doc, double pageHeight)
{
    std::vector<Heading> headings;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 2)
            continue;
        const QRectF rect = doc.documentLayout()->blockBoundingRect(block);
        // The cast drops the fraction: with pages 3000 high, a heading at 6100 is on page 2, the
        // third.
        headings.push_back({level, block.text(), static_cast<int>(rect.top() / pageHeight)});
    }
    return headings;
}

// Draws on the page the writer opens with the painter, so no newPage() comes before it. Heights
// count from the top edge, except for the version line and the lower band, which are set from the
// bottom.
void drawTitlePage(QPainter &p, const QRect &page, const QImage &icon, const QString &version)
{
    const int w = page.width();
    p.fillRect(QRect(0, 0, w, mm(8)), kAccent);
    const int side = mm(55);
    p.drawImage(QRect((w - side) / 2, mm(60), side, side), icon);

    QFont title(kFamily);
    title.setPixelSize(mm(13));
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(40, 40, 60));
    p.drawText(QRect(0, mm(125), w, mm(20)), Qt::AlignCenter, QStringLiteral("KTR90 Utility"));

    QFont sub(kFamily);
    sub.setPixelSize(mm(7.5));
    p.setFont(sub);
    p.setPen(kAccent);
    p.drawText(QRect(0, mm(146), w, mm(12)), Qt::AlignCenter, QStringLiteral("User's Guide"));

    QFont line(kFamily);
    line.setPixelSize(mm(4.5));
    p.setFont(line);
    p.setPen(kMuted);
    p.drawText(QRect(0, mm(165), w, mm(8)), Qt::AlignCenter,
               QStringLiteral("Setting up the KTR90 ver. 2.2 wireless access point"));
    p.drawText(QRect(0, page.height() - mm(40), w, mm(8)), Qt::AlignCenter, QStringLiteral("Version %1").arg(version));
    p.fillRect(QRect(0, page.height() - mm(8), w, mm(8)), kAccent);
}

void drawRunningHeadAndFoot(QPainter &p, const QRect &page, int number, int total)
{
    QFont small(kFamily);
    small.setPixelSize(mm(3.2));
    p.setFont(small);
    p.setPen(kMuted);
    const int left = mm(kMarginMm);
    const int width = page.width() - 2 * left;
    p.drawText(QRect(left, mm(10), width, mm(5)), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("KTR90 Utility \u2014 User's Guide"));
    p.setPen(QPen(QColor(200, 200, 215), mm(0.3)));
    p.drawLine(left, mm(16), left + width, mm(16));
    p.drawLine(left, page.height() - mm(16), left + width, page.height() - mm(16));
    p.setPen(kMuted);
    p.drawText(QRect(left, page.height() - mm(15), width, mm(5)), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Page %1 of %2").arg(number).arg(total));
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QGuiApplication, which loads the platform plugin as it is made.
    // "offscreen" lets the program run with no display; a value the caller has set is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the user guide PDF from its HTML source."));
    parser.addHelpOption();
    const QCommandLineOption source(QStringLiteral("source"), QStringLiteral("The guide's HTML."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption images(QStringLiteral("images"), QStringLiteral("A folder of pictures (repeatable)."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption icon(QStringLiteral("icon"), QStringLiteral("The title page's icon."),
                                  QStringLiteral("PNG"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("The PDF to write."),
                                    QStringLiteral("PDF"));
    const QCommandLineOption version(QStringLiteral("guide-version"), QStringLiteral("The version on the title page."),
                                     QStringLiteral("TEXT"));
    parser.addOptions({source, images, icon, output, version});
    // Ends the program itself for --help and for an unknown option.
    parser.process(app);
    for (const auto &required : {source, icon, output})
        if (!parser.isSet(required))
            die(QStringLiteral("--%1 is required").arg(required.names().first()));

    const QImage iconImage(parser.value(icon));
    if (iconImage.isNull())
        die(QStringLiteral("cannot read the icon %1").arg(parser.value(icon)));
    QStringList folders = parser.values(images);
    // The source's own folder comes last, so a picture of the same name in an --images folder
    // wins.
    folders << QFileInfo(parser.value(source)).absolutePath();
    const QString html = resolveImages(readText(parser.value(source)), folders);

    QPdfWriter pdf(parser.value(output));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // Without margins, pixel 0 is the edge of the paper, which lets the coloured bands reach it;
    // body leaves the white border instead.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kDpi);
    pdf.setTitle(QStringLiteral("KTR90 Utility - User's Guide"));
    pdf.setCreator(QStringLiteral("ktr90-guidebuilder"));
    const QRect page(0, 0, pdf.width(), pdf.height());
    const QRectF body(mm(kMarginMm), mm(22), page.width() - 2 * mm(kMarginMm), page.height() - mm(22) - mm(22));

    // Laid out for the PDF itself, so point sizes and the 96-ppi picture sizes of the
    // source come out at their true size on paper.
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&pdf);
    QFont base(kFamily);
    base.setPointSizeF(10.5);
    doc.setDefaultFont(base);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    // Setting the page size splits the layout into pages; pageCount() and the headings' positions
    // depend on it.
    doc.setPageSize(body.size());
    const int bodyPages = doc.pageCount();

    // Contents: chapters and sections with the page they start on. Title and contents
    // come first, so the body starts on page 3.
    constexpr int kFirstBodyPage = 3;
    const int total = bodyPages + kFirstBodyPage - 1;
    QString contents =
        QStringLiteral("<h1 style=\"color:#6766cc\">Contents</h1><table width=\"100%\" cellpadding=\"3\">");
    for (const Heading &h : headingsOf(doc, body.height())) {
        const bool chapter = h.level == 1;
        // The style goes into both cells through the repeated %1, and a heading on body page 0 is
        // listed as page 3.
        contents += QStringLiteral("<tr><td style=\"%1\">%2</td><td align=\"right\" style=\"%1\">%3</td></tr>")
                        .arg(chapter ? QStringLiteral("font-weight:bold; padding-top:8px")
                                     : QStringLiteral("padding-left:24px"),
                             h.text.toHtmlEscaped())
                        .arg(h.page + kFirstBodyPage);
    }
    contents += QStringLiteral("</table>");
    QTextDocument toc;
    toc.documentLayout()->setPaintDevice(&pdf);
    toc.setDefaultFont(base);
    toc.setDocumentMargin(0);
    toc.setHtml(contents);
    toc.setPageSize(body.size());
    // The page numbers above assume exactly one page of contents; a second one would shift the
    // whole body by a page.
    if (toc.pageCount() > 1)
        die(QStringLiteral("the contents do not fit on one page"));

    QPainter p(&pdf);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawTitlePage(p, page, iconImage, parser.value(version).isEmpty() ? QStringLiteral("2.2") : parser.value(version));

    // Each call opens a new page, so the finished one is left behind. The document is one tall
    // strip: moving it up by index body heights brings the wanted slice under the running head.
    // With a height of 3000 and body.top() at 260, page 2 is moved by -5740, so its first row,
    // 6000, lands at 260.
    auto drawPage = [&](QTextDocument &d, int index, int number) {
        pdf.newPage();
        drawRunningHeadAndFoot(p, page, number, total);
        p.save();
        p.translate(body.left(), body.top() - index * body.height());
        // The rectangle limits drawing to that slice, so rows of the neighbouring pages stay out
        // of the margins.
        d.drawContents(&p, QRectF(0, index * body.height(), body.width(), body.height()));
        p.restore();
    };
    drawPage(toc, 0, 2);
    for (int i = 0; i < bodyPages; ++i)
        drawPage(doc, i, i + kFirstBodyPage);
    p.end();
    std::printf("ktr90-guidebuilder: %s, %d pages\n", qPrintable(parser.value(output)), total);
    return 0;
}
