#pragma once

#include "commandline.h"

#include <functional>
#include <optional>
#include <string>

namespace ktr90::ctl {

// Secrets not given on the command line: the password always, the passphrase and key 1
// when the user would rather not leave them in the process list and the shell's history.

enum class SecretSource { Terminal, StandardInput };
// Reads one secret; nullopt when there is nothing to read from (no terminal, end of input).
using SecretReader = std::function<std::optional<std::string>(SecretSource, const std::string &prompt)>;

// Fills in the secrets the line asks to be read rather than given: "-" as the value of
// --passphrase or --key (or as wepkeys' PASSPHRASE) reads it from the terminal without
// echo; --passphrase-stdin or --key-stdin reads one line of standard input (before the
// password's line with --password-stdin). False and a message naming the option when
// there is nothing to read or the option is given both ways.
bool readSecrets(CommandLine &line, const SecretReader &read, std::string &error);

} // namespace ktr90::ctl
