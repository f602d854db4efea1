/*
 * Checks one line edit's text for Latin-1 and, on refusal, shows a warning box and then returns
 * the focus to the field.
 */
#include "latin1field.h"

#include "latin1.h"
#include "services.h"

#include <QLineEdit>

namespace ktr90 {

bool checkLatin1Field(QLineEdit *field, const QString &fieldName, MessageService &messages, QWidget *boxParent)
{
    // Converted to whole code points, so a character that QString stores as a surrogate pair is
    // judged, and named in the refusal, as one.
    const std::u32string text = field->text().toStdU32String();
    const Latin1Text converted = latin1FromCodePoints(text);
    if (converted.ok())
        return true;
    const std::string refusal = latin1Refusal(fieldName.toStdString(), *converted.refused);
    messages.message(boxParent, QString::fromStdString(refusal), QStringLiteral("Warning"),
                     MessageService::Icon::Warning);
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace ktr90
