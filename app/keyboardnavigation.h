#pragma once

#include <QObject>

class QWidget;

namespace ktr90 {

struct WindowControls;
class SkinImage;

// The main window without a mouse. The picture buttons take the focus by Tab after the
// page's fields (forward, User Guide, Support Web, Exit, Back, minimise, close) and are
// pressed by Space or Enter; Enter elsewhere presses the page's forward button, Alt+N the
// forward button, Alt+B Back or No, Escape the close button. A button that is hidden or
// disabled takes no key, and Qt leaves it out of the Tab chain. The error display takes
// the focus when it shows, so Enter or Space dismisses it as a click does.
class KeyboardNavigation : public QObject
{
    Q_OBJECT
public:
    KeyboardNavigation(QWidget *window, const WindowControls &controls);

    // The pages' controls exist now: the buttons go after their fields in the Tab chain.
    void pagesBuilt();

private:
    void chainButtons(QWidget *after);
    void pressIfAvailable(SkinImage *button);
    void enter();
    void backOrNo();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_window;
    const WindowControls &c;
};

} // namespace ktr90
