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

// Where the renders go: $KTR90_ARTIFACTS when set, otherwise a folder in the system's temporary
// directory. mkpath creates missing parents and is content when the folder exists, so each caller
// can simply ask again.
QString artifactsDir()
{
    const QString base = qEnvironmentVariable("KTR90_ARTIFACTS", QDir::tempPath() + "/ktr90-artifacts");
    QDir().mkpath(base + "/pages");
    return base + "/pages";
}

// One page picture stands for the whole skin; without it the tests skip instead of failing on null
// pictures.
bool skinPresent()
{
    return QFile::exists(":/skin/page-welcome.jpg");
}

// focusMark later asks the button for its face() and finds the lit counterpart by that face's
// name, so the face is given with setFace and not with setPictureFrom.
void face(SkinImage *button, SkinImage *plain)
{
    button->setFace(plain);
    button->show();
}

// The right-hand column as the wizard leaves it on the pages after the welcome page:
// the action button (hidden when `actionFace` is null) and either Exit or Back below it.
void column(MainWindow &f, SkinImage *actionFace, SkinImage *second, SkinImage *secondFace)
{
    control<SkinImage>(f, "helpButton")->hide();
    control<SkinImage>(f, "webButton")->hide();
    // On the welcome page the action button sits higher, at row 226; the later pages have its slot
    // at row 299, just above Exit or Back at 335.
    placeTopOnScreen(control<SkinImage>(f, "forwardButton"), f.pixelsPerInch(), 299);
    if (actionFace)
        face(control<SkinImage>(f, "forwardButton"), actionFace);
    else
        control<SkinImage>(f, "forwardButton")->hide();
    (second == control<SkinImage>(f, "backButton") ? control<SkinImage>(f, "exitButton")
                                                   : control<SkinImage>(f, "backButton"))
        ->hide();
    // One spot serves Exit and Back, so whichever of them is not `second` has been hidden before
    // this one is shown.
    face(second, secondFace);
}

void listLabels(MainWindow &f)
{
    // footprint measures a label by its text, so these values decide how much white the slots must
    // offer; a long address tests more of the slot than a short one.
    const std::pair<SkinLabel *, const char *> values[] = {{control<SkinLabel>(f, "deviceDomain"), "Japan(All)"},
                                                           {control<SkinLabel>(f, "deviceFirmware"), "1.1"},
                                                           {control<SkinLabel>(f, "deviceMac"), "00-0A-1B-2C-3D-4E"},
                                                           {control<SkinLabel>(f, "deviceAddress"), "192.168.100.200"},
                                                           {control<SkinLabel>(f, "deviceEssid"), "KTR90-Office"},
                                                           {control<SkinLabel>(f, "deviceChannel"), "11"},
                                                           {control<SkinLabel>(f, "deviceWep"), "128Bits"}};
    for (auto [label, text] : values) {
        label->setText(text);
        label->show();
    }
}

// Fourteen entries, numbered from 1 while the index counts from 0: index 10 selects channel 11.
// Entries are appended, so this is meant to run once per form.
void channels(MainWindow &f)
{
    for (int ch = 1; ch <= 14; ++ch)
        control<SkinComboBox>(f, "channelList")->addItem(QString::number(ch));
    control<SkinComboBox>(f, "channelList")->setCurrentIndex(10);
}

