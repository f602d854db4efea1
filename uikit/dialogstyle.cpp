/*
 * Builds the widgets of the fixed-size dialogs from a few free functions that keep no dialog state
 * of their own. setUpBannerDialog prepares the window and puts the picture from dialogBanner at
 * its top, and placedLabel and placedButton then add children at given positions. Fonts go through
 * dialogFont, which registers the substitute families before it builds one. centreOnScreen reads
 * the dialog's current size, so it belongs after the size is set.
 */
#include "dialogstyle.h"

#include "readypicture.h"
#include "skinpictures.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

// The skin's pictures live in a static library; nothing else may have pulled them in
// when a dialog is the first to need one.
static void initSkinResources()
{
    static const bool done = [] {
        // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands
        // outside ktr90.
        Q_INIT_RESOURCE(skin);
        return true;
    }();
    (void)done;
}

namespace ktr90 {

namespace {

void registerStandIns()
{
    static const bool registered = [] {
        QFont::insertSubstitutions(kDialogFontFamily, {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    (void)registered;
}

class AsteriskStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void maskWithAsterisks(QLineEdit *edit)
{
    auto *style = new AsteriskStyle;
    // QWidget::setStyle does not take ownership, so the parent is what deletes the style along
    // with its edit.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

QFont dialogFont(const QString &family, int pixelSize, bool bold)
{
    registerStandIns();
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel *setUpBannerDialog(QDialog *dialog, const QString &caption, int width, int height)
{
    dialog->setWindowTitle(caption);
    // CustomizeWindowHint turns off the default title bar decorations, leaving just those listed
    // here.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(width, height);
    dialog->setFont(dialogFont(kDialogFontFamily, 11));

    auto *banner = new QLabel(dialog);
    banner->setObjectName(QStringLiteral("bannerImage"));
    banner->setGeometry(0, 0, 320, 60);
    banner->setScaledContents(true);
    banner->setPixmap(dialogBanner());
    return banner;
}

QLabel *placedLabel(QWidget *dialog, const char *objectName, const QString &text, QPoint at, const QFont &font)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->move(at);
    // Must follow setText and setFont, since the size is computed from both.
    label->adjustSize(); // a label is as wide as its caption
    return label;
}

QPushButton *placedButton(QWidget *dialog, const char *objectName, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(QLatin1String(objectName));
    button->setGeometry(geometry);
    return button;
}

void centreOnScreen(QWidget *dialog)
{
    // On a 1920 x 1040 available area at the origin, a 320 x 200 dialog moves to (959 - 159, 519 -
    // 99) = (800, 420).
    if (const QScreen *shown = dialog->screen())
        dialog->move(shown->availableGeometry().center() - dialog->rect().center());
}

QPixmap dialogBanner()
{
    // Must come before skinPicture, which looks pictures up under :/skin/.
    initSkinResources();
    QPixmap banner = skinPicture(pictureName(picture::dialogBanner));
    if (!banner.isNull())
        return banner;
    // A new pixmap's pixels are uninitialised; the gradient fill below covers all of them.
    banner = QPixmap(320, 60);
    QPainter painter(&banner);
    QLinearGradient gradient(0, 0, 320, 0);
    gradient.setColorAt(0.0, QColor(16, 40, 120));
    gradient.setColorAt(1.0, QColor(103, 132, 220));
    painter.fillRect(banner.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.setFont(dialogFont(kDialogFontFamily, 18, true));
    painter.drawText(banner.rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("KTR90 ver. 2.2"));
    return banner;
}

} // namespace ktr90
