// ktr90-wizard: the setup wizard's entry point.

#include "accessibility.h"
#include "config.h"
#include "hardening.h"
#include "helplinks.h"
#include "latenetwork.h"
#include "mainwindow.h"
#include "messages.h"
#include "networkinterfaces.h"
#include "platform_qt.h"
#include "programoptions.h"
#include "qtmessageservice.h"
#include "startupprobe.h"
#include "textescape.h"
#include "walk.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <string>
#include <vector>

#ifndef KTR90_VERSION
#define KTR90_VERSION "2.2.0"
#endif

namespace {

constexpr auto kProgram = "ktr90-wizard";

struct Options
{
    ktr90::SharedOptions shared;
    QString walk;
    QString screenshots;
    bool quitAfterStart = false;
};

constexpr std::initializer_list<ktr90::SharedOption> kSharedOptions = {
    ktr90::SharedOption::Config, ktr90::SharedOption::Broadcast, ktr90::SharedOption::Bind, ktr90::SharedOption::Port,
    ktr90::SharedOption::Interface};

// Parsed before the application object exists, so --help and --version work without a
// display.
int parseCommandLine(int argc, char **argv, Options &options)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Setup wizard for the KTR90 ver. 2.2 wireless access point."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    const QCommandLineOption walk(QStringLiteral("walk"),
                                  QStringLiteral("Walk the wizard from Setup to the final page without a person, "
                                                 "entering the values FILE gives; exit 0 on the final page."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("With --walk: save a picture of every page passed in DIR."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption quitAfterStart(
        QStringLiteral("quit-after-start"),
        QStringLiteral("Start up to the welcome page, say where the user guide is looked for, and exit "
                       "(0 when the welcome page was shown; 1 when a box stopped the start, its text on "
                       "stderr). Checks an installation without a person."));
    parser.addOptions({help, version});
    parser.addOptions(ktr90::sharedOptionDefinitions(kSharedOptions));
    parser.addOptions({walk, screenshots, quitAfterStart});

    if (!parser.parse(args)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram,
                     ktr90::escapeArgument(parser.errorText().toStdString()).c_str(), kProgram);
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\nTry '%s --help'.\n", kProgram,
                     ktr90::escapeArgument(parser.positionalArguments().first().toStdString()).c_str(), kProgram);
        return 2;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QString::fromLatin1(kProgram));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", kProgram, KTR90_VERSION);
        return 0;
    }
    std::string error;
    auto shared = ktr90::checkSharedOptions(ktr90::sharedOptionTexts(parser, kSharedOptions), error);
    if (!shared) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram,
                     QString::fromStdString(error).toLocal8Bit().constData(), kProgram);
        return 2;
    }
    options.shared = std::move(*shared);
    options.walk = parser.value(walk);
    options.screenshots = parser.value(screenshots);
    options.quitAfterStart = parser.isSet(quitAfterStart);
    if (options.quitAfterStart && !options.walk.isEmpty()) {
        std::fprintf(stderr, "%s: --quit-after-start and --walk exclude each other\n", kProgram);
        return 2;
    }
    if (!options.screenshots.isEmpty() && options.walk.isEmpty()) {
        std::fprintf(stderr, "%s: --screenshots needs --walk\n", kProgram);
        return 2;
    }
    return -1;
}

// A list the search cannot be narrowed to (an interface that does not exist, is down, or has
// no IPv4 broadcast address) is a problem like a bad value in the file, and the search goes
// out of every interface.
void checkInterfaces(const Options &options, ktr90::Settings &settings, std::vector<std::string> &problems)
{
    if (settings.interfaces.empty())
        return;
    QString error;
    if (ktr90::InterfacePlan::make(QString::fromStdString(settings.broadcastAddress), settings.interfaces,
                                   ktr90::systemInterfaces(),
                                   QString::fromStdString(ktr90::interfaceListSource(options.shared)), error))
        return;
    problems.push_back(error.toStdString() + "; searching on every interface");
    settings.interfaces.clear();
}

// --quit-after-start runs with nobody to answer a box: each box's text goes to stderr, a
// question is answered No, and the check fails.
class UnattendedMessages final : public ktr90::MessageService
{
public:
    void message(QWidget *, const QString &text, const QString &caption, Icon) override { report(caption, text); }
    bool question(QWidget *, const QString &text, const QString &caption, Icon) override
    {
        report(caption, text);
        return false;
    }
    void runModal(QDialog *dialog) override { report(dialog->windowTitle(), QStringLiteral("(a dialog)")); }

