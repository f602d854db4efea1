// ktr90ctl: find KTR90 access points and change their settings from the command line.
#include "commandline.h"
#include "devicelink.h"
#include "devicelisting.h"
#include "devicesession.h"
#include "hardening.h"
#include "messages.h"
#include "secretinput.h"
#include "setcommand.h"
#include "sitecommands.h"
#include "sitefile.h"
#include "terminal.h"
#include "toolsettings.h"
#include "usertext.h"
#include "wepkeyscommand.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

using namespace ktr90;
using namespace ktr90::ctl;

namespace {

constexpr const char *kProgram = "ktr90ctl";
constexpr int kAckWaitMs = 3000;

constexpr const char *kUsageHead = R"(Usage: ktr90ctl [COMMON OPTIONS] COMMAND [OPTIONS]

Finds KTR90 access points by UDP broadcast on port 27155 and changes their settings.

Commands:
  discover [--timeout S] [--json] [--show-secrets]
      Broadcast one discovery request, collect replies for S seconds (default 3) and
      list every device that answered, as a table or as JSON.
  set --mac MAC [--essid S] [--channel N] [--host-name S]
      [--dhcp | --ip A --mask M --gateway G] [--wep off|64|128|256]
      [--passphrase - | --passphrase-stdin | --passphrase-file F | --passphrase-env NAME |
       --key - | --key-stdin | --key-file F | --key-env NAME]
      [--password-stdin] [--verify] [--timeout S]
      Change one device. Fields not named keep their values. The device's password is
      asked for on the terminal (or read as one line from standard input with
      --password-stdin). --ip, --mask and --gateway set static addressing. With a
      passphrase the four WEP keys are made from it; with a key, key 1 is that key and
      keys 2 to 4 are zero keys. "--passphrase -" and "--key -" ask for the secret on
      the terminal without echo; --passphrase-stdin and --key-stdin read it as one line
      of standard input, before the password's line; --passphrase-file and --key-file
      read the first line of a file only its owner may read (chmod 600); --passphrase-env
      and --key-env take an environment variable. An empty secret is refused.
      ("--passphrase P" and "--key HEX" still work, with a warning: other users see the
      secret in the process list, and it stays in the shell's history.)
      --verify asks the device again afterwards.
  plan SITE.json [--json] [--timeout S] [--password-stdin]
      Search once and show, for each device of the site file, what would change.
  apply SITE.json [--json] [--keep-going] [--parallel] [--verify]
      [--verify-timeout S] [--allow-plain] [--backup-dir DIR] [--audit-log FILE]
      [--timeout S] [--password-stdin]
      The plan, a backup (0600) of the devices about to change, then an apply to each
      device that differs, one after another; it stops at the first failure unless
      --keep-going. A device answering in clear gets new keys only with --allow-plain.
      --verify searches again until the devices answer with their new settings or
      --verify-timeout S (default 90) runs out. Each outcome goes to the audit log.
  backup [--with-secrets FILE] [--timeout S]
      Print a site file of every device that answers, which apply restores; secrets
      only with --with-secrets, into FILE (0600), which the site file names.
  wepkeys --bits 64|128|256 (- | --passphrase-stdin | --passphrase-file F |
      --passphrase-env NAME | PASSPHRASE)
      Print the four WEP keys made from the passphrase, one a line: "-" asks for it on
      the terminal without echo, --passphrase-stdin reads one line of standard input,
      --passphrase-file and --passphrase-env as for set. (PASSPHRASE works, with a warning.)

Texts go to the devices in Latin-1: a character outside it is refused, never replaced;
so is a control character (U+0000 to U+001F, U+007F to U+009F).

Common options:
)";

constexpr const char *kUsageTail = R"(  --help, --version

Sent to 255.255.255.255, a search goes out of each chosen interface by itself, and the
settings go to a device through the interface it answered on only.

Exit status: 0 done, 1 no acknowledgement, verification failed, or nothing could be sent
(such as when the device's interface went down after the search), 2 bad usage or value
(also an unknown or unusable --interface, or a site file with a fault), 3 device not
found, 4 wrong password, 5 applied though the acknowledgement was lost (a search showed
the new settings), 6 plan: something would change, 7 plan, apply, backup: a device of
the site failed (the report says which), 130 interrupted.
)";

// Messages are UTF-8 inside the program; the terminal gets them in the locale's encoding.
void printTo(std::FILE *stream, const std::string &utf8)
{
    const QByteArray local = QString::fromStdString(utf8).toLocal8Bit();
    std::fwrite(local.constData(), 1, static_cast<std::size_t>(local.size()), stream);
}

void note(const std::string &message)
{
    printTo(stderr, std::string(kProgram) + ": " + message + "\n");
}

[[noreturn]] void fail(int code, const std::string &message)
{
    note(message);
    if (code == ExitUsage)
        std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
    std::exit(code);
}

int timeoutMs(const CommandLine &line)
{
    if (!line.has("--timeout"))
        return 3000;
    const std::string text = line.value("--timeout");
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 3600)
        fail(ExitUsage, "--timeout: not a number of seconds from 0 to 3600: " + quotedArgument(text));
    return static_cast<int>(std::lround(seconds * 1000));
}

