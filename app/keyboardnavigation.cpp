#include "keyboardnavigation.h"

#include "controlstable.h"
#include "windowcontrols.h"

#include <QEvent>
#include <QShortcut>

#include <algorithm>

namespace ktr90 {

KeyboardNavigation::KeyboardNavigation(QWidget *window, const WindowControls &controls)
    : QObject(window), m_window(window), c(controls)
{
    for (SkinImage *button : {c.forwardButton, c.helpButton, c.webButton, c.exitButton, c.backButton, c.minimizeButton,
                              c.closeButton, c.errorDisplay})
        button->setFocusPolicy(Qt::TabFocus);
    chainButtons(nullptr);
    c.errorDisplay->installEventFilter(this);

    auto bind = [this](const QKeySequence &keys, auto &&handler) {
        auto *shortcut = new QShortcut(keys, m_window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    bind(QKeySequence(Qt::Key_Return), [this] { enter(); });
    bind(QKeySequence(Qt::Key_Enter), [this] { enter(); });
    bind(QKeySequence(Qt::KeypadModifier | Qt::Key_Enter), [this] { enter(); });
    bind(QKeySequence(Qt::ALT | Qt::Key_N), [this] { pressIfAvailable(c.forwardButton); });
    bind(QKeySequence(Qt::ALT | Qt::Key_B), [this] { backOrNo(); });
    bind(QKeySequence(Qt::Key_Escape), [this] { pressIfAvailable(c.closeButton); });
}

void KeyboardNavigation::pagesBuilt()
{
    // The last control of the window's own Tab chain by the table's numbers.
    QWidget *lastField = nullptr;
    int lastOrder = -1;
    for (const ControlSpec &entry : kControls) {
        if (!entry.parent.empty() || entry.tabOrder <= lastOrder)
            continue;
        auto *w = m_window->findChild<QWidget *>(QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size())),
                                                 Qt::FindDirectChildrenOnly);
        if (w && (w->focusPolicy() & Qt::TabFocus)) {
            lastField = w;
            lastOrder = entry.tabOrder;
        }
    }
    chainButtons(lastField);
}

void KeyboardNavigation::chainButtons(QWidget *after)
{
    // Top to bottom down the button column, the error display before them (it covers the
    // page while it shows), then the window's own minimise and close.
    QWidget *previous = after;
    for (QWidget *w : {static_cast<QWidget *>(c.errorDisplay), static_cast<QWidget *>(c.forwardButton),
                       static_cast<QWidget *>(c.helpButton), static_cast<QWidget *>(c.webButton),
                       static_cast<QWidget *>(c.exitButton), static_cast<QWidget *>(c.backButton),
                       static_cast<QWidget *>(c.minimizeButton), static_cast<QWidget *>(c.closeButton)}) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void KeyboardNavigation::pressIfAvailable(SkinImage *button)
{
    if (button && button->isVisible() && button->isEnabled())
        button->press();
}

void KeyboardNavigation::enter()
{
    // A focused button or the error display took Enter itself; here the focus is in a field,
    // in the device list or nowhere, so Enter is the page's forward button.
    pressIfAvailable(c.forwardButton);
}

void KeyboardNavigation::backOrNo()
{
    // Back and No share a place: the back button, or on the list page the exit button
    // showing No.
    if (c.backButton->isVisible()) {
        pressIfAvailable(c.backButton);
        return;
    }
    if (c.exitButton->face() == c.faces.no.plain || c.exitButton->face() == c.faces.no.lit)
        pressIfAvailable(c.exitButton);
}

bool KeyboardNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == c.errorDisplay && event->type() == QEvent::Show)
        c.errorDisplay->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace ktr90