    int shown = 0;

private:
    void report(const QString &caption, const QString &text)
    {
        ++shown;
        std::fprintf(stderr, "%s: box \"%s\": %s\n", kProgram, qPrintable(caption), qPrintable(text));
    }
};

} // namespace

int main(int argc, char **argv)
{
    ktr90::disableCoreDumps(); // a device's password passes through this process
    Options options;
    if (const int exitCode = parseCommandLine(argc, argv, options); exitCode >= 0)
        return exitCode;

    // The window scales its 96-ppi design itself, from the screen's logical DPI, as the
    // toolkit it was laid out with did; the skin's slots and the position corrections
    // depend on exactly that arithmetic. Qt's own scaling takes the whole steps of a dense
    // screen (200 %: twice the pixels, and the skin's pictures painted for it), the window
    // the rest (125 %, 150 %: 120 and 144 ppi), so the two never scale the same thing.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kProgram));
    QApplication::setApplicationVersion(QStringLiteral(KTR90_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("KTR90 Utility"));

    ktr90::SettingsLoad load = ktr90::loadSettings(options.shared.configPath);
    for (const std::string &warning : load.warnings)
        std::fprintf(stderr, "%s: %s\n", kProgram, warning.c_str());

    // A walk answers every box itself, and a start-up check ends at the first; a person gets
    // the desktop's boxes.
    ktr90::QtMessageService desktopMessages;
    ktr90::WalkMessageService walkMessages;
    UnattendedMessages unattendedMessages;
    const bool walking = !options.walk.isEmpty();
    ktr90::MessageService &messages = walking ? static_cast<ktr90::MessageService &>(walkMessages)
                                      : options.quitAfterStart
                                          ? static_cast<ktr90::MessageService &>(unattendedMessages)
                                          : desktopMessages;
    // Only a settings file read whole and correctly decides where the search goes: with a
    // mistyped one the defaults would broadcast to the whole network, so the wizard stops
    // before its port is opened.
    if (!load.usable()) {
        QString text = QStringLiteral("The settings file cannot be used, so nothing was sent:\n");
        for (const std::string &problem : load.problemsToShow()) {
            std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
            text += QStringLiteral("\n") + QString::fromStdString(problem);
        }
        text += QStringLiteral("\n\nMend the line named and start KTR90 Utility again.");
        messages.message(nullptr, text, QStringLiteral("KTR90 Utility"), ktr90::MessageService::Icon::Warning);
        return 1;
    }
    ktr90::applySharedOptions(options.shared, load.settings);
    std::vector<std::string> interfaceProblems;
    checkInterfaces(options, load.settings, interfaceProblems);
    if (!interfaceProblems.empty()) {
        QString text = QStringLiteral("Some settings could not be used; the defaults stand in for them:\n");
        for (const std::string &problem : interfaceProblems) {
            std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
            text += QStringLiteral("\n") + QString::fromStdString(problem);
        }
        messages.message(nullptr, text, QStringLiteral("KTR90 Utility"), ktr90::MessageService::Icon::Warning);
    }

    ktr90::QtPlatform platform;
    ktr90::LatePort socket;
    // The welcome page shows pictures only; the pages' fields are made at the first Setup.
    // Before the first control exists, so none is ever read through Qt's generic interfaces.
    ktr90::installSkinAccessibility();
    ktr90::MainWindow form(socket, messages, platform, load.settings, nullptr, ktr90::MainWindow::Pages::OnDemand);
    form.activateAfterFirstFrame();
    ktr90::StartupProbe::watchIfAsked(&form, [&form] { form.forward(); });
    form.show();
    if (walking)
        return ktr90::runWalk(form, walkMessages, options.walk, options.screenshots);
    if (options.quitAfterStart) {
        // Until the port was opened (or its failure boxed): that waits for the first frame.
        QElapsedTimer started;
        started.start();
        QApplication::processEvents();
        while (form.activationWaiting() && started.elapsed() < 10000) {
            QThread::msleep(2);
            QApplication::processEvents();
        }
        if (unattendedMessages.shown > 0) {
            std::fprintf(stderr, "%s: start-up stopped at a box that needs a person\n", kProgram);
            return 1;
        }
        const bool welcome = form.isVisible() && form.step() == ktr90::WizardStep::Welcome;
        const QString guide = form.helpLinks().userGuidePath();
        std::printf("%s: %s; user guide: %s (%s)\n", kProgram, welcome ? "welcome page shown" : "no welcome page",
                    qPrintable(guide), QFileInfo::exists(guide) ? "found" : "missing");
        return welcome ? 0 : 1;
    }
    return QApplication::exec();
}
