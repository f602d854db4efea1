#include "accessibility.h"

#include "buttonface.h"
#include "controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace ktr90 {

namespace {

constexpr char kRoleProperty[] = "ktr90ImageRole";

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
    // Qt asks for the object's own class first, then for each class it derives from, and
    // for a class that no factory knows it looks for an accessibility plugin on disk. A
    // window made of a plain widget is answered at once: a QWidget itself, or a class made
    // directly on it (the skinned main window).
    auto *widget = qobject_cast<QWidget *>(object);
    const QMetaObject *type = object->metaObject();
    if (widget && widget->isWindow() &&
        (className == QLatin1String("QWidget") ||
         (type->superClass() == &QWidget::staticMetaObject && className == QLatin1String(type->className()))))
        return new PlainWindowAccessible(widget);
    if (className == QLatin1String("QWidget"))
        return nullptr;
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

QString buttonLabel(const SkinImage *button)
{
    if (const SkinImage *face = button->face()) {
        const QString label = faceLabel(face->pictureName());
        if (!label.isEmpty())
            return label;
    }
    return faceLabel(button->pictureName());
}

void installSkinAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(skinAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ktr90
