/*
 * Sends name changes and alerts about a widget to assistive technology, and sends nothing while
 * none is listening.
 */
#include "accessibilityevents.h"

#include <QAccessible>
#include <QWidget>

namespace ktr90 {

void notifyAccessibleNameChanged(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void announce(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    // The new name goes out before the alert, so a reader reacting to the alert finds it current.
    notifyAccessibleNameChanged(widget);
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace ktr90
