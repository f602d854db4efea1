/*
 * Turns a device listing into a backup site file and a matching secrets file, writes text to
 * owner-only files, and keeps a log of changes that grows by appending. The two JSON builders take
 * devices in the same order and return text without touching the disk; writing it out is a
 * separate step. The log is split likewise: one function formats a line, another appends it. Both
 * file functions return nullopt on success and a message with the system's reason on failure.
 */
#include "sitestore.h"

#include "devicetext.h"
#include "latin1.h"
#include "textescape.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace ktr90::ctl {

namespace {

// Sorts pairs of MAC and listing index, then keeps the indices: MACs ending 09, 03, 05 at indices
// 0, 1, 2 give 1, 2, 0. Equal MACs fall back to index order, and an index given twice in `only`
// comes out twice.
std::vector<std::size_t> chosenSorted(const DeviceListing &devices, const std::vector<std::size_t> &only)
{
    std::vector<std::size_t> chosen = only;
    if (chosen.empty()) {
        for (std::size_t i = 0; i < devices.size(); ++i)
            chosen.push_back(i);
    }
    std::vector<std::pair<MacAddress, std::size_t>> keyed;
    keyed.reserve(chosen.size());
    for (const std::size_t i : chosen)
        keyed.emplace_back(devices.at(i).settings.mac, i);
    std::sort(keyed.begin(), keyed.end());
    chosen.clear();
    for (const auto &[mac, i] : keyed)
        chosen.push_back(i);
    return chosen;
}

// A device's text as a site file can take it back, else nullopt and why not.
std::optional<std::string> takenBack(const std::string &latin1, Field field, std::string &why)
{
    // The converted text is needed just for its verdict; what is returned is the Latin-1 original
    // as a quoted JSON literal. This check comes first, so a text that also breaks the length
    // limit is reported for its control character.
    const DeviceText text = deviceTextFromUtf8(utf8FromLatin1(latin1));
    if (!text.ok()) {
        why = "it holds a control character";
        return std::nullopt;
    }
    switch (checkTypedText(field, latin1)) {
    case TypedTextProblem::Empty:
        why = "it is empty";
        return std::nullopt;
    case TypedTextProblem::TooLong:
        why = "it is longer than " + std::to_string(typedTextLimit(field)) + " characters";
        return std::nullopt;
    case TypedTextProblem::None:
        break;
    }
    return jsonString(latin1);
}

// Reads errno, so call it before anything that may overwrite it; the writers below build their
// message ahead of close() for that reason.
std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

std::string backupJson(const DeviceListing &devices, const std::vector<std::size_t> &only,
                       const std::optional<std::string> &secretsFile, std::vector<std::string> &notes)
{
    std::string out = "{\n  \"$schema\": \"https://example.invalid/ktr90/site-file.schema.json\",\n";
    if (secretsFile)
        out += "  \"secrets_file\": " + jsonString(*secretsFile) + ",\n";
    out += "  \"devices\": [";
    bool first = true;
    for (const std::size_t i : chosenSorted(devices, only)) {
        // A copy, because the listing is const and the secrets are wiped at the end of the round.
        // `d` and the text pointers below refer into it, so the wipe has to stay last.
        SeenDevice seen = devices.at(i);
        const DeviceSettings &d = seen.settings;
        const std::string mac = formatMac(d.mac);
        out += first ? "\n    {" : ",\n    {";
        first = false;
        out += "\"mac\": \"" + mac + "\"";
        // Begins with a comma, so it works only once "mac" stands as the object's first member.
        const auto add = [&out](const char *key, const std::string &json) {
            out += std::string(", \"") + key + "\": " + json;
        };
        for (const auto &[key, field, text] :
             {std::tuple{"host_name", Field::HostName, &d.hostName}, std::tuple{"essid", Field::Essid, &d.essid}}) {
            std::string why;
            if (auto json = takenBack(*text, field, why))
                add(key, *json);
            else
                notes.push_back(mac + ": " + key + " left out of the backup: " + why);
        }
        // makePlan treats a channel outside the domain's list as an error that stops all sending,
        // so one such value would block restoring the whole file.
        if (d.channelIndex())
            add("channel", std::to_string(d.channel));
        else
            notes.push_back(mac + ": channel left out of the backup: " + std::to_string(d.channel) +
                            " is not in the device's channel list");
        // The outer test asks whether a value is known, the inner one which it is; a known false
        // is still written.
        if (d.dhcp())
            add("dhcp", *d.dhcp() ? "true" : "false");
        add("ip", "\"" + formatIpv4(d.ip) + "\"");
        add("mask", "\"" + formatIpv4(d.mask) + "\"");
        add("gateway", "\"" + formatIpv4(d.gateway) + "\"");
        if (d.wepMode())
            add("wep", "\"" + std::string(wepModeName(*d.wepMode())) + "\"");
        else
            notes.push_back(mac + ": wep left out of the backup: the device reports a state no mode names");
        add("firmware", jsonString(d.firmware));
        add("domain", jsonString(domainText(d)));
        add("enciphered", seen.enciphered ? "true" : "false");
        out += "}";
        seen.settings.wipeSecrets();
    }
    // With no devices the list closes at once as [].
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::string secretsJson(const DeviceListing &devices, const std::vector<std::size_t> &only)
{
    std::string out = "{\"devices\": {";
    bool first = true;
    for (const std::size_t i : chosenSorted(devices, only)) {
        SeenDevice seen = devices.at(i);
        const DeviceSettings &d = seen.settings;
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "\"" + formatMac(d.mac) + "\": {\"passphrase\": " + jsonString(d.passphrase);
        // Without a known mode there is no telling which keys apply, so the passphrase stands
        // alone.
        if (d.wepMode()) {
            out += ", \"keys\": [";
            for (std::size_t k = 0; k < 4; ++k)
                out += (k == 0 ? "\"" : ", \"") + keyText(d, k) + "\"";
            out += "]";
        }
        out += "}";
        seen.settings.wipeSecrets();
    }
    out += first ? "}}\n" : "\n}}\n";
    return out;
}

std::optional<std::string> writePrivateFile(const std::string &path, const std::string &text, bool exclusive)
{
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    // The umask can only take bits away from 0600, so a new file is private from the moment it
    // exists.
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
        return systemError("cannot create " + path);
    // An existing file keeps its mode through O_TRUNC; a secret must not stay readable by others.
    if (::fchmod(fd, 0600) != 0) {
        const auto problem = systemError("cannot make " + path + " private");
        ::close(fd);
        return problem;
    }
    std::size_t written = 0;
    // write() may take less than asked: if 4096 of 10000 bytes go out, the next round offers the
    // remaining 5904. An interrupted call is repeated, and a result of 0 counts as failure, so the
    // loop cannot spin. Empty text skips the loop and leaves an empty file.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const auto problem = systemError("cannot write " + path);
            ::close(fd);
            return problem;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        return systemError("cannot write " + path);
    return std::nullopt;
}

std::string auditLine(const std::string &timeUtc, const PlanEntry &entry, const DeviceReport &report)
{
    // Time, MAC and setting keys go in unescaped, so they must hold nothing JSON would need
    // escaped. Changes to essid and keys give "changed":["essid","keys"].
    std::string line = "{\"time\":\"" + timeUtc + "\",\"mac\":\"" + formatMac(entry.mac) + "\",\"changed\":[";
    for (std::size_t i = 0; i < entry.changes.size(); ++i)
        line += (i == 0 ? "\"" : ",\"") + entry.changes[i].key + "\"";
    line += std::string("],\"outcome\":\"") + applyOutcomeName(report.outcome) + "\"";
    // Absent means no verify took place, which differs from false.
    if (report.verified)
        line += std::string(",\"verified\":") + (*report.verified ? "true" : "false");
    if (!report.reason.empty())
        line += ",\"reason\":" + jsonString(escapeToAscii(report.reason));
    return line + "}\n";
}

std::optional<std::string> appendAuditLog(const std::string &path, const std::string &lines)
{
    // O_APPEND puts each write at the file's current end, so earlier lines survive. The 0600
    // applies on creation; an existing log keeps its mode.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError("cannot open the audit log " + path);
    std::size_t written = 0;
    while (written < lines.size()) {
        const ssize_t n = ::write(fd, lines.data() + written, lines.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const auto problem = systemError("cannot write the audit log " + path);
            ::close(fd);
            return problem;
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        return systemError("cannot write the audit log " + path);
    return std::nullopt;
}

// Resolution is one second, so two calls within it return the same text, and a file name built
// from it may already be taken. The longer form needs 21 bytes with its terminator, well within
// the buffer.
std::string utcNow(bool compact)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, compact ? "%Y%m%dT%H%M%SZ" : "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

} // namespace ktr90::ctl
