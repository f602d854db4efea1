// The skin compiled into the program: every picture the window asks for is there, at the
// size its control expects, and the pages leave clean ground where controls lie over them.
// Also runs the painter, so a change to its drawing that breaks a picture shows here.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file name under :/skin/ and its size in pixels at ordinary density; the "@2x" form is expected
// at twice that size.
struct Picture
{
    const char *file;
    QSize size;
};

// Read in both directions: compiledPictures wants each entry in the program, nothingBeyondTheList
// wants no file outside it, and painterDrawsEveryPicture wants the painter to write the same names
// and sizes. A picture added, dropped or resized therefore has to change here too.
const Picture kPictures[] = {
    {"page-welcome.jpg", {580, 435}},   {"page-connection.jpg", {580, 435}}, {"page-list.jpg", {580, 435}},
    {"page-identity.jpg", {580, 435}},  {"page-addressing.jpg", {580, 435}}, {"page-wep.jpg", {580, 435}},
    {"page-key.jpg", {580, 435}},       {"page-summary.jpg", {580, 435}},    {"page-final.jpg", {580, 435}},
    {"setup-lit.jpg", {122, 35}},       {"setup-plain.jpg", {122, 35}},      {"help-lit.jpg", {122, 35}},
    {"help-plain.jpg", {122, 35}},      {"web-lit.jpg", {122, 35}},          {"web-plain.jpg", {122, 35}},
    {"exit-lit.jpg", {122, 35}},        {"exit-plain.jpg", {122, 35}},       {"next-lit.jpg", {122, 35}},
    {"next-plain.jpg", {122, 35}},      {"yes-lit.jpg", {122, 35}},          {"yes-plain.jpg", {122, 35}},
    {"no-lit.jpg", {122, 35}},          {"no-plain.jpg", {122, 35}},         {"back-lit.jpg", {122, 35}},
    {"back-plain.jpg", {122, 35}},      {"close-lit.jpg", {22, 19}},         {"close-plain.jpg", {22, 19}},
    {"close-pressed.jpg", {22, 19}},    {"minimize-lit.jpg", {22, 19}},      {"minimize-plain.jpg", {22, 19}},
    {"minimize-pressed.jpg", {22, 19}}, {"wait-notice.jpg", {421, 122}},     {"hourglass-1.jpg", {88, 88}},
    {"hourglass-2.jpg", {88, 88}},      {"hourglass-3.jpg", {88, 88}},       {"error-display.jpg", {421, 427}},
    {"dialog-banner.jpg", {320, 60}},   {"icon-32.png", {32, 32}},           {"icon-256.png", {256, 256}},
};

// A file that is missing or cannot be decoded gives a null QImage without any error.
QImage resource(const char *file)
{
    return QImage(QStringLiteral(":/skin/") + QLatin1String(file));
}

// JPEG rounding leaves slot pixels a shade off white, never a visible tone.
bool nearly(QRgb a, QRgb b, int tolerance)
{
    // Each channel is judged alone and the limit itself still passes: with tolerance 12, white
    // against (243, 250, 255) is near, against (242, 255, 255) it is not.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Counts the pixels of `area` that are not near `ground`; callers ask for 0. QRect's bottom() and
// right() are the last row and column inside, hence <=: a rectangle at y 226 with height 38 covers
// rows 226 to 263. The area has to lie within the picture.
int offPixels(const QImage &img, const QRect &area, QRgb ground, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!nearly(img.pixel(x, y), ground, tolerance))
                ++n;
    return n;
}

// Channel averages over `area`, cut down to whole numbers. Averaging evens out JPEG noise that
// would upset a comparison pixel by pixel. The area must hold at least one pixel, since n is the
// divisor.
QRgb meanOf(const QImage &img, const QRect &area)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++n) {
            const QRgb p = img.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    return qRgb(int(r / n), int(g / n), int(b / n));
}

} // namespace

