/*
 * Runs plan, apply and backup over the devices that answer a search. plan and apply share
 * planSite, which reads the site file, searches, checks passwords and gives either a plan or an
 * exit code to stop with; apply then writes a backup, sends the changes through applyEach,
 * verifies on request, and ends with an audit log and a report. The DeviceSession is shared by all
 * these steps: a search fills it, findDevice gives an index into it, and select sets the device
 * that the password checks ask about. Plan, report and planned applies are tied together by index,
 * so their order must not change on the way.
 */
#include "sitecommands.h"

#include "bytes.h"
#include "devicelink.h"
#include "sitefile.h"
#include "siteplan.h"
#include "sitestore.h"
#include "usertext.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace ktr90::ctl {

namespace {

// The reason text for a missing acknowledgement in runApply spells out "3 s", so the two have to
// change together.
constexpr int kAckWaitMs = 3000;
constexpr std::size_t kErrorsShown = 10;

// A site's faults: the first ten, and how many more (a file of thousands of devices with
// one wrong default would otherwise fill the terminal).
int reportFaults(const SiteIo &io, const std::vector<std::string> &errors)
{
    for (std::size_t i = 0; i < errors.size() && i < kErrorsShown; ++i)
        io.note(errors[i]);
    // With 12 errors the first ten are shown, then "... and 2 more"; with exactly ten this line is
    // left out.
    if (errors.size() > kErrorsShown)
        io.note("... and " + std::to_string(errors.size() - kErrorsShown) + " more");
    io.note("nothing was sent to any device");
    return ExitUsage;
}

// The folder of the site file, with its trailing slash ("" for the current one), and the
// name without ".json".
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// For "sites/lab.json" the folder "sites/" is cut off the front and ".json" off the end, leaving
// "lab".
std::string stemOf(const std::string &path)
{
    std::string name = path.substr(folderOf(path).size());
    // A file called just ".json" keeps its name, as the stem would otherwise be empty.
    if (name.ends_with(".json") && name.size() > 5)
        name.resize(name.size() - 5);
    return name;
}

// The time --verify may take, 90 s unless the option says otherwise. Zero is refused and 3600 is
// accepted.
std::optional<int> verifyTimeoutMs(const CommandLine &line, std::string &error)
{
    if (!line.has("--verify-timeout"))
        return 90000;
    const std::string text = line.value("--verify-timeout");
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "30s" is caught by *end. It also reads
    // "nan", for which both range comparisons are false, so isfinite has to catch that one.
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 3600) {
        error = "--verify-timeout: not a number of seconds from 0 to 3600: " + quotedArgument(text);
        return std::nullopt;
    }
    return static_cast<int>(std::lround(seconds * 1000));
}

// One search, noting the MACs refused for their region so the plan can say why they are missing.
std::optional<std::string> searchSite(DeviceLink &link, DeviceSession &session, const SiteIo &io,
                                      std::set<MacAddress> &regionless)
{
    return searchDevices(link, session, io.searchWaitMs, io.note, [&](const ReceiveResult &result, std::size_t) {
        // A reply can be refused before its MAC was decoded; only one read that far has a MAC
        // worth keeping.
        if (result.outcome == ReceiveOutcome::Refused && result.decoded.reached(Field::MacAddress))
            regionless.insert(result.decoded.settings.mac);
        return false;
    });
}

// The read site, its plan, and the password read for it (wiped at the end).
struct PlannedSite
{
    std::optional<SiteFile> file;
    // To be used only when exitCode is ExitDone: a failed search leaves it empty, and faults found
    // while planning leave it beside a failing code.
    SitePlan plan;
    int exitCode = ExitDone; // not ExitDone: stop with it
};

