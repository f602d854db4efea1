#pragma once

#include <QObject>

class QWidget;

namespace ktr90 {

struct WindowControls;
class SkinImage;

// The main window without a mouse. Tab walks the page's fields as they lie on the page,
// top to bottom and each row left to right, then the picture buttons (forward, User Guide,
// Support Web, Exit, Back, minimise, close), which Space or Enter presses. An Enter that
// no control took (an open list takes it as its pick) presses the page's forward button;
// Alt+N the forward button, Alt+B Back or No, Escape the close button. A button that is
// hidden or disabled takes no key, and Qt leaves it out of the Tab chain. The error
// display takes the focus when it shows, so Enter or Space dismisses it as a click does.
class KeyboardNavigation : public QObject
{
    Q_OBJECT
public:
    KeyboardNavigation(QWidget *window, const WindowControls &controls);

    // Puts the Tab chain in the order of the page as it stands: which fields show and where
    // they sit change from page to page (the summary moves the address field), so the
    // window calls this before each move of the focus by Tab.
    void orderTabChain();

private:
    void chainButtons(QWidget *after);
    void enter();
    void backOrNo();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_window;
    const WindowControls &c;
};

} // namespace ktr90