class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase before the other tests, so the resource collection is registered
    // before any of them opens a :/skin/ path.
    void initTestCase() { Q_INIT_RESOURCE(skin); }

    void compiledPictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        for (const Picture &p : kPictures)
            QTest::newRow(p.file) << QString::fromLatin1(p.file) << p.size;
    }
    void compiledPictures()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QImageReader reader(QStringLiteral(":/skin/") + file);
        QVERIFY2(reader.canRead(), qPrintable(file + QStringLiteral(" is not compiled in")));
        // The size can be answered from the file's header, so the picture is decoded only for the
        // PNG check below.
        QCOMPARE(reader.size(), size);
        if (file.endsWith(QLatin1String(".png")))
            QVERIFY2(reader.read().hasAlphaChannel(), "the icon needs a transparent ground");
    }

    void nothingBeyondTheList()
    {
        QStringList listed;
        for (const Picture &p : kPictures)
            listed << QString::fromLatin1(p.file);
        // Lists the resource directory itself, so a file that was added to the collection but not
        // to kPictures turns up here.
        const QStringList compiled = QDir(QStringLiteral(":/skin")).entryList(QDir::Files);
        for (const QString &f : compiled) {
            // A ready-to-draw copy of a listed picture (".px", also "-focused.px" with the focus
            // mark on it) and its form for screens of twice the density ("@2x.jpg") stand for
            // that picture.
            QString base = f.endsWith(QLatin1String(".px")) ? f.chopped(3) : QString();
            // "next-plain-focused.px" has by now lost its three-character ending; dropping the
            // eight of "-focused" leaves "next-plain", which matches "next-plain.jpg".
            if (base.endsWith(QLatin1String("-focused")))
                base.chop(8);
            if (f.endsWith(QLatin1String("@2x.jpg")))
                base = f.chopped(7);
            // An empty base means the name has neither copy form, so only its own entry in the
            // list can excuse it. Both endings are tried because a copy's name does not tell
            // whether its picture is a JPEG or a PNG.
            const bool copy = !base.isEmpty() && (listed.contains(base + QLatin1String(".jpg")) ||
                                                  listed.contains(base + QLatin1String(".png")));
            QVERIFY2(listed.contains(f) || copy,
                     qPrintable(f + QStringLiteral(" is compiled in but no control shows it")));
        }
    }

    // Controls lie over the pages at these window positions; under each, the page must be
    // plain white, or the radio buttons' own C3 under staticChoice and dhcpChoice.
    void cleanGroundUnderControls_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QColor>("ground");
        const QColor white(Qt::white), c3(218, 221, 235);
        // Shared by several pages. At 38 rows each is three taller than the 35-row faces, and the
        // two overlap: 299 + 38 = 337, past the 335 where the lower one starts.
        const QRect setupLow(453, 299, 122, 38), exitOrBack(453, 335, 122, 38);
        // `control` serves only to name the test row; no widget is created, so a control moved in
        // the window has to be moved here by hand. A control that sits at different places on one
        // page has a row for each, as deviceEssid does at y 316 and 318.
        const struct
        {
            const char *page;
            const char *control;
            QRect rect;
            QColor ground;
        } rows[] = {
            {"page-welcome", "forwardButton", {453, 226, 122, 38}, white},
            {"page-welcome", "helpButton", {453, 263, 122, 38}, white},
            {"page-welcome", "webButton", {453, 299, 122, 38}, white},
            {"page-welcome", "exitButton", exitOrBack, white},
            {"page-connection", "forwardButton", setupLow, white},
            {"page-connection", "exitButton", exitOrBack, white},
            {"page-list", "forwardButton", setupLow, white},
            {"page-list", "exitButton", exitOrBack, white},
            {"page-list", "deviceList", {63, 239, 121, 136}, white},
            {"page-list", "deviceDomain", {314, 237, 120, 15}, white},
            {"page-list", "deviceFirmware", {314, 254, 120, 15}, white},
            {"page-list", "deviceMac", {314, 271, 120, 15}, white},
            {"page-list", "deviceAddress", {314, 302, 120, 15}, white},
            {"page-list", "deviceEssid after a summary", {314, 316, 120, 15}, white},
            {"page-list", "deviceEssid", {314, 318, 120, 15}, white},
            {"page-list", "deviceChannel", {314, 335, 120, 15}, white},
            {"page-list", "deviceWep", {314, 352, 120, 15}, white},
            {"page-identity", "essidEdit", {89, 237, 96, 16}, white},
            {"page-identity", "channelList", {88, 290, 101, 24}, white},
            {"page-identity", "hostNameEdit", {89, 347, 96, 16}, white},
            {"page-identity", "backButton", exitOrBack, white},
            {"page-addressing", "staticChoice", {42, 243, 15, 12}, c3},
            {"page-addressing", "dhcpChoice", {228, 244, 15, 12}, c3},
            {"page-addressing", "addressEdit", {89, 269, 97, 15}, white},
            {"page-addressing", "maskEdit", {89, 307, 97, 15}, white},
            {"page-addressing", "gatewayEdit", {89, 345, 97, 15}, white},
            {"page-wep", "wepModeList", {89, 237, 101, 24}, white},
            {"page-wep", "passphraseEdit", {91, 300, 96, 15}, white},
            {"page-key", "keyEdit1", {90, 255, 70, 14}, white},
            {"page-key", "forwardButton", setupLow, white},
            {"page-summary", "deviceAddress", {128, 257, 110, 15}, white},
            {"page-summary", "deviceDhcp", {127, 257, 110, 15}, white},
            {"page-summary", "deviceEssid", {128, 273, 110, 15}, white},
            {"page-summary", "deviceChannel", {128, 290, 110, 15}, white},
            {"page-summary", "deviceWep", {128, 307, 110, 15}, white},
            {"page-summary", "addressEdit", {336, 257, 97, 15}, white},
            {"page-summary", "addressEdit from the WEP page", {336, 258, 97, 15}, white},
            {"page-summary", "summaryEssid", {336, 273, 96, 16}, white},
            {"page-summary", "summaryChannel", {336, 290, 96, 16}, white},
            {"page-summary", "summaryWep", {336, 307, 96, 16}, white},
            {"page-summary", "backButton", exitOrBack, white},
            {"page-final", "exitButton", exitOrBack, white},
        };
        for (const auto &r : rows)
            QTest::addRow("%s %s", r.page, r.control) << QString::fromLatin1(r.page) << r.rect << r.ground;
    }
    void cleanGroundUnderControls()
    {
        QFETCH(QString, page);
        QFETCH(QRect, control);
        QFETCH(QColor, ground);
        const QImage img = QImage(QStringLiteral(":/skin/%1.jpg").arg(page));
        QVERIFY(!img.isNull());
        // With tolerance 12 a white slot may drop to 243 in a channel; a single pixel beyond that
        // fails the row.
        QCOMPARE(offPixels(img, control, ground.rgb(), 12), 0);
    }

    // The header buttons' plain faces, the hourglass frames: each is laid over another
    // picture and must melt into it.
    void facesBlendWithWhatIsBehind_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("under");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("minimize-plain") << "minimize-plain.jpg"
                                        << "page-welcome.jpg" << QPoint(491, 14);
        QTest::newRow("close-plain") << "close-plain.jpg"
                                     << "page-addressing.jpg" << QPoint(530, 14);
        // All three frames lie at one spot, counted from the notice's corner and not the window's.
        QTest::newRow("hourglass-1") << "hourglass-1.jpg"
                                     << "wait-notice.jpg" << QPoint(25, 17);
        QTest::newRow("hourglass-2") << "hourglass-2.jpg"
                                     << "wait-notice.jpg" << QPoint(25, 17);
        QTest::newRow("hourglass-3") << "hourglass-3.jpg"
                                     << "wait-notice.jpg" << QPoint(25, 17);
    }
    void facesBlendWithWhatIsBehind()
    {
        QFETCH(QString, face);
        QFETCH(QString, under);
        QFETCH(QPoint, at);
        const QImage f = resource(qPrintable(face)), u = resource(qPrintable(under));
        // compare the corners, where no glyph is drawn
        for (const QPoint corner : {QPoint(0, 0), QPoint(f.width() - 3, 0), QPoint(0, f.height() - 3),
                                    QPoint(f.width() - 3, f.height() - 3)}) {
            // Three by three pixels at each corner, averaged: for the 22 by 19 minimize face the
            // last corner starts at (19, 16) and is held against the page at (510, 30).
            const QRect area(corner, QSize(3, 3));
            QVERIFY2(
                nearly(meanOf(f, area), meanOf(u, area.translated(at)), 16),
                qPrintable(
                    QStringLiteral("%1 stands out at its corner %2,%3").arg(face).arg(corner.x()).arg(corner.y())));
        }
    }

    void litFacesDifferFromPlain()
    {
        for (const char *face : {"setup", "help", "web", "exit", "next", "yes", "no", "back", "close", "minimize"}) {
            const QImage off = resource(qPrintable(QStringLiteral("%1-plain.jpg").arg(QLatin1String(face))));
            const QImage on = resource(qPrintable(QStringLiteral("%1-lit.jpg").arg(QLatin1String(face))));
            // The middle half each way, away from the borders: for a 122 by 35 face it is 61 by 17
            // pixels starting at (30, 8).
            const QRect middle(off.width() / 4, off.height() / 4, off.width() / 2, off.height() / 2);
            // One channel whose average differs by more than 40 is enough to tell the two faces
            // apart.
            QVERIFY2(!nearly(meanOf(off, middle), meanOf(on, middle), 40), face);
        }
    }

    // The wait notice leaves a clean track where the progress bar lies (window 230,200).
    void noticeLeavesTheBarTrack()
    {
        const QImage notice = resource("wait-notice.jpg");
        // The track counts from the notice's own corner: (149, 77) here and (230, 200) in the
        // window put the notice at (81, 123).
        QCOMPARE(offPixels(notice, QRect(149, 77, 211, 18), qRgb(255, 255, 255), 12), 0);
    }

    // Every picture but the window icons also comes painted for screens of twice the
    // density, four pixels for each of the ordinary one's, with the same slots.
    void everyPictureHasItsDenseForm()
    {
        for (const Picture &p : kPictures) {
            const QString file = QString::fromLatin1(p.file);
            if (file.endsWith(QLatin1String(".png")))
                continue;
            const QString dense = QString(file).replace(QLatin1String(".jpg"), QLatin1String("@2x.jpg"));
            const QImage image(QStringLiteral(":/skin/") + dense);
            QVERIFY2(!image.isNull(), qPrintable(dense));
            QCOMPARE(image.size(), p.size * 2);
        }
        // One slot stands for the rest: the essidEdit rectangle (89, 237, 96, 16) doubled is (178,
        // 474, 192, 32), which has to be as white as on the ordinary page.
        const QImage page = resource("page-identity@2x.jpg");
        QCOMPARE(offPixels(page, QRect(89 * 2, 237 * 2, 96 * 2, 16 * 2), qRgb(255, 255, 255), 12), 0);
    }

    void painterDrawsEveryPicture_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("ordinary screens") << 1;
        QTest::newRow("twice the density") << 2;
    }

    void painterDrawsEveryPicture()
    {
        QFETCH(int, scale);
        // The painter is looked for beside the test program; a build without it skips the test
        // instead of failing it.
        const QString painter = QCoreApplication::applicationDirPath() + QStringLiteral("/ktr90-skinpainter");
        if (!QFileInfo::exists(painter))
            QSKIP("ktr90-skinpainter is not built");
        // Removed with its contents when the test function ends, whichever check it leaves by.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcess run;
        run.start(painter, {QStringLiteral("--scale"), QString::number(scale), out.path()});
        // Also false when the painter could not be started or still runs after a minute.
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        for (const Picture &p : kPictures) {
            QString file = QString::fromLatin1(p.file);
            if (scale != 1) {
                if (file.endsWith(QLatin1String(".png")))
                    continue;
                file.replace(QLatin1String(".jpg"), QStringLiteral("@%1x.jpg").arg(scale));
            }
            QImageReader reader(QDir(out.path()).filePath(file));
            QVERIFY2(reader.canRead(), qPrintable(file));
            QCOMPARE(reader.size(), p.size * scale);
        }
    }

    void painterRefusesBadArguments()
    {
        const QString painter = QCoreApplication::applicationDirPath() + QStringLiteral("/ktr90-skinpainter");
        if (!QFileInfo::exists(painter))
            QSKIP("ktr90-skinpainter is not built");
        QProcess run;
        // Without any argument the painter has to end by itself with exit code 2, distinct from
        // the 0 that painterDrawsEveryPicture takes as success.
        run.start(painter, {});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 2);
    }
};

// No GUI application is started: QImage and QImageReader work without one, QPixmap would not.
QTEST_GUILESS_MAIN(TestSkin)
#include "tst_skin.moc"
