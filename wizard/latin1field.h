#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace ktr90 {

class MessageService;

// The check every text field bound for a device runs before the wizard moves on: a
// character outside Latin-1 cannot reach the device as typed, so it is refused with a box
// naming the field, and the focus goes back to the field. True when the text fits.
bool checkLatin1Field(QLineEdit *field, const QString &fieldName, MessageService &messages, QWidget *boxParent);

} // namespace ktr90