// Terminal input and standard input are decoded by the locale, like the arguments.
std::string fromLocal(const std::string &bytes)
{
    return QString::fromLocal8Bit(QByteArray::fromStdString(bytes)).toStdString();
}

std::optional<std::string> readSecret(SecretSource source, const std::string &prompt)
{
    if (source == SecretSource::Terminal) {
        const auto typed = askWithoutEcho(prompt);
        return typed ? std::optional(fromLocal(*typed)) : std::nullopt;
    }
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return fromLocal(line);
}

void wipeText(std::string &text)
{
    secureWipe(text.data(), text.size());
    text.clear();
}

// What set typed or made for the device: nothing needs it once the apply is done (and
// verified).
void wipeSecrets(SetRequest &request, DeviceSettings &values)
{
    for (std::optional<std::string> *secret : {&request.passphrase, &request.key}) {
        if (*secret)
            wipeText(**secret);
    }
    values.wipeSecrets();
}

// One search; with `stopAtMac` it ends as soon as that device has answered enciphered. A
// plain reply does not end it: anyone can send one in a device's name, and the device's own
// enciphered reply may still come.
void discover(DeviceLink &link, DeviceSession &session, int waitMs,
              const std::optional<MacAddress> &stopAtMac = std::nullopt)
{
    const auto stop = [&](const ReceiveResult &result, std::size_t) {
        const bool answered = result.outcome == ReceiveOutcome::Listed || result.outcome == ReceiveOutcome::Updated;
        return stopAtMac && answered && result.form == ReplyForm::Enciphered &&
               result.decoded.settings.mac == *stopAtMac;
    };
    if (auto problem = searchDevices(link, session, waitMs, note, stop))
        fail(ExitNoAck, *problem);
}

int runDiscover(const CommandLine &line, DeviceLink &link, DeviceSession &session)
{
    discover(link, session, timeoutMs(line));
    const bool secrets = line.has("--show-secrets");
    if (line.has("--json")) {
        // JSON is UTF-8 whatever the locale.
        std::fputs(devicesJson(session, secrets).c_str(), stdout);
    } else if (session.deviceCount() > 0) {
        printTo(stdout, devicesTable(session, secrets));
    }
    // Why the list is empty, or shorter than it might be: answers that could not be read.
    if (session.deviceCount() == 0 || session.unreadableReplies() > 0) {
        note((session.deviceCount() == 0 ? "no device answered: " : "") + answersReason(session));
    }
    return ExitDone;
}

