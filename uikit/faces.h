#pragma once

#include "controls.h"
#include "hint.h"

namespace ktr90 {

// Gives an image button the face of a hidden face holder: its picture, and its name as the
// button's Hint, always both, so the hover logic finds the lit picture from the Hint.
inline void setFace(SkinImage *button, const SkinImage *plainFace)
{
    button->setPictureFrom(plainFace);
    setHint(button, plainFace->objectName());
}

} // namespace ktr90
