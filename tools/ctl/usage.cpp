/*
 * Joins fixed pieces of text into the help the program prints. Each command has one row in a
 * constant table; programUsage() walks the whole table, while commandUsage() looks for a single
 * row by name. Both end with the same commonPart(), which puts the option list from
 * sharedOptionsUsage() between two fixed texts, so a change there reaches both kinds of help.
 * Nothing is printed here: the callers get strings, and the pieces carry their own line breaks.
 */
#include "usage.h"

#include "commandline.h"

#include <array>

namespace ktr90::ctl {

namespace {

// Both pointers refer to string literals, which live as long as the program, so a row owns nothing
// and the table can be constexpr.
struct CommandHelp
{
    // Compared exactly, case included, so "Set" finds no row.
    const char *name;
    const char *text; // the synopsis, then the description, indented as the usage shows it
};

// Rows appear in the full help in this order. The count must match the rows: an eighth row would
// not compile, and a missing one would leave a row of null pointers for the loops below to read.
// Each text starts with its own indentation and ends with a line break, because the rows are
// joined with nothing between them.
constexpr std::array<CommandHelp, 7> kCommands = {{
    {"discover", R"(  discover [--timeout S] [--json] [--show-secrets]
      Broadcast one discovery request, collect replies for S seconds (default 3) and
      list every device that answered, sorted by MAC, as a table or as JSON.
)"},
    {"set", R"(  set --mac MAC [--essid S] [--channel N] [--host-name S]
      [--dhcp | --ip A --mask M --gateway G] [--wep off|64|128|256]
      [--passphrase - | --passphrase-stdin | --passphrase-file F | --passphrase-env NAME |
       --key - | --key-stdin | --key-file F | --key-env NAME]
      [--password-stdin] [--verify [--verify-timeout S]] [--force] [--json] [--timeout S]
      Change one device. Fields not named keep their values; when nothing would change,
      nothing is sent ("MAC: nothing to change"), unless --force sends the settings all
      the same. The device's password is asked for on the terminal (or read as one line
      from standard input with --password-stdin). --ip, --mask and --gateway set static
      addressing: the address 0.0.0.0 or 255.255.255.255, a mask whose one bits do not
      come first (255.0.255.0) and the subnet's own network or broadcast address are
      refused; a gateway outside the subnet is warned of. --wep takes the names discover
      prints too (Disable, 64Bits, 128Bits, 256Bits). With a passphrase the four WEP keys
      are made from it; with a key, key 1 is that key and keys 2 to 4 are zero keys.
      "--passphrase -" and "--key -" ask for the secret on the terminal without echo;
      --passphrase-stdin and --key-stdin read it as one line of standard input, before the
      password's line; --passphrase-file and --key-file read the first line of a file only
      its owner may read (chmod 600); --passphrase-env and --key-env take an environment
      variable. An empty secret is refused. ("--passphrase P" and "--key HEX" still work,
      with a warning: other users see the secret in the process list, and it stays in the
      shell's history.)
      --verify searches again afterwards, also when no acknowledgement came, until the
      device answers with the new values (from its new address, after its restart) or
      --verify-timeout S (default 90) passes. --json prints the outcome as one JSON object.
)"},
    {"plan", R"(  plan SITE.json [--json] [--timeout S] [--password-stdin]
      Search once and show, for each device of the site file, what would change; nothing
      is sent. A site file with an error names the file, the entry and the key.
)"},
    {"apply", R"(  apply SITE.json [--json] [--keep-going] [--parallel] [--verify]
      [--verify-timeout S] [--allow-plain] [--backup-dir DIR] [--audit-log FILE]
      [--timeout S] [--password-stdin]
      The plan, a backup (0600) of the devices about to change, then an apply to each
      device that differs, one after another; it stops at the first failure unless
      --keep-going. A device answering in clear gets new keys only with --allow-plain.
      --verify searches again until the devices answer with their new settings or
      --verify-timeout S (default 90) runs out. Each outcome goes to the audit log.
)"},
    {"backup", R"(  backup [--with-secrets FILE] [--timeout S]
      Print a site file of every device that answers, which apply restores; secrets
      only with --with-secrets, into FILE (0600), which the site file names.
)"},
    {"wepkeys", R"(  wepkeys --bits 64|128|256 (- | --passphrase-stdin | --passphrase-file F |
      --passphrase-env NAME | PASSPHRASE)
      Print the four WEP keys made from the passphrase, one a line: "-" asks for it on
      the terminal without echo, --passphrase-stdin reads one line of standard input,
      --passphrase-file and --passphrase-env as for set. (PASSPHRASE works, with a warning.)
)"},
    {"help", R"(  help [COMMAND]
      Print the usage of COMMAND, or of the whole program ("COMMAND --help" does the same).
)"},
}};

// Only the full help opens with this; commandUsage() writes a usage line of its own.
constexpr const char *kHead = R"(Usage: ktr90ctl [COMMON OPTIONS] COMMAND [OPTIONS]

Finds KTR90 access points by UDP broadcast on port 27155 and changes their settings.

)";

// The line break right after the opening delimiter is part of the text and gives the blank line
// that parts it from the command descriptions.
constexpr const char *kTexts = R"(
Texts go to the devices in Latin-1: a character outside it is refused, never replaced;
so is a control character (U+0000 to U+001F, U+007F to U+009F).
)";

// Starts with an option line and no line break before it, since it carries on the list that
// sharedOptionsUsage() has begun.
constexpr const char *kTail = R"(  -h, --help, -v, --version

Sent to 255.255.255.255, a search goes out of each chosen interface by itself, and the
settings go to a device through the interface it answered on only.

Exit status:
  0    done (set: also when there was nothing to change)
  1    no acknowledgement, verification failed, or nothing could be sent (such as when
       the device's interface went down after the search)
  2    bad usage or value (also an unknown or unusable --interface, or a site file with
       an error); nothing was sent
  3    device not found (set)
  4    wrong password (set)
  5    applied: the acknowledgement was lost, and a search showed the device took the
       settings (set --verify; apply --verify, when that is the worst outcome)
  6    plan: at least one device would change
  7    plan, apply, backup: at least one device of the site failed
  130  interrupted (Ctrl-C)
)";

std::string commonPart()
{
    // The first piece is made a std::string because two plain character pointers cannot be added;
    // from there on each + appends to a string.
    return std::string(kTexts) + "\nCommon options:\n" + sharedOptionsUsage(kSharedOptions) + kTail;
}

} // namespace

std::string programUsage()
{
    std::string text = std::string(kHead) + "Commands:\n";
    for (const CommandHelp &command : kCommands)
        text += command.text;
    return text + commonPart();
}

// A linear search over the table. A name that matches no row, the empty one included, falls
// through to nullopt, so the caller can tell an unknown command from a help text.
std::optional<std::string> commandUsage(const std::string &name)
{
    for (const CommandHelp &command : kCommands) {
        if (name == command.name) {
            return "Usage: ktr90ctl [COMMON OPTIONS] " + name + " [OPTIONS]\n\n" + command.text + commonPart();
        }
    }
    return std::nullopt;
}

} // namespace ktr90::ctl
