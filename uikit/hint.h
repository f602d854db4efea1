#pragma once

#include <QString>
#include <QWidget>

namespace ktr90 {

// A control's Hint is state the logic reads and writes (the wizard step, a button's face,
// the device's DHCP setting). Only controls marked to show their Hint turn it into a tool
// tip, which then stays up for 40 seconds.
inline constexpr int kHintShowMs = 40000;

// What a control keeps for its Hint. It lives beside the control rather than in a dynamic
// property: reading or writing a property by name searches the class's whole property table
// first, and the wizard reads and writes Hints for every discovery reply of a search.
struct HintSlot
{
    QString text;
    bool shows = false;
};

namespace detail {
// The control's slot, or nullptr while it has neither a Hint nor a mark.
const HintSlot *findHintSlot(const QObject *control);
// The control's slot, made on first use; it goes when the control is destroyed, so a
// control made later at the same address starts without a Hint.
HintSlot &hintSlot(QObject *control);
} // namespace detail

inline QString hintOf(const QObject *control)
{
    const HintSlot *slot = detail::findHintSlot(control);
    return slot ? slot->text : QString();
}

inline void setShowsHint(QWidget *control, bool shows)
{
    HintSlot &slot = detail::hintSlot(control);
    slot.shows = shows;
    control->setToolTipDuration(shows ? kHintShowMs : -1);
    control->setToolTip(shows ? slot.text : QString());
}

inline void setHint(QObject *control, const QString &hint)
{
    HintSlot &slot = detail::hintSlot(control);
    slot.text = hint;
    // Only setShowsHint marks a control, and it takes widgets only.
    if (slot.shows) {
        auto *w = static_cast<QWidget *>(control);
        if (w->toolTip() != hint)
            w->setToolTip(hint);
    }
}

} // namespace ktr90
