// Every page as the user sees it, rendered to PNG under $KTR90_ARTIFACTS/pages/, and the
// check that each visible field, list and value label lies on a white slot of its page
// picture. A control off its slot is reported with the shift that would put it on white.
// The keyboard focus mark on each button a page lets Tab reach, rendered and checked too.

#include "doubles/fakeservices.h"
#include "mainwindow.h"
#include "screenplace.h"
#include "support/controls.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <climits>
#include <functional>
#include <memory>

using namespace ktr90;
using namespace ktr90::test;

namespace {

QString artifactsDir()
{
    const QString base = qEnvironmentVariable("KTR90_ARTIFACTS", QDir::tempPath() + "/ktr90-artifacts");
    QDir().mkpath(base + "/pages");
    return base + "/pages";
}

bool skinPresent()
{
    return QFile::exists(":/skin/welcome.jpg");
}

void face(SkinImage *button, SkinImage *plain)
{
    button->setFace(plain);
    button->show();
}

// The right-hand column as the wizard leaves it on the pages after the welcome page:
// the action button (hidden when `actionFace` is null) and either Exit or Back below it.
void column(MainWindow &f, SkinImage *actionFace, SkinImage *second, SkinImage *secondFace)
{
    control<SkinImage>(f, "b_help")->hide();
    control<SkinImage>(f, "b_web")->hide();
    placeTopOnScreen(control<SkinImage>(f, "b_setup"), f.pixelsPerInch(), 299);
    if (actionFace)
        face(control<SkinImage>(f, "b_setup"), actionFace);
    else
        control<SkinImage>(f, "b_setup")->hide();
    (second == control<SkinImage>(f, "b_back") ? control<SkinImage>(f, "b_exit") : control<SkinImage>(f, "b_back"))
        ->hide();
    face(second, secondFace);
}

void listLabels(MainWindow &f)
{
    const std::pair<SkinLabel *, const char *> values[] = {{control<SkinLabel>(f, "l_domain"), "Japan(All)"},
                                                           {control<SkinLabel>(f, "l_fw"), "1.1"},
                                                           {control<SkinLabel>(f, "l_mac"), "00-0A-1B-2C-3D-4E"},
                                                           {control<SkinLabel>(f, "l_ip"), "192.168.100.200"},
                                                           {control<SkinLabel>(f, "l_essid"), "KTR90-Office"},
                                                           {control<SkinLabel>(f, "l_ch"), "11"},
                                                           {control<SkinLabel>(f, "l_wep"), "128Bits"}};
    for (auto [label, text] : values) {
        label->setText(text);
        label->show();
    }
}

void channels(MainWindow &f)
{
    for (int ch = 1; ch <= 14; ++ch)
        control<SkinComboBox>(f, "s_ch")->addItem(QString::number(ch));
    control<SkinComboBox>(f, "s_ch")->setCurrentIndex(10);
}

void summary(MainWindow &f, bool dhcp)
{
    control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "no6"));
    listLabels(f);
    control<SkinLabel>(f, "l_domain")->hide();
    control<SkinLabel>(f, "l_fw")->hide();
    control<SkinLabel>(f, "l_mac")->hide();
    if (dhcp) {
        control<SkinLabel>(f, "l_ip")->hide();
        control<SkinLabel>(f, "l_dhcp")->show();
        control<SkinEdit>(f, "e_dhcp")->show();
    } else {
        placeOnScreen(control<SkinLabel>(f, "l_ip"), f.pixelsPerInch(), 128, 257, 0);
        control<SkinEdit>(f, "e_ip")->setText("192.168.100.201");
        control<SkinEdit>(f, "e_ip")->setReadOnly(true);
        placeOnScreen(control<SkinEdit>(f, "e_ip"), f.pixelsPerInch(), 336, 257, 6);
        control<SkinEdit>(f, "e_ip")->show();
    }
    placeOnScreen(control<SkinLabel>(f, "l_essid"), f.pixelsPerInch(), 128, 273, 0);
    placeOnScreen(control<SkinLabel>(f, "l_ch"), f.pixelsPerInch(), 128, 290, 0);
    placeOnScreen(control<SkinLabel>(f, "l_wep"), f.pixelsPerInch(), 128, 307, 0);
    for (QWidget *w : {static_cast<QWidget *>(control<SkinLabel>(f, "l_ip")),
                       static_cast<QWidget *>(control<SkinLabel>(f, "l_essid")),
                       static_cast<QWidget *>(control<SkinLabel>(f, "l_ch")),
                       static_cast<QWidget *>(control<SkinLabel>(f, "l_wep"))})
        w->setEnabled(false);
    control<SkinEdit>(f, "e_ess")->setText("KTR90-Lobby");
    control<SkinEdit>(f, "e_ch")->setText("6");
    control<SkinEdit>(f, "e_wep")->setText("64Bits");
    for (QWidget *w : {control<SkinEdit>(f, "e_ess"), control<SkinEdit>(f, "e_ch"), control<SkinEdit>(f, "e_wep")})
        w->show();
    column(f, control<SkinImage>(f, "b_yes_off"), control<SkinImage>(f, "b_back"), control<SkinImage>(f, "b_no_off"));
}

