/*
 * Ties the WEP rules to Qt widgets without keeping page state between calls. An action that
 * changes the page reads the controls into a fresh WepPageModel through model(), lets the model
 * apply its rule and writes the result back with show(). The controls are the store, so an edit
 * made between two actions is picked up by the next. The mode list is only read here, and a
 * refusal goes through report().
 */
#include "weppage.h"

#include "hint.h"
#include "noticebox.h"

#include <QComboBox>
#include <QLineEdit>

namespace ktr90 {

namespace {

QLineEdit::EchoMode echoMode(bool masked)
{
    return masked ? QLineEdit::Password : QLineEdit::Normal;
}

} // namespace

// The controls are borrowed and must outlive their use here; boxParent also owns this object as
// its QObject parent.
WepPage::WepPage(QComboBox *modeList, QLineEdit *passphraseField, DevicesPassphraseTest isDevicesPassphrase,
                 const KeyFields &keys, MessageService &messages, QWidget *boxParent)
    : QObject(boxParent), m_mode(modeList), m_passphrase(passphraseField),
      m_isDevicesPassphrase(std::move(isDevicesPassphrase)), m_keys(keys), m_messages(messages), m_boxParent(boxParent)
{
    // activated() comes with every pick, also of the current item, as the list closes.
    connect(m_mode, &QComboBox::activated, this, [this] { wepModePicked(); });
}

WepPageModel WepPage::model() const
{
    WepPageModel page;
    page.mode = wepModeAt(m_mode->currentIndex());
    // text() gives the real characters whatever the echo mode, so the ownership test works on a
    // masked field too.
    page.passphrase = m_passphrase->text();
    page.passphraseIsDevicesOwn = m_isDevicesPassphrase(page.passphrase);
    // The field's own state, not the window's: a disabled window does not disable it.
    page.passphraseEnabled = !m_passphrase->testAttribute(Qt::WA_ForceDisabled);
    page.passphraseMasked = m_passphrase->echoMode() == QLineEdit::Password;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        page.keys[i] = m_keys[i]->text();
        page.keyHints[i] = hintOf(m_keys[i]);
    }
    // The first key field speaks for all four, since show() gives them the same limit and echo
    // mode.
    page.keyLength = m_keys[0]->maxLength();
    page.keysMasked = m_keys[0]->echoMode() == QLineEdit::Password;
    return page;
}

void WepPage::show(const WepPageModel &page)
{
    // Only what changed is set: setting a text or a limit again would move the cursor and
    // end undo.
    if (m_passphrase->text() != page.passphrase)
        m_passphrase->setText(page.passphrase);
    if (m_passphrase->echoMode() != echoMode(page.passphraseMasked))
        m_passphrase->setEchoMode(echoMode(page.passphraseMasked));
    // The attribute is the opposite of enabled, so equal values mean the field has to change.
    if (m_passphrase->testAttribute(Qt::WA_ForceDisabled) == page.passphraseEnabled)
        m_passphrase->setEnabled(page.passphraseEnabled);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        QLineEdit *key = m_keys[i];
        // The limit goes first: a 26-digit key set while the field still takes 10 would be cut to
        // its first 10 digits.
        if (key->maxLength() != page.keyLength)
            key->setMaxLength(page.keyLength);
        if (key->text() != page.keys[i])
            key->setText(page.keys[i]);
        if (key->echoMode() != echoMode(page.keysMasked))
            key->setEchoMode(echoMode(page.keysMasked));
        setHint(key, page.keyHints[i]);
    }
}

void WepPage::report(const PageProblem &problem)
{
    showNotice(m_messages, m_boxParent, problem.notice);
    QLineEdit *target = problem.focus == PageField::Key1 ? m_keys[0] : m_passphrase;
    target->setFocus(Qt::OtherFocusReason);
}

void WepPage::wepModePicked()
{
    WepPageModel page = model();
    page.pickMode(wepModeAt(m_mode->currentIndex()));
    show(page);
}

bool WepPage::checkPassphrase()
{
    const auto problem = model().checkPassphrase();
    if (problem)
        report(*problem);
    return !problem;
}

bool WepPage::leaveWepPage()
{
    WepPageModel page = model();
    const AfterWepPage after = page.leave();
    show(page);
    return after == AfterWepPage::KeyPage;
}

void WepPage::maskPassphraseOnEntry()
{
    WepPageModel page = model();
    page.maskPassphraseOnEntry();
    show(page);
}

bool WepPage::checkKeyPage()
{
    WepPageModel page = model();
    const auto problem = page.checkKeyPage();
    // Shown before any report: an accepted key appears in upper case, a refused one stays as
    // typed.
    show(page);
    if (problem)
        report(*problem);
    return !problem;
}

QString WepPage::summaryText(const QString &previous) const
{
    return summaryWepMode(wepModeAt(m_mode->currentIndex()), previous);
}

} // namespace ktr90
