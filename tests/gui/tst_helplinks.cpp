// The welcome page's User Guide and support web site buttons on the real window, with the
// desktop faked: with or without a PDF viewer, what is opened and in which order, the
// question box, and which support addresses are opened at all. Then the parts of the real
// desktop implementation that decide something: the PDF viewer check over the MIME
// associations and the question box as the desktop shows it.

#include "doubles/fakeservices.h"
#include "helplinks.h"
#include "mainwindow.h"
#include "platform_qt.h"
#include "qtmessageservice.h"
#include "support/controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QtTest>

#include <memory>

using namespace ktr90;
using namespace ktr90::test;

namespace {

// The real main window wired to fakes that a test sets up and reads through the same object. The
// support address must be given here because it enters through the settings at construction,
// whereas the fakes can still be changed until a button is clicked.
struct Harness
{
    explicit Harness(const QString &supportAddress = QStringLiteral("https://support.ktr90.example/"))
    {
        Settings settings;
        settings.broadcastAddress = "127.255.255.255";
        settings.supportAddress = supportAddress.toStdString();
        form = std::make_unique<MainWindow>(socket, messages, platform, settings);
    }

    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform;
    // Declared last so that it is destroyed first, while the fakes handed to it still exist.
    std::unique_ptr<MainWindow> form;
};

// Makes the folders on the way too, which an entry such as "kde/okular.desktop" needs. The file is
// closed on return, so its text is on disk before anything reads it. A failure ends the program,
// since a row run without its files would give a misleading result.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Qt Test calls a slot's _data() partner first and then runs the slot once per row, so the column
// names and types there must match the QFETCH lines in the slot.
class TestHelpLinks : public QObject
{
    Q_OBJECT
private slots:
    void helpButton_data();
    void helpButton();
    void programFolder_data();
    void programFolder();
    void questionBoxText();
    void webButton_data();
    void webButton();
    void pdfHandlerFromMimeAssociations_data();
    void pdfHandlerFromMimeAssociations();
    void questionShownAsWritten();
};

void TestHelpLinks::helpButton_data()
{
    QTest::addColumn<bool>("pdfViewer");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("questionShown");
    QTest::addColumn<QStringList>("calls");

    // The fake platform records a call as its name, a blank and the argument. helpButton() sets no
    // program folder, so this path rests on the fake's initial one.
    const QString guide = QStringLiteral("openDocument /opt/ktr90/Users Guide/ktr90v2.2_ug.pdf");
    QTest::newRow("a PDF viewer: the guide opens, nothing asked") << true << false << false << QStringList{guide};
    QTest::newRow("none, No: nothing happens") << false << false << true << QStringList{};
    // Only the guide is handed to the desktop: nothing is minimised, no program is run.
    QTest::newRow("none, Yes: the guide all the same") << false << true << true << QStringList{guide};
}

void TestHelpLinks::helpButton()
{
    QFETCH(bool, pdfViewer);
    QFETCH(bool, answerYes);
    QFETCH(bool, questionShown);
    QFETCH(QStringList, calls);

    Harness h;
    h.platform.pdfViewer = pdfViewer;
    // Queued for every row, though with a PDF viewer no question is asked and the answer stays
    // unused.
    h.messages.answers.enqueue(answerYes);
    // The signal is emitted directly, so the window need not be shown or hit by a real mouse
    // click.
    emit control<SkinImage>(*h.form, "helpButton")->clicked();

    QCOMPARE(h.platform.pdfViewerQueries, 1);
    QCOMPARE(h.messages.boxes.size(), questionShown ? 1 : 0);
    QCOMPARE(h.platform.calls, calls);
    // Neither outcome moves the wizard off the welcome page.
    QCOMPARE(stepNumber((*h.form)), QStringLiteral("0"));
    QVERIFY(!control<SkinImage>(*h.form, "helpButton")->isHidden());
}

// The folder and the guide's relative path must be joined by exactly one separator. A trailing
// backslash is kept as it is, and the part added after it still uses a forward slash.
void TestHelpLinks::programFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("guide");
    QTest::newRow("ends in a separator: none added") << "/usr/lib/ktr90/"
                                                     << "/usr/lib/ktr90/Users Guide/ktr90v2.2_ug.pdf";
    QTest::newRow("no separator: one added") << "/usr/lib/ktr90"
                                             << "/usr/lib/ktr90/Users Guide/ktr90v2.2_ug.pdf";
    QTest::newRow("backslash counts as a separator") << "C:\\KTR90\\"
                                                     << "C:\\KTR90\\Users Guide/ktr90v2.2_ug.pdf";
    QTest::newRow("a folder with blanks") << "/home/ann/KTR90 Utility/"
                                          << "/home/ann/KTR90 Utility/Users Guide/ktr90v2.2_ug.pdf";
}

