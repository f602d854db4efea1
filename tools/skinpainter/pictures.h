#pragma once

#include "layout.h"

#include <QImage>
#include <QMap>
#include <QStringList>

namespace skin {

// Draws every picture of the skin (ktr90::kSkinPictures); layout faults (clipped words,
// anything inside a slot) are added to faults.
QMap<QString, QImage> paintAll(QStringList &faults);

// Pixels around each control of a page that are not its plain ground.
QStringList checkSlots(const QImage &page, const Page &layout);

// The pictures as the window will show them, with the controls drawn in, for looking at.
QMap<QString, QImage> paintPreviews(const QMap<QString, QImage> &pictures);

} // namespace skin
