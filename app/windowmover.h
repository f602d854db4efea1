#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace ktr90 {

// Moves a window that has no title bar when the user drags a part of it that is not a
// control (the page picture, a label). The desktop moves the window where it can: an X11
// window manager and every Wayland compositor do, and they keep their own rules (edges,
// snapping, other screens). Where nothing would move it (no window manager), the window
// follows the pointer itself until the button is released.
class WindowMover : public QObject
{
public:
    explicit WindowMover(QWidget *window);

    // A left press at `globalPos` has begun a drag.
    void startMove(QPoint globalPos);
    bool following() const { return m_following; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopFollowing();

    QWidget *m_window;
    // Where the pointer holds the window, from the window's top left corner.
    QPoint m_grip;
    bool m_following = false;
};

} // namespace ktr90
