#pragma once

#include "passwordcheck.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ktr90 {

class MessageService;

// What the password dialog needs of the wizard around it.
class PasswordDialogHost
{
public:
    virtual ~PasswordDialogHost() = default;
    // Whether the typed text is the password the selected device reported: whole and
    // case-sensitive.
    virtual bool passwordMatches(const QString &typed) const = 0;
    // The selected device's address, named in the caption.
    virtual QString deviceAddress() const = 0;
    // The typed text matched: the wizard moves on to the identity page.
    virtual void passwordAccepted() = 0;
};

// The password dialog: created once, hidden, shown modally from the list page. It compares
// the typed text with the password the device reported; nothing goes to the device. The
// typed text is never written anywhere else.
class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 291;
    static inline const QString kCaptionPrefix = QStringLiteral("Connect to ");

    PasswordDialog(PasswordDialogHost &host, MessageService &messages, const QString &defaultPassword,
                   QWidget *parent = nullptr);

    // Refused OK presses, kept for the whole run (PasswordCheck says when they reset).
    int wrongPasswordCount() const { return m_check.refusals(); }

    // The user comes (back) to the dialog: the caption names the selected device, the field
    // holds the default password, selected, and OK has the focus. Runs on every activation
    // except the return from the dialog's own message box; public for drivers that run the
    // dialog where no window becomes active.
    void onActivated();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onOk();
    void onCancel();
    // Enter in the password field only moves on to OK; a second Enter then presses it.
    bool onPasswordKey(int key);
    void showRefusal();

    PasswordDialogHost &m_host;
    MessageService &m_messages;
    QString m_defaultPassword;
    PasswordCheck m_check;
    // The "Wrong password!!" box is open, and the dialog lost the activation to it: coming
    // back from that box is not the user returning from elsewhere, and keeps the text.
    bool m_refusalBoxOpen = false;
    bool m_awayInRefusalBox = false;

    QLineEdit *m_passwordEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace ktr90
