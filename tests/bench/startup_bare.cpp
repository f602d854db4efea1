// The yardstick for the wizard's start-up: a bare Qt window of the wizard's size, measured
// the same way (tests/bench/startup.py).

#include "controlstable.h"
#include "startupprobe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(ktr90::kDesignWidth, ktr90::kDesignHeight);
    ktr90::StartupProbe::watchIfAsked(&window);
    window.show();
    return QApplication::exec();
}
