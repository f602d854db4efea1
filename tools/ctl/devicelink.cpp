/*
 * Sends searches and settings to devices over one port and waits for their answers in a local Qt
 * event loop. A search plans the interfaces, opens the port and sends; an apply opens the port
 * again and goes out through the plan already in the link, so a search has to come first. Both
 * then hand over to runWait, which feeds datagrams to the session, ends the session's wait and
 * closes the port. Where nothing could be sent, the sending function does that cleanup itself.
 * Verification repeats searches and compares the session's list with the values sent.
 */
#include "devicelink.h"

#include "devicelisting.h"
#include "searchfailure.h"
#include "terminal.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ktr90::ctl {

namespace {

ByteSpan octets(const QByteArray &datagram)
{
    return {reinterpret_cast<const std::uint8_t *>(datagram.constData()), static_cast<std::size_t>(datagram.size())};
}

// The interface a device answered on, when it is down or gone now: the sentence naming it.
std::string interfaceGone(const InterfaceRef &through, const char *when)
{
    // An empty result means there is nothing to say about the interface; callers with a send error
    // then report that instead.
    if (!through.known())
        return {};
    const auto system = systemInterfaces();
    // Matched by index, the name serving only the message: index 3 without a name is reported as
    // "#3".
    const auto now = std::find_if(system.begin(), system.end(),
                                  [&](const NetworkInterfaceInfo &info) { return info.index == through.index; });
    const std::string name = through.name.empty() ? "#" + std::to_string(through.index) : through.name;
    if (now == system.end())
        return "the network interface " + name + " the device answered on went away " + when;
    if (!now->up)
        return "the network interface " + name + " the device answered on went down " + when;
    return {};
}

} // namespace

// Each exchange needs this anew because runWait closes the port at its end. The returned text is
// the failure; nullopt means the port is open.
std::optional<std::string> DeviceLink::reopen()
{
    if (!port.open(portSettings))
        return port.errorString().toStdString();
    return std::nullopt;
}

std::optional<std::string> DeviceLink::planSearch()
{
    QString error;
    // The system's interfaces are read again for each search, so repeated searches follow
    // interfaces that come and go. On failure the previous plan stays in the link.
    auto made = InterfacePlan::make(portSettings.remoteAddress, interfaceNames, systemInterfaces(),
                                    QString::fromStdString(namesSource), error);
    if (!made)
        return error.toStdString();
    plan = std::move(*made);
    return std::nullopt;
}

namespace {

// Calls `then` in `context`'s event loop when Ctrl-C comes while an InterruptCatcher lives;
// nothing when none lives.
std::unique_ptr<QSocketNotifier> onInterrupt(QObject *context, const std::function<void()> &then)
{
    const int fd = interruptSignalled();
    if (fd < 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, context, then);
    return notifier;
}

} // namespace

// Blocks until the session's time is up, `done` returns true or Ctrl-C comes. The caller must have
// opened the port and started the session's wait, whose remaining time sets the timer. Both are
// finished on return, however the wait ended.
WaitEnd runWait(DeviceLink &link, DeviceSession &session, const WaitStep &done)
{
    QEventLoop loop;
    WaitEnd end = WaitEnd::TimeUp;
    bool over = false;
    // The datagrams still in this turn's share are passed over; the port closes below.
    const auto finish = [&](WaitEnd how) {
        over = true;
        end = how;
        loop.quit();
    };
    // Quits the loop directly, without finish, which is why `end` starts as TimeUp. With the loop
    // as context, the timer cannot fire into it after an early end has destroyed it.
    QTimer::singleShot(static_cast<int>(session.remainingMs()), &loop, &QEventLoop::quit);
    const auto connection =
        QObject::connect(&link.port, &DatagramPortBase::datagramReceived, &loop, [&](const Datagram &datagram) {
            if (over)
                return;
            // A datagram may be delivered before the timer although the time has run out; it must
            // not count as an answer.
            if (session.waitOver())
                return finish(WaitEnd::TimeUp);
            const auto source = link.plan.source(datagram);
            if (!source)
                return; // not on an interface the search went out of or is narrowed to
            const QByteArray d = datagram.data();
            // The session takes in the datagram whatever `done` says; `done` only decides whether
            // the wait ends early.
            if (done(session.receive(octets(d), *source), static_cast<std::size_t>(d.size())))
                finish(WaitEnd::Done);
        });
    // Ctrl-C wakes the loop through the catcher's pipe; the pipe is left full, so every
    // later wait of the run ends at once too.
    const auto interrupt = onInterrupt(&loop, [&] {
        // The notifier can fire again while the pipe stays readable, and a wait that already ended
        // as Done must keep that result.
        if (!over)
            finish(WaitEnd::Interrupted);
    });
    // Ctrl-C came before this wait: the loop is not entered, so no datagram is handled.
    if (interrupt && interruptCaught())
        end = WaitEnd::Interrupted;
    else
        loop.exec();
    // Disconnected first, so that no datagram reaches the session once its wait has ended.
    QObject::disconnect(connection);
    session.endWait();
    link.port.close();
    return end;
}