struct Page
{
    const char *file;
    std::function<void(MainWindow &)> setUp;
};

const std::vector<Page> &pages()
{
    static const std::vector<Page> all = {
        {"0-welcome", [](MainWindow &) {}},
        {"1-connection",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "step"));
             column(f, control<SkinImage>(f, "b_next_off"), control<SkinImage>(f, "b_exit"),
                    control<SkinImage>(f, "b_exit_off"));
         }},
        {"2-list",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "no1"));
             control<QListWidget>(f, "ap_list")->addItems({"00-0A-1B-2C-3D-4E", "00-0A-1B-2C-3D-4F"});
             control<QListWidget>(f, "ap_list")->setCurrentRow(1);
             control<QListWidget>(f, "ap_list")->show();
             listLabels(f);
             column(f, control<SkinImage>(f, "b_yes_off"), control<SkinImage>(f, "b_exit"),
                    control<SkinImage>(f, "b_no_off"));
         }},
        {"3-identity",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "no2"));
             control<SkinEdit>(f, "e_essid")->setText("KTR90-Office");
             channels(f);
             control<SkinEdit>(f, "e_ap")->setText("AP-FRONTDESK");
             for (QWidget *w : {static_cast<QWidget *>(control<SkinEdit>(f, "e_essid")),
                                static_cast<QWidget *>(control<SkinComboBox>(f, "s_ch")),
                                static_cast<QWidget *>(control<SkinEdit>(f, "e_ap"))})
                 w->show();
             column(f, control<SkinImage>(f, "b_next_off"), control<SkinImage>(f, "b_back"),
                    control<SkinImage>(f, "b_back_off"));
         }},
        {"4-ip",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "no3"));
             control<SkinEdit>(f, "e_ip")->setText("192.168.100.200");
             control<SkinEdit>(f, "e_mask")->setText("255.255.255.0");
             control<SkinEdit>(f, "e_gateway")->setText("192.168.100.1");
             control<QRadioButton>(f, "ip_ip")->setChecked(true);
             for (QWidget *w : {static_cast<QWidget *>(control<SkinEdit>(f, "e_ip")),
                                static_cast<QWidget *>(control<SkinEdit>(f, "e_mask")),
                                static_cast<QWidget *>(control<SkinEdit>(f, "e_gateway")),
                                static_cast<QWidget *>(control<QRadioButton>(f, "ip_dhcp")),
                                static_cast<QWidget *>(control<QRadioButton>(f, "ip_ip"))})
                 w->show();
             column(f, control<SkinImage>(f, "b_next_off"), control<SkinImage>(f, "b_back"),
                    control<SkinImage>(f, "b_back_off"));
         }},
        {"5-wep",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "no4"));
             control<SkinComboBox>(f, "s_wep")->setCurrentIndex(2);
             control<SkinEdit>(f, "e_pas")->setText("front desk phrase");
             control<SkinComboBox>(f, "s_wep")->show();
             control<SkinEdit>(f, "e_pas")->show();
             column(f, control<SkinImage>(f, "b_next_off"), control<SkinImage>(f, "b_back"),
                    control<SkinImage>(f, "b_back_off"));
         }},
        {"6-key",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "no5"));
             control<SkinEdit>(f, "e_64key1")->setMaxLength(26);
             control<SkinEdit>(f, "e_64key1")->setText("0A1B2C3D4E5F60718293A4B5C6");
             control<SkinEdit>(f, "e_64key1")->show();
             column(f, control<SkinImage>(f, "b_next_off"), control<SkinImage>(f, "b_back"),
                    control<SkinImage>(f, "b_back_off"));
         }},
        {"7-summary", [](MainWindow &f) { summary(f, false); }},
        {"7-summary-dhcp", [](MainWindow &f) { summary(f, true); }},
        {"8-final",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "exit1"));
             column(f, nullptr, control<SkinImage>(f, "b_exit"), control<SkinImage>(f, "b_exit_off"));
         }},
        {"wait-notice",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "step"));
             column(f, control<SkinImage>(f, "b_next_off"), control<SkinImage>(f, "b_exit"),
                    control<SkinImage>(f, "b_exit_off"));
             control<SkinImage>(f, "checklink")->show();
             control<SkinImage>(f, "check02")->show();
             control<SkinProgressBar>(f, "bar")->setValue(40);
             control<SkinProgressBar>(f, "bar")->show();
             for (QWidget *w : {control<SkinImage>(f, "b_setup"), control<SkinImage>(f, "b_exit"),
                                control<SkinImage>(f, "b_min"), control<SkinImage>(f, "b_close")})
                 w->setEnabled(false);
         }},
        {"error-display",
         [](MainWindow &f) {
             control<SkinImage>(f, "welcome")->setPictureFrom(control<SkinImage>(f, "step"));
             column(f, control<SkinImage>(f, "b_next_off"), control<SkinImage>(f, "b_exit"),
                    control<SkinImage>(f, "b_exit_off"));
             control<SkinImage>(f, "errormsg")->show();
             control<SkinImage>(f, "b_min")->hide();
             control<SkinImage>(f, "b_setup")->setEnabled(false);
             control<SkinImage>(f, "b_exit")->setEnabled(false);
         }},
    };
    return all;
}

