#include "support/artifacts.h"
#include "tform3.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QtTest>

using namespace ktr90;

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
    TForm3 notice;
    QCOMPARE(notice.windowTitle(), QStringLiteral("Infomation"));
    QCOMPARE(notice.size(), QSize(320, 233));
    QCOMPARE(notice.Image1->geometry(), QRect(0, 0, 320, 60));
    // The skin's banner, available without the program having loaded the skin first.
    const QImage banner(QStringLiteral(":/skin/banner.jpg"));
    QVERIFY(!banner.isNull());
    QCOMPARE(notice.Image1->pixmap().toImage().pixel(12, 30), banner.pixel(12, 30));

    const struct
    {
        QLabel *label;
        QPoint at;
        const char *text;
    } labels[] = {
        // The trailing blanks are part of the text.
        {notice.Label1, {36, 82}, "This version of Setup Wizard works best        "},
        {notice.Label2, {38, 110}, "with firmware version 1.1."},
        {notice.Label3, {38, 137}, "Please check your version and upgrade."},
        {notice.Label4, {38, 164}, "Thank You."},
    };
    for (const auto &l : labels) {
        QCOMPARE(l.label->text(), QString::fromLatin1(l.text));
        QCOMPARE(l.label->pos(), l.at);
        QCOMPARE(l.label->font().pixelSize(), 13);
        QCOMPARE(l.label->font().family(), QStringLiteral("MS Sans Serif"));
        // Whole text visible: the label is as wide as its caption.
        QVERIFY(l.label->width() >= l.label->sizeHint().width());
        QVERIFY(l.label->geometry().right() < notice.width());
    }
    QCOMPARE(QFontInfo(notice.Label1->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(notice.Button1->geometry(), QRect(125, 195, 75, 25));
    QCOMPARE(notice.Button1->text(), QStringLiteral("OK"));
}

void TestFirmwareNotice::okCloses()
{
    TForm3 notice;
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QTest::mouseClick(notice.Button1, Qt::LeftButton);
    QVERIFY(!notice.isVisible());
    QCOMPARE(notice.result(), int(QDialog::Accepted));
}

void TestFirmwareNotice::render()
{
    TForm3 notice;
    notice.show();
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    const QString file = ktr90::test::saveArtifact(&notice, "tform3");
    if (file.isEmpty())
        QSKIP("KTR90_ARTIFACTS is not set");
    QVERIFY(QFile::exists(file));
}

QTEST_MAIN(TestFirmwareNotice)
#include "tst_firmwarenotice.moc"
