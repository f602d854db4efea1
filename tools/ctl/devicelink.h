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

// Hands every datagram to the session until its wait is over or `done` says so. The
// deadline is checked for each datagram, so a flood that keeps the port busy (and the
// timer from ever firing) cannot hold the wait open. The port is closed when the wait
// ends, which drops whatever is still queued: nothing that arrived during one wait (or
// at a password prompt after it) is taken for an answer in the next, such as a late
// acknowledgement for the apply about to be sent.
void runWait(DeviceLink &link, DeviceSession &session, const WaitStep &done);

// One search of `waitMs`. `note` gets the lines a user should read as they happen (replies
// skipped, the request not going out of every interface); `stop` may end the wait early.
// nullopt once the request went out, else why it could not.
std::optional<std::string> searchDevices(DeviceLink &link, DeviceSession &session, int waitMs,
                                         const std::function<void(const std::string &)> &note,
                                         const WaitStep &stop = {});

// The outcome of one apply's exchange.
struct ApplyExchange
{
    enum class Result { Acknowledged, NotAcknowledged, NotSent };
    Result result = Result::NotSent;
    std::string sendError;             // for NotSent
    bool enciphered = false;           // the request's form
    std::size_t strangerDatagrams = 0; // from others than the device during the wait
};

// Sends the apply of `values` to the session's selected device, through the interface it
// answered on, and waits `ackWaitMs` for its acknowledgement: the whole wait, as the
// wizard does, since the latest of the device's datagrams decides and others' count for
// nothing. The password must have been checked before.
ApplyExchange applyAndWait(DeviceLink &link, DeviceSession &session, const DeviceSettings &values, int ackWaitMs);

// Why the search's list is empty or short, from the answers it heard (the request went out).
std::string answersReason(const DeviceSession &session);

} // namespace ktr90::ctl