// Slots are pure white; the page ground around them is a very light grey-blue (about
// 240, 243, 248), so the threshold sits between the two with room for JPEG noise.
bool isWhite(QRgb p)
{
    return qRed(p) >= 249 && qGreen(p) >= 249 && qBlue(p) >= 249;
}

double whiteShare(const QImage &page, const QRect &r)
{
    int white = 0, total = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            ++total;
            if (page.rect().contains(x, y) && isWhite(page.pixel(x, y)))
                ++white;
        }
    }
    return total ? double(white) / total : 0.0;
}

// Where the control's content lies: the whole box for fields and lists, the text for labels.
QRect footprint(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        const QFontMetrics fm(label->font());
        return QRect(label->pos(), QSize(fm.horizontalAdvance(label->text()), fm.height()));
    }
    return w->geometry();
}

constexpr double kOnWhite = 0.97;

// The buttons of the page that Tab reaches: shown and enabled picture buttons, and the
// error display while it shows.
QList<SkinImage *> focusableButtons(MainWindow &f)
{
    QList<SkinImage *> found;
    for (const char *name : {"errormsg", "b_setup", "b_help", "b_web", "b_exit", "b_back", "b_min", "b_close"}) {
        auto *button = control<SkinImage>(f, name);
        if (button->isVisible() && button->isEnabled())
            found << button;
    }
    return found;
}

