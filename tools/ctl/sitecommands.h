#pragma once

#include "commandline.h"
#include "devicelink.h"
#include "devicesession.h"
#include "secretinput.h"

#include <functional>
#include <string>

namespace ktr90::ctl {

// What the site commands need of the program around them.
struct SiteIo
{
    std::function<void(const std::string &)> note; // a line for the user on stderr (UTF-8)
    std::function<void(const std::string &)> out;  // the report on stdout (UTF-8)
    SecretReader readSecret;                       // the password prompt or standard input's line
    EnvironmentReader environment;
    bool progress = false; // stderr is a terminal: a line per device as it goes
    int searchWaitMs = 3000;
};

// `plan SITE.json`: the differences, nothing sent. 0 nothing would change, 6 something
// would, 7 a device of the file was not found or refused, 2 the file has a fault.
int runPlan(const CommandLine &line, DeviceLink &link, DeviceSession &session, const SiteIo &io);
// `apply SITE.json`: the plan, a backup of the devices about to change, then the applies.
int runApply(const CommandLine &line, DeviceLink &link, DeviceSession &session, const SiteIo &io);
// `backup`: a site file of every device that answers, on stdout.
int runBackup(const CommandLine &line, DeviceLink &link, DeviceSession &session, const SiteIo &io);

} // namespace ktr90::ctl
