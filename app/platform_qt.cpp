#include "app/platform_qt.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace ktr90 {

int QtPlatform::pixelsPerInch() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

void QtPlatform::minimizeApplication()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible())
            w->showMinimized();
    }
}

} // namespace ktr90