void summary(MainWindow &f, bool dhcp)
{
    control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "summaryPage"));
    // Shows all seven value labels, so it has to come before the hiding of those the summary does
    // not carry.
    listLabels(f);
    control<SkinLabel>(f, "deviceDomain")->hide();
    control<SkinLabel>(f, "deviceFirmware")->hide();
    control<SkinLabel>(f, "deviceMac")->hide();
    // Either the DHCP pair is shown and the address label hidden, or the address label and the
    // addressing page's own field are moved to row 257. pages() passes over hidden controls, so
    // each variant is judged only by what it shows.
    if (dhcp) {
        control<SkinLabel>(f, "deviceAddress")->hide();
        control<SkinLabel>(f, "deviceDhcp")->show();
        control<SkinEdit>(f, "summaryDhcp")->show();
    } else {
        placeOnScreen(control<SkinLabel>(f, "deviceAddress"), f.pixelsPerInch(), 128, 257, 0);
        control<SkinEdit>(f, "addressEdit")->setText("192.168.100.201");
        control<SkinEdit>(f, "addressEdit")->setReadOnly(true);
        placeOnScreen(control<SkinEdit>(f, "addressEdit"), f.pixelsPerInch(), 336, 257, 6);
        control<SkinEdit>(f, "addressEdit")->show();
    }
    placeOnScreen(control<SkinLabel>(f, "deviceEssid"), f.pixelsPerInch(), 128, 273, 0);
    placeOnScreen(control<SkinLabel>(f, "deviceChannel"), f.pixelsPerInch(), 128, 290, 0);
    placeOnScreen(control<SkinLabel>(f, "deviceWep"), f.pixelsPerInch(), 128, 307, 0);
    for (QWidget *w : {static_cast<QWidget *>(control<SkinLabel>(f, "deviceAddress")),
                       static_cast<QWidget *>(control<SkinLabel>(f, "deviceEssid")),
                       static_cast<QWidget *>(control<SkinLabel>(f, "deviceChannel")),
                       static_cast<QWidget *>(control<SkinLabel>(f, "deviceWep"))})
        w->setEnabled(false);
    control<SkinEdit>(f, "summaryEssid")->setText("KTR90-Lobby");
    control<SkinEdit>(f, "summaryChannel")->setText("6");
    control<SkinEdit>(f, "summaryWep")->setText("64Bits");
    for (QWidget *w : {control<SkinEdit>(f, "summaryEssid"), control<SkinEdit>(f, "summaryChannel"),
                       control<SkinEdit>(f, "summaryWep")})
        w->show();
    column(f, control<SkinImage>(f, "yesFacePlain"), control<SkinImage>(f, "backButton"),
           control<SkinImage>(f, "noFacePlain"));
}

// One state of the window: `file` names the test rows and the saved pictures, `setUp` brings a
// freshly built form into that state before it is shown.
struct Page
{
    const char *file;
    std::function<void(MainWindow &)> setUp;
};

