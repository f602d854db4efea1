#include "toolsettings.h"

namespace ktr90 {

Settings loadToolSettings(const std::string &configPath, const char *program, std::FILE *err)
{
    SettingsLoad load = loadSettings(configPath);
    for (const auto &problem : load.problems)
        std::fprintf(err, "%s: settings: %s\n", program, problem.c_str());
    return load.settings;
}

} // namespace ktr90
