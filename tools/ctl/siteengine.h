#pragma once

#include "devicelink.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// One device of an apply: its list index in the session, the settings to send.
struct PlannedApply
{
    std::size_t index;
    DeviceSettings values;
};
struct ApplyRunOptions
{
    bool parallel = false;
    int ackWaitMs = 3000;
};

// Applies each planned device one after another, each waiting for its acknowledgement.
// `next(i, exchange)` is called as each device's exchange ends; false stops before the next
// device. The devices never tried get no call. Passwords are checked by the caller before.
void applyEach(DeviceLink &link, DeviceSession &session, const std::vector<PlannedApply> &planned,
               const ApplyRunOptions &options,
               const std::function<bool(std::size_t planned, const ApplyExchange &)> &next);

// After applies: searches again and again until each device answers with `expected` (the
// settings it was sent), or until `timeoutMs` runs out. Returns, per device, whether it did;
// `progress` gets a line as devices come back.
struct VerifyTarget
{
    MacAddress mac;
    DeviceSettings expected;
};
std::vector<bool> verifyDevices(DeviceLink &link, DeviceSession &session, const std::vector<VerifyTarget> &targets,
                                int timeoutMs, int searchWaitMs,
                                const std::function<void(const std::string &)> &progress);

} // namespace ktr90::ctl