// Built on the first call and shared by the tests. The set-ups capture nothing and get their form
// as an argument, so no state passes from one run to the next. The test rows hold positions in
// this list.
const std::vector<Page> &pages()
{
    static const std::vector<Page> all = {
        {"0-welcome", [](MainWindow &) {}},
        {"1-connection",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "connectionPage"));
             column(f, control<SkinImage>(f, "nextFacePlain"), control<SkinImage>(f, "exitButton"),
                    control<SkinImage>(f, "exitFacePlain"));
         }},
        {"2-list",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "listPage"));
             control<QListWidget>(f, "deviceList")->addItems({"00-0A-1B-2C-3D-4E", "00-0A-1B-2C-3D-4F"});
             control<QListWidget>(f, "deviceList")->setCurrentRow(1);
             control<QListWidget>(f, "deviceList")->show();
             listLabels(f);
             column(f, control<SkinImage>(f, "yesFacePlain"), control<SkinImage>(f, "exitButton"),
                    control<SkinImage>(f, "noFacePlain"));
         }},
        {"3-identity",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "identityPage"));
             control<SkinEdit>(f, "essidEdit")->setText("KTR90-Office");
             channels(f);
             control<SkinEdit>(f, "hostNameEdit")->setText("AP-FRONTDESK");
             // A braced list in a range-for needs a single element type; fields and a combo box
             // differ, hence the casts to QWidget*.
             for (QWidget *w : {static_cast<QWidget *>(control<SkinEdit>(f, "essidEdit")),
                                static_cast<QWidget *>(control<SkinComboBox>(f, "channelList")),
                                static_cast<QWidget *>(control<SkinEdit>(f, "hostNameEdit"))})
                 w->show();
             column(f, control<SkinImage>(f, "nextFacePlain"), control<SkinImage>(f, "backButton"),
                    control<SkinImage>(f, "backFacePlain"));
         }},
        {"4-ip",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "addressingPage"));
             control<SkinEdit>(f, "addressEdit")->setText("192.168.100.200");
             control<SkinEdit>(f, "maskEdit")->setText("255.255.255.0");
             control<SkinEdit>(f, "gatewayEdit")->setText("192.168.100.1");
             control<QRadioButton>(f, "staticChoice")->setChecked(true);
             for (QWidget *w : {static_cast<QWidget *>(control<SkinEdit>(f, "addressEdit")),
                                static_cast<QWidget *>(control<SkinEdit>(f, "maskEdit")),
                                static_cast<QWidget *>(control<SkinEdit>(f, "gatewayEdit")),
                                static_cast<QWidget *>(control<QRadioButton>(f, "dhcpChoice")),
                                static_cast<QWidget *>(control<QRadioButton>(f, "staticChoice"))})
                 w->show();
             column(f, control<SkinImage>(f, "nextFacePlain"), control<SkinImage>(f, "backButton"),
                    control<SkinImage>(f, "backFacePlain"));
         }},
        {"5-wep",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "wepPage"));
             // Nothing is added to wepModeList here, unlike channelList; index 2 counts on the
             // entries the form itself brings.
             control<SkinComboBox>(f, "wepModeList")->setCurrentIndex(2);
             control<SkinEdit>(f, "passphraseEdit")->setText("front desk phrase");
             control<SkinComboBox>(f, "wepModeList")->show();
             control<SkinEdit>(f, "passphraseEdit")->show();
             column(f, control<SkinImage>(f, "nextFacePlain"), control<SkinImage>(f, "backButton"),
                    control<SkinImage>(f, "backFacePlain"));
         }},
        {"6-key",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "keyPage"));
             // The limit comes first because QLineEdit cuts text to its current maximum length;
             // the key set next is exactly 26 characters long.
             control<SkinEdit>(f, "keyEdit1")->setMaxLength(26);
             control<SkinEdit>(f, "keyEdit1")->setText("0A1B2C3D4E5F60718293A4B5C6");
             control<SkinEdit>(f, "keyEdit1")->show();
             column(f, control<SkinImage>(f, "nextFacePlain"), control<SkinImage>(f, "backButton"),
                    control<SkinImage>(f, "backFacePlain"));
         }},
        {"7-summary", [](MainWindow &f) { summary(f, false); }},
        {"7-summary-dhcp", [](MainWindow &f) { summary(f, true); }},
        {"8-final",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "finalPage"));
             column(f, nullptr, control<SkinImage>(f, "exitButton"), control<SkinImage>(f, "exitFacePlain"));
         }},
        {"wait-notice",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "connectionPage"));
             column(f, control<SkinImage>(f, "nextFacePlain"), control<SkinImage>(f, "exitButton"),
                    control<SkinImage>(f, "exitFacePlain"));
             control<SkinImage>(f, "waitNotice")->show();
             control<SkinImage>(f, "hourglassFrame2")->show();
             control<SkinProgressBar>(f, "progressBar")->setValue(40);
             control<SkinProgressBar>(f, "progressBar")->show();
             // With these four disabled and column() having hidden the other three,
             // focusableButtons finds none, which is what focusMark expects of this page by its
             // name "wait-notice".
             for (QWidget *w : {control<SkinImage>(f, "forwardButton"), control<SkinImage>(f, "exitButton"),
                                control<SkinImage>(f, "minimizeButton"), control<SkinImage>(f, "closeButton")})
                 w->setEnabled(false);
         }},
        {"error-display",
         [](MainWindow &f) {
             control<SkinImage>(f, "pageImage")->setPictureFrom(control<SkinImage>(f, "connectionPage"));
             column(f, control<SkinImage>(f, "nextFacePlain"), control<SkinImage>(f, "exitButton"),
                    control<SkinImage>(f, "exitFacePlain"));
             control<SkinImage>(f, "errorDisplay")->show();
             // With minimizeButton hidden and the two column buttons disabled, errorDisplay and
             // closeButton are the ones Tab may still reach.
             control<SkinImage>(f, "minimizeButton")->hide();
             control<SkinImage>(f, "forwardButton")->setEnabled(false);
             control<SkinImage>(f, "exitButton")->setEnabled(false);
         }},
    };
    return all;
}

// Slots are pure white; the page ground around them is a very light grey-blue (about
// 240, 243, 248), so the threshold sits between the two with room for JPEG noise.
bool isWhite(QRgb p)
{
    // All three channels must reach 249, so the ground (240, 243, 248) fails on each of them, on
    // blue by a single step.
    return qRed(p) >= 249 && qGreen(p) >= 249 && qBlue(p) >= 249;
}

// Share of `r` that is white, from 0 to 1. Pixels outside the page count in the total but never as
// white, so a control hanging over the edge scores lower. An empty rectangle gives 0 and so reads
// as off its slot.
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
        // Takes the text to be one line starting at the label's top left corner. A label may be
        // wider than its words, and the unused part is free to lie over the ground.
        const QFontMetrics fm(label->font());
        return QRect(label->pos(), QSize(fm.horizontalAdvance(label->text()), fm.height()));
    }
    return w->geometry();
}

// A little under 1 so that a few noisy or rounded edge pixels pass: a 96 by 16 field has 1536
// pixels, of which up to 46 may be off white.
constexpr double kOnWhite = 0.97;

