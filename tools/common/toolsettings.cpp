/*
 * Loads the settings and writes what the load reported, warnings before problems, so that the user
 * has read the reasons when the closing line says that the file cannot be used.
 */
#include "toolsettings.h"

namespace ktr90 {

std::optional<Settings> loadToolSettings(const std::string &configPath, const char *program, std::FILE *err)
{
    SettingsLoad load = loadSettings(configPath);
    for (const auto &warning : load.warnings)
        std::fprintf(err, "%s: settings: %s\n", program, warning.c_str());
    for (const auto &problem : load.problemsToShow())
        std::fprintf(err, "%s: settings: %s\n", program, problem.c_str());
    if (!load.usable()) {
        std::fprintf(err, "%s: settings: the file cannot be used, so nothing is sent; mend it and start again\n",
                     program);
        return std::nullopt;
    }
    return load.settings;
}

} // namespace ktr90
