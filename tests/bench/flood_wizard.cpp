// The real main window searching over the real datagram port while garbage floods it.
// Usage: flood_wizard PORT RATE [SECONDS] [DEVICES] [KIND]
//
// Binds 0.0.0.0:PORT and sends its discovery request to 127.255.255.255:PORT, so two
// simulated devices started on that port (ktr90-apsim --port PORT --init 2) answer; a
// thread sends RATE garbage datagrams a second (seeded random octets, 1 to 600 of them) to
// the same loopback broadcast address for SECONDS (default 3.5: the whole wait and a
// little before it). Meanwhile a 10 ms timer in the window's thread measures how late the
// event loop runs it. Prints what was listed, the timer's lateness (max, p99), the
// resident memory before and after, how many garbage datagrams went out and how many of
// them reached the window's port octet for octet; exits 0 when all DEVICES (default 2) were
// listed, the window left the wait for the list page and nine in ten of the garbage
// datagrams arrived (a flood that never reached the window proves nothing).
// With RATE 0 and a simulator of 1000 devices it shows the window listing a whole burst.
//
// KIND "replies" floods with valid plain replies instead, each from another MAC (fakes
// named "fake-N"), sent from the moment of the search for SECONDS: the wait must still end
// on time, the real DEVICES must be listed and at least nine in ten of the fakes too.
//
// KIND "perreply" measures one reply's cost through the real port: once the search has
// started, a thread sends RATE valid plain replies from distinct MACs at once (as fast as
// loopback takes them) and the window's event loop does all its work meanwhile (layout,
// painting, the wait's timer). Prints the time from the first send until the RATE-th entry
// is listed and every update it caused is painted, divided by RATE; the list is never
// emptied. Exits 0 when all RATE were listed. SECONDS and DEVICES are not used.

#include "config.h"
#include "controls.h"
#include "datagramport.h"
#include "devicesettings.h"
#include "mainwindow.h"
#include "messages.h"
#include "platform_qt.h"
#include "services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The device list as the user sees it, found by its id.
QListWidget *deviceListOf(const ktr90::MainWindow &window)
{
    return qobject_cast<QListWidget *>(ktr90::findControl(&window, ktr90::ControlId::DeviceList));
}

} // namespace

namespace {

class SilentMessages : public ktr90::MessageService
{
public:
    void message(QWidget *, const QString &text, const QString &, Icon) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
    bool question(QWidget *, const QString &, const QString &, Icon) override { return true; }
    void runModal(QDialog *) override {}
};

long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// A socket that may broadcast, and the loopback broadcast address 127.255.255.255:port in
// `to`: the flood never goes anywhere else.
int loopbackBroadcastSocket(int port, sockaddr_in &to)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(0x7FFFFFFF);
    return fd;
}

