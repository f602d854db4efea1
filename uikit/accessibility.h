#pragma once

#include <QString>

class QKeyEvent;
class QPainter;
class QRect;
class QSize;
class QWidget;

namespace ktr90 {

class SkinImage;

// What a picture control is to the user, and so to assistive technology: most are page
// pictures or hidden holders, some are buttons, one tells that a wait is running and one
// that it failed.
enum class ImageRole { Picture, Button, Status, Alert };

void setImageRole(SkinImage *image, ImageRole role);
ImageRole imageRole(const SkinImage *image);

// The words on a button face, from the skin resource it shows ("next-lit" -> "Next");
// empty for a picture that is no button face.
QString faceLabel(const QString &pictureName);
// The words a button shows now: its face's, or its own picture's when it has no face.
QString buttonLabel(const SkinImage *button);

// Space, Enter and Return without modifiers (the keypad's Enter has the keypad modifier).
bool isActivationKey(const QKeyEvent *event);

// The keyboard focus on a picture button: a rounded white outline with a thin dark blue
// line inside, so it shows on light and dark faces. It runs just inside the edge of the
// part of the picture a press acts on (the pill of a column button, the square of minimise
// and close, the Continue pill of the error display), following its corners; `shown` is
// where the picture `pictureName` of `pictureSize` pixels is drawn.
void paintFocusMark(QPainter &painter, const QRect &shown, const QString &pictureName, const QSize &pictureSize);

// Makes assistive technology see picture controls as what their role says and value labels
// with their captions. Safe to call more than once.
void installSkinAccessibility();

// Tells assistive technology that `widget`'s name changed (a new face), when one listens.
void notifyAccessibleNameChanged(QWidget *widget);
// Announces `widget` (a notice that just showed): its name changed and an alert.
void announce(QWidget *widget);

} // namespace ktr90
