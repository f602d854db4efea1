#pragma once

#include "devicelisting.h"
#include "sitefile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ktr90::ctl {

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

enum class PlanStatus { Unchanged, Change, NotFound, Refused, NotInFile };
const char *planStatusName(PlanStatus status); // "unchanged", "change", ... as the JSON writes it

struct PlanEntry
{
    MacAddress mac{};
    PlanStatus status = PlanStatus::NotFound;
    std::optional<bool> enciphered; // for a device that answered
    std::vector<PlanChange> changes;
    std::string reason;               // for NotFound and Refused
    std::optional<std::size_t> found; // its index in the listing the plan was made from (sorted by MAC)
    const SiteDevice *site = nullptr; // its entry in the file (none for NotInFile)
    DeviceSettings values;            // for Change: what to send (secrets included)
};

// The plan of a site: every device of the file and every device found, sorted by MAC.
struct SitePlan
{
    std::string site;
    std::vector<PlanEntry> devices;

    std::size_t count(PlanStatus status) const;
    // A device of the file was not found or refused.
    bool anyFailed() const { return count(PlanStatus::NotFound) + count(PlanStatus::Refused) > 0; }

    SitePlan() = default;
    SitePlan(const SitePlan &) = delete;
    SitePlan &operator=(const SitePlan &) = delete;
    SitePlan(SitePlan &&) = default;
    SitePlan &operator=(SitePlan &&) = default;
    ~SitePlan();
};

// Why a device that would change may not be changed (a wrong password), or nullopt. Called
// only for devices that would change, so a site in order asks for no password.
using PlanRefusal = std::function<std::optional<std::string>(std::size_t found, const SiteDevice &site)>;

// Compares the file with what the search found. Values a device cannot take (a channel
// outside its domain's list, a key of another length than its WEP mode, static addressing
// that would make it unreachable) go to `errors`, named as the file's faults are: then
// nothing may be sent. Warnings (a gateway outside the subnet) go to `warnings`.
// `regionless`: MACs whose replies were refused for a domain code 0.
SitePlan makePlan(const SiteFile &site, const DeviceListing &found, const std::set<MacAddress> &regionless,
                  const PlanRefusal &refusal, std::vector<std::string> &errors, std::vector<std::string> &warnings);

// The plan for a person: one line per device, then a summary line. UTF-8.
std::string planText(const SitePlan &plan);
// The plan as `plan --json` prints it.
std::string planJson(const SitePlan &plan);

// ---- apply's report

enum class ApplyOutcome {
    Applied,         // acknowledged
    AppliedAckLost,  // no acknowledgement, but the verify saw the new values
    NotAcknowledged, // also: could not be sent
    Unchanged,
    NotFound,
    Refused,
    NotInFile,
    Skipped, // not tried: an earlier device failed without --keep-going
    Unknown, // in flight at Ctrl-C
};
const char *applyOutcomeName(ApplyOutcome outcome);
// Each failure (not found, refused, not acknowledged, skipped, unknown) counts against the site.
bool isFailure(ApplyOutcome outcome);

struct DeviceReport
{
    ApplyOutcome outcome = ApplyOutcome::Unchanged;
    std::optional<bool> verified; // nullopt without --verify or when nothing was sent
    std::string reason;
};

struct ApplyReport
{
    std::vector<DeviceReport> devices; // one per plan entry, in the plan's order
    std::optional<std::string> backup;
    std::string auditLog;
    std::size_t changed() const;
};

std::string applyText(const SitePlan &plan, const ApplyReport &report);
std::string applyJson(const SitePlan &plan, const ApplyReport &report);

} // namespace ktr90::ctl