QImage grabbed(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The mark's white line, allowing for the part-covered pixels of its edges.
bool whitish(QRgb p)
{
    return std::min({qRed(p), qGreen(p), qBlue(p)}) >= 180;
}

// The white of the slots the column buttons sit on (a face's own light edges are tinted).
bool slotWhite(QRgb p)
{
    return std::min({qRed(p), qGreen(p), qBlue(p)}) >= 235;
}

// What is wrong with the focus mark that `with` shows over `without` (the same button
// without the focus), or an empty text when it looks finished: a white outline that runs
// on the button's own face (the face, not the white slot around it, lies just outside it),
// on all four sides, clear of the picture's edge and of the middle where the words are.
// `markArea` receives the part of the picture the mark changed.
QString focusMarkFault(const QImage &without, const QImage &with, QRect &markArea)
{
    const auto changed = [&](QPoint p) {
        const QRgb a = without.pixel(p), b = with.pixel(p);
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
    };
    markArea = QRect();
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (changed(QPoint(x, y)))
                markArea |= QRect(x, y, 1, 1);
        }
    }
    const QRect r = markArea;
    if (r.isEmpty())
        return QStringLiteral("nothing changes with the focus");
    if (!with.rect().adjusted(1, 1, -1, -1).contains(r))
        return QStringLiteral("the mark runs to the picture's edge");
    struct Side
    {
        const char *name;
        QPoint from, step;
    };
    const Side sides[] = {{"top", QPoint(r.center().x(), r.top()), QPoint(0, 1)},
                          {"bottom", QPoint(r.center().x(), r.bottom()), QPoint(0, -1)},
                          {"left", QPoint(r.left(), r.center().y()), QPoint(1, 0)},
                          {"right", QPoint(r.right(), r.center().y()), QPoint(-1, 0)}};
    for (const Side &side : sides) {
        QPoint p = side.from;
        int steps = 0;
        while (!changed(p) && r.contains(p + side.step) && ++steps < 12)
            p += side.step;
        if (!changed(p))
            return QString("no mark on the %1 side").arg(side.name);
        // The line's edge pixels are part covered; its brightest pixel among the first few
        // shows its colour.
        QRgb brightest = with.pixel(p);
        for (int i = 1; i < 3 && r.contains(p + i * side.step); ++i) {
            const QRgb q = with.pixel(p + i * side.step);
            if (qGray(q) > qGray(brightest))
                brightest = q;
        }
        if (!whitish(brightest))
            return QString("the %1 line is not white but %2").arg(side.name, QColor(brightest).name());
        if (slotWhite(without.pixel(p - side.step)))
            return QString("the %1 line lies on the white around the face, not on the face").arg(side.name);
    }
    const int margin = std::min(8, r.height() / 3);
    const QRect middle = r.adjusted(margin, margin, -margin, -margin);
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            if (changed(QPoint(x, y)))
                return QString("the mark covers the middle of the face at (%1, %2)").arg(x).arg(y);
        }
    }
    return {};
}

} // namespace

class TestSkinRender : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void focusMark_data() { pages_data(); }
    void focusMark();
    void pictureSizes_data();
    void pictureSizes();
    void faces();
};

void TestSkinRender::pages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ppi");
    // 120 ppi is the screen the position corrections were made for.
    for (int ppi : {96, 120}) {
        for (int i = 0; i < int(::pages().size()); ++i)
            QTest::addRow("%s@%d", ::pages()[size_t(i)].file, ppi) << i << ppi;
    }
}