int runSet(const CommandLine &line, DeviceLink &link, DeviceSession &session)
{
    std::string error;
    auto request = parseSetRequest(line, error);
    if (!request)
        fail(ExitUsage, error);
    const int waitMs = timeoutMs(line);

    const std::string mac = formatMac(request->mac);
    discover(link, session, waitMs, request->mac);
    const auto index = session.findDevice(request->mac);
    if (!index) {
        std::string why;
        if (session.deviceCount() == 0 || session.unreadableReplies() > 0) {
            why = ": " + answersReason(session);
        }
        fail(ExitNotFound, "no device with the MAC " + mac + " answered" + why);
    }
    const auto selection = session.select(*index);
    auto values = buildSetValues(*session.selected(), *request, error);
    if (!values)
        fail(ExitUsage, error);
    if (selection->olderFirmware)
        note(mac + " answered in clear: it runs older firmware, and its settings go in clear too");

    if (session.passwordRequired()) {
        auto password = readDevicePassword(request->passwordStdin, mac, readSecret, error);
        if (!password)
            fail(ExitUsage, error);
        const bool matches = session.passwordMatches(*password);
        wipeText(*password);
        if (!matches)
            fail(ExitWrongPassword, "wrong password");
    }

    const ApplyExchange exchange = applyAndWait(link, session, *values, kAckWaitMs);
    if (exchange.result == ApplyExchange::Result::NotSent)
        fail(ExitNoAck, "cannot send the settings to " + mac + ": " + exchange.sendError);
    if (exchange.strangerDatagrams > 0)
        note("warning: ignored " + std::to_string(exchange.strangerDatagrams) +
             " datagram(s) from others than the device during the wait");
    const char *form = exchange.enciphered ? "enciphered" : "plain";
    if (exchange.result != ApplyExchange::Result::Acknowledged)
        fail(ExitNoAck, "no acknowledgement from " + mac + " within 3 s (" + form + " request)");
    std::printf("%s: settings applied (%s request), acknowledged\n", mac.c_str(), form);

    if (request->verify) {
        discover(link, session, waitMs, request->mac);
        const auto again = session.findDevice(request->mac);
        if (!again)
            fail(ExitNoAck, "verify: " + mac + " did not answer again");
        const auto problems = verifyApplied(*request, *values, session.device(*again).settings);
        wipeSecrets(*request, *values);
        for (const auto &problem : problems)
            note("verify: " + problem);
        if (!problems.empty())
            return ExitNoAck;
        std::printf("%s: verified\n", mac.c_str());
    }
    wipeSecrets(*request, *values);
    return ExitDone;
}

} // namespace

int main(int argc, char *argv[])
{
    // Device passwords and keys pass through this process: no core file may keep them.
    disableCoreDumps();
    QCoreApplication app(argc, argv);
    // The arguments as the locale decodes them, carried on as UTF-8.
    std::vector<std::string> args;
    for (const QString &arg : QCoreApplication::arguments().mid(1))
        args.push_back(arg.toStdString());
    std::string error;
    auto line = parseCommandLine(args, error);
    if (!line)
        fail(ExitUsage, error);
    if (line->has("--help")) {
        std::fputs(kUsageHead, stdout);
        std::fputs(sharedOptionsUsage(kSharedOptions).c_str(), stdout);
        std::fputs(kUsageTail, stdout);
        return ExitDone;
    }
    if (line->has("--version")) {
        std::printf("%s %s\n", kProgram, KTR90_VERSION);
        return ExitDone;
    }
    for (const std::string &warning : secretsOnCommandLine(*line))
        note("warning: " + warning);
    if (!readSecrets(*line, readSecret, error))
        fail(ExitUsage, error);

    if (line->command == "wepkeys") {
        const auto keys = wepKeysFor(line->value("--bits"), line->positional.front(), error);
        if (!keys)
            fail(ExitUsage, error);
        for (const auto &key : *keys)
            std::printf("%s\n", key.c_str());
        return ExitDone;
    }

    const auto shared = checkSharedOptions(sharedOptionTexts(*line), error);
    if (!shared)
        fail(ExitUsage, error);
    const auto loaded = loadToolSettings(shared->configPath, kProgram, stderr);
    if (!loaded)
        return ExitUsage;
    Settings settings = *loaded;
    applySharedOptions(*shared, settings);
    // A named interface that cannot carry a search is a usage error here; each search
    // chooses its interfaces again.
    QString planError;
    if (!InterfacePlan::make(QString::fromStdString(settings.broadcastAddress), settings.interfaces, systemInterfaces(),
                             QString::fromStdString(interfaceListSource(*shared)), planError))
        fail(ExitUsage, planError.toStdString());

    DeviceLink link;
    link.portSettings = devicePortSettings(settings);
    link.interfaceNames = settings.interfaces;
    link.namesSource = interfaceListSource(*shared);
    if (auto problem = link.reopen())
        fail(ExitNoAck, *problem);

    SystemRandom random;
    SteadyClock clock;
    DeviceSession session(random, clock, settings.sessionKeyConstant);
    if (line->command == "discover")
        return runDiscover(*line, link, session);
    if (line->command == "plan" || line->command == "apply" || line->command == "backup") {
        const SiteIo io{note,
                        [](const std::string &text) { printTo(stdout, text); },
                        readSecret,
                        processEnvironment,
                        isatty(STDERR_FILENO) == 1,
                        timeoutMs(*line)};
        if (line->command == "plan")
            return runPlan(*line, link, session, io);
        return line->command == "apply" ? runApply(*line, link, session, io) : runBackup(*line, link, session, io);
    }
    return runSet(*line, link, session);
}