// Reads the file before searching, so that a faulty file costs no wait and no password prompt.
// Every way of stopping has told the user why before it returns, so callers only pass exitCode on.
PlannedSite planSite(const CommandLine &line, DeviceLink &link, DeviceSession &session, const SiteIo &io)
{
    PlannedSite result;
    // front() needs at least one positional argument; the command line must have been checked for
    // it before this.
    const std::string &path = line.positional.front();
    std::vector<std::string> errors;
    result.file = readSiteFile(path, io.environment, errors);
    if (!result.file) {
        result.exitCode = reportFaults(io, errors);
        return result;
    }
    std::set<MacAddress> regionless;
    if (auto problem = searchSite(link, session, io, regionless)) {
        io.note(*problem);
        result.exitCode = ExitNoAck;
        return result;
    }
    // Only a note: the plan is still made when nobody answered, so that the devices of the file
    // show up in it.
    if (session.deviceCount() == 0 || session.unreadableReplies() > 0)
        io.note((session.deviceCount() == 0 ? "no device answered: " : "") + answersReason(session));

    // One password for the site, asked once and only when a device that needs one has none
    // of its own in the file.
    std::optional<std::string> shared;
    // Remembers a failed read, so that the user is not asked again for each further device; they
    // all get the same reason.
    std::optional<std::string> passwordProblem;
    // Gives the reason a device cannot be changed, or nullopt when it can. It changes the
    // session's selected device as it goes, and the first device without a password of its own
    // sets off the prompt.
    const auto refusal = [&](std::size_t, const SiteDevice &device) -> std::optional<std::string> {
        // The listing is sorted by MAC; the session keeps the order the replies came in.
        const auto index = session.findDevice(device.mac);
        if (!index)
            return std::string("it no longer answers");
        // passwordRequired and passwordMatches below ask about the selected device, so the
        // selection has to come first.
        session.select(*index);
        if (!session.passwordRequired())
            return std::nullopt;
        // A pointer to the file's password or to the shared one, so that no further copy is made
        // here that would need wiping.
        const std::string *password = device.password ? &*device.password : nullptr;
        if (!password) {
            if (!shared && !passwordProblem) {
                std::string error;
                shared = readDevicePassword(line.has("--password-stdin"), "the site's devices", io.readSecret, error);
                if (!shared)
                    passwordProblem = error;
            }
            if (!shared)
                return "no password: " + *passwordProblem;
            password = &*shared;
        }
        // A shared password that does not match is not asked for again; each device it fails for
        // is refused on its own.
        if (!session.passwordMatches(*password))
            return std::string("wrong password");
        return std::nullopt;
    };
    std::vector<std::string> warnings;
    result.plan = makePlan(*result.file, DeviceListing(session), regionless, refusal, errors, warnings);
    // makePlan was the last user of the shared password. Wiping it before the error check covers
    // both returns below.
    if (shared) {
        secureWipe(shared->data(), shared->size());
        shared.reset();
    }
    if (!errors.empty()) {
        result.exitCode = reportFaults(io, errors);
        return result;
    }
    for (const std::string &warning : warnings)
        io.note("warning: " + warning);
    return result;
}

// True when a passphrase or keys are among the changes. A new channel alone is not secret, so it
// may go to a device that answers in clear without --allow-plain.
bool sendsSecrets(const PlanEntry &entry)
{
    return std::any_of(entry.changes.begin(), entry.changes.end(), [](const PlanChange &c) { return c.secret; });
}

} // namespace

int runPlan(const CommandLine &line, DeviceLink &link, DeviceSession &session, const SiteIo &io)
{
    PlannedSite site = planSite(line, link, session, io);
    if (site.exitCode != ExitDone)
        return site.exitCode;
    io.out(line.has("--json") ? planJson(site.plan) : planText(site.plan));
    // A failure outranks pending changes: with one device not found and three to change, the
    // result is ExitSomeDevicesFailed.
    if (site.plan.anyFailed())
        return ExitSomeDevicesFailed;
    return site.plan.count(PlanStatus::Change) > 0 ? ExitChangesPending : ExitDone;
}

