#pragma once

#include <QString>

// Assistive technology's view of the skinned controls: the interfaces it is given for
// them and the role each picture control plays.

namespace ktr90 {

class SkinImage;

// What a picture control is to the user, and so to assistive technology: most are page
// pictures or hidden holders, some are buttons, one tells that a wait is running and one
// that it failed.
enum class ImageRole { Picture, Button, Status, Alert };

void setImageRole(SkinImage *image, ImageRole role);
ImageRole imageRole(const SkinImage *image);

// The words a button shows now: its face's, or its own picture's when it has no face.
QString buttonLabel(const SkinImage *button);

// Makes assistive technology see picture controls as what their role says and value labels
// with their captions. Safe to call more than once.
void installSkinAccessibility();

} // namespace ktr90
