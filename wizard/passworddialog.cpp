/*
 * Asks for the device's password and passes the typed text to the host, which says whether it
 * matches, while PasswordCheck decides what a press of OK leads to. Gaining activation resets the
 * dialog to the default password, except on return from its own refusal box. Two flags make that
 * exception work: one is set while the box is open, the other remembers that the box caused the
 * loss of activation.
 */
#include "passworddialog.h"

#include "dialogstyle.h"
#include "noticebox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <utility>

namespace ktr90 {

PasswordDialog::PasswordDialog(PasswordDialogHost &host, MessageService &messages, const QString &defaultPassword,
                               QWidget *parent)
    : QDialog(parent), m_host(host), m_messages(messages), m_defaultPassword(defaultPassword)
{
    setUpBannerDialog(this, kCaptionPrefix, kClientWidth, kClientHeight);

    const QFont text = dialogFont(kDialogFontFamily, 13);
    const QFont bold = dialogFont(kDialogFontFamily, 13, true);

    placedLabel(this, "passwordCaption", QStringLiteral("Password"), {27, 87}, dialogFont(kDialogFontFamily, 15, true));

    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setGeometry(107, 85, 177, 21);
    maskWithAsterisks(m_passwordEdit);
    m_passwordEdit->setMaxLength(32767); // no limit of its own
    m_passwordEdit->installEventFilter(this);

    // The blanks keep a gap in the sentence for the default password in bold.
    placedLabel(this, "defaultPasswordIntro", QStringLiteral("The default password is                 ."), {20, 120},
                text);
    // The sentence is pieced together by fixed coordinates: the bold value starts at x 169 and the
    // next label at 223, which leaves 54 pixels for the default password.
    placedLabel(this, "defaultPasswordValue", m_defaultPassword, {169, 120}, bold);
    placedLabel(this, "adviceLine1", QStringLiteral("You will use "), {223, 120}, text);
    placedLabel(this, "adviceLine2", QStringLiteral("this password later to access the Web-Based"), {20, 141}, text);
    placedLabel(this, "adviceLine3", QStringLiteral("Configuration Utility or the next time you use this"), {20, 162},
                text);
    placedLabel(this, "adviceLine4", QStringLiteral("Setup Wizard.  For enhanced security, change"), {20, 183}, text);
    placedLabel(this, "adviceLine5", QStringLiteral("this password through the Web-Based"), {20, 204}, text);
    placedLabel(this, "adviceLine6", QStringLiteral("Configuration Utility's Management page."), {20, 225}, text);

    m_okButton = placedButton(this, "okButton", QStringLiteral("OK"), {144, 256, 75, 25});
    m_cancelButton = placedButton(this, "cancelButton", QStringLiteral("Cancel"), {232, 256, 75, 25});

    setTabOrder(m_passwordEdit, m_okButton);
    setTabOrder(m_okButton, m_cancelButton);

    connect(m_okButton, &QPushButton::clicked, this, &PasswordDialog::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &PasswordDialog::onCancel);
}

void PasswordDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A new opening starts afresh even when the refusal that closed the last one left its
    // box's return pending.
    m_awayInRefusalBox = false;
    centreOnScreen(this);
}

void PasswordDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Losing activation records whether the refusal box was the cause. The activation that follows
    // consumes the record, so the typed text survives the box once, while a return from another
    // window resets the field. A separate flag is needed because m_refusalBoxOpen may already be
    // false when activation comes back.
    if (!isActiveWindow())
        m_awayInRefusalBox = m_refusalBoxOpen;
    else if (!std::exchange(m_awayInRefusalBox, false))
        onActivated();
}

void PasswordDialog::onActivated()
{
    // The address is asked for again at each reset, so the title follows the host's current
    // device.
    setWindowTitle(kCaptionPrefix + m_host.deviceAddress());
    // Replaces whatever was typed before the dialog lost activation.
    m_passwordEdit->setText(m_defaultPassword);
    m_passwordEdit->selectAll();
    m_okButton->setFocus(Qt::OtherFocusReason);
}

bool PasswordDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_passwordEdit && event->type() == QEvent::KeyPress)
        return onPasswordKey(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

bool PasswordDialog::onPasswordKey(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Return and Enter only move the focus to OK; a further key press is needed to confirm.
    // Reporting the key as handled keeps it from the line edit and from the dialog's
    // default-button handling.
    m_okButton->setFocus(Qt::OtherFocusReason);
    return true;
}

void PasswordDialog::onOk()
{
    // With three wrong entries in a row from a count of zero, the first two leave the dialog open
    // and the third closes it. A correct entry as that third press is refused as well.
    const PasswordCheck::Verdict verdict = m_check.press(m_host.passwordMatches(m_passwordEdit->text()));
    if (verdict == PasswordCheck::Verdict::Accepted) {
        // The host is told before accept() closes the dialog.
        m_host.passwordAccepted();
        accept();
        return;
    }
    // The box comes before reject(), so the user sees the reason while the dialog is still there.
    showRefusal();
    if (verdict == PasswordCheck::Verdict::RefusedCloses)
        reject();
}

void PasswordDialog::showRefusal()
{
    // Must be set before the box opens, since changeEvent() reads it when the box takes the
    // activation away.
    m_refusalBoxOpen = true;
    showNotice(m_messages, this, PasswordCheck::refusalNotice());
    m_refusalBoxOpen = false;
}

void PasswordDialog::onCancel()
{
    reject();
}

} // namespace ktr90
