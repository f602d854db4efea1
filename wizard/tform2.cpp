/*
 * Asks for the selected device's password and opens the identity page when the typed text is
 * accepted. The dialog is built once and reused, so whatever depends on the device is fetched from
 * the host when needed: the address at each activation, the password at each OK. Enter in the
 * field is caught by the event filter and only moves the focus to OK.
 */
#include "tform2.h"

#include "dialogstyle.h"
#include "services.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace ktr90 {

namespace {

QLabel *placedLabel(QWidget *parent, const QString &text, int x, int y, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    // The font has to be set before adjustSize, which measures the caption with it.
    label->setFont(font);
    label->move(x, y);
    label->adjustSize(); // a label is as wide as its caption
    return label;
}

} // namespace

TForm2::TForm2(PasswordDialogHost &host, MessageService &messages, const QString &defaultPassword, QWidget *parent)
    : QDialog(parent), m_host(host), m_messages(messages), m_defaultPassword(defaultPassword)
{
    Image1 = setUpBannerDialog(this, kCaptionPrefix, kClientWidth, kClientHeight);

    const QFont text = dialogFont(kDialogFontFamily, 13);
    const QFont bold = dialogFont(kDialogFontFamily, 13, true);

    Label2 = placedLabel(this, QStringLiteral("Password"), 27, 87, dialogFont(kDialogFontFamily, 15, true));

    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(107, 85, 177, 21);
    maskWithAsterisks(Edit2);
    Edit2->setMaxLength(32767); // no limit of its own
    Edit2->installEventFilter(this);

    // The blanks keep a gap in the sentence for the default password in bold (Label7).
    Label1 = placedLabel(this, QStringLiteral("The default password is                 ."), 20, 120, text);
    // Label6 starts at 223, which leaves the default password 54 pixels from here.
    Label7 = placedLabel(this, m_defaultPassword, 169, 120, bold);
    Label6 = placedLabel(this, QStringLiteral("You will use "), 223, 120, text);
    Label3 = placedLabel(this, QStringLiteral("this password later to access the Web-Based"), 20, 141, text);
    Label4 = placedLabel(this, QStringLiteral("Configuration Utility or the next time you use this"), 20, 162, text);
    Label5 = placedLabel(this, QStringLiteral("Setup Wizard.  For enhanced security, change"), 20, 183, text);
    Label8 = placedLabel(this, QStringLiteral("this password through the Web-Based"), 20, 204, text);
    Label9 = placedLabel(this, QStringLiteral("Configuration Utility's Management page."), 20, 225, text);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(144, 256, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setGeometry(232, 256, 75, 25);

    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On an available area of 1920 by 1040 at the origin, the centres are 959, 519 and 159, 145,
    // so a 320 by 291 dialog moves to 800, 374.
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TForm2::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event also comes when the activation is lost; only gaining it refills the field.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm2::FormActivate()
{
    setWindowTitle(kCaptionPrefix + m_host.deviceAddress());
    Edit2->setText(m_defaultPassword);
    Edit2->selectAll();
    // With the focus on OK, one Enter tries the default password as it stands.
    Button1->setFocus(Qt::OtherFocusReason);
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit2 && event->type() == QEvent::KeyPress)
        return Edit2KeyPress(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

bool TForm2::Edit2KeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    Button1->setFocus(Qt::OtherFocusReason);
    // True swallows the key. Passed on, Enter could reach the dialog and press its default button
    // at once.
    return true;
}

void TForm2::Button1Click()
{
    const bool matches = Edit2->text() == m_host.devicePassword();
    if (!matches || WrongPasswordCount >= 2) {
        m_messages.message(this, QStringLiteral("Wrong password!!"), QStringLiteral("Warning"),
                           MessageService::Icon::Information);
        // Counted once the message is closed. The third refusal makes it 3, which sets it back to
        // 0 and closes the dialog.
        ++WrongPasswordCount;
        if (WrongPasswordCount > 2) {
            WrongPasswordCount = 0;
            reject();
        }
        return;
    }
    // The page changes before the dialog closes, so the wizard is already at step "3" when the
    // modal run ends.
    m_host.EnterIdentityPage();
    accept();
}

void TForm2::Button2Click()
{
    // Neither the step nor the count of refusals changes, so the list page is still there to
    // choose from.
    reject();
}

} // namespace ktr90