std::optional<std::string> searchDevices(DeviceLink &link, DeviceSession &session, int waitMs,
                                         const std::function<void(const std::string &)> &note, const WaitStep &stop)
{
    // Both steps come before startDiscovery, so returning here leaves no session wait to end.
    if (auto problem = link.planSearch())
        return problem;
    if (auto problem = link.reopen())
        return problem;
    QString error;
    // startDiscovery runs before sendSearch is entered, so the wait has begun even if nothing goes
    // out. Only a count of 0 is a failure; a partial send is noted and the search goes on.
    const int sent = link.plan.sendSearch(link.port, session.startDiscovery(waitMs), error);
    if (sent == 0) {
        session.endWait();
        link.port.close();
        SearchFailure failure;
        failure.noInterfaceUp = link.plan.noInterfaceUp();
        failure.sendError = error.isEmpty() ? std::string("nothing went out") : error.toStdString();
        return searchFailureReason(failure);
    }
    if (!error.isEmpty())
        note("the discovery request did not go out of every interface: " + error.toStdString());
    // How the wait ended is not passed on: nullopt says only that a search went out, so callers
    // check interruptCaught() for Ctrl-C.
    runWait(link, session, [&](const ReceiveResult &result, std::size_t size) {
        if (auto text = replyNote(result, size))
            note(*text);
        return stop && stop(result, size);
    });
    return std::nullopt;
}

ApplyExchange applyAndWait(DeviceLink &link, DeviceSession &session, const DeviceSettings &values, int ackWaitMs)
{
    ApplyExchange exchange;
    ApplyRequest apply = session.startApply(values, ackWaitMs);
    exchange.enciphered = apply.enciphered;
    if (auto problem = link.reopen()) {
        session.endWait();
        exchange.sendError = *problem;
        return exchange;
    }
    QString sendError;
    // Through the interface the device answered on, if it is still up with its address.
    const bool sent = link.plan.sendApply(link.port, apply.datagram, apply.through, systemInterfaces(), sendError);
    // The request holds the settings, secrets included, and is not needed once sendApply returns.
    // `through` is still read below, so wipe() has to leave it alone.
    apply.wipe();
    if (!sent) {
        session.endWait();
        link.port.close();
        const std::string gone = interfaceGone(apply.through, "since the search");
        exchange.sendError = gone.empty() ? sendError.toStdString() : gone;
        return exchange;
    }
    // The step returns false each time, so an acknowledgement does not itself quit the loop; the
    // session is asked for it afterwards.
    const WaitEnd end = runWait(link, session, [](const ReceiveResult &, std::size_t) { return false; });
    exchange.strangerDatagrams = session.strangerDatagrams();
    // Checked before the interrupt: a device that acknowledged before Ctrl-C counts as
    // Acknowledged.
    if (session.acknowledged()) {
        exchange.result = ApplyExchange::Result::Acknowledged;
    } else {
        exchange.result =
            end == WaitEnd::Interrupted ? ApplyExchange::Result::Interrupted : ApplyExchange::Result::NotAcknowledged;
        exchange.interfaceProblem = interfaceGone(apply.through, "during the wait");
    }
    return exchange;
}

