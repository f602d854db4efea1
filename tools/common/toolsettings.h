#pragma once

#include "config.h"

#include <cstdio>
#include <string>

namespace ktr90 {

// Reads the settings for a command-line program: the file named by --config when given,
// else the per-user file. Every problem (bad value, unreadable named file) is written to
// `err` once, as "<program>: settings: <problem>", and the default stands for the value.
Settings loadToolSettings(const std::string &configPath, const char *program, std::FILE *err);

} // namespace ktr90
