// Reading and checking a site file of a large site, and planning it against as many devices
// as a search can list: a site of ten thousand access points must be read in well under a
// second (see docs/quality.md for the figures).
#include "devicelisting.h"
#include "sitefile.h"
#include "siteplan.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace ktr90;
using namespace ktr90::ctl;

MacAddress macOf(std::int64_t i)
{
    return {0x02,
            0x4B,
            0x54,
            static_cast<std::uint8_t>(i >> 16),
            static_cast<std::uint8_t>(i >> 8),
            static_cast<std::uint8_t>(i)};
}

// Every device with its own host name and static address; the network name, channel, WEP
// mode, passphrase and password shared in the defaults.
std::string siteText(std::int64_t devices)
{
    std::string text = R"({"defaults": {"essid": "school", "channel": 6, "wep": "128Bits",
                                       "passphrase_env": "BENCH_PASSPHRASE", "password_env": "BENCH_PASSWORD"},
                          "devices": [)";
    char entry[256];
    for (std::int64_t i = 0; i < devices; ++i) {
        std::snprintf(entry, sizeof entry,
                      R"(%s{"mac": "%s", "host_name": "ap-%05lld", "dhcp": false, "ip": "10.%d.%d.%d",)"
                      R"( "mask": "255.0.0.0", "gateway": "10.0.0.1", "firmware": "1.1.2", "domain": "ETSI"})",
                      i == 0 ? "" : ",\n", formatMac(macOf(i)).c_str(), static_cast<long long>(i),
                      static_cast<int>((i >> 14) & 0xFF) + 1, static_cast<int>((i >> 6) & 0xFF),
                      static_cast<int>(i & 0x3F) + 1);
        text += entry;
    }
    return text + "]}";
}

std::optional<std::string> environment(const std::string &name)
{
    return name == "BENCH_PASSPHRASE" ? std::optional<std::string>("shared words")
                                      : std::optional<std::string>("Admin1");
}

void BM_ReadSiteFile(benchmark::State &state)
{
    const std::string text = siteText(state.range(0));
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto site = parseSiteFile(text, "site.json", environment, errors);
        if (!site)
            state.SkipWithError(errors.front().c_str());
        benchmark::DoNotOptimize(site);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["octets"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadSiteFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The plan of the same site against devices that all need a change (another network name).
void BM_PlanSite(benchmark::State &state)
{
    std::vector<std::string> errors;
    const auto site = parseSiteFile(siteText(state.range(0)), "site.json", environment, errors);
    if (!site) {
        state.SkipWithError(errors.front().c_str());
        return;
    }
    std::vector<SeenDevice> found;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        SeenDevice device;
        device.settings.mac = macOf(i);
        device.settings.domainCode = 0x30; // ETSI
        device.settings.channel = 1;
        device.settings.essid = "lab";
        device.settings.firmware = "1.1.2";
        device.settings.setWepMode(WepMode::Bits128);
        device.enciphered = true;
        found.push_back(device);
    }
    for (auto _ : state) {
        std::vector<std::string> faults, warnings;
        SitePlan plan = makePlan(*site, DeviceListing(found), {}, {}, faults, warnings);
        if (plan.count(PlanStatus::Change) != found.size())
            state.SkipWithError("not every device would change");
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlanSite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
