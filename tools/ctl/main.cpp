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
#include "usage.h"
#include "usertext.h"
#include "wepkeyscommand.h"

#include <QCoreApplication>

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace ktr90;
using namespace ktr90::ctl;

namespace {

constexpr const char *kProgram = "ktr90ctl";
constexpr int kAckWaitMs = 3000;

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

// A number of seconds an option gives, in milliseconds; `fallback` when it is not given.
int secondsOption(const CommandLine &line, const std::string &option, int fallbackMs)
{
    if (!line.has(option))
        return fallbackMs;
    const std::string text = line.value(option);
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 3600)
        fail(ExitUsage, option + ": not a number of seconds more than 0 and at most 3600: " + quotedArgument(text));
    return static_cast<int>(std::lround(seconds * 1000));
}

int timeoutMs(const CommandLine &line)
{
    return secondsOption(line, "--timeout", 3000);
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

// Why a search heard nothing, with a word on a bind that cannot hear broadcast replies.
std::string nothingHeard(const DeviceSession &session, const std::optional<std::string> &bindHint)
{
    std::string why = answersReason(session);
    if (session.deviceCount() == 0 && bindHint)
        why += " " + *bindHint;
    return why;
}

int runDiscover(const CommandLine &line, DeviceLink &link, DeviceSession &session,
                const std::optional<std::string> &bindHint)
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
        note((session.deviceCount() == 0 ? "no device answered: " : "") + nothingHeard(session, bindHint));
    }
    return ExitDone;
}

// What the searches after an apply saw of the device.
struct VerifySeen
{
    bool tookIt = false;                // it answered with what it was asked to take
    std::optional<DeviceSettings> last; // its latest answer, if any (secrets included)
};

// Searches again and again until the device answers with what it was asked to take, in
// the form it was sent, or until `timeoutMs` passes: a device restarts after an apply,
// silent for up to a minute, and may come back at its new address (the replies are
// broadcast, so the search hears them wherever it is). Each search waits `searchWaitMs`,
// and ends early once the device has answered so.
VerifySeen awaitNewValues(DeviceLink &link, DeviceSession &session, const MacAddress &mac, bool enciphered,
                          const std::function<bool(const DeviceSettings &)> &tookIt, int timeoutMs, int searchWaitMs)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    VerifySeen seen;
    const auto counts = [&](const DeviceSettings &settings, bool answeredEnciphered) {
        return settings.mac == mac && (answeredEnciphered || !enciphered);
    };
    while (!seen.tookIt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        const int waitMs = static_cast<int>(std::min<long long>(searchWaitMs, left));
        const auto stop = [&](const ReceiveResult &result, std::size_t) {
            const bool answered = result.outcome == ReceiveOutcome::Listed || result.outcome == ReceiveOutcome::Updated;
            return answered && counts(result.decoded.settings, result.form == ReplyForm::Enciphered) &&
                   tookIt(result.decoded.settings);
        };
        if (auto problem = searchDevices(link, session, waitMs, note, stop))
            fail(ExitNoAck, "verify: " + *problem);
        const auto index = session.findDevice(mac);
        if (index && counts(session.device(*index).settings, session.device(*index).enciphered)) {
            if (seen.last)
                seen.last->wipeSecrets();
            seen.last = session.device(*index).settings;
            seen.tookIt = tookIt(*seen.last);
        }
    }
    return seen;
}