namespace {

// One round: every device's request sent at once, then one wait for all of them.
std::vector<ApplyExchange> applyRound(DeviceLink &link, DeviceSession &session, std::span<const PlannedApply> round,
                                      int ackWaitMs, WaitEnd &end)
{
    // requests, exchanges and sent run parallel to `round`: a slot means the same device in each,
    // and in session.acknowledged(slot).
    std::vector<ApplyRequest> requests = session.startRound(round, ackWaitMs);
    std::vector<ApplyExchange> exchanges(round.size());
    std::vector<bool> sent(round.size(), false);
    // A port that does not open is no early return; every slot gets the reason, so the caller
    // still has one exchange per device.
    const auto opened = link.reopen();
    const auto system = systemInterfaces();
    for (std::size_t slot = 0; slot < round.size(); ++slot) {
        ApplyRequest &request = requests[slot];
        ApplyExchange &exchange = exchanges[slot];
        exchange.enciphered = request.enciphered;
        if (opened) {
            exchange.sendError = *opened;
        } else if (request.datagram.empty()) {
            exchange.sendError = "it is not in the latest search's list";
        } else {
            QString error;
            sent[slot] = link.plan.sendApply(link.port, request.datagram, request.through, system, error);
            if (!sent[slot]) {
                const std::string gone = interfaceGone(request.through, "since the search");
                exchange.sendError = gone.empty() ? error.toStdString() : gone;
            }
        }
        request.wipe();
    }
    end = WaitEnd::TimeUp;
    if (std::find(sent.begin(), sent.end(), true) == sent.end()) {
        session.endWait();
        link.port.close();
        return exchanges;
    }
    end = runWait(link, session, [](const ReceiveResult &, std::size_t) { return false; });
    for (std::size_t slot = 0; slot < round.size(); ++slot) {
        // Keeps the sendError set above; no acknowledgement was awaited for this slot.
        if (!sent[slot])
            continue;
        ApplyExchange &exchange = exchanges[slot];
        // Counted over the shared wait, so every slot that was sent reports the same number.
        exchange.strangerDatagrams = session.strangerDatagrams();
        if (session.acknowledged(slot)) {
            exchange.result = ApplyExchange::Result::Acknowledged;
            continue;
        }
        exchange.result =
            end == WaitEnd::Interrupted ? ApplyExchange::Result::Interrupted : ApplyExchange::Result::NotAcknowledged;
        exchange.interfaceProblem = interfaceGone(requests[slot].through, "during the wait");
    }
    return exchanges;
}

} // namespace

ApplyRunEnd applyEach(DeviceLink &link, DeviceSession &session, const std::vector<PlannedApply> &planned,
                      const ApplyRunOptions &options,
                      const std::function<bool(std::size_t planned, const ApplyExchange &)> &next)
{
    // Lives for the whole run, so Ctrl-C between two waits is noticed too.
    InterruptCatcher catcher;
    if (!options.parallel) {
        for (std::size_t i = 0; i < planned.size(); ++i) {
            if (interruptCaught())
                return ApplyRunEnd::Interrupted;
            ApplyExchange exchange;
            if (session.select(planned[i].index))
                exchange = applyAndWait(link, session, planned[i].values, options.ackWaitMs);
            else
                exchange.sendError = "it is not in the latest search's list";
            // Called before the interrupt check, so the device whose wait was broken off is still
            // reported.
            const bool goOn = next(i, exchange);
            if (exchange.result == ApplyExchange::Result::Interrupted || interruptCaught())
                return ApplyRunEnd::Interrupted;
            // Stopped means devices were left out. With three planned, false at i = 1 gives
            // Stopped (2 < 3), at i = 2 Completed.
            if (!goOn)
                return i + 1 < planned.size() ? ApplyRunEnd::Stopped : ApplyRunEnd::Completed;
        }
        return ApplyRunEnd::Completed;
    }

    std::vector<ApplyIdentity> identities;
    identities.reserve(planned.size());
    // Kept in the order of `planned`, because the rounds hold indices that are used on `planned`
    // below.
    for (const PlannedApply &p : planned)
        identities.push_back(session.applyIdentity(p.index, p.values));
    const auto rounds = applyRounds(identities, options.maxPerRound);
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        if (interruptCaught())
            return ApplyRunEnd::Interrupted;
        std::vector<PlannedApply> round;
        round.reserve(rounds[r].size());
        for (std::size_t i : rounds[r])
            round.push_back(planned[i]);
        WaitEnd end = WaitEnd::TimeUp;
        const auto exchanges = applyRound(link, session, round, options.ackWaitMs, end);
        // These are copies with secrets of their own; the caller's `planned` is const and stays as
        // it is.
        for (PlannedApply &p : round)
            p.values.wipeSecrets();
        bool goOn = true;
        // next stands first in the && so that it runs for every slot even after a false: the whole
        // round has already been sent or has failed. The false takes effect only before the next
        // round.
        for (std::size_t slot = 0; slot < exchanges.size(); ++slot)
            goOn = next(rounds[r][slot], exchanges[slot]) && goOn;
        if (end == WaitEnd::Interrupted || interruptCaught())
            return ApplyRunEnd::Interrupted;
        if (!goOn)
            return r + 1 < rounds.size() ? ApplyRunEnd::Stopped : ApplyRunEnd::Completed;
    }
    return ApplyRunEnd::Completed;
}

