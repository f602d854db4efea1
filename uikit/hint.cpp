#include "hint.h"

#include <unordered_map>

namespace ktr90::detail {

namespace {

// Hints belong to the window's controls, all of them on the GUI thread. The table is never
// destroyed, so a control that goes while the program exits still finds it.
std::unordered_map<const QObject *, HintSlot> &hintTable()
{
    static auto *table = new std::unordered_map<const QObject *, HintSlot>;
    return *table;
}

} // namespace

const HintSlot *findHintSlot(const QObject *control)
{
    const auto &table = hintTable();
    const auto it = table.find(control);
    return it == table.end() ? nullptr : &it->second;
}

HintSlot &hintSlot(QObject *control)
{
    auto &table = hintTable();
    const auto [it, made] = table.try_emplace(control);
    if (made)
        QObject::connect(control, &QObject::destroyed, [](QObject *gone) { hintTable().erase(gone); });
    return it->second;
}

} // namespace ktr90::detail