int runSet(const CommandLine &line, DeviceLink &link, DeviceSession &session,
           const std::optional<std::string> &bindHint)
{
    std::string error;
    auto request = parseSetRequest(line, error);
    if (!request)
        fail(ExitUsage, error);
    const int waitMs = timeoutMs(line);
    if (line.has("--verify-timeout") && !request->verify)
        fail(ExitUsage, "--verify-timeout: only with --verify");
    const int verifyMs = secondsOption(line, "--verify-timeout", 90'000);
    const bool json = line.has("--json");

    const std::string mac = formatMac(request->mac);
    discover(link, session, waitMs, request->mac);
    const auto index = session.findDevice(request->mac);
    if (!index) {
        std::string why;
        if (session.deviceCount() == 0 || session.unreadableReplies() > 0) {
            why = ": " + nothingHeard(session, bindHint);
        }
        fail(ExitNotFound, "no device with the MAC " + mac + " answered" + why);
    }
    const auto selection = session.select(*index);
    const DeviceSettings device = *session.selected();
    auto values = buildSetValues(device, *request, error);
    if (!values)
        fail(ExitUsage, error);
    if (auto warning = addressingWarning(*request, *values))
        note("warning: " + *warning);
    const bool enciphered = !selection->olderFirmware;

    // Nothing sent, nothing restarted, and no password needed for it.
    if (!request->force && !changesAnything(device, *values)) {
        if (json)
            std::fputs(setOutcomeJson(device, *values, SetOutcome::Unchanged, enciphered, std::nullopt).c_str(),
                       stdout);
        else
            std::printf("%s: nothing to change\n", mac.c_str());
        wipeSecrets(*request, *values);
        return ExitDone;
    }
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
    const bool acknowledged = exchange.result == ApplyExchange::Result::Acknowledged;
    const auto report = [&](SetOutcome outcome, std::optional<bool> verified, const std::string &text) {
        if (json)
            std::fputs(setOutcomeJson(device, *values, outcome, exchange.enciphered, verified).c_str(), stdout);
        else if (!text.empty())
            std::printf("%s: %s\n", mac.c_str(), text.c_str());
    };
    const std::string noAck = "no acknowledgement from " + mac + " within 3 s (" + form + " request)" +
                              (exchange.interfaceProblem.empty() ? "" : ": " + exchange.interfaceProblem);

    if (!request->verify) {
        if (!acknowledged) {
            report(SetOutcome::NotAcknowledged, std::nullopt, "");
            wipeSecrets(*request, *values);
            fail(ExitNoAck, noAck +
                                ": the device may or may not have taken the settings; look with discover once it has "
                                "restarted (up to a minute), or use --verify, which searches until it shows them");
        }
        report(SetOutcome::Applied, std::nullopt, "settings applied (" + std::string(form) + " request), acknowledged");
        wipeSecrets(*request, *values);
        return ExitDone;
    }

    if (acknowledged) {
        if (!json)
            std::printf("%s: settings applied (%s request), acknowledged\n", mac.c_str(), form);
    } else {
        note(noAck + "; searching until it shows the new values, for at most " + std::to_string(verifyMs / 1000) +
             " s (--verify-timeout)");
    }
    VerifySeen seen = awaitNewValues(
        link, session, request->mac, exchange.enciphered,
        [&](const DeviceSettings &now) { return verifyApplied(*request, *values, now).empty(); }, verifyMs, waitMs);
    std::vector<std::string> problems;
    if (seen.last && !seen.tookIt)
        problems = verifyApplied(*request, *values, *seen.last);
    if (seen.last)
        seen.last->wipeSecrets();

    if (seen.tookIt) {
        if (acknowledged) {
            report(SetOutcome::Applied, true, "verified");
        } else {
            report(SetOutcome::AppliedAckLost, true,
                   "settings applied (" + std::string(form) +
                       " request): the acknowledgement was lost, but a search shows the new values");
        }
        wipeSecrets(*request, *values);
        return acknowledged ? ExitDone : ExitAckLost;
    }
    for (const auto &problem : problems)
        note("verify: " + problem);
    report(acknowledged ? SetOutcome::Applied : SetOutcome::NotAcknowledged, false, "");
    wipeSecrets(*request, *values);
    const std::string after = " within " + std::to_string(verifyMs / 1000) + " s";
    if (!seen.last)
        fail(ExitNoAck, "verify: " + mac + " did not answer again" + after);
    fail(ExitNoAck, acknowledged ? "verify: " + mac + " does not show the new values" + after
                                 : mac + ": the settings were not applied: it still shows other values" + after);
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
    if (line->command == "help" || line->has("--help")) {
        const std::string about = line->command == "help"
                                      ? (line->positional.empty() ? std::string() : line->positional.front())
                                      : line->command;
        const auto usage = about.empty() ? std::optional(programUsage()) : commandUsage(about);
        std::fputs(usage->c_str(), stdout);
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
    const std::optional<std::string> bindHint = unicastBindHint(settings.bindAddress, settings.broadcastAddress,
                                                                shared->bindAddress ? "--bind" : "BindAddress");
    if (line->command == "discover")
        return runDiscover(*line, link, session, bindHint);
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
    return runSet(*line, link, session, bindHint);
}
