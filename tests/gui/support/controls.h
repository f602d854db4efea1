#pragma once

// Finding the main window's controls: by the object name each has in the controls table
// ("forwardButton", "addressEdit") or by its id there, whatever the program calls them inside.

#include "controls.h"
#include "devicesession.h"
#include "mainwindow.h"

#include <QComboBox>
#include <QStringList>
#include <QtGlobal>

namespace ktr90::test {

// The control named `name` of the given type; fails the program when there is none, so a
// renamed or retyped control shows at once rather than as a null dereference.
template<typename T = QWidget> T *control(const QObject &window, const char *name)
{
    auto *found = qobject_cast<T *>(findControl(&window, QLatin1String(name)));
    if (!found)
        qFatal("no control \"%s\" of type %s", name, T::staticMetaObject.className());
    return found;
}

template<typename T = QWidget> T *control(const QObject &window, ControlId id)
{
    return control<T>(window, controlSpec(id).name.data());
}

// The name of the face holder an image button shows ("nextFacePlain"), empty when none.
inline QString faceOf(const SkinImage *button)
{
    return button->face() ? button->face()->objectName() : QString();
}

// A pick in a drop-down list as the user makes it: the item chosen, then the list closes.
inline void pick(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The step as its number in the wizard's order, 0 (welcome) to 8 (final page).
inline QString stepNumber(const MainWindow &window)
{
    return QString::number(int(window.step()));
}

// Whether the device with this MAC was noted as answering in clear (older firmware).
inline bool answeredInClear(const MainWindow &window, const QString &mac)
{
    const std::optional<MacAddress> octets = parseMac(mac.toStdString());
    return octets && window.wizard().session().answeredInClear(*octets);
}

} // namespace ktr90::test
