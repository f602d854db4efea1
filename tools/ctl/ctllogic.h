#pragma once

#include "bytes.h"
#include "record.h"
#include "session.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// Exit codes of ktr90ctl.
enum Exit : int {
    ExitDone = 0,
    ExitNoAck = 1, // also: verification failed, the port could not be opened
    ExitUsage = 2,
    ExitNotFound = 3,
    ExitWrongPassword = 4,
};

// ---- the command line -------------------------------------------------------------------

struct CommandLine
{
    std::string command;                       // "discover", "set", "wepkeys"; empty with --help/--version alone
    std::map<std::string, std::string> values; // "--essid" -> "lab"; flags map to ""
    std::vector<std::string> positional;

    bool has(const std::string &option) const { return values.count(option) != 0; }
    std::string value(const std::string &option) const;
};

// Splits the arguments (without the program name). The common options (--broadcast,
// --bind, --port, --config, --help, --version) may stand before or after the command.
// Options take "--name value" or "--name=value". nullopt and a one-line reason naming
// the option for anything unknown, repeated or missing its value.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string> &args, std::string &error);

// ---- discovery ------------------------------------------------------------------------------

struct SeenDevice
{
    DecodedRecord decoded;
    bool enciphered = false;
};

// Collects the replies to one discovery request. A device that answers twice is kept
// once, at the place of its first answer, with its latest values.
class DiscoveryCollector
{
public:
    DiscoveryCollector(const SessionNonce &nonce, const SessionKeyConstant &constant);

    // Takes one datagram. Returns a note when it was a reply that does not decode (it is
    // skipped); anything that is not a reply (requests, acknowledgements) is passed over
    // without a note.
    std::optional<std::string> add(ByteSpan datagram);

    const std::vector<SeenDevice> &devices() const { return m_devices; }
    const SeenDevice *find(const std::string &mac) const;

private:
    SessionNonce m_nonce;
    SessionKey m_key;
    std::vector<SeenDevice> m_devices;
};

// The listing of `discover`: a table, or a JSON array of objects. Secrets (password,
// passphrase, keys) only with showSecrets.
std::string devicesTable(const std::vector<SeenDevice> &devices, bool showSecrets);
std::string devicesJson(const std::vector<SeenDevice> &devices, bool showSecrets);

// ---- set ----------------------------------------------------------------------------------

// What `set` was asked to change; absent = keep the device's value.
struct SetRequest
{
    std::string mac; // normalised "00-0A-.."
    std::optional<std::string> essid;
    std::optional<int> channel;
    std::optional<std::string> hostName;
    bool dhcp = false;                            // --dhcp
    std::optional<std::string> ip, mask, gateway; // any of them: static addressing
    std::optional<int> wepMode;                   // 0 off, 1..3
    std::optional<std::string> passphrase;
    std::optional<std::string> key; // upper case
    bool passwordStdin = false;
    bool verify = false;
};

// Checks the options of `set` that need no device (the way the wizard's pages check
// them): ESSID non-empty and at most 32, host name at most 31, addresses as the IP page
// reads them, passphrase at most 32, key hexadecimal. The message names the option.
std::optional<SetRequest> parseSetRequest(const CommandLine &line, std::string &error);

// The values to send: the device's own (as the wizard holds them after decoding), with
// the request's changes. Checks what needs the device: channel in its domain's list, key
// length of the WEP mode in force, a WEP mode for a passphrase or key.
std::optional<ApplyValues> buildSetValues(const DecodedRecord &device, const SetRequest &request, std::string &error);

// The device's password as the wizard checks it: whole and case-sensitive. An empty
// device password asks for nothing.
inline bool passwordNeeded(const DecodedRecord &device)
{
    return !device.password.empty();
}
inline bool passwordMatches(const DecodedRecord &device, const std::string &typed)
{
    return typed == device.password;
}

// What a rediscovered device reports against what was asked: one line per field that
// differs, naming it. Secret values are not shown.
std::vector<std::string> verifyApplied(const SetRequest &request, const ApplyValues &sent, const DecodedRecord &now);

// ---- wepkeys --------------------------------------------------------------------------------

// The four keys for `--bits` 64, 128 or 256, upper-case hex.
std::optional<std::array<std::string, 4>> wepKeysFor(const std::string &bits, const std::string &passphrase,
                                                     std::string &error);

} // namespace ktr90::ctl
