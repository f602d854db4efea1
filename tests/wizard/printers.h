/*
 * Gives googletest readable text for QString and PageProblem values when an expectation fails; it
 * finds each PrintTo overload through the namespace of its argument.
 */
#pragma once

#include "pageproblem.h"

#include <QString>

#include <optional>
#include <ostream>

// How a failed expectation shows the values: as readable text, not as bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ktr90 {

inline const char *nameOf(PageField field)
{
    static const char *const names[] = {"Essid",   "HostName",     "Address",    "Mask",
                                        "Gateway", "StaticChoice", "Passphrase", "Key1"};
    return names[int(field)];
}

// The parts stand in the order focus, text, caption, icon; an icon other than Warning prints as
// information.
inline void PrintTo(const PageProblem &problem, std::ostream *out)
{
    *out << "{focus " << nameOf(problem.focus) << ", \"" << problem.notice.text.toStdString() << "\", \""
         << problem.notice.caption.toStdString() << "\", "
         << (problem.notice.icon == Notice::Icon::Warning ? "warning" : "information") << '}';
}

} // namespace ktr90
