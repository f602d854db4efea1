#pragma once

class QWidget;

// Events for assistive technology about the skinned controls.

namespace ktr90 {

// Tells assistive technology that `widget`'s name changed (a new face), when one listens.
void notifyAccessibleNameChanged(QWidget *widget);
// Announces `widget` (a notice that just showed): its name changed and an alert.
void announce(QWidget *widget);

} // namespace ktr90
