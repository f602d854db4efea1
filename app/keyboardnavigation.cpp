#include "keyboardnavigation.h"

#include "windowcontrols.h"

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace ktr90 {

KeyboardNavigation::KeyboardNavigation(QWidget *window, const WindowControls &controls)
    : QObject(window), m_window(window), c(controls)
{
    for (SkinImage *button : c.imageButtons())
        button->setFocusPolicy(Qt::TabFocus);
    c.errorDisplay->setFocusPolicy(Qt::TabFocus);
    chainButtons(nullptr);
    c.errorDisplay->installEventFilter(this);
    // Enter is no shortcut: a shortcut fires even for an Enter that a control uses, such as
    // the pick in an open drop-down list, whose popup closes while the key is still being
    // routed. Only an Enter that every control passed on reaches the window itself.
    m_window->installEventFilter(this);

    auto bind = [this](const QKeySequence &keys, auto &&handler) {
        auto *shortcut = new QShortcut(keys, m_window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    bind(QKeySequence(Qt::ALT | Qt::Key_N), [this] { c.forwardButton->press(); });
    bind(QKeySequence(Qt::ALT | Qt::Key_B), [this] { backOrNo(); });
    bind(QKeySequence(Qt::Key_Escape), [this] { c.closeButton->press(); });
}

void KeyboardNavigation::orderTabChain()
{
    QList<QWidget *> fields;
    const auto children = m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (!qobject_cast<SkinImage *>(w) && w->isVisibleTo(m_window) && (w->focusPolicy() & Qt::TabFocus))
            fields << w;
    }
    // Rows from the top: a field whose middle lies within the height of the first field of
    // the row is on that row (the two address choices stand a pixel apart).
    std::stable_sort(fields.begin(), fields.end(), [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    for (qsizetype rowStart = 0; rowStart < fields.size();) {
        const QRect first = fields[rowStart]->geometry();
        qsizetype rowEnd = rowStart + 1;
        while (rowEnd < fields.size() && fields[rowEnd]->geometry().center().y() <= first.bottom())
            ++rowEnd;
        std::stable_sort(fields.begin() + rowStart, fields.begin() + rowEnd,
                         [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        rowStart = rowEnd;
    }
    QWidget *previous = nullptr;
    for (QWidget *w : std::as_const(fields)) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    chainButtons(previous);
}

void KeyboardNavigation::chainButtons(QWidget *after)
{
    // Top to bottom down the button column, the error display before them (it covers the
    // page while it shows), then the window's own minimise and close.
    QWidget *previous = after;
    const auto chain = [&previous](QWidget *w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    chain(c.errorDisplay);
    for (SkinImage *button : c.imageButtons())
        chain(button);
}

void KeyboardNavigation::enter()
{
    // A focused button or the error display took Enter itself, an open list took it as its
    // pick; here the focus is in a field that passed it on, in the device list or nowhere,
    // so Enter is the page's forward button (a hidden or disabled button takes no key:
    // press() passes over it).
    c.forwardButton->press();
}

void KeyboardNavigation::backOrNo()
{
    // Back and No share a place: the back button, or on the list page the exit button
    // showing No.
    if (c.backButton->isVisible()) {
        c.backButton->press();
        return;
    }
    // (Before the faces exist the exit button shows its own face.)
    const SkinImage *face = c.exitButton->face();
    if (face && (face == c.faces.no.plain || face == c.faces.no.lit))
        c.exitButton->press();
}

bool KeyboardNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            enter();
            return true;
        }
    }
    if (watched == c.errorDisplay && event->type() == QEvent::Show)
        c.errorDisplay->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace ktr90
