#include "accessibility.h"

#include "controls.h"
#include "skinpictures.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>
#include <utility>

namespace ktr90 {

namespace {

constexpr char kRoleProperty[] = "ktr90ImageRole";

// The header band's blue.
const QColor kFocusBlue(23, 86, 184);

// A picture control as assistive technology sees it: a push button named by its face with
// a press action, a status line or an alert named by the words on its picture (the alert
// also takes a press: a click dismisses it), otherwise a graphic.
class SkinImageAccessible : public QAccessibleWidget
{
public:
    explicit SkinImageAccessible(SkinImage *image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    SkinImage *image() const { return static_cast<SkinImage *>(widget()); }
    ImageRole imageRoleNow() const { return ktr90::imageRole(image()); }

    QAccessible::Role role() const override
    {
        switch (imageRoleNow()) {
        case ImageRole::Button:
            return QAccessible::Button;
        case ImageRole::Status:
            return QAccessible::StatusBar;
        case ImageRole::Alert:
            return QAccessible::AlertMessage;
        case ImageRole::Picture:
            break;
        }
        return QAccessible::Graphic;
    }

    QString text(QAccessible::Text t) const override
    {
        const bool button = imageRoleNow() == ImageRole::Button;
        if (t == QAccessible::Name && button)
            return buttonLabel(image());
        // A picture's Hint is program state, not words for the user.
        if (t == QAccessible::Description || t == QAccessible::Help)
            return image()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (imageRoleNow() == ImageRole::Button)
            s.focusable = image()->isEnabled() && (image()->focusPolicy() & Qt::TabFocus);
        return s;
    }

    QStringList actionNames() const override
    {
        if (pressable())
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && pressable()) {
            // Later, from the event loop: a press may open a modal box, which must not run
            // inside the assistive technology's call.
            QMetaObject::invokeMethod(image(), &SkinImage::press, Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == pressAction() && pressable())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    bool pressable() const
    {
        const ImageRole r = imageRoleNow();
        return r == ImageRole::Button || r == ImageRole::Alert;
    }
};

// A label that shows a value (a device's address, its channel): named by the caption drawn
// beside it on the page, with the value as its description.
class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        if (t == QAccessible::Name)
            return label->accessibleName();
        if (t == QAccessible::Description || t == QAccessible::Value)
            return label->text();
        return QAccessibleWidget::text(t);
    }
};

// A drop-down list. Qt names a combo box by its current text on Linux, which leaves a
// screen reader user hearing "6" with nothing to say it is the channel; this one is named
// by the caption drawn beside it on the page and gives its current item as its value. Its
// child is the list of items (the current one selected, see SkinComboBox), and its press
// opens or closes that list, as Qt's own combo box does.
class DropDownListAccessible : public QAccessibleWidget
{
public:
    explicit DropDownListAccessible(QComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shownText();
        if (t == QAccessible::Name)
            return list()->accessibleName().isEmpty() ? shownText() : list()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

private:
    // The current item, or the placeholder the list shows while none is chosen.
    QString shownText() const
    {
        return list()->currentIndex() >= 0 ? list()->currentText() : list()->placeholderText();
    }
};

// A window made of a plain widget, such as the skinned main window: a window to
// assistive technology (Qt would call it a client area), with its name and description.
class PlainWindowAccessible : public QAccessibleWidget
{
public:
    explicit PlainWindowAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}
};

QAccessibleInterface *skinAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QWidget")) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && widget->isWindow())
            return new PlainWindowAccessible(widget);
        return nullptr;
    }
    if (className == QLatin1String("ktr90::SkinImage")) {
        if (auto *image = qobject_cast<SkinImage *>(object))
            return new SkinImageAccessible(image);
    }
    if (className == QLatin1String("ktr90::SkinComboBox")) {
        auto *list = qobject_cast<SkinComboBox *>(object);
        // An editable one has a text field inside, which Qt's own interface presents.
        if (list && !list->isEditable())
            return new DropDownListAccessible(list);
    }
    if (className == QLatin1String("ktr90::SkinLabel")) {
        auto *label = qobject_cast<SkinLabel *>(object);
        if (label && !label->accessibleName().isEmpty())
            return new ValueLabelAccessible(label);
    }
    return nullptr;
}

} // namespace