void TestSkinRender::pages()
{
    QFETCH(int, index);
    QFETCH(int, ppi);
    if (!skinPresent())
        QSKIP("the skin's pictures are not built in");
    const Page &page = ::pages()[size_t(index)];

    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform(ppi);
    MainWindow form(socket, messages, platform, Settings{});
    page.setUp(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QString png =
        artifactsDir() + "/" + page.file + (ppi == 96 ? QString() : QString("@%1ppi").arg(ppi)) + ".png";
    QVERIFY(form.grab().save(png));

    const QImage picture =
        control<SkinImage>(form, "welcome")
            ->picture()
            .toImage()
            .scaled(control<SkinImage>(form, "welcome")->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QStringList off;
    const auto children = form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        const bool field =
            qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QListWidget *>(w);
        const bool valueLabel = qobject_cast<SkinLabel *>(w) && w->objectName().startsWith("l_");
        if (w->isHidden() || !(field || valueLabel))
            continue;
        const QRect r = footprint(w);
        const double share = whiteShare(picture, r);
        if (share >= kOnWhite)
            continue;
        // The nearest shift that would put it on white says by how much it is off.
        QPoint best;
        double bestShare = share;
        int bestDistance = INT_MAX;
        for (int dy = -24; dy <= 24; ++dy) {
            for (int dx = -24; dx <= 24; ++dx) {
                const double s = whiteShare(picture, r.translated(dx, dy));
                const int distance = dx * dx + dy * dy;
                const bool onWhite = s >= kOnWhite;
                if ((onWhite && (bestShare < kOnWhite || distance < bestDistance)) ||
                    (!onWhite && bestShare < kOnWhite && s > bestShare)) {
                    best = QPoint(dx, dy);
                    bestShare = s;
                    bestDistance = distance;
                }
            }
        }
        off << QString("%1 at (%2,%3) %4x%5 is %6% on white; best shift (%7,%8) gives %9%")
                   .arg(w->objectName())
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(qRound(share * 100))
                   .arg(best.x())
                   .arg(best.y())
                   .arg(qRound(bestShare * 100));
    }
    QVERIFY2(off.isEmpty(), qPrintable(QString(page.file) + ":\n  " + off.join("\n  ")));
}

// The focus mark on every button a page lets Tab reach, on its plain and its lit face,
// and on the error display; each page is saved with a button focused, and a sheet of the
// buttons without and with the focus (plain and lit), enlarged, to look at.
void TestSkinRender::focusMark()
{
    QFETCH(int, index);
    QFETCH(int, ppi);
    if (!skinPresent())
        QSKIP("the skin's pictures are not built in");
    const Page &page = ::pages()[size_t(index)];
    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform(ppi);
    MainWindow form(socket, messages, platform, Settings{});
    page.setUp(form);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QString suffix = ppi == 96 ? QString() : QString("@%1ppi").arg(ppi);
    const QList<SkinImage *> buttons = focusableButtons(form);
    // While the wait runs nothing takes the focus; every other page has buttons that do.
    QCOMPARE(buttons.isEmpty(), QString(page.file) == "wait-notice");

    constexpr int zoom = 4, cell = 160;
    QImage sheet(3 * zoom * cell, std::max<int>(1, int(buttons.size())) * zoom * 60, QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter painter(&sheet);
    int row = 0;
    for (SkinImage *button : buttons) {
        const auto *litFace =
            qobject_cast<SkinImage *>(form.findControl(QString(button->pictureName()).replace("_off", "_on")));
        const SkinImage *restFace = button->face();
        // The error display is a page-sized picture: it is saved with the page only.
        const bool onSheet = button->objectName() != QLatin1String("errormsg");
        // The plain face, then the lit one (the pointer over the button as it takes the focus).
        for (int lit = 0; lit < (litFace ? 2 : 1); ++lit) {
            if (lit)
                button->setPictureFrom(litFace);
            button->clearFocus();
            const QImage without = grabbed(button);
            button->setFocus(Qt::TabFocusReason);
            QVERIFY(button->hasFocus());
            const QImage with = grabbed(button);
            const QString what = QString("%1%2 on %3").arg(button->objectName(), lit ? " lit" : "", page.file);
            QRect markArea;
            const QString fault = focusMarkFault(without, with, markArea);
            QVERIFY2(fault.isEmpty(), qPrintable(what + ": " + fault));
            // All of it in the window (the error display reaches below the window's edge).
            const QRect onWindow(button->mapTo(&form, markArea.topLeft()), markArea.size());
            QVERIFY2(form.rect().contains(onWindow), qPrintable(what + ": the mark is cut off by the window"));
            if (button == buttons.first() && !lit)
                QVERIFY(form.grab().save(artifactsDir() + "/focus-" + page.file + suffix + ".png"));
            // Without the focus again, the mark is gone.
            button->clearFocus();
            QVERIFY2(grabbed(button) == without, qPrintable(what + ": the mark stays after the focus left"));
            if (onSheet) {
                const int x = (lit ? 2 : 1) * zoom * cell;
                if (!lit)
                    painter.drawImage(QRect(0, row, without.width() * zoom, without.height() * zoom), without);
                painter.drawImage(QRect(x, row, with.width() * zoom, with.height() * zoom), with);
            }
        }
        if (restFace)
            button->setFace(restFace);
        if (onSheet)
            row += zoom * 60;
    }
    painter.end();
    if (row > 0)
        QVERIFY(sheet.copy(0, 0, sheet.width(), row)
                    .save(artifactsDir() + "/focus-" + page.file + "-buttons" + suffix + ".png"));
}

void TestSkinRender::pictureSizes_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QSize>("size");
    QTest::newRow("pages") << QStringList{"welcome", "step", "no1", "no2", "no3", "no4", "no5", "no6", "exit1"}
                           << QSize(580, 435);
    QTest::newRow("wait notice") << QStringList{"checklink"} << QSize(421, 122);
    QTest::newRow("error display") << QStringList{"errormsg"} << QSize(421, 427);
    QTest::newRow("hourglass") << QStringList{"check01", "check02", "check03"} << QSize(88, 88);
    QTest::newRow("button faces") << QStringList{"b_setup_on", "b_setup_off", "b_help_off", "b_help_on",
                                                 "b_web_off",  "b_web_on",    "b_exit_off", "b_exit_on",
                                                 "b_next_off", "b_next_on",   "b_yes_off",  "b_yes_on",
                                                 "b_no_off",   "b_no_on",     "b_back_off", "b_back_on"}
                                  << QSize(122, 35);
    QTest::newRow("header faces") << QStringList{"b_close_on",  "b_min_on", "b_min_off",
                                                 "b_close_off", "b_min_x",  "b_close_x"}
                                  << QSize(22, 19);
}

void TestSkinRender::pictureSizes()
{
    QFETCH(QStringList, names);
    QFETCH(QSize, size);
    if (!skinPresent())
        QSKIP("the skin's pictures are not built in");
    for (const QString &name : names) {
        const QPixmap p(":/skin/" + name + ".jpg");
        QVERIFY2(!p.isNull(), qPrintable(name));
        QCOMPARE(p.size(), size);
    }
    QVERIFY(!QPixmap(":/skin/icon.png").isNull());
}

// One sheet with every face, plain beside lit (and pressed), to look at.
void TestSkinRender::faces()
{
    if (!skinPresent())
        QSKIP("the skin's pictures are not built in");
    const QStringList wide{"b_setup", "b_help", "b_web", "b_exit", "b_next", "b_yes", "b_no", "b_back"};
    const QStringList small{"b_min", "b_close"};
    const int rowHeight = 45;
    QImage sheet(3 * 140 + 100, int(wide.size() + small.size()) * rowHeight + 10, QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter painter(&sheet);
    painter.setPen(Qt::white);
    int y = 5;
    auto row = [&](const QString &face, const QStringList &suffixes) {
        painter.drawText(5, y + 20, face);
        int x = 100;
        for (const QString &suffix : suffixes) {
            const QPixmap p(":/skin/" + face + suffix + ".jpg");
            QVERIFY2(!p.isNull(), qPrintable(face + suffix));
            painter.drawPixmap(x, y, p);
            x += 140;
        }
        y += rowHeight;
    };
    for (const QString &f : wide)
        row(f, {"_off", "_on"});
    for (const QString &f : small)
        row(f, {"_off", "_on", "_x"});
    painter.end();
    QVERIFY(sheet.save(artifactsDir() + "/faces.png"));
}

QTEST_MAIN(TestSkinRender)
#include "tst_skin_render.moc"
