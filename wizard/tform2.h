#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ktr90 {

class MessageService;

// What the password dialog needs of the main window.
class PasswordDialogHost
{
public:
    virtual ~PasswordDialogHost() = default;
    virtual QString devicePassword() const = 0; // the text of l_pw
    virtual QString deviceAddress() const = 0;  // the text of l_ip
    virtual void EnterIdentityPage() = 0;
};

// The password dialog: created once at start, hidden, shown modally from the list page.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    TForm2(PasswordDialogHost &host, MessageService &messages, const QString &defaultPassword,
           QWidget *parent = nullptr);

    int WrongPasswordCount = 0;

private:
    PasswordDialogHost &m_host;
    MessageService &m_messages;
    QString m_defaultPassword;
};

} // namespace ktr90
