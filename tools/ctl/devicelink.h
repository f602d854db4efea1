#pragma once

#include "datagramport.h"
#include "devicesession.h"
#include "networkinterfaces.h"
#include "programoptions.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// The way to the devices: the port with what it is opened with, and the interfaces the
// requests go out of. Every command that talks to devices goes through one.
struct DeviceLink
{
    DatagramPort port;
    PortSettings portSettings;
    // The interfaces named for the searches (none: every one that can carry a search),
    // and where they were named, for messages.
    std::vector<std::string> interfaceNames;
    std::string namesSource;
    // The latest search's; an apply goes by it too.
    InterfacePlan plan;

    // A wait closes the port (see runWait); each exchange opens it again. nullopt when
    // open, else why not.
    std::optional<std::string> reopen();

    // Chooses the interfaces of a search from those the system has now: one that came up
    // since the last search (between a search and its verify, say) gets the request too,
    // one that went down is not sent to. nullopt, or why a named one cannot carry a search.
    std::optional<std::string> planSearch();
};

// Called for each datagram the session took during a wait, with its size; true ends the wait.
using WaitStep = std::function<bool(const ReceiveResult &, std::size_t datagramSize)>;

// How a wait ended: its time was up, its step said so, or Ctrl-C came (under an
// InterruptCatcher, terminal.h).
enum class WaitEnd { TimeUp, Done, Interrupted };

// Hands every datagram to the session until its wait is over or `done` says so. The
// deadline is checked for each datagram, so a flood that keeps the port busy (and the
// timer from ever firing) cannot hold the wait open. The port is closed when the wait
// ends, which drops whatever is still queued: nothing that arrived during one wait (or
// at a password prompt after it) is taken for an answer in the next, such as a late
// acknowledgement for the apply about to be sent. Ctrl-C under an InterruptCatcher ends it
// too, and so does one that came before it began.
WaitEnd runWait(DeviceLink &link, DeviceSession &session, const WaitStep &done);

// One search of `waitMs`. `note` gets the lines a user should read as they happen (replies
// skipped, the request not going out of every interface); `stop` may end the wait early.
// nullopt once the request went out, else why it could not.
std::optional<std::string> searchDevices(DeviceLink &link, DeviceSession &session, int waitMs,
                                         const std::function<void(const std::string &)> &note,
                                         const WaitStep &stop = {});

// The outcome of one apply's exchange.
struct ApplyExchange
{
    // Interrupted: Ctrl-C ended the wait before the device's acknowledgement came; whether
    // it took the settings is not known.
    enum class Result { Acknowledged, NotAcknowledged, NotSent, Interrupted };
    Result result = Result::NotSent;
    std::string sendError;   // for NotSent
    bool enciphered = false; // the request's form
    // From others than the devices waited for during the wait (for a round, its count, the
    // same in each of its devices' exchanges).
    std::size_t strangerDatagrams = 0;
    // Not acknowledged, and the network interface the device answered on went down or away
    // during the wait: the sentence naming it (empty otherwise).
    std::string interfaceProblem;
};

// Sends the apply of `values` to the session's selected device, through the interface it
// answered on, and waits `ackWaitMs` for its acknowledgement: the whole wait, as the
// wizard does, since the latest of the device's datagrams decides and others' count for
// nothing. The password must have been checked before.
ApplyExchange applyAndWait(DeviceLink &link, DeviceSession &session, const DeviceSettings &values, int ackWaitMs);

// One device of an apply (devicesession.h): its list index in the session, the settings to send.
using ktr90::PlannedApply;

struct ApplyRunOptions
{
    bool parallel = false;
    int ackWaitMs = 3000;
    // At most this many applies of a round in flight at once.
    std::size_t maxPerRound = 32;
};

// How applyEach ended: every planned device was tried, `next` stopped it, or Ctrl-C did.
enum class ApplyRunEnd { Completed, Stopped, Interrupted };

// Applies each planned device (its list index in the session, the settings to send): one
// after another, or with `parallel` in rounds of devices whose acknowledgements can be told
// apart (applyRounds: distinct reply senders, distinct new addresses), all of a round sent
// at once and waited for together. `next(i, exchange)` is called as each device's exchange
// ends, in the order they end (a round's in the planned order, once its wait is over);
// returning false stops before the next device or round. The devices never tried get no
// call. The passwords must have been checked before: the session wipes every listed
// device's secrets at the first apply. Ctrl-C ends the wait in flight: its devices come back
// Interrupted (but those whose acknowledgement had come), and nothing more is sent.
ApplyRunEnd applyEach(DeviceLink &link, DeviceSession &session, const std::vector<PlannedApply> &planned,
                      const ApplyRunOptions &options,
                      const std::function<bool(std::size_t planned, const ApplyExchange &)> &next);

// What a device should report after its apply: the settings it was sent.
struct VerifyTarget
{
    MacAddress mac{};
    DeviceSettings expected;
};

// After applies: searches again and again, each search of `searchWaitMs`, until each
// device answers with `expected` (the fields an apply carries, secrets included, compared as
// differences() does) and, where the apply moved it to another static address (judged on
// what the session's list, still the search the applies were planned on, shows of it), from
// that address; or until `timeoutMs` runs out, or Ctrl-C (under an InterruptCatcher). A
// device restarting after its apply may stay silent for a minute. Returns, per target,
// whether it did. `progress` gets a line as each device comes back, and each new reason a
// search could not go out. The session's list is the latest search's afterwards.
std::vector<bool> verifyDevices(DeviceLink &link, DeviceSession &session, const std::vector<VerifyTarget> &targets,
                                int timeoutMs, int searchWaitMs,
                                const std::function<void(const std::string &)> &progress);

// Why the search's list is empty or short, from the answers it heard (the request went out).
std::string answersReason(const DeviceSession &session);

} // namespace ktr90::ctl
