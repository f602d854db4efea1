#pragma once

// Start-up measuring aid: with KTR90_MEASURE_STARTUP set, once the first frame of the
// watched window is painted (its first paint event and those of every control in it, which
// Qt delivers in one go), the monotonic clock and the peak resident memory so far are
// printed on stdout and the program ends. A measuring script compares the clock with the
// moment it started the program (tests/bench/startup.py).
//
// A program may name a first action (the wizard: its first Setup press). With
// KTR90_MEASURE_STARTUP=first-action it runs after the first frame, and the time it took
// and the peak memory after it are printed too.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

namespace ktr90 {

class StartupProbe : public QObject
{
public:
    static void watchIfAsked(QObject *window, std::function<void()> firstAction = {})
    {
        if (!qEnvironmentVariableIsSet("KTR90_MEASURE_STARTUP"))
            return;
        if (qgetenv("KTR90_MEASURE_STARTUP") != "first-action")
            firstAction = {};
        window->installEventFilter(new StartupProbe(window, std::move(firstAction)));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // The children paint after their window, within the same update; the frame is
            // complete when control returns to the event loop.
            QTimer::singleShot(0, qApp, [action = m_firstAction] { report(action); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    StartupProbe(QObject *window, std::function<void()> firstAction)
        : QObject(window), m_firstAction(std::move(firstAction))
    {
    }

    static long long nowNs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }

    static long peakKb()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    static void report(const std::function<void()> &firstAction)
    {
        std::printf("first-paint-ns %lld maxrss-kb %ld\n", nowNs(), peakKb());
        if (firstAction) {
            const long long start = nowNs();
            firstAction();
            std::printf("first-action-ns %lld maxrss-kb-after %ld\n", nowNs() - start, peakKb());
        }
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    std::function<void()> m_firstAction;
    bool m_done = false;
};

} // namespace ktr90
