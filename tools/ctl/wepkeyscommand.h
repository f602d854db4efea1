#pragma once

#include <array>
#include <optional>
#include <string>

namespace ktr90::ctl {

// The four keys for `--bits` 64, 128 or 256, upper-case hex, made from the Latin-1
// octets of the passphrase (given in UTF-8), as the wizard makes them.
std::optional<std::array<std::string, 4>> wepKeysFor(const std::string &bits, const std::string &passphrase,
                                                     std::string &error);

} // namespace ktr90::ctl
