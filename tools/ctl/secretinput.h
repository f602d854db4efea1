#pragma once

#include "commandline.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// Secrets not given on the command line: the password always, the passphrase and key 1
// when the user would rather not leave them in the process list and the shell's history.

enum class SecretSource { Terminal, StandardInput };
// Reads one secret; nullopt when there is nothing to read from (no terminal, end of input).
using SecretReader = std::function<std::optional<std::string>(SecretSource, const std::string &prompt)>;
// Looks up an environment variable; nullopt when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(const std::string &name)>;

// How large a file holding one secret may be.
inline constexpr std::size_t kSecretFileLimit = 4096;

// Fills in the secrets the line asks to be read rather than given:
// - "-" as the value of --passphrase or --key (or as wepkeys' PASSPHRASE) reads it from
//   the terminal without echo;
// - --passphrase-stdin or --key-stdin reads one line of standard input (before the
//   password's line with --password-stdin);
// - --passphrase-file FILE or --key-file FILE reads the first line of FILE, which only its
//   owner may read or change (mode 0600 or 0400), as ssh asks of a private key;
// - --passphrase-env NAME or --key-env NAME takes the value of the environment variable.
// False and a message naming the option when there is nothing to read, when what is read
// is empty (Ctrl-D at the prompt, an empty line: an empty passphrase would make four zero
// keys), or when the secret is given more than one way.
bool readSecrets(CommandLine &line, const SecretReader &read, std::string &error);
bool readSecrets(CommandLine &line, const SecretReader &read, const EnvironmentReader &environment, std::string &error);

// The first line of a file that holds a secret; nullopt and why (naming `option` and the
// file) when it cannot be read, others may read or change it, or it is empty.
std::optional<std::string> readSecretFile(const std::string &option, const std::string &path, std::string &error);

// One warning for each secret the line carries as an argument ("--passphrase P",
// "--key HEX", wepkeys' PASSPHRASE): other users of the computer see it in the process
// list, and it stays in the shell's history. Each names the forms that keep it off the line.
std::vector<std::string> secretsOnCommandLine(const CommandLine &line);

// The device's password for `set`, from the terminal or with --password-stdin from standard
// input, as the Latin-1 octets it is compared with; nullopt and why when there is nothing to
// read, no password was given (an empty line, Ctrl-D at the prompt), or the text cannot be
// a device's text.
std::optional<std::string> readDevicePassword(bool fromStandardInput, const std::string &mac, const SecretReader &read,
                                              std::string &error);

} // namespace ktr90::ctl
