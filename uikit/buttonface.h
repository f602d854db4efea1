#pragma once

#include <QString>

class QKeyEvent;
class QPainter;
class QRect;
class QSize;

// What makes a skin picture a button, for the control that shows it and for assistive
// technology alike: the words on its face, the keys that press it and the mark of the
// keyboard focus drawn on it.

namespace ktr90 {

// The words on a button face, from the skin resource it shows ("next-lit" -> "Next");
// empty for a picture that is no button face.
QString faceLabel(const QString &pictureName);
// Space, Enter and Return without modifiers (the keypad's Enter has the keypad modifier).
bool isActivationKey(const QKeyEvent *event);

// The keyboard focus on a picture button: a rounded white outline with a thin dark blue
// line inside, so it shows on light and dark faces. It runs just inside the edge of the
// part of the picture a press acts on (the pill of a column button, the square of minimise
// and close, the Continue pill of the error display), following its corners; `shown` is
// where the picture `pictureName` of `pictureSize` pixels is drawn.
void paintFocusMark(QPainter &painter, const QRect &shown, const QString &pictureName, const QSize &pictureSize);

} // namespace ktr90