void setImageRole(SkinImage *image, ImageRole role)
{
    image->setProperty(kRoleProperty, int(role));
}

ImageRole imageRole(const SkinImage *image)
{
    const QVariant value = image->property(kRoleProperty);
    return value.isValid() ? ImageRole(value.toInt()) : ImageRole::Picture;
}

QString faceLabel(const QString &pictureName)
{
    const QByteArray name = pictureName.toLatin1();
    const ButtonFace *face = buttonFaceOf(std::string_view(name.constData(), std::size_t(name.size())));
    return face ? QString::fromLatin1(face->words.data(), qsizetype(face->words.size())) : QString();
}

QString buttonLabel(const SkinImage *button)
{
    if (const SkinImage *face = button->face()) {
        const QString label = faceLabel(face->pictureName());
        if (!label.isEmpty())
            return label;
    }
    return faceLabel(button->pictureName());
}

bool isActivationKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    const int key = event->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

namespace {

// The part of a picture that looks pressable, in the picture's own pixels, with its corner
// radius and how far inside its edge the focus mark runs (less on the small squares, whose
// glyph comes close to the edge).
struct PressablePart
{
    QRectF area;
    qreal radius;
    qreal inset;
};

std::optional<PressablePart> pressablePart(const QString &pictureName)
{
    const QByteArray latin1 = pictureName.toLatin1();
    const std::string_view name(latin1.constData(), std::size_t(latin1.size()));
    // The error display is a card whose Continue pill is what a press stands for.
    if (name == picture::errorDisplay)
        return PressablePart{QRectF(130.5, 281, 160, 36), 9, 2.5};
    const ButtonFace *face = buttonFaceOf(name);
    if (!face)
        return std::nullopt;
    // The measures are those of the skin's pictures. Minimise and close: a rounded square
    // 1 pixel in from the edge, painted at the 22 x 21 the window shows and kept in a
    // picture of 22 x 19.
    if (face->plain == face::minimize.plain || face->plain == face::close.plain)
        return PressablePart{QRectF(1, 19.0 / 21, 20, 19.0 * 19 / 21), 4, 1.5};
    // The column buttons: a pill on a white margin, with a shadow beneath.
    return PressablePart{QRectF(2.5, 2.5, 117, 29), 8, 2.5};
}

} // namespace

void paintFocusMark(QPainter &painter, const QRect &shown, const QString &pictureName, const QSize &pictureSize)
{
    QRectF body = QRectF(shown).adjusted(1, 1, -1, -1);
    qreal radius = 4;
    qreal inset = 2.5;
    qreal scale = 1;
    const std::optional<PressablePart> part = pressablePart(pictureName);
    if (part && !pictureSize.isEmpty()) {
        const qreal sx = shown.width() / qreal(pictureSize.width());
        const qreal sy = shown.height() / qreal(pictureSize.height());
        body = QRectF(shown.x() + part->area.x() * sx, shown.y() + part->area.y() * sy, part->area.width() * sx,
                      part->area.height() * sy);
        scale = std::min(sx, sy);
        radius = part->radius * scale;
        inset = part->inset;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A line `depth` pixels inside the edge, its corners rounded to keep that distance.
    const auto line = [&](qreal depth, const QColor &colour, qreal width) {
        const qreal d = depth * scale;
        const qreal corner = std::max<qreal>(radius - d, 1);
        painter.setPen(QPen(colour, width * scale));
        painter.drawRoundedRect(body.adjusted(d, d, -d, -d), corner, corner);
    };
    line(inset, Qt::white, 1.5);
    line(inset + 1.25, kFocusBlue, 1);
    painter.restore();
}

void installSkinAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(skinAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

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
    notifyAccessibleNameChanged(widget);
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace ktr90
