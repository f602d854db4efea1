// The wizard's own costs on the real main window with a port that sends nothing:
//  - one reply handled at step "1" (classified, deciphered if need be, decoded into the
//    controls and listed), plain and enciphered: the same device's reply again and again,
//    and a burst where each reply comes from another device;
//  - selecting an entry of a list of 1000 devices (decoded again into the controls; for a
//    device that answered in clear, the firmware notice is made and handed to the
//    message service, which shows nothing here).

#include "config.h"
#include "controls.h"
#include "datagramportbase.h"
#include "devicesettings.h"
#include "doubles/coredoubles.h"
#include "doubles/fakeservices.h"
#include "mainwindow.h"
#include "messages.h"

#include <QApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The device list as the user sees it, found by its id.
QListWidget *deviceListOf(const ktr90::MainWindow &window)
{
    return qobject_cast<QListWidget *>(ktr90::findControl(&window, ktr90::ControlId::DeviceList));
}

} // namespace

using namespace ktr90;

namespace {

// The window at step "1", its search started.
struct Searching
{
    test::FakeDatagramPort port;
    test::FakeMessageService boxes;
    test::FakePlatform platform;
    test::CountingRandom random;
    std::unique_ptr<MainWindow> form;

    Searching()
    {
        Settings settings;
        settings.broadcastAddress = "127.255.255.255";
        form = std::make_unique<MainWindow>(port, boxes, platform, settings, random);
        // On screen as for a user: what is hidden during the search (the list page's
        // labels) and what is shown when choosing (the same labels) costs what it costs there.
        form->show();
        form->forward();
        form->forward();
    }

    // Device n's reply to the running search, as the simulator builds them.
    QByteArray reply(int n, bool enciphered) const
    {
        DeviceSettings s;
        s.ip = {10, 10, 10, static_cast<std::uint8_t>(n % 250 + 1)};
        s.mask = {255, 255, 255, 0};
        s.hostName = "ap-" + std::to_string(n);
        s.firmware = enciphered ? "1.1.2" : "1.0.3";
        s.mac = {0x02, 0, 0, 0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
        s.domainCode = 0x30;
        s.channel = 6;
        s.essid = "office";
        s.setWepMode(WepMode::Bits64);
        s.setDhcp(false);
        const Bytes body = buildReplyBody(encodeRecord(s));
        const Bytes d =
            enciphered ? buildEncipheredReply(body, form->wizard().session().nonce(), form->wizard().session().key())
                       : buildPlainReply(body);
        return QByteArray(reinterpret_cast<const char *>(d.data()), static_cast<qsizetype>(d.size()));
    }
};

// Hands the replies of `devices` devices (numbered from 1) to the searching window in
// turn, one per iteration, plain or enciphered as the benchmark's argument says.
void handleReplies(benchmark::State &state, int devices)
{
    const bool enciphered = state.range(0) != 0;
    Searching s;
    std::vector<ktr90::Datagram> datagrams;
    for (int n = 1; n <= devices; ++n)
        datagrams.emplace_back(s.reply(n, enciphered), 0, 0, 0);
    std::size_t next = 0;
    for (auto _ : state) {
        s.form->wizard().onDatagram(datagrams[next]);
        next = (next + 1) % datagrams.size();
    }
    // One entry per device, each reply after the first of a device updating its entry.
    const auto expected = std::min<std::int64_t>(devices, state.iterations());
    if (deviceListOf(*s.form)->count() != expected)
        state.SkipWithError("not every device was listed");
    state.SetLabel(enciphered ? "enciphered" : "plain");
}

// The same device's reply again and again.
void BM_ReplyAtStep1(benchmark::State &state)
{
    handleReplies(state, 1);
}
BENCHMARK(BM_ReplyAtStep1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// As a burst really arrives: every reply from another device (address, host name and MAC
// differ), so each one changes what the controls show.
void BM_ReplyBurstAtStep1(benchmark::State &state)
{
    handleReplies(state, 16);
}
BENCHMARK(BM_ReplyBurstAtStep1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SelectEntryOf1000(benchmark::State &state)
{
    Searching s;
    // Every other device answers in clear, as with the simulator's defaults.
    for (int n = 0; n < 1000; ++n)
        s.form->wizard().onDatagram(ktr90::Datagram(s.reply(n, n % 2 == 1), 0, 0, 0));
    while (s.form->wizard().waiting())
        s.form->wizard().tick();
    if (deviceListOf(*s.form)->count() != 1000 || s.form->step() != ktr90::WizardStep::DeviceList) {
        state.SkipWithError("the 1000 devices were not listed");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> row(0, 999);
    for (auto _ : state) {
        // A change of the current entry selects the device (decoded, notice made).
        deviceListOf(*s.form)->setCurrentRow(row(random));
    }
}
BENCHMARK(BM_SelectEntryOf1000)->Unit(benchmark::kMicrosecond);

// The console report, counting the runs that ended in SkipWithError: a benchmark that
// did not do what it measures fails the program, and so its smoke test.
class FailureCountingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            failures += failed(run);
        ConsoleReporter::ReportRuns(runs);
    }
    int failures = 0;

private:
    template<typename R> static bool failed(const R &run)
    {
        if constexpr (requires { run.error_occurred; })
            return run.error_occurred;
        else // newer Google Benchmark: any skip, with an error or a message
            return static_cast<int>(run.skipped) != 0;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failures == 0 ? 0 : 1;
}