namespace {

// The fields an apply carries, as the device would hold them after taking `settings`.
DeviceSettings asApplied(const DeviceSettings &settings)
{
    DeviceRecord record = encodeApplyRecord(settings);
    DeviceSettings taken = readRecord(record);
    secureWipe(record.data(), record.size());
    return taken;
}

// The device answers with what it was sent, and from `movedTo` when the apply moved it there.
bool answersAsExpected(const ListedDevice &device, const DeviceSettings &expected,
                       const std::optional<Ipv4Address> &movedTo)
{
    // Matching values from another address are not enough when the apply was to move the device.
    if (movedTo && device.heardFrom != *movedTo)
        return false;
    DeviceSettings want = asApplied(expected);
    // Both sides go through the same encoding and reading back, so only fields an apply carries
    // can differ.
    DeviceSettings have = asApplied(device.settings);
    const bool same = differences(want, have).empty();
    want.wipeSecrets();
    have.wipeSecrets();
    return same;
}

} // namespace

std::vector<bool> verifyDevices(DeviceLink &link, DeviceSession &session, const std::vector<VerifyTarget> &targets,
                                int timeoutMs, int searchWaitMs,
                                const std::function<void(const std::string &)> &progress)
{
    InterruptCatcher catcher;
    std::vector<bool> verified(targets.size(), false);
    std::size_t pending = targets.size();
    QElapsedTimer clock;
    clock.start();
    std::string lastProblem;
    // The static address each apply moves its device to, judged on what the device reported
    // before (the session still lists the search the applies were planned on): a device
    // answers from its own address, so once it took the settings it answers from there.
    std::vector<std::optional<Ipv4Address>> movedTo(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const DeviceSettings &expected = targets[i].expected;
        if (expected.dhcp() != false)
            continue;
        const auto index = session.findDevice(targets[i].mac);
        const DeviceSettings *before = index ? &session.device(*index).settings : nullptr;
        // Unlisted, not on a static address or on a different one before: the answer must come
        // from the new address. If the address was the same already, it proves nothing and movedTo
        // stays empty.
        if (!before || before->dhcp() != false || before->ip != expected.ip)
            movedTo[i] = expected.ip;
    }
    const auto check = [&](std::size_t i) {
        // Keeps a target from being counted twice, so `pending` stays the number of false entries
        // in `verified`.
        if (verified[i])
            return;
        const auto index = session.findDevice(targets[i].mac);
        if (!index || !answersAsExpected(session.device(*index), targets[i].expected, movedTo[i]))
            return;
        verified[i] = true;
        --pending;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(clock.elapsed()) / 1000.0);
        progress(formatMac(targets[i].mac) + ": answers with its new values (after " + seconds + " s)");
    };
    while (pending > 0 && !interruptCaught()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        // The last search is cut to the time left: with a timeout of 10000, searches of 3000 and
        // 9000 gone, it waits 1000.
        const int waitMs = static_cast<int>(std::min<qint64>(searchWaitMs, left));
        const auto problem = searchDevices(
            link, session, waitMs, [](const std::string &) {},
            [&](const ReceiveResult &result, std::size_t) {
                if (result.outcome != ReceiveOutcome::Listed && result.outcome != ReceiveOutcome::Updated)
                    return false;
                // No break after a match, so targets sharing a MAC are each checked.
                for (std::size_t i = 0; i < targets.size(); ++i) {
                    if (targets[i].mac == result.decoded.settings.mac)
                        check(i);
                }
                return pending == 0;
            });
        if (problem) {
            // A problem that repeats is reported once; a search that goes out clears it, so it is
            // reported again if it returns.
            if (*problem != lastProblem)
                progress("verify: " + *problem);
            lastProblem = *problem;
            // Nothing went out: wait as a search would have before trying again.
            QEventLoop pause;
            QTimer::singleShot(waitMs, &pause, &QEventLoop::quit);
            const auto interrupt = onInterrupt(&pause, [&pause] { pause.quit(); });
            if (!interruptCaught())
                pause.exec();
            continue;
        }
        lastProblem.clear();
        // Goes over the session's list once more after the wait, for targets the step above did
        // not confirm.
        for (std::size_t i = 0; i < targets.size(); ++i)
            check(i);
    }
    return verified;
}

std::string answersReason(const DeviceSession &session)
{
    SearchFailure failure;
    // Only this field is filled in, since the search itself went out; the wording comes from the
    // same function as for failed sends.
    failure.unreadableReplies = session.unreadableReplies();
    return searchFailureReason(failure);
}

} // namespace ktr90::ctl
