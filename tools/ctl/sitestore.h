#pragma once

#include "devicelisting.h"
#include "siteplan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// A site file of the devices as they are now, sorted by MAC, which `apply` restores: the
// settings each reports and what it is (firmware, domain, form), so the backup only ever
// applies back to the devices it came from. `only` picks devices by listing index (all
// when empty). A value a site file could not take back (a text with a control character
// or longer than one may type) is left out, with a line in `notes`. With `secretsFile`
// the file refers to it; the secrets themselves go to secretsJson.
std::string backupJson(const DeviceListing &devices, const std::vector<std::size_t> &only,
                       const std::optional<std::string> &secretsFile, std::vector<std::string> &notes);

// The secrets file of a backup: each device's passphrase and the four keys of its WEP mode
// (the 64-bit ones while WEP is off, which a device keeps then).
std::string secretsJson(const DeviceListing &devices, const std::vector<std::size_t> &only);

// Writes a file only its owner may read or change (0600), whatever the umask. With
// `exclusive` an existing file is never overwritten; a symbolic link is never followed.
// nullopt, or why not.
std::optional<std::string> writePrivateFile(const std::string &path, const std::string &text, bool exclusive);

// One line of the audit log: time (UTC), MAC, the keys changed (never a value of a secret)
// and the outcome, as a JSON object.
std::string auditLine(const std::string &timeUtc, const PlanEntry &entry, const DeviceReport &report);
// Appends lines to the audit log, creating it 0600. nullopt, or why not.
std::optional<std::string> appendAuditLog(const std::string &path, const std::string &lines);

// "2026-12-17T22:52:41Z" for now; "20261217T225241Z" for file names with `compact`.
std::string utcNow(bool compact = false);

} // namespace ktr90::ctl
