/*
 * Builds the refusals the settings pages share, pairing a warning box with the field to return to;
 * checkDeviceText() passes its wording through inputProblem() so that caption and icon stay the
 * same.
 */
#include "pageproblem.h"

#include "latin1.h"

namespace ktr90 {

PageProblem inputProblem(PageField focus, const QString &text)
{
    return {{text, QStringLiteral("Warning"), Notice::Icon::Warning}, focus};
}

std::optional<PageProblem> checkDeviceText(const QString &text, PageField field, const QString &fieldName)
{
    const DeviceText converted = deviceTextFromCodePoints(text.toStdU32String());
    if (converted.ok())
        return std::nullopt;
    return inputProblem(field, QString::fromStdString(deviceTextRefusal(fieldName.toStdString(), converted)));
}

} // namespace ktr90