// Sorts the plan into devices to change and devices to leave, backs up the former, sends,
// verifies, then logs and reports. From the first send on there is no early return, so a failure
// or an interruption still reaches the audit log and the report.
int runApply(const CommandLine &line, DeviceLink &link, DeviceSession &session, const SiteIo &io)
{
    std::string error;
    // Read before planSite, so that a bad value ends the command before any search or password
    // prompt. It is checked even when --verify is not given.
    const auto verifyMs = verifyTimeoutMs(line, error);
    if (!verifyMs) {
        io.note(error);
        return ExitUsage;
    }
    PlannedSite site = planSite(line, link, session, io);
    if (site.exitCode != ExitDone)
        return site.exitCode;
    SitePlan &plan = site.plan;
    const std::string &path = plan.site;

    ApplyReport report;
    // One report entry for each plan entry, under the same index.
    report.devices.resize(plan.devices.size());
    // By default beside the site file: "sites/lab.json" logs to "sites/lab.audit.log".
    report.auditLog =
        line.has("--audit-log") ? line.value("--audit-log") : folderOf(path) + stemOf(path) + ".audit.log";
    std::vector<PlannedApply> planned;
    // If plan entries 0, 2 and 5 are to change, planned[1] belongs to plan entry 2, and this list
    // holds 0, 2, 5.
    std::vector<std::size_t> plannedEntry; // plan index of each planned apply
    std::vector<std::size_t> backedUp;     // listing index of each
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        PlanEntry &entry = plan.devices[i];
        DeviceReport &device = report.devices[i];
        device.reason = entry.reason;
        switch (entry.status) {
        case PlanStatus::Unchanged:
            device.outcome = ApplyOutcome::Unchanged;
            break;
        case PlanStatus::NotFound:
            device.outcome = ApplyOutcome::NotFound;
            break;
        case PlanStatus::Refused:
            device.outcome = ApplyOutcome::Refused;
            break;
        case PlanStatus::NotInFile:
            device.outcome = ApplyOutcome::NotInFile;
            break;
        case PlanStatus::Change:
            // Older firmware takes its new passphrase and keys in clear, for anyone on the
            // segment to read: only when the user says so.
            if (entry.enciphered == false && sendsSecrets(entry) && !line.has("--allow-plain")) {
                device.outcome = ApplyOutcome::Refused;
                device.reason = "it answers in clear (older firmware), so its new passphrase and keys would cross the "
                                "network in clear; --allow-plain sends them so";
                // These values will not be sent, so their secrets need not stay in memory; the
                // entry itself is still needed for the report.
                entry.values.wipeSecrets();
                break;
            }
            // A starting value: the callback of applyEach replaces outcome and reason for each
            // device it hears about, so whatever still says Skipped at the end was not tried.
            device.outcome = ApplyOutcome::Skipped;
            device.reason = "not tried: an earlier device failed (--keep-going goes on after a failure)";
            // The session's own index: the plan's is the sorted listing's.
            planned.push_back({*session.findDevice(entry.mac), entry.values});
            // planned holds its own copy by now, which is the one sent and verified, so the plan's
            // copy can go.
            entry.values.wipeSecrets();
            plannedEntry.push_back(i);
            // Relies on found being set in every entry with status Change.
            backedUp.push_back(*entry.found);
            break;
        }
    }

    // The backup is written before anything is sent: without it there is no way back.
    if (!planned.empty()) {
        // "--backup-dir old" and "--backup-dir old/" both give "old/"; without the option the
        // backup goes beside the site file.
        const std::string folder = line.has("--backup-dir") ? line.value("--backup-dir") +
                                                                  (line.value("--backup-dir").ends_with('/') ? "" : "/")
                                                            : folderOf(path);
        const std::string base = folder + stemOf(path) + "-backup-" + utcNow(true);
        std::vector<std::string> notes;
        // The session still holds what the devices answered in the search, that is, their settings
        // from before the apply.
        const std::string backup = backupJson(DeviceListing(session), backedUp, std::nullopt, notes);
        // Never over an earlier backup: a second apply within the same second gets "-2".
        std::string backupPath = base + ".json";
        auto problem = writePrivateFile(backupPath, backup, true);
        // errno has to be read straight after writePrivateFile, before another call can change it.
        // A name already taken leads on to "-2" and at most "-99"; any other problem ends the loop
        // at once.
        for (int n = 2; problem && errno == EEXIST && n < 100; ++n) {
            backupPath = base + "-" + std::to_string(n) + ".json";
            problem = writePrivateFile(backupPath, backup, true);
        }
        // The one early return after planned was filled, so it has to wipe those secrets itself.
        if (problem) {
            io.note("backup: " + *problem + "; nothing was sent to any device");
            for (PlannedApply &p : planned)
                p.values.wipeSecrets();
            return ExitNoAck;
        }
        for (const std::string &note : notes)
            io.note(note);
        report.backup = backupPath;
    }

    const bool keepGoing = line.has("--keep-going");
    bool interrupted = false;
    std::size_t done = 0;
    ApplyRunOptions options;
    options.parallel = line.has("--parallel");
    options.ackWaitMs = kAckWaitMs;
    const ApplyRunEnd end =
        applyEach(link, session, planned, options, [&](std::size_t p, const ApplyExchange &exchange) {
            // p counts in planned, not in the plan; plannedEntry leads to the right report entry.
            DeviceReport &device = report.devices[plannedEntry[p]];
            // Drops the "not tried" text set beforehand, which would otherwise stay on a device
            // that was applied.
            device.reason.clear();
            const char *form = exchange.enciphered ? "enciphered" : "plain";
            if (exchange.result == ApplyExchange::Result::Acknowledged) {
                device.outcome = ApplyOutcome::Applied;
            } else if (exchange.result == ApplyExchange::Result::NotAcknowledged) {
                device.outcome = ApplyOutcome::NotAcknowledged;
                device.reason = std::string("no acknowledgement within 3 s (") + form + " request)";
            } else if (exchange.result == ApplyExchange::Result::NotSent) {
                // Counted as NotAcknowledged too, so --verify still looks at this device.
                device.outcome = ApplyOutcome::NotAcknowledged;
                device.reason = "cannot send the settings: " + exchange.sendError;
            } else {
                // The settings may or may not have arrived, so neither success nor failure can be
                // claimed.
                device.outcome = ApplyOutcome::Unknown;
                device.reason = "interrupted while its settings were on their way";
                interrupted = true;
            }
            ++done;
            if (io.progress)
                io.note("[" + std::to_string(done) + "/" + std::to_string(planned.size()) + "] " +
                        formatMac(plan.devices[plannedEntry[p]].mac) + ": " + applyOutcomeName(device.outcome) +
                        (device.reason.empty() ? "" : " (" + device.reason + ")"));
            // Without --keep-going only Applied lets the run go on. A missing acknowledgement
            // stops it here, even if --verify later finds that the settings did arrive.
            return !interrupted && (keepGoing || device.outcome == ApplyOutcome::Applied);
        });
    // Ctrl-C between devices, or once the device in flight had acknowledged, leaves none unknown.
    interrupted = interrupted || end == ApplyRunEnd::Interrupted;

    if (line.has("--verify") && !interrupted) {
        std::vector<VerifyTarget> targets;
        std::vector<std::size_t> targetEntry;
        for (std::size_t p = 0; p < planned.size(); ++p) {
            const ApplyOutcome outcome = report.devices[plannedEntry[p]].outcome;
            // Devices without an acknowledgement are checked as well, as only the answer may have
            // been lost; those not tried have nothing to check.
            if (outcome != ApplyOutcome::Applied && outcome != ApplyOutcome::NotAcknowledged)
                continue;
            targets.push_back({planned[p].values.mac, planned[p].values});
            targetEntry.push_back(plannedEntry[p]);
        }
        if (!targets.empty()) {
            const auto verified =
                verifyDevices(link, session, targets, *verifyMs, io.searchWaitMs, [&io](const std::string &text) {
                    if (io.progress)
                        io.note(text);
                });
            for (std::size_t t = 0; t < targets.size(); ++t) {
                DeviceReport &device = report.devices[targetEntry[t]];
                // Set only for devices that were checked; for the others it stays without a value,
                // which the exit code below does not count as a failure.
                device.verified = t < verified.size() && verified[t];
                // Seeing the new settings proves that only the acknowledgement went missing. The
                // opposite case, acknowledged but not seen, keeps its outcome Applied and fails
                // through verified being false.
                if (device.outcome == ApplyOutcome::NotAcknowledged && *device.verified) {
                    device.outcome = ApplyOutcome::AppliedAckLost;
                    device.reason.clear();
                } else if (!*device.verified && device.outcome == ApplyOutcome::Applied) {
                    device.reason = "it did not answer with its new settings within the verify timeout";
                }
                // Each target carries its own copy of the secrets, apart from the one in planned.
                targets[t].expected.wipeSecrets();
            }
        }
    }
    // Not before this point: the sending and the verify targets both take their values from
    // planned.
    for (PlannedApply &p : planned)
        p.values.wipeSecrets();

    std::string audit;
    // Taken once, so that all lines of this run carry the same time.
    const std::string now = utcNow();
    for (std::size_t i = 0; i < plan.devices.size(); ++i) {
        if (plan.devices[i].status != PlanStatus::NotInFile)
            audit += auditLine(now, plan.devices[i], report.devices[i]);
    }
    // Only a warning: the devices have already been changed, so a log that cannot be written does
    // not alter the exit code.
    if (auto problem = appendAuditLog(report.auditLog, audit))
        io.note("warning: " + *problem);

    io.out(line.has("--json") ? applyJson(plan, report) : applyText(plan, report));
    // Interruption outranks failure, and failure outranks a lost acknowledgement, which is
    // returned only when no device failed.
    if (interrupted)
        return ExitInterrupted;
    bool failed = false;
    bool ackLost = false;
    for (const DeviceReport &device : report.devices) {
        failed = failed || isFailure(device.outcome) || device.verified == false;
        ackLost = ackLost || device.outcome == ApplyOutcome::AppliedAckLost;
    }
    if (failed)
        return ExitSomeDevicesFailed;
    return ackLost ? ExitAckLost : ExitDone;
}

