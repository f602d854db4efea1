#include "wizard/tform2.h"

namespace ktr90 {

TForm2::TForm2(PasswordDialogHost &host, MessageService &messages, const QString &defaultPassword, QWidget *parent)
    : QDialog(parent), m_host(host), m_messages(messages), m_defaultPassword(defaultPassword)
{
    setWindowTitle(QStringLiteral("Connect to "));
}

} // namespace ktr90
