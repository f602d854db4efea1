#pragma once

#include "simdevice.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace ktr90::apsim {

// The simulator's state file: a JSON array with one object per device:
//   mac "02-4B-54-00-00-01" (required), ip, mask, gateway (dotted quads), host_name,
//   firmware, domain (code as a number, or a label such as "ETSI"), channel, essid,
//   passphrase, wep ("Disable", "64Bits", "128Bits", "256Bits" or 0..3), keys (an object
//   {"64": [4 hex], "128": [...], "256": [...]}, or an array of 4 hex texts for the
//   active size), dhcp, password, name, enciphered (false: older firmware that answers
//   in clear), domain_zero (true: reports domain code 0).
// Absent fields take SimDevice's defaults.

// nullopt and a reason ("device 2: bad mac ...") when the text is not a valid state.
std::optional<std::vector<SimDevice>> parseState(const QByteArray &json, std::string &error);
QByteArray serializeState(const std::vector<SimDevice> &devices);

// Reads a state file; on failure `error` is "FILE: reason".
std::optional<std::vector<SimDevice>> loadStateFile(const QString &path, std::string &error);
// Replaces the file as a whole: written beside it, flushed to disk, then renamed over it,
// so a kill at any moment leaves either the old or the new state, never a torn one. The
// file and its temporary are readable by their owner only (0600): they hold secrets.
bool saveStateFile(const QString &path, const std::vector<SimDevice> &devices, std::string &error);

} // namespace ktr90::apsim
