#include "pageproblem.h"

#include "latin1.h"

namespace ktr90 {

PageProblem inputProblem(PageField focus, const QString &text)
{
    return {{text, QStringLiteral("Warning"), Notice::Icon::Warning}, focus};
}

std::optional<PageProblem> checkLatin1(const QString &text, PageField field, const QString &fieldName)
{
    const Latin1Text converted = latin1FromCodePoints(text.toStdU32String());
    if (converted.ok())
        return std::nullopt;
    return inputProblem(field, QString::fromStdString(latin1Refusal(fieldName.toStdString(), *converted.refused)));
}

} // namespace ktr90
