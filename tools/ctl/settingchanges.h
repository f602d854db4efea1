#pragma once

#include "devicesettings.h"

#include <string>
#include <vector>

namespace ktr90::ctl {

// What a change to a device would change, in the keys of discover --json and of site files,
// for everything that shows one: set --json, plan and apply.

// One setting that would change, by its site-file key. A secret ("passphrase", "keys") has
// no values; the others carry theirs as JSON literals ("\"lab\"", "6", "true").
struct PlanChange
{
    std::string key;
    bool secret = false;
    std::string oldJson;
    std::string newJson;
};

// Each setting key in which `after` differs from `before`, in the order of the device's
// record; fields no site file sets (the name, the password) are left out.
std::vector<PlanChange> siteChanges(const DeviceSettings &before, const DeviceSettings &after);

// The changes as a JSON list, as plan, apply and set --json write them:
// [{"key": "essid", "old": "lab", "new": "school"}, {"key": "keys", "secret": true}].
std::string changesJson(const std::vector<PlanChange> &changes);

} // namespace ktr90::ctl
