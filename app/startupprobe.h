#pragma once

// Start-up measuring aid: with KTR90_MEASURE_STARTUP set, the first paint event that
// reaches the watched window prints the monotonic clock and the peak resident memory so
// far on stdout, then the program ends. A measuring script compares the clock with the
// moment it started the program (tests/bench/startup.py).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace ktr90 {

class StartupProbe : public QObject
{
public:
    static void watchIfAsked(QObject *window)
    {
        if (qEnvironmentVariableIsSet("KTR90_MEASURE_STARTUP"))
            window->installEventFilter(new StartupProbe(window));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("first-paint-ns %lld maxrss-kb %ld\n",
                        static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    bool m_done = false;
};

} // namespace ktr90
