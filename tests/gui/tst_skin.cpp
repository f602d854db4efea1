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

struct Picture
{
    const char *file;
    QSize size;
};

const Picture kPictures[] = {
    {"welcome.jpg", {580, 435}},   {"step.jpg", {580, 435}},       {"no1.jpg", {580, 435}},
    {"no2.jpg", {580, 435}},       {"no3.jpg", {580, 435}},        {"no4.jpg", {580, 435}},
    {"no5.jpg", {580, 435}},       {"no6.jpg", {580, 435}},        {"exit1.jpg", {580, 435}},
    {"b_setup_on.jpg", {122, 35}}, {"b_setup_off.jpg", {122, 35}}, {"b_help_on.jpg", {122, 35}},
    {"b_help_off.jpg", {122, 35}}, {"b_web_on.jpg", {122, 35}},    {"b_web_off.jpg", {122, 35}},
    {"b_exit_on.jpg", {122, 35}},  {"b_exit_off.jpg", {122, 35}},  {"b_next_on.jpg", {122, 35}},
    {"b_next_off.jpg", {122, 35}}, {"b_yes_on.jpg", {122, 35}},    {"b_yes_off.jpg", {122, 35}},
    {"b_no_on.jpg", {122, 35}},    {"b_no_off.jpg", {122, 35}},    {"b_back_on.jpg", {122, 35}},
    {"b_back_off.jpg", {122, 35}}, {"b_close_on.jpg", {22, 19}},   {"b_close_off.jpg", {22, 19}},
    {"b_close_x.jpg", {22, 19}},   {"b_min_on.jpg", {22, 19}},     {"b_min_off.jpg", {22, 19}},
    {"b_min_x.jpg", {22, 19}},     {"checklink.jpg", {421, 122}},  {"check01.jpg", {88, 88}},
    {"check02.jpg", {88, 88}},     {"check03.jpg", {88, 88}},      {"errormsg.jpg", {421, 427}},
    {"banner.jpg", {320, 60}},     {"icon.png", {32, 32}},         {"icon256.png", {256, 256}},
};

QImage resource(const char *file)
{
    return QImage(QStringLiteral(":/skin/") + QLatin1String(file));
}

