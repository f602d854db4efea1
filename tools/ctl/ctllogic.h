#pragma once

#include "bytes.h"
#include "config.h"
#include "devicesession.h"
#include "programoptions.h"
#include "record.h"
#include "session.h"

#include <functional>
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
    std::map<std::string, std::string> values; // "--essid" -> "lab" (UTF-8); flags map to ""
    // Options that may be given more than once (--interface): every value, in order; the
    // last one is in `values` too.
    std::map<std::string, std::vector<std::string>> lists;
    std::vector<std::string> positional;

    bool has(const std::string &option) const { return values.count(option) != 0; }
    std::string value(const std::string &option) const;
    std::vector<std::string> all(const std::string &option) const;
};

// Splits the arguments (without the program name, UTF-8 as the locale decoded them). The
// common options (--broadcast, --bind, --port, --config, --interface, --help, --version) may stand
// before or after the command; a command's own options after it. Options take
// "--name value" or "--name=value"; "--" ends the options. nullopt and a one-line reason
// naming the option for anything unknown, repeated (but --interface) or missing its value.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string> &args, std::string &error);

// The options ktr90ctl shares with the wizard and the simulator, in the order its usage
// lists them; with --help and --version they are its common options.
inline constexpr std::initializer_list<SharedOption> kSharedOptions = {
    SharedOption::Broadcast, SharedOption::Bind, SharedOption::Port, SharedOption::Interface, SharedOption::Config};

// The shared options' values as the line gives them, for checkSharedOptions.
SharedOptionTexts sharedOptionTexts(const CommandLine &line);

// ---- secrets not given on the command line --------------------------------------------------

enum class SecretSource { Terminal, StandardInput };
// Reads one secret; nullopt when there is nothing to read from (no terminal, end of input).
using SecretReader = std::function<std::optional<std::string>(SecretSource, const std::string &prompt)>;

// Fills in the secrets the line asks to be read rather than given: "-" as the value of
// --passphrase or --key (or as wepkeys' PASSPHRASE) reads it from the terminal without
// echo; --passphrase-stdin or --key-stdin reads one line of standard input (before the
// password's line with --password-stdin). False and a message naming the option when
// there is nothing to read or the option is given both ways.
bool readSecrets(CommandLine &line, const SecretReader &read, std::string &error);

// ---- text from the user ---------------------------------------------------------------------

// Typed text (UTF-8) as the Latin-1 octets the devices keep; nullopt and a message naming
// `field` for a character Latin-1 does not hold.
std::optional<std::string> typedLatin1(const std::string &utf8, const std::string &field, std::string &error);

// ---- discovery ------------------------------------------------------------------------------

struct SeenDevice
{
    DecodedRecord decoded;
    bool enciphered = false;
    std::string interfaceName; // where it was heard, printable ASCII; empty when not known
};

// The devices a listing shows, each decoded only when asked for: a search may list tens
// of thousands, and none is kept decoded. Made from the session or, in tests, from a
// vector; it refers to either, so it must not outlive it.
class DeviceListing
{
public:
    DeviceListing(const DeviceSession &session) : m_session(&session) {}
    DeviceListing(const std::vector<SeenDevice> &devices) : m_devices(&devices) {}
    std::size_t size() const { return m_session ? m_session->deviceCount() : m_devices->size(); }
    SeenDevice at(std::size_t index) const;

private:
    const DeviceSession *m_session = nullptr;
    const std::vector<SeenDevice> *m_devices = nullptr;
};

// A line for the user about a received datagram that was a reply but is not listed (it
// does not decode, or the list is full); nullopt for anything else.
std::optional<std::string> replyNote(const ReceiveResult &result, std::size_t datagramSize);

// The listing of `discover`: a table, or a JSON array of objects, one a line. Secrets
// (password, passphrase, keys) only with showSecrets. The table shows the devices' texts
// with control characters escaped; both are UTF-8. Each device names the network
// interface it was heard on (the table's INTERFACE column, "?" when not known; the JSON
// key "interface", null then).
std::string devicesTable(const DeviceListing &devices, bool showSecrets);
std::string devicesJson(const DeviceListing &devices, bool showSecrets);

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
// them): texts in Latin-1 within the typed limits of their fields (ESSID 1 to 32, host
// name at most 31, passphrase at most 32), addresses as the IP page reads them, key
// hexadecimal. The message names the option. Texts come out as Latin-1 octets.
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
// `typed` in Latin-1, as typedLatin1 gives it.
inline bool passwordMatches(const DecodedRecord &device, const std::string &typed)
{
    return typed == device.password;
}

// What a rediscovered device reports against what was asked: one line per field that
// differs, naming it. Secret values are not shown.
std::vector<std::string> verifyApplied(const SetRequest &request, const ApplyValues &sent, const DecodedRecord &now);

// ---- wepkeys --------------------------------------------------------------------------------

// The four keys for `--bits` 64, 128 or 256, upper-case hex, made from the Latin-1
// octets of the passphrase (given in UTF-8), as the wizard makes them.
std::optional<std::array<std::string, 4>> wepKeysFor(const std::string &bits, const std::string &passphrase,
                                                     std::string &error);

} // namespace ktr90::ctl
