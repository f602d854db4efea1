#pragma once

// The main window with faked services, and the pointer and control readers its tests share.

#include "controlstable.h"
#include "doubles/fakeservices.h"
#include "mainwindow.h"
#include "screenplace.h"
#include "support/controls.h"

#include <QCursor>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

#include <memory>

namespace ktr90::test {

struct Harness
{
    explicit Harness(int ppi = 96, Settings settings = testSettings(),
                     MainWindow::Pages pages = MainWindow::Pages::WithWindow)
        : platform(ppi)
    {
        form = std::make_unique<MainWindow>(socket, messages, platform, settings, nullptr, pages);
    }

    static Settings testSettings()
    {
        Settings s;
        s.broadcastAddress = "127.255.255.255";
        s.bindAddress = "127.0.0.1";
        return s;
    }

    template<typename T = QWidget> T *control(const QString &name) const
    {
        auto *c = qobject_cast<T *>(form->findControl(name));
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }

    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform;
    std::unique_ptr<MainWindow> form;
};

// Moves the pointer over the window as the desktop would, so the event lands on whatever
// control Qt's hit testing finds there (hidden and disabled controls included).
inline void pointerTo(MainWindow &form, QPoint windowPos)
{
    // The desktop reports no move for a move to where the pointer already is.
    if (form.mapToGlobal(windowPos) == QCursor::pos())
        windowPos += QPoint(1, 0);
    QTest::mouseMove(&form, windowPos);
}

inline QPoint centreOf(const QWidget *w)
{
    return w->geometry().center();
}

// Everything a user or the wizard's logic can tell about the window's controls, one line
// per control in the window's order, with each one's place among its siblings (which lies
// above which) and the keyboard's tab chain.
inline QStringList describeControls(const MainWindow &form)
{
    QStringList lines;
    for (const ControlSpec &row : kControls) {
        const QString name = QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
        auto *w = qobject_cast<QWidget *>(form.findControl(name));
        if (!w) {
            lines << name + QStringLiteral(" (no widget)");
            continue;
        }
        const QPalette &p = w->palette();
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6 hidden=%7 enabled=%8 font=%9 colours=%10/%11/%12")
                           .arg(name, QLatin1String(w->metaObject()->className()))
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(w->isHidden())
                           .arg(w->isEnabled())
                           .arg(w->font().key(), p.color(QPalette::Base).name(), p.color(QPalette::Window).name(),
                                p.color(QPalette::WindowText).name());
        line += QStringLiteral(" tip=%1/%2 cursor=%3 focus=%4 stack=%5")
                    .arg(w->toolTip())
                    .arg(w->toolTipDuration())
                    .arg(w->cursor().shape())
                    .arg(w->focusPolicy())
                    .arg(w->parentWidget()->children().indexOf(w));
        if (auto *label = qobject_cast<QLabel *>(w))
            line += QStringLiteral(" text=") + label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            line += QStringLiteral(" text=%1 max=%2 echo=%3 readOnly=%4")
                        .arg(edit->text())
                        .arg(edit->maxLength())
                        .arg(edit->echoMode())
                        .arg(edit->isReadOnly());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            line += QStringLiteral(" items=%1 current=%2").arg(combo->count()).arg(combo->currentIndex());
        if (auto *radio = qobject_cast<QRadioButton *>(w))
            line += QStringLiteral(" text=%1 checked=%2").arg(radio->text()).arg(radio->isChecked());
        if (auto *image = qobject_cast<SkinImage *>(w))
            line += QStringLiteral(" picture=") + image->pictureName() + QStringLiteral(" face=") + faceOf(image);
        lines << line;
    }
    QStringList chain;
    for (QWidget *w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
    }
    lines << QStringLiteral("tab chain: ") + chain.join(QLatin1Char(' '));
    return lines;
}

} // namespace ktr90::test
