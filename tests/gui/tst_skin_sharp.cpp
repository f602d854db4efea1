// The window on a screen of twice the density (a 200 % desktop): it is as large as the
// desktop asks, and its pictures are the ones painted for that density, not the ordinary
// ones stretched. The difference shows at the edges of painted words: a title and a
// button label are measured against the same place of the ordinary picture stretched to
// twice its size. The window is rendered to $KTR90_ARTIFACTS/pages/welcome@2x.png.

#include "doubles/fakeservices.h"
#include "mainwindow.h"
#include "support/controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>

using namespace ktr90;
using namespace ktr90::test;

namespace {

// How sharp the picture is inside `area`: the mean squared step in lightness from each
// pixel to its right and lower neighbours. A soft edge takes the same rise in several
// smaller steps, whose squares add up to less: stretched to twice its size, a picture's
// edges give about half the figure of one painted at that size.
double edgeSharpness(const QImage &image, const QRect &area)
{
    double sum = 0;
    int count = 0;
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            const int here = qGray(image.pixel(x, y));
            const int right = here - qGray(image.pixel(x + 1, y));
            const int below = here - qGray(image.pixel(x, y + 1));
            sum += right * right + below * below;
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// The mean difference in lightness of two pictures of the same size inside `area`.
double meanDifference(const QImage &a, const QImage &b, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (area.width() * area.height());
}

} // namespace

class SkinSharpTest : public QObject
{
    Q_OBJECT
private slots:
    void wordsAreSharpAtTwiceTheDensity_data();
    void wordsAreSharpAtTwiceTheDensity();
};

void SkinSharpTest::wordsAreSharpAtTwiceTheDensity_data()
{
    // The control showing the words, its picture, and where the words lie in the control,
    // in the window's own pixels (the welcome page at 96 ppi).
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRect>("words");
    QTest::newRow("the page's title") << "pageImage"
                                      << "page-welcome" << QRect(22, 92, 330, 30);
    QTest::newRow("the Setup button's label") << "forwardButton"
                                              << "setup-plain" << QRect(25, 6, 72, 24);
}

void SkinSharpTest::wordsAreSharpAtTwiceTheDensity()
{
    QFETCH(QString, controlName);
    QFETCH(QString, picture);
    QFETCH(QRect, words);
    if (!QFile::exists(":/skin/page-welcome.jpg"))
        QSKIP("the skin's pictures are not built in");
    QCOMPARE(qApp->devicePixelRatio(), 2.0);

    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform(96);
    MainWindow form(socket, messages, platform, Settings{});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The desktop's scale takes the window to twice its size; the window's own layout
    // stays the 96-ppi one.
    QCOMPARE(form.size(), QSize(580, 436));
    QWidget *shownControl = control<QWidget>(form, qPrintable(controlName));
    const QImage shown = shownControl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), shownControl->size() * 2);
    const QString dir = qEnvironmentVariable("KTR90_ARTIFACTS", QDir::tempPath() + "/ktr90-artifacts") + "/pages";
    QDir().mkpath(dir);
    QVERIFY(form.grab().save(dir + "/welcome@2x.png"));

    // The ordinary picture (an image does not look for the dense one), stretched over the
    // control as the control stretches its picture.
    const QImage ordinary(":/skin/" + picture + ".jpg");
    QVERIFY(!ordinary.isNull());
    const QImage stretched = ordinary.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);

    const QRect dense(words.topLeft() * 2, words.size() * 2);
    // The same words in the same place: the two differ in their edges only.
    const double difference = meanDifference(shown, stretched, dense);
    QVERIFY2(difference < 12, qPrintable(QString("the control shows something else there (%1)").arg(difference)));
    const double sharp = edgeSharpness(shown, dense);
    const double soft = edgeSharpness(stretched, dense);
    qInfo("%s: edge sharpness %.0f in the window, %.0f in the ordinary picture stretched", QTest::currentDataTag(),
          sharp, soft);
    QVERIFY2(sharp > 1.4 * soft,
             qPrintable(QString("edges %1 in the window against %2 in the stretched picture: the window shows the "
                                "ordinary picture stretched")
                            .arg(sharp)
                            .arg(soft)));
}

int main(int argc, char **argv)
{
    // Before the application exists: a desktop at 200 %.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    SkinSharpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skin_sharp.moc"
