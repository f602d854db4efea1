#pragma once

#include "devicesettings.h"
#include "secretinput.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ktr90::ctl {

// What a site file asks of one device, with its defaults filled in. Texts are Latin-1 (as
// the device keeps them), already checked as `set` checks its options; an absent value keeps
// the device's own.
struct SiteDevice
{
    MacAddress mac{};
    std::size_t entry = 0; // its position in "devices", for messages

    // Settings.
    std::optional<std::string> essid;
    std::optional<int> channel;
    std::optional<std::string> hostName;
    std::optional<bool> dhcp;
    std::optional<Ipv4Address> ip, mask, gateway;
    std::optional<WepMode> wep;

    // What the device must be: a mismatch means the file names another device. Never sent.
    // Texts in UTF-8, as discover prints them.
    std::optional<std::string> firmware;
    std::optional<std::string> domain;
    std::optional<bool> enciphered;
    std::optional<std::string> interfaceName;

    // Secrets, read from where the file points (a file, the environment, the secrets file).
    std::optional<std::string> passphrase;          // Latin-1
    std::optional<std::string> key;                 // key 1, upper-case hexadecimal
    std::optional<std::array<std::string, 4>> keys; // all four, from the secrets file
    std::optional<std::string> password;            // Latin-1
    // The key that gave passphrase, key or keys ("passphrase_file", "secrets_file"...), for messages.
    std::string keysSource;

    void wipeSecrets();
};

// A site file read whole and checked: devices in file order.
struct SiteFile
{
    std::string path; // as given, for messages and the report
    std::vector<SiteDevice> devices;

    SiteFile() = default;
    SiteFile(const SiteFile &) = delete;
    SiteFile &operator=(const SiteFile &) = delete;
    SiteFile(SiteFile &&) = default;
    SiteFile &operator=(SiteFile &&) = default;
    ~SiteFile();
};

// "site.json: devices[3] (00-0A-1B-2C-3D-4F)": where a message about a device points.
std::string siteEntryName(const std::string &path, const SiteDevice &device);

// How large a site file, or a backup's secrets file, may be: ten thousand devices fit many
// times over.
inline constexpr std::size_t kSiteFileLimit = 64u << 20;

// Reads and checks a site file. Every fault found goes to `errors` (one line each, naming
// the file, the entry and the key); a file with any fault gives nullopt, so nothing of it
// reaches a device. Files the site file names are relative to its folder; the secrets in
// them are read here, so a missing or readable-by-others file is a fault of the site file too.
std::optional<SiteFile> readSiteFile(const std::string &path, const EnvironmentReader &environment,
                                     std::vector<std::string> &errors);
// The same for a text already read; `path` names it in messages and anchors relative paths.
std::optional<SiteFile> parseSiteFile(const std::string &text, const std::string &path,
                                      const EnvironmentReader &environment, std::vector<std::string> &errors);

// The environment as ktr90ctl reads it (decoded by the locale).
std::optional<std::string> processEnvironment(const std::string &name);

} // namespace ktr90::ctl
