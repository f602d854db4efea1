/*
 * Sends planned settings to devices in turn and, as a separate step, searches again until the
 * devices report what was sent. Both use the caller's DeviceSession: applyEach selects by session
 * index, so no search may come between planning and sending, while verifyDevices searches itself
 * and finds devices by MAC.
 */
#include "siteengine.h"

#include "siteplan.h"

#include <chrono>

namespace ktr90::ctl {

void applyEach(DeviceLink &link, DeviceSession &session, const std::vector<PlannedApply> &planned,
               const ApplyRunOptions &options,
               const std::function<bool(std::size_t planned, const ApplyExchange &)> &next)
{
    for (std::size_t i = 0; i < planned.size(); ++i) {
        session.select(planned[i].index);
        const ApplyExchange exchange = applyAndWait(link, session, planned[i].values, options.ackWaitMs);
        // next hears of each exchange made; false from it leaves the later entries unsent.
        if (!next(i, exchange))
            return;
    }
}

// Returns one flag per target, in their order. Running out of time or a failed search returns what
// was seen so far.
std::vector<bool> verifyDevices(DeviceLink &link, DeviceSession &session, const std::vector<VerifyTarget> &targets,
                                int timeoutMs, int searchWaitMs,
                                const std::function<void(const std::string &)> &progress)
{
    std::vector<bool> seen(targets.size(), false);
    std::size_t left = targets.size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (left > 0) {
        const auto remaining =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (remaining <= 0)
            break;
        // The last search is cut to the time left: with 2000 ms remaining and a searchWaitMs of
        // 3000 it waits 2000.
        if (searchDevices(link, session, static_cast<int>(std::min<std::int64_t>(remaining, searchWaitMs)),
                          [](const std::string &) {}))
            break;
        for (std::size_t t = 0; t < targets.size(); ++t) {
            if (seen[t])
                continue;
            const auto index = session.findDevice(targets[t].mac);
            if (!index)
                continue;
            // Compares only what a site file can set. A device still on its old settings is looked
            // at again after the next search.
            if (siteChanges(session.device(*index).settings, targets[t].expected).empty()) {
                seen[t] = true;
                --left;
                progress(formatMac(targets[t].mac) + ": answers with its new settings");
            }
        }
    }
    return seen;
}

} // namespace ktr90::ctl
