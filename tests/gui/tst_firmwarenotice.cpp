/*
 * Holds the firmware notice to fixed values for its title, size, texts, positions and fonts, then
 * clicks OK and expects an accepted, hidden dialog, and last saves the shown window as an
 * artifact. Each test builds its own notice, so no state passes between them. Parts of the dialog
 * are reached by object name through control(), which ends the program when one is absent, so the
 * tests use its result without a null check.
 */
#include "firmwarenotice.h"
#include "support/artifacts.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace ktr90;

namespace {

// The notice's control of that object name, as the window definition names it.
template<typename Control> Control *control(const QWidget &notice, const char *name)
{
    // The type has to match as well as the name: a push button looked up as a QLabel counts as
    // absent.
    auto *found = notice.findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("the notice has no %s", name);
    return found;
}

} // namespace

class TestFirmwareNotice : public QObject
{
    Q_OBJECT
private slots:
    void texts();
    void okCloses();
    void render();
};

void TestFirmwareNotice::texts()
{
    FirmwareNotice notice;
    QCOMPARE(notice.windowTitle(), QStringLiteral("Infomation"));
    QCOMPARE(notice.size(), QSize(320, 233));
    const QLabel *bannerImage = control<QLabel>(notice, "bannerImage");
    QCOMPARE(bannerImage->geometry(), QRect(0, 0, 320, 60));
    // The skin's banner, available without the program having loaded the skin first.
    const QImage banner(QStringLiteral(":/skin/dialog-banner.jpg"));
    QVERIFY(!banner.isNull());
    QCOMPARE(bannerImage->pixmap().toImage().pixel(12, 30), banner.pixel(12, 30));

    const struct
    {
        const char *name;
        QPoint at;
        const char *text;
    } labels[] = {
        // The trailing blanks are part of the text.
        {"noticeLine1", {36, 82}, "This version of Setup Wizard works best        "},
        {"noticeLine2", {38, 110}, "with firmware version 1.1."},
        {"noticeLine3", {38, 137}, "Please check your version and upgrade."},
        {"noticeLine4", {38, 164}, "Thank You."},
    };
    for (const auto &l : labels) {
        const QLabel *label = control<QLabel>(notice, l.name);
        QCOMPARE(label->text(), QString::fromLatin1(l.text));
        QCOMPARE(label->pos(), l.at);
        QCOMPARE(label->font().pixelSize(), 13);
        // This is only the family asked for; QFontInfo below tells which one the system really
        // supplies.
        QCOMPARE(label->font().family(), QStringLiteral("MS Sans Serif"));
        // Whole text visible: the label is as wide as its caption.
        QVERIFY(label->width() >= label->sizeHint().width());
        // QRect::right() is left + width - 1, so a label at x = 36 may be at most 284 wide: 36 +
        // 284 - 1 = 319, the last column of 320.
        QVERIFY(label->geometry().right() < notice.width());
    }
    QCOMPARE(QFontInfo(control<QLabel>(notice, "noticeLine1")->font()).family(), QStringLiteral("Liberation Sans"));
    const QPushButton *ok = control<QPushButton>(notice, "okButton");
    QCOMPARE(ok->geometry(), QRect(125, 195, 75, 25));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
}

void TestFirmwareNotice::okCloses()
{
    FirmwareNotice notice;
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QTest::mouseClick(control<QPushButton>(notice, "okButton"), Qt::LeftButton);
    QVERIFY(!notice.isVisible());
    QCOMPARE(notice.result(), int(QDialog::Accepted));
}

void TestFirmwareNotice::render()
{
    FirmwareNotice notice;
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    const QString file = ktr90::test::saveArtifact(&notice, "firmwarenotice");
    // An empty name means nothing was saved. The skip comes after the exposure check, so that much
    // is tested either way.
    if (file.isEmpty())
        QSKIP("KTR90_ARTIFACTS is not set");
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(TestFirmwareNotice)
#include "tst_firmwarenotice.moc"