// JPEG rounding leaves slot pixels a shade off white, never a visible tone.
bool nearly(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

int offPixels(const QImage &img, const QRect &area, QRgb ground, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!nearly(img.pixel(x, y), ground, tolerance))
                ++n;
    return n;
}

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
        QCOMPARE(reader.size(), size);
        if (file.endsWith(QLatin1String(".png")))
            QVERIFY2(reader.read().hasAlphaChannel(), "the icon needs a transparent ground");
    }

    void nothingBeyondTheList()
    {
        QStringList listed;
        for (const Picture &p : kPictures)
            listed << QString::fromLatin1(p.file);
        const QStringList compiled = QDir(QStringLiteral(":/skin")).entryList(QDir::Files);
        for (const QString &f : compiled) {
            // A ready-to-draw copy of a listed picture (".px") stands for that picture.
            const QString base = f.endsWith(QLatin1String(".px")) ? f.chopped(3) : QString();
            const bool copy = !base.isEmpty() && (listed.contains(base + QLatin1String(".jpg")) ||
                                                  listed.contains(base + QLatin1String(".png")));
            QVERIFY2(listed.contains(f) || copy,
                     qPrintable(f + QStringLiteral(" is compiled in but no control shows it")));
        }
    }

    // Controls lie over the pages at these window positions; under each, the page must be
    // plain white, or the radio buttons' own C3 under ip_ip and ip_dhcp.
    void cleanGroundUnderControls_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QColor>("ground");
        const QColor white(Qt::white), c3(218, 221, 235);
        const QRect setupLow(453, 299, 122, 38), exitOrBack(453, 335, 122, 38);
        const struct
        {
            const char *page;
            const char *control;
            QRect rect;
            QColor ground;
        } rows[] = {
            {"welcome", "b_setup", {453, 226, 122, 38}, white},
            {"welcome", "b_help", {453, 263, 122, 38}, white},
            {"welcome", "b_web", {453, 299, 122, 38}, white},
            {"welcome", "b_exit", exitOrBack, white},
            {"step", "b_setup", setupLow, white},
            {"step", "b_exit", exitOrBack, white},
            {"no1", "b_setup", setupLow, white},
            {"no1", "b_exit", exitOrBack, white},
            {"no1", "ap_list", {63, 239, 121, 136}, white},
            {"no1", "l_domain", {314, 237, 120, 15}, white},
            {"no1", "l_fw", {314, 254, 120, 15}, white},
            {"no1", "l_mac", {314, 271, 120, 15}, white},
            {"no1", "l_ip", {314, 302, 120, 15}, white},
            {"no1", "l_essid after a summary", {314, 316, 120, 15}, white},
            {"no1", "l_essid", {314, 318, 120, 15}, white},
            {"no1", "l_ch", {314, 335, 120, 15}, white},
            {"no1", "l_wep", {314, 352, 120, 15}, white},
            {"no2", "e_essid", {89, 237, 96, 16}, white},
            {"no2", "s_ch", {88, 290, 101, 24}, white},
            {"no2", "e_ap", {89, 347, 96, 16}, white},
            {"no2", "b_back", exitOrBack, white},
            {"no3", "ip_ip", {42, 243, 15, 12}, c3},
            {"no3", "ip_dhcp", {228, 244, 15, 12}, c3},
            {"no3", "e_ip", {89, 269, 97, 15}, white},
            {"no3", "e_mask", {89, 307, 97, 15}, white},
            {"no3", "e_gateway", {89, 345, 97, 15}, white},
            {"no4", "s_wep", {89, 237, 101, 24}, white},
            {"no4", "e_pas", {91, 300, 96, 15}, white},
            {"no5", "e_64key1", {90, 255, 70, 14}, white},
            {"no5", "b_setup", setupLow, white},
            {"no6", "l_ip", {128, 257, 110, 15}, white},
            {"no6", "l_dhcp", {127, 257, 110, 15}, white},
            {"no6", "l_essid", {128, 273, 110, 15}, white},
            {"no6", "l_ch", {128, 290, 110, 15}, white},
            {"no6", "l_wep", {128, 307, 110, 15}, white},
            {"no6", "e_ip", {336, 257, 97, 15}, white},
            {"no6", "e_ip from the WEP page", {336, 258, 97, 15}, white},
            {"no6", "e_ess", {336, 273, 96, 16}, white},
            {"no6", "e_ch", {336, 290, 96, 16}, white},
            {"no6", "e_wep", {336, 307, 96, 16}, white},
            {"no6", "b_back", exitOrBack, white},
            {"exit1", "b_exit", exitOrBack, white},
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
        QCOMPARE(offPixels(img, control, ground.rgb(), 12), 0);
    }

    // The header buttons' plain faces, the hourglass frames: each is laid over another
    // picture and must melt into it.
    void facesBlendWithWhatIsBehind_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("under");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("b_min_off") << "b_min_off.jpg"
                                   << "welcome.jpg" << QPoint(491, 14);
        QTest::newRow("b_close_off") << "b_close_off.jpg"
                                     << "no3.jpg" << QPoint(530, 14);
        QTest::newRow("check01") << "check01.jpg"
                                 << "checklink.jpg" << QPoint(25, 17);
        QTest::newRow("check02") << "check02.jpg"
                                 << "checklink.jpg" << QPoint(25, 17);
        QTest::newRow("check03") << "check03.jpg"
                                 << "checklink.jpg" << QPoint(25, 17);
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
            const QRect area(corner, QSize(3, 3));
            QVERIFY2(
                nearly(meanOf(f, area), meanOf(u, area.translated(at)), 16),
                qPrintable(
                    QStringLiteral("%1 stands out at its corner %2,%3").arg(face).arg(corner.x()).arg(corner.y())));
        }
    }

    void litFacesDifferFromPlain()
    {
        for (const char *face :
             {"b_setup", "b_help", "b_web", "b_exit", "b_next", "b_yes", "b_no", "b_back", "b_close", "b_min"}) {
            const QImage off = resource(qPrintable(QStringLiteral("%1_off.jpg").arg(QLatin1String(face))));
            const QImage on = resource(qPrintable(QStringLiteral("%1_on.jpg").arg(QLatin1String(face))));
            const QRect middle(off.width() / 4, off.height() / 4, off.width() / 2, off.height() / 2);
            QVERIFY2(!nearly(meanOf(off, middle), meanOf(on, middle), 40), face);
        }
    }

    // The wait notice leaves a clean track where the progress bar lies (window 230,200).
    void noticeLeavesTheBarTrack()
    {
        const QImage notice = resource("checklink.jpg");
        QCOMPARE(offPixels(notice, QRect(149, 77, 211, 18), qRgb(255, 255, 255), 12), 0);
    }

    void painterDrawsEveryPicture()
    {
        const QString painter = QCoreApplication::applicationDirPath() + QStringLiteral("/ktr90-skinpainter");
        if (!QFileInfo::exists(painter))
            QSKIP("ktr90-skinpainter is not built");
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcess run;
        run.start(painter, {out.path()});
        QVERIFY(run.waitForFinished(60000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        for (const Picture &p : kPictures) {
            QImageReader reader(QDir(out.path()).filePath(QString::fromLatin1(p.file)));
            QVERIFY2(reader.canRead(), p.file);
            QCOMPARE(reader.size(), p.size);
        }
    }

    void painterRefusesBadArguments()
    {
        const QString painter = QCoreApplication::applicationDirPath() + QStringLiteral("/ktr90-skinpainter");
        if (!QFileInfo::exists(painter))
            QSKIP("ktr90-skinpainter is not built");
        QProcess run;
        run.start(painter, {});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TestSkin)
#include "tst_skin.moc"
