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
// It compares the typed text with the password the device reported; nothing goes to the
// device. The typed text is never written anywhere else.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 320;
    static constexpr int kClientHeight = 291;
    static inline const QString kCaptionPrefix = QStringLiteral("Connect to ");

    TForm2(PasswordDialogHost &host, MessageService &messages, const QString &defaultPassword,
           QWidget *parent = nullptr);

    // Refused OK presses, kept for the whole run: neither a success, Cancel nor a new
    // opening resets it; the refusal that takes it past 2 does, and closes the dialog.
    int WrongPasswordCount = 0;

    QLabel *Image1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    QLineEdit *Edit2;
    QPushButton *Button1;
    QPushButton *Button2;

    // Each time the dialog becomes the active window.
    void FormActivate();
    void Button1Click();
    void Button2Click();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Enter in the password field only moves on to OK; a second Enter then presses it.
    bool Edit2KeyPress(int key);

    PasswordDialogHost &m_host;
    MessageService &m_messages;
    QString m_defaultPassword;
};

} // namespace ktr90