void TestHelpLinks::programFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, guide);

    // The guide is opened from two places in the flow, at once with a viewer and after Yes without
    // one; both must arrive at the same path.
    for (const bool pdfViewer : {true, false}) {
        Harness h;
        h.platform.folder = folder;
        h.platform.pdfViewer = pdfViewer;
        h.messages.answers.enqueue(true);
        emit control<SkinImage>(*h.form, "helpButton")->clicked();
        QCOMPARE(h.platform.calls, QStringList{QStringLiteral("openDocument ") + guide});
    }
}

void TestHelpLinks::questionBoxText()
{
    Harness h;
    h.messages.answers.enqueue(false);
    emit control<SkinImage>(*h.form, "helpButton")->clicked();
    // Has to hold before first() below, which may not be called on an empty list; QCOMPARE leaves
    // the function when it fails.
    QCOMPARE(h.messages.boxes.size(), 1);
    const FakeMessageService::Box &box = h.messages.boxes.first();
    QCOMPARE(box.caption, QStringLiteral("Information"));
    QCOMPARE(box.text, QStringLiteral(
                           "\nThe user guide can only be viewed with a PDF viewer, and none is set up on this computer."
                           "\n\n        Do you want to try to open it anyway?\n\n"
                           "To install a PDF viewer on Debian: sudo apt install evince (or okular)."));
    QCOMPARE(box.icon, MessageService::Icon::Warning);
    QVERIFY(box.question);
}

void TestHelpLinks::webButton_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: nothing is opened

    QTest::newRow("https") << "https://support.ktr90.example/"
                           << "https://support.ktr90.example/";
    QTest::newRow("http with path, query and fragment") << "http://example.org/help/ktr90?lang=en#faq"
                                                        << "http://example.org/help/ktr90?lang=en#faq";
    // Scheme and host come out in lower case, so the scheme is accepted whatever its case and the
    // address opened is the normalised one, not the text as typed.
    QTest::newRow("scheme in capitals") << "HTTPS://Example.org/"
                                        << "https://example.org/";
    QTest::newRow("ftp") << "ftp://example.org/"
                         << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("no scheme") << "support.ktr90.example"
                               << "";
    // The scheme alone is not enough: three slashes leave the host empty, and the address is
    // refused.
    QTest::newRow("no host") << "https:///path"
                             << "";
    QTest::newRow("a program's path") << "/usr/bin/xterm"
                                      << "";
    // This row and the next begin with an acceptable scheme and host, so a check of those two
    // alone would let them through.
    QTest::newRow("blanks that would split a command line") << "https://example.org/ --new-window file:///"
                                                            << "";
    QTest::newRow("shell metacharacters") << "https://example.org/;rm -rf ~"
                                          << "";
}

void TestHelpLinks::webButton()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);

    Harness h(address);
    emit control<SkinImage>(*h.form, "webButton")->clicked();
    QCOMPARE(h.platform.calls, opened.isEmpty() ? QStringList{} : QStringList{QStringLiteral("openUrl ") + opened});
    // A refused address is passed over in silence: no box tells the user about it.
    QVERIFY(h.messages.boxes.isEmpty());
    QCOMPARE(stepNumber((*h.form)), QStringLiteral("0"));
}

