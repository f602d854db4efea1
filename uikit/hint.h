#pragma once

#include <QString>
#include <QWidget>

namespace ktr90 {

// A control's hint is the text it shows as a tool tip. Only the controls marked to show
// their hint do (the window's definition marks them); their tip stays up for 40 seconds,
// and that duration is the mark. Any other control ignores hints.
inline constexpr int kHintShowMs = 40000;

inline bool showsHint(const QWidget *control)
{
    return control->toolTipDuration() == kHintShowMs;
}

inline void setShowsHint(QWidget *control, bool shows)
{
    control->setToolTipDuration(shows ? kHintShowMs : -1);
    if (!shows)
        control->setToolTip(QString());
}

inline void setHint(QWidget *control, const QString &hint)
{
    if (showsHint(control) && control->toolTip() != hint)
        control->setToolTip(hint);
}

inline QString hintOf(const QWidget *control)
{
    return control->toolTip();
}

} // namespace ktr90
