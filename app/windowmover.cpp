#include "windowmover.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace ktr90 {

WindowMover::WindowMover(QWidget *window) : QObject(window), m_window(window) {}

void WindowMover::startMove(QPoint globalPos)
{
    if (m_following)
        return;
    if (QWindow *handle = m_window->windowHandle(); handle && handle->startSystemMove())
        return;
    // The press that began the drag has grabbed the pointer for the control under it; the
    // moves and the release reach the application first.
    m_grip = globalPos - m_window->pos();
    m_following = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowMover::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // A move reaches the filter once for each object it passes on its way up; moving
        // the window to the same place again changes nothing.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton)
            m_window->move(mouse->globalPosition().toPoint() - m_grip);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            stopFollowing();
        break;
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowDeactivate:
        stopFollowing();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowMover::stopFollowing()
{
    if (!m_following)
        return;
    m_following = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

} // namespace ktr90
