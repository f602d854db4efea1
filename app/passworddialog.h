#pragma once

#include "passwordcheck.h"
#include "wizardview.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ktr90 {

class MessageService;

// The password dialog: created once, hidden, shown modally from the list page. Each OK
// press asks the wizard's PasswordCheck, whose verdict says whether the dialog closes;
// nothing goes to the device. The typed text is never written anywhere else.
class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 291;
    static inline const QString kCaptionPrefix = QStringLiteral("Connect to ");

    explicit PasswordDialog(MessageService &messages, QWidget *parent = nullptr);

    // Before each opening: the device the caption names, the default password, and the
    // rules its OK presses are put to. `check` must outlive the opening.
    void prepare(const PasswordQuestion &question, PasswordCheck &check);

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

    MessageService &m_messages;
    PasswordQuestion m_question;
    PasswordCheck *m_check = nullptr;
    QLabel *m_defaultPasswordValue;
    // The "Wrong password!!" box is open, and the dialog lost the activation to it: coming
    // back from that box is not the user returning from elsewhere, and keeps the text.
    bool m_refusalBoxOpen = false;
    bool m_awayInRefusalBox = false;

    QLineEdit *m_passwordEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace ktr90
