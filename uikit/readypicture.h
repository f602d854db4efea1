#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

#include <string_view>

class QPainter;

namespace ktr90 {

// The pictures of the window's first frame (the welcome page, the buttons on it, the
// window icon) are also compiled in ready to draw: pixels as the toolkit holds them, not
// compressed, so showing them needs neither an image decoder nor a copy. The program's
// first frame then waits for no image decoding at all.
//
// A ready picture is the resource ":/skin/<name>.px": a 16-octet header, "KTR90PX", an
// octet of flags (kReadyPictureAlpha: the picture has transparent parts), then width and
// height as 32-bit little-endian numbers; then height rows of width 32-bit pixels,
// 0xAARRGGBB in native order (premultiplied; alpha 0xFF throughout without the flag). The
// build makes them from the skin's own pictures (tools/skinready), at the size the first
// frame shows them on a 96-ppi screen.
inline constexpr char kReadyPictureMagic[7] = {'K', 'T', 'R', '9', '0', 'P', 'X'};
inline constexpr unsigned char kReadyPictureAlpha = 1;
inline constexpr int kReadyPictureHeader = 16;

// A ready picture as large as the window (the welcome page) is not compiled in but kept in
// a file of the same form, "ready/<name>.px" in the program's folder. Drawn from there
// (drawReadyPictureFile) whole onto the window's backing store, as in the first frame, it
// is read straight into its place there. Drawn otherwise, one band of rows at a time is
// mapped and let go once drawn. Either way it adds at most a band to what is resident
// beside the window's own copy of what it shows.
// A compiled-in picture stays resident once drawn: the system maps the pages around each
// page read, so pages of the program handed back come back with their neighbours.
inline constexpr qint64 kLargestCompiledInPicture = 256 * 1024;

// The ready form of the skin picture `name`, compiled in or from its file, or a null
// pixmap when there is none (or it is not well formed); the caller then decodes the
// picture itself.
QPixmap readyPicture(const QString &name);

// The button picture that has the keyboard focus when the window opens is also compiled in
// with the focus mark drawn on it (paintFocusMark), under this name: the first frame then
// draws no outline.
inline QString focusedPictureName(const QString &name)
{
    return name + QStringLiteral("-focused");
}

// The compiled-in ready form of `name` with the focus mark on it, or a null pixmap.
QPixmap readyFocusedPicture(const QString &name);

// Draws the skin picture `name` at `target` from its ready file, read into place or in
// bands of rows, when there is one of `target`'s size and the screen takes the ready
// pictures (see skinPicture); false, and nothing drawn, otherwise.
bool drawReadyPictureFile(QPainter &painter, const QRect &target, const QString &name);

// A picture's name from skinpictures.h as the controls carry it.
inline QString pictureName(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The skin picture `name` (":/skin/<name>.jpg", or .png for a picture skinpictures.h lists
// as one), ready form first.
QPixmap skinPicture(const QString &name);

} // namespace ktr90
