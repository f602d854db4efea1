#pragma once

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ktr90 {

// The dialogs are drawn in the fonts the wizard was designed with. Where such a family
// is not installed the nearest free one of the same metrics stands in for it, so the
// family names below stay the design's own.
inline const QString kDialogFontFamily = QStringLiteral("MS Sans Serif");

// A font of `family` at a height in pixels, with the stand-in families registered.
QFont dialogFont(const QString &family, int pixelSize, bool bold = false);

// Masks `edit` with "*" for every character, whatever the desktop style draws instead.
void maskWithAsterisks(QLineEdit *edit);

// The dialogs' banner (320 x 60). Until the skin provides its picture, a blue gradient of
// the same size keeps the dialog's proportions.
QPixmap dialogBanner();

// Shapes `dialog` as the wizard's small fixed dialogs are: its caption, a title bar with
// only the close box, a fixed client size, the 11-pixel dialog font, and the banner across
// the top. Returns the banner's picture control, named "bannerImage".
QLabel *setUpBannerDialog(QDialog *dialog, const QString &caption, int width, int height);

// A dialog's label named `objectName` at `at`, as wide as its caption. The caption is shown
// as written, never as markup: some carry a setting or a device's text.
QLabel *placedLabel(QWidget *dialog, const char *objectName, const QString &text, QPoint at, const QFont &font);

// A dialog's push button named `objectName` with its caption and place.
QPushButton *placedButton(QWidget *dialog, const char *objectName, const QString &text, QRect geometry);

// Centres `dialog` on the screen it is shown on.
void centreOnScreen(QWidget *dialog);

} // namespace ktr90
