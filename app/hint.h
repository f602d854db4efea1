#pragma once

#include <QString>
#include <QWidget>

namespace ktr90 {

// A control's Hint is state the logic reads and writes (the wizard step, a button's face,
// the device's DHCP setting). Only controls marked to show their Hint turn it into a tool
// tip, which then stays up for 40 seconds.
inline constexpr int kHintShowMs = 40000;

inline QString hintOf(const QObject *control)
{
    return control->property("ktr90Hint").toString();
}

inline void setShowsHint(QWidget *control, bool shows)
{
    control->setProperty("ktr90ShowsHint", shows);
    control->setToolTipDuration(shows ? kHintShowMs : -1);
    control->setToolTip(shows ? hintOf(control) : QString());
}

inline void setHint(QObject *control, const QString &hint)
{
    control->setProperty("ktr90Hint", hint);
    if (auto *w = qobject_cast<QWidget *>(control); w && w->property("ktr90ShowsHint").toBool())
        w->setToolTip(hint);
}

} // namespace ktr90