// Needs no site file and no password prompt: it searches once and writes out what answered. The
// JSON goes to stdout and all notes go through io.note, so the output can be redirected to a file.
int runBackup(const CommandLine &line, DeviceLink &link, DeviceSession &session, const SiteIo &io)
{
    std::set<MacAddress> regionless;
    if (auto problem = searchSite(link, session, io, regionless)) {
        io.note(*problem);
        return ExitNoAck;
    }
    if (session.deviceCount() == 0 || session.unreadableReplies() > 0)
        io.note((session.deviceCount() == 0 ? "no device answered: " : "") + answersReason(session));
    const DeviceListing devices(session);
    std::optional<std::string> secretsFile;
    if (line.has("--with-secrets")) {
        // The secrets are written before the backup is printed, so that a failure here leaves
        // stdout empty.
        secretsFile = line.value("--with-secrets");
        std::string secrets = secretsJson(devices, {});
        const auto problem = writePrivateFile(*secretsFile, secrets, false);
        // Wiped before the result is looked at, so that the failing return is covered too.
        secureWipe(secrets.data(), secrets.size());
        if (problem) {
            io.note("--with-secrets: " + *problem);
            return ExitNoAck;
        }
    }
    std::vector<std::string> notes;
    io.out(backupJson(devices, {}, secretsFile, notes));
    for (const std::string &note : notes)
        io.note(note);
    for (const MacAddress &mac : regionless)
        io.note(formatMac(mac) + ": not in the backup: it is not set up for a region (it reports domain code 0)");
    // A device left out makes the backup incomplete, hence the failing code although the JSON was
    // written. If nobody answered at all, the result is still ExitDone.
    return regionless.empty() ? ExitDone : ExitSomeDevicesFailed;
}

} // namespace ktr90::ctl