void TestHelpLinks::pdfHandlerFromMimeAssociations_data()
{
    QTest::addColumn<QString>("configList");  // mimeapps.list in the config folder
    QTest::addColumn<QString>("appsCache");   // mimeinfo.cache in the applications folder
    QTest::addColumn<QStringList>("entries"); // desktop entries that exist
    QTest::addColumn<bool>("registered");

    QTest::newRow("nothing at all") << ""
                                    << "" << QStringList{} << false;
    QTest::newRow("default application") << "[Default Applications]\napplication/pdf=reader.desktop\n"
                                         << "" << QStringList{"reader.desktop"} << true;
    // The first program named has no desktop entry, so the search must go on to the second instead
    // of giving up.
    QTest::newRow("added association, second of two")
        << "[Added Associations]\napplication/pdf=gone.desktop;reader.desktop;\n"
        << "" << QStringList{"reader.desktop"} << true;
    // An association counts only if the desktop entry it names exists; here no entry is written.
    QTest::newRow("default names an uninstalled program") << "[Default Applications]\napplication/pdf=gone.desktop\n"
                                                          << "" << QStringList{} << false;
    // The type must match in full: "application/pdfx" merely starts with the wanted name. The
    // entry exists, so only the type can make the result false.
    QTest::newRow("only other types")
        << "[Default Applications]\napplication/pdfx=reader.desktop\ntext/plain=reader.desktop\n"
        << "[MIME Cache]\nimage/png=reader.desktop;\n"
        << QStringList{"reader.desktop"} << false;
    QTest::newRow("pdf key in another section") << "[Removed Associations]\napplication/pdf=reader.desktop\n"
                                                << "" << QStringList{"reader.desktop"} << false;
    QTest::newRow("installed programs' cache") << ""
                                               << "[MIME Cache]\napplication/pdf=org.example.Reader.desktop;\n"
                                               << QStringList{"org.example.Reader.desktop"} << true;
    // A dash in a desktop entry's name can stand for a subfolder: "kde-okular.desktop" is found as
    // kde/okular.desktop under the applications folder.
    QTest::newRow("vendor prefix in a subfolder") << ""
                                                  << "[MIME Cache]\napplication/pdf=kde-okular.desktop;\n"
                                                  << QStringList{"kde/okular.desktop"} << true;
}

void TestHelpLinks::pdfHandlerFromMimeAssociations()
{
    QFETCH(QString, configList);
    QFETCH(QString, appsCache);
    QFETCH(QStringList, entries);
    QFETCH(bool, registered);

    // A fresh folder for each row, removed on return. Both search folders lie inside it, so that
    // the row's files decide the result and not what is installed on the computer running the
    // test.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString config = root.filePath(QStringLiteral("config"));
    const QString apps = root.filePath(QStringLiteral("share/applications"));
    QDir().mkpath(config);
    QDir().mkpath(apps);
    // An empty column leaves the file out altogether, so these rows also cover a missing list or
    // cache.
    if (!configList.isEmpty())
        writeFile(config + QStringLiteral("/mimeapps.list"), configList.toUtf8());
    if (!appsCache.isEmpty())
        writeFile(apps + QStringLiteral("/mimeinfo.cache"), appsCache.toUtf8());
    for (const QString &entry : entries)
        writeFile(apps + QLatin1Char('/') + entry, "[Desktop Entry]\nType=Application\nName=Reader\nExec=reader %f\n");

    QCOMPARE(mimeTypeHasHandler(QStringLiteral("application/pdf"), {config}, {apps}), registered);
}

void TestHelpLinks::questionShownAsWritten()
{
    QtMessageService service;
    QString shown;
    QMessageBox::StandardButtons buttons;
    // question() blocks until the box is answered, so the answer must be arranged beforehand: the
    // timer fires inside the box's own event loop. Capturing locals by reference works because
    // question() returns only after the click made here.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Without a box nothing could be clicked, so the program ends here with a message instead
        // of using a null pointer.
        if (!box)
            qFatal("no message box is open");
        // Text and buttons are copied before the click, because the box closes with it and may be
        // gone afterwards.
        shown = box->text();
        buttons = box->standardButtons();
        box->button(QMessageBox::No)->click();
    });
    // The No clicked by the timer must come back as false. The text is then compared in full, with
    // its line breaks and runs of blanks.
    QVERIFY(!service.question(nullptr, HelpLinks::kQuestionText, HelpLinks::kQuestionCaption,
                              MessageService::Icon::Warning));
    QCOMPARE(shown, HelpLinks::kQuestionText);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
}

QTEST_MAIN(TestHelpLinks)
#include "tst_helplinks.moc"