// The buttons of the page that Tab reaches: shown and enabled picture buttons, and the
// error display while it shows.
QList<SkinImage *> focusableButtons(MainWindow &f)
{
    // isVisible() is true only once the window itself is shown, so this must be called after
    // form.show(). The order counts too: focusMark saves the page picture with the first button
    // found, which is errorDisplay while that shows.
    QList<SkinImage *> found;
    for (const char *name : {"errorDisplay", "forwardButton", "helpButton", "webButton", "exitButton", "backButton",
                             "minimizeButton", "closeButton"}) {
        auto *button = control<SkinImage>(f, name);
        if (button->isVisible() && button->isEnabled())
            found << button;
    }
    return found;
}

// One fixed format without alpha, so that two grabs can be compared whole with == and pixel by
// pixel.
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
    // Stricter than whitish, and again by the darkest channel, so a bright but tinted edge such as
    // (250, 250, 225) is not taken for the slot.
    return std::min({qRed(p), qGreen(p), qBlue(p)}) >= 235;
}

// What is wrong with the focus mark that `with` shows over `without` (the same button
// without the focus), or an empty text when it looks finished: a white outline that runs
// on the button's own face (the face, not the white slot around it, lies just outside it),
// on all four sides, clear of the picture's edge and of the middle where the words are.
// `markArea` receives the part of the picture the mark changed.
QString focusMarkFault(const QImage &without, const QImage &with, QRect &markArea)
{
    // The differences of the three channels are summed: 20 in each makes 60 and is ignored, 21 in
    // each makes 63 and counts. Faint changes thus stay out of the mark.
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
    // The outermost ring of pixels must stay unchanged: in a 122 by 35 picture the mark may use
    // columns 1 to 120 and rows 1 to 33. The later look at the pixel just outside the line relies
    // on this, as it could otherwise leave the picture.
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
        // Moves inwards by at most 11 pixels to the first changed one, so a line lying a little
        // inside the rectangle at this point is still found, while something deep in the face is
        // not taken for it.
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
        // p - step is the pixel just outside the line, taken from the picture without the focus:
        // there the face itself must show, not the slot.
        if (slotWhite(without.pixel(p - side.step)))
            return QString("the %1 line lies on the white around the face, not on the face").arg(side.name);
    }
    // Leaves a band for the line and checks the rest: a mark 29 rows high gets a margin of 8, one
    // 15 rows high a margin of 5, so low header buttons keep a middle to check.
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
        // Rows carry an index because a Page is no type QFETCH could hand over without being
        // registered. The :: is needed since the class has a member pages() that hides the list's
        // function.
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

    // Declared before the form, so they are destroyed after it and stay valid for as long as it
    // may use them.
    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform(ppi);
    MainWindow form(socket, messages, platform, Settings{});
    page.setUp(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QString png =
        artifactsDir() + "/" + page.file + (ppi == 96 ? QString() : QString("@%1ppi").arg(ppi)) + ".png";
    // Saved before the checks, so a page that fails them still leaves its picture to look at.
    QVERIFY(form.grab().save(png));

    // The bare page picture, not a grab of the form, whose controls would cover the slots. It is
    // scaled to the size pageImage has on screen, so that the geometry of the form's children can
    // be used on it directly; pageImage is taken to start at the form's corner.
    const QImage picture =
        control<SkinImage>(form, "pageImage")
            ->picture()
            .toImage()
            .scaled(control<SkinImage>(form, "pageImage")->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QStringList off;
    // Only direct children, whose geometry counts from the form's corner; the inner widgets of
    // lists and combo boxes count from their own parent.
    const auto children = form.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        const bool field =
            qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QListWidget *>(w);
        // Value labels are known by name: deviceMac or deviceWep count, other labels do not.
        // deviceList starts the same way but is a QListWidget and is taken as a field.
        const bool valueLabel = qobject_cast<SkinLabel *>(w) && w->objectName().startsWith("device");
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
                // A shift that reaches the threshold beats any that does not; among those that
                // reach it the shortest wins, and among the rest the one with the largest white
                // share. On equal terms the first one found stays.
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
    // Active, not merely exposed as in pages(): a widget gets the keyboard focus only in the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QString suffix = ppi == 96 ? QString() : QString("@%1ppi").arg(ppi);
    const QList<SkinImage *> buttons = focusableButtons(form);
    // While the wait runs nothing takes the focus; every other page has buttons that do.
    QCOMPARE(buttons.isEmpty(), QString(page.file) == "wait-notice");

    // Each button has a row with three cells: plain, plain with the focus, lit with the focus. A
    // cell is 160 by 60 pixels before the enlargement, room for a 122 by 35 face even at 120/96 of
    // its size, about 153 by 44.
    constexpr int zoom = 4, cell = 160;
    // At least one row high, because the wait notice page has no buttons and an image of height 0
    // would be null, with nothing for the painter to draw on.
    QImage sheet(3 * zoom * cell, std::max<int>(1, int(buttons.size())) * zoom * 60, QImage::Format_RGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter painter(&sheet);
    int row = 0;
    for (SkinImage *button : buttons) {
        // Remembered so the button can be given its own face back after the lit round. The lit
        // face is found by name, "nextFacePlain" giving "nextFaceLit"; a button without a face
        // goes through the plain round only.
        const SkinImage *restFace = button->face();
        const auto *litFace = restFace ? qobject_cast<SkinImage *>(form.findControl(
                                             QString(restFace->objectName()).replace("FacePlain", "FaceLit")))
                                       : nullptr;
        // The error display is a page-sized picture: it is saved with the page only.
        const bool onSheet = button->objectName() != QLatin1String("errorDisplay");
        // The plain face, then the lit one (the pointer over the button as it takes the focus).
        for (int lit = 0; lit < (litFace ? 2 : 1); ++lit) {
            if (lit)
                button->setPictureFrom(litFace);
            // The button may hold the focus already, for example from the window's activation;
            // without this the comparison could start from a picture that has the mark.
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
            // A grab holds the whole button even where the window cuts it off, so focusMarkFault
            // cannot notice this; hence the mark's rectangle is moved to window coordinates and
            // tested there.
            QVERIFY2(form.rect().contains(onWindow), qPrintable(what + ": the mark is cut off by the window"));
            if (button == buttons.first() && !lit)
                QVERIFY(form.grab().save(artifactsDir() + "/focus-" + page.file + suffix + ".png"));
            // Without the focus again, the mark is gone.
            button->clearFocus();
            QVERIFY2(grabbed(button) == without, qPrintable(what + ": the mark stays after the focus left"));
            if (onSheet) {
                // With 640 pixels to a cell the focused plain face goes to x 640 and the lit one
                // to 1280; x 0 is for the plain face without the focus.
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
    // row has grown by 240 for each button drawn. The sheet was sized for errorDisplay as well,
    // which is not drawn, so the unused rows are cut off; with nothing drawn no file is written.
    if (row > 0)
        QVERIFY(sheet.copy(0, 0, sheet.width(), row)
                    .save(artifactsDir() + "/focus-" + page.file + "-buttons" + suffix + ".png"));
}

void TestSkinRender::pictureSizes_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QSize>("size");
    QTest::newRow("pages") << QStringList{"page-welcome",  "page-connection", "page-list",
                                          "page-identity", "page-addressing", "page-wep",
                                          "page-key",      "page-summary",    "page-final"}
                           << QSize(580, 435);
    QTest::newRow("wait notice") << QStringList{"wait-notice"} << QSize(421, 122);
    QTest::newRow("error display") << QStringList{"error-display"} << QSize(421, 427);
    QTest::newRow("hourglass") << QStringList{"hourglass-1", "hourglass-2", "hourglass-3"} << QSize(88, 88);
    QTest::newRow("button faces") << QStringList{"setup-lit",  "setup-plain", "help-plain", "help-lit",
                                                 "web-plain",  "web-lit",     "exit-plain", "exit-lit",
                                                 "next-plain", "next-lit",    "yes-plain",  "yes-lit",
                                                 "no-plain",   "no-lit",      "back-plain", "back-lit"}
                                  << QSize(122, 35);
    QTest::newRow("header faces") << QStringList{"close-lit",   "minimize-lit",     "minimize-plain",
                                                 "close-plain", "minimize-pressed", "close-pressed"}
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
    // The icon stands apart because it is a PNG; only that it loads is checked.
    QVERIFY(!QPixmap(":/skin/icon-32.png").isNull());
}

// One sheet with every face, plain beside lit (and pressed), to look at.
void TestSkinRender::faces()
{
    if (!skinPresent())
        QSKIP("the skin's pictures are not built in");
    const QStringList wide{"setup", "help", "web", "exit", "next", "yes", "no", "back"};
    const QStringList small{"minimize", "close"};
    const int rowHeight = 45;
    // 520 by 460 pixels: a column of 100 for the names, three faces 140 apart, and ten rows of 45
    // with 5 above and below. The last face starts at x 380 and ends before 502.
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
        row(f, {"-plain", "-lit"});
    for (const QString &f : small)
        row(f, {"-plain", "-lit", "-pressed"});
    // The painter has to let go of the image before it is saved.
    painter.end();
    QVERIFY(sheet.save(artifactsDir() + "/faces.png"));
}

QTEST_MAIN(TestSkinRender)
#include "tst_skin_render.moc"
