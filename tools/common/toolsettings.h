#pragma once

#include "config.h"

#include <cstdio>
#include <optional>
#include <string>

namespace ktr90 {

// Reads the settings for a command-line program: the file named by --config when given,
// else the per-user file. Each warning and each problem is written to `err` once, as
// "<program>: settings: <text>". nullopt when the file has any problem: only a file read
// whole and correctly decides where the program sends, so it stops (exit 2) rather than
// fall back on the defaults, which broadcast to the whole network.
std::optional<Settings> loadToolSettings(const std::string &configPath, const char *program, std::FILE *err);

} // namespace ktr90