// Garbage datagram n of a flood: 1 to 600 octets drawn from a generator seeded by n alone
// (splitmix64), so the receiving side can tell which datagram arrived from the octets alone
// and keeps no copy of what was sent.
class Garbage
{
public:
    static std::size_t length(long n)
    {
        std::uint64_t state = seedOf(n);
        return 1 + static_cast<std::size_t>(next(state) % 600);
    }
    static void make(long n, std::vector<std::uint8_t> &out)
    {
        std::uint64_t state = seedOf(n);
        out.resize(1 + static_cast<std::size_t>(next(state) % 600));
        for (std::size_t i = 0; i < out.size(); i += 8) {
            const std::uint64_t v = next(state);
            for (std::size_t k = 0; k < 8 && i + k < out.size(); ++k)
                out[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    }

private:
    static std::uint64_t seedOf(long n) { return 20240611u + static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15u; }
    static std::uint64_t next(std::uint64_t &state)
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
};

// Which garbage datagrams reached the window. Loopback keeps one sender's datagrams in
// order, so each arrival is looked for from the one after the last found up to the last
// one handed to the socket; anything else (the devices' replies, the window's own request)
// matches none.
class GarbageArrivals
{
public:
    explicit GarbageArrivals(const std::atomic<long> &issued) : m_issued(issued) {}
    void arrived(const QByteArray &octets)
    {
        const long last = m_issued.load();
        const auto size = static_cast<std::size_t>(octets.size());
        for (long n = m_next; n < last; ++n) {
            if (Garbage::length(n) != size)
                continue;
            Garbage::make(n, m_scratch);
            if (std::memcmp(m_scratch.data(), octets.constData(), size) == 0) {
                ++m_count;
                m_next = n + 1;
                return;
            }
        }
    }
    long count() const { return m_count; }

private:
    const std::atomic<long> &m_issued;
    long m_next = 0;
    long m_count = 0;
    std::vector<std::uint8_t> m_scratch;
};

// Garbage at a steady pace to 127.255.255.255:port; never anywhere else. `issued` counts
// the datagrams handed to the socket (before each send, so none can arrive uncounted); the
// result counts those the socket took.
long flood(int port, int rate, double seconds, std::atomic<bool> &stop, std::atomic<long> &issued)
{
    sockaddr_in to{};
    const int fd = loopbackBroadcastSocket(port, to);
    std::vector<std::uint8_t> buf;
    long sent = 0;
    const auto start = std::chrono::steady_clock::now();
    const long total = static_cast<long>(rate * seconds);
    long n = 0;
    while (n < total && !stop) {
        // Catch up to where the pace says we should be, then sleep a millisecond.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long due = std::min(total, static_cast<long>(elapsed * rate));
        for (; n < due; ++n) {
            Garbage::make(n, buf);
            issued.store(n + 1);
            sent += ::sendto(fd, buf.data(), buf.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    return sent;
}

// Fake device n's reply, in clear: a whole record with a MAC of its own.
std::vector<std::uint8_t> fakeReply(long n)
{
    using namespace ktr90;
    DeviceSettings s;
    s.ip = {10, 10, 10, static_cast<std::uint8_t>(n % 250 + 1)};
    s.mask = {255, 255, 255, 0};
    s.hostName = "fake-" + std::to_string(n);
    s.firmware = "1.0.3";
    s.mac = {0x06,
             0,
             0,
             static_cast<std::uint8_t>(n >> 16),
             static_cast<std::uint8_t>(n >> 8),
             static_cast<std::uint8_t>(n)};
    s.domainCode = 0x10;
    s.channel = 6;
    s.essid = "fakes";
    s.setDhcp(false);
    return buildPlainReply(buildReplyBody(encodeRecord(s)));
}

// RATE valid replies a second, each from another fake device, to 127.255.255.255:port.
long floodReplies(int port, int rate, double seconds, std::atomic<bool> &stop)
{
    sockaddr_in to{};
    const int fd = loopbackBroadcastSocket(port, to);
    const long total = static_cast<long>(rate * seconds);
    // Each reply is made just before it goes out: fifty thousand made beforehand would
    // count some 20 MB of this tool's own against the window's memory.
    long sent = 0;
    const auto start = std::chrono::steady_clock::now();
    while (sent < total && !stop) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long due = std::min(total, static_cast<long>(elapsed * rate));
        for (; sent < due; ++sent) {
            const std::vector<std::uint8_t> r = fakeReply(sent);
            ::sendto(fd, r.data(), r.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
    return sent;
}

// Once armed, notes when the window's next repaint (an update request: all that is dirty
// painted at once) finished, so a measure can end when what the last reply changed is on
// screen.
class PaintWatchingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool update = event->type() == QEvent::UpdateRequest;
        const bool result = QApplication::notify(receiver, event);
        if (update && armed && paintedNs == 0)
            paintedNs = sinceStart.nsecsElapsed();
        return result;
    }
    QElapsedTimer sinceStart;
    bool armed = false;
    qint64 paintedNs = 0;
};

// Sends count plain replies of fakes 0 to count-1 to 127.255.255.255:port as fast as the
// socket takes them; returns how many went out.
long sendReplies(int port, const std::vector<std::vector<std::uint8_t>> &replies)
{
    sockaddr_in to{};
    const int fd = loopbackBroadcastSocket(port, to);
    long sent = 0;
    for (const auto &r : replies)
        sent += ::sendto(fd, r.data(), r.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0;
    ::close(fd);
    return sent;
}

// The window searching; `count` replies from distinct fakes sent from another thread. The
// time runs from the first send until the last fake is listed and the window's next repaint
// is done (or, when nothing it shows changed, until it was listed).
int measurePerReply(PaintWatchingApplication &app, ktr90::MainWindow &form, int port, int count)
{
    std::vector<std::vector<std::uint8_t>> replies;
    for (long n = 0; n < count; ++n)
        replies.push_back(fakeReply(n));
    form.forward(); // welcome -> connection page
    form.forward(); // Next: the search
    QCoreApplication::processEvents();
    const QListWidget *list = deviceListOf(form);
    if (!form.wizard().waiting() || list->count() != 0) {
        std::fprintf(stderr, "flood_wizard: the search did not start\n");
        return 1;
    }

    qint64 firstSendNs = 0, listedNs = 0;
    long sent = 0;
    firstSendNs = app.sinceStart.nsecsElapsed();
    std::thread sender([&] { sent = sendReplies(port, replies); });
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (list->count() == count) {
            listedNs = app.sinceStart.nsecsElapsed();
            app.armed = true;
            idle.start(100);
        }
    });
    // Whatever happens, not longer than the wait.
    QTimer::singleShot(2500, [] { QCoreApplication::exit(0); });
    app.exec();
    sender.join();
    const qint64 endNs = app.paintedNs ? app.paintedNs : listedNs;
    const bool ok = listedNs > 0 && list->count() == count;
    std::printf("per reply: %d replies sent at once (%ld went out), %d listed; %s\n", count, sent, list->count(),
                app.paintedNs ? "repainted after the last" : "nothing shown changed after the last");
    if (ok) {
        std::printf("first send to last listed: %.2f ms; to painted: %.2f ms; per reply %.2f us\n",
                    static_cast<double>(listedNs - firstSendNs) / 1e6, static_cast<double>(endNs - firstSendNs) / 1e6,
                    static_cast<double>(endNs - firstSendNs) / 1e3 / count);
    }
    std::printf("%s\n", ok ? "ok" : "FAILED: not every reply was listed");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PaintWatchingApplication app(argc, argv);
    app.sinceStart.start();
    if (argc < 3) {
        std::fprintf(stderr, "usage: flood_wizard PORT RATE [SECONDS] [DEVICES] [replies|perreply]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int rate = std::atoi(argv[2]);
    const double seconds = argc > 3 ? std::atof(argv[3]) : 3.5;
    const int devices = argc > 4 ? std::atoi(argv[4]) : 2;
    const bool replies = argc > 5 && std::strcmp(argv[5], "replies") == 0;
    const bool perReply = argc > 5 && std::strcmp(argv[5], "perreply") == 0;
    if (port < 1024 || port > 65535 || port == ktr90::kDevicePort || rate < 0) {
        std::fprintf(stderr, "flood_wizard: PORT must be a private port other than %d\n", ktr90::kDevicePort);
        return 2;
    }

    ktr90::Settings settings;
    settings.broadcastAddress = "127.255.255.255";
    settings.bindAddress = "0.0.0.0";
    settings.devicePort = static_cast<std::uint16_t>(port);
    ktr90::DatagramPort socket;
    SilentMessages messages;
    ktr90::QtPlatform platform;
    ktr90::MainWindow form(socket, messages, platform, settings);
    form.show();
    QCoreApplication::processEvents();
    if (!form.wizard().portReady()) {
        std::fprintf(stderr, "flood_wizard: cannot open port %d: %s\n", port, qPrintable(socket.errorString()));
        return 1;
    }

    if (perReply)
        return measurePerReply(app, form, port, rate);

    // Event-loop lateness: how much later than 10 ms after the last run the timer runs.
    std::vector<double> lateness;
    double worstAtMs = 0; // when the latest run of the timer came, from the start of the clock
    QElapsedTimer clock;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    qint64 last = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double late = std::max(0.0, (static_cast<double>(now - last) - 10e6) / 1e6);
        if (lateness.empty() || late > *std::max_element(lateness.begin(), lateness.end()))
            worstAtMs = static_cast<double>(now) / 1e6;
        lateness.push_back(late);
        last = now;
    });

    long received = 0;
    std::atomic<long> issued{0};
    GarbageArrivals garbageArrivals(issued);
    QObject::connect(&socket, &ktr90::DatagramPortBase::datagramReceived,
                     [&received, &garbageArrivals, replies](const ktr90::Datagram &datagram) {
                         ++received;
                         if (!replies)
                             garbageArrivals.arrived(datagram.data());
                     });
    const long rssBefore = statusKb("VmRSS:");
    std::atomic<bool> stop{false};
    long sent = 0;
    std::thread sender;
    if (!replies)
        sender = std::thread([&] { sent = flood(port, rate, seconds, stop, issued); });
    // The flood is under way before the search starts and lasts the whole wait.
    // The search runs events of its own before its wait starts (the notice is shown first),
    // so the guard below may run in between: it looks only once both presses are done.
    bool pressed = false;
    qint64 waitStart = 0, waitEnd = 0;
    QTimer::singleShot(300, &form, [&] {
        clock.start();
        probe.start(10);
        form.forward(); // welcome -> connection page
        waitStart = clock.elapsed();
        form.forward(); // Next: the search
        pressed = true;
        if (replies)
            sender = std::thread([&] { sent = floodReplies(port, rate, seconds, stop); });
    });
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (pressed && (!form.wizard().waiting() || clock.elapsed() > 15000)) {
            waitEnd = clock.elapsed();
            QCoreApplication::exit(0);
        }
    });
    guard.start(5);
    app.exec();
    probe.stop();
    stop = true;
    if (sender.joinable())
        sender.join();
    const long rssAfter = statusKb("VmRSS:");
    const long peak = statusKb("VmHWM:");

    std::vector<double> sorted = lateness;
    std::sort(sorted.begin(), sorted.end());
    const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    const double mx = sorted.empty() ? 0 : sorted.back();
    std::printf("%s sent: %ld in %.1f s (%d/s asked) to 127.255.255.255:%d\n", replies ? "fake replies" : "garbage",
                sent, seconds, rate, port);
    std::printf("datagrams the port took in: %ld\n", received);
    if (!replies) {
        std::printf("garbage arrived: %ld of %ld sent (%.1f %%)\n", garbageArrivals.count(), sent,
                    sent ? 100.0 * static_cast<double>(garbageArrivals.count()) / static_cast<double>(sent) : 0.0);
    }
    std::printf("wait: %.3f s from Next to the end of the wait (6 ticks of 0.5 s)\n",
                static_cast<double>(waitEnd - waitStart) / 1000.0);
    std::printf("step after the wait: %s, listed: %d\n", qPrintable(ktr90::stepName(form.step())),
                deviceListOf(form)->count());
    for (int i = 0; i < std::min(deviceListOf(form)->count(), 10); ++i)
        std::printf("  %s\n", qPrintable(deviceListOf(form)->item(i)->text()));
    std::printf("10 ms timer lateness over %zu runs: max %.2f ms (%.3f s after Next), p99 %.2f ms\n", lateness.size(),
                mx, (worstAtMs - static_cast<double>(waitStart)) / 1000.0, p99);
    std::printf("RSS before %ld kB, after %ld kB, peak %ld kB\n", rssBefore, rssAfter, peak);
    if (replies) {
        const QListWidget *list = deviceListOf(form);
        int fakes = 0;
        for (int i = 0; i < list->count(); ++i)
            fakes += list->item(i)->text().startsWith(QStringLiteral(" fake-"));
        const int real = list->count() - fakes;
        const bool onTime = std::abs((waitEnd - waitStart) - 3000) <= 500;
        const bool ok = form.step() == ktr90::WizardStep::DeviceList && real == devices && fakes * 10L >= sent * 9 &&
                        onTime && peak < 100 * 1024;
        std::printf("listed: %d real of %d, %d fakes of %ld sent (%.1f %%); wait %s; peak RSS %.1f MB\n", real, devices,
                    fakes, sent, sent ? 100.0 * fakes / static_cast<double>(sent) : 0.0, onTime ? "on time" : "LATE",
                    static_cast<double>(peak) / 1024.0);
        std::printf("%s\n", ok ? "ok" : "FAILED");
        return ok ? 0 : 1;
    }
    const bool listed = form.step() == ktr90::WizardStep::DeviceList && deviceListOf(form)->count() == devices;
    const bool floodArrived = garbageArrivals.count() * 10L >= sent * 9;
    std::printf("%s %d devices listed\n", listed ? "all" : "FAILED: not all", devices);
    if (!floodArrived)
        std::printf("FAILED: fewer than nine in ten garbage datagrams reached the window\n");
    return listed && floodArrived ? 0 : 1;
}
