#include "weppage.h"

#include "hint.h"
#include "latin1field.h"
#include "services.h"
#include "wepkeys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace ktr90 {

namespace {

constexpr int kDisable = 0;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

} // namespace

WepPage::WepPage(QComboBox *modeList, QLineEdit *passphraseField, QLabel *devicePassphrase, const KeyFields &keys,
                 MessageService &messages, QWidget *boxParent)
    : QObject(boxParent), m_mode(modeList), m_passphrase(passphraseField), m_devicePassphrase(devicePassphrase),
      m_keys(keys), m_messages(messages), m_boxParent(boxParent)
{
    // activated() comes with every pick, also of the current item, as the list closes.
    connect(m_mode, &QComboBox::activated, this, [this] { wepModePicked(); });
}

int WepPage::keyDigits(int mode)
{
    switch (mode) {
    case 1:
        return 10;
    case 2:
        return 26;
    case 3:
        return 58;
    default:
        return 0;
    }
}

void WepPage::wepModePicked()
{
    const int mode = m_mode->currentIndex();
    if (mode < 0)
        return;
    if (mode == kDisable) {
        m_passphrase->setEnabled(false);
        for (QLineEdit *key : m_keys) {
            key->setMaxLength(keyDigits(1));
            key->setText(QString(keyDigits(1), u'0'));
        }
        return;
    }
    m_passphrase->clear();
    m_passphrase->setEchoMode(QLineEdit::Normal);
    m_passphrase->setEnabled(true);
    // The key texts stay; a shorter limit does cut a longer key, which is harmless because
    // leaving the page rewrites all four keys.
    for (QLineEdit *key : m_keys)
        key->setMaxLength(keyDigits(mode));
}

void WepPage::makeWepKeys(int mode, const QString &passphrase)
{
    const QByteArray octets = passphrase.toLatin1();
    const auto texts = makeWepKeyTexts(mode, std::string_view(octets.constData(), std::size_t(octets.size())));
    if (!texts)
        return;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const QString text = QString::fromStdString((*texts)[i]).toUpper();
        m_keys[i]->setMaxLength(int(text.size()));
        m_keys[i]->setText(text);
    }
}

bool WepPage::checkPassphrase()
{
    return checkLatin1Field(m_passphrase, QStringLiteral("Passphrase"), m_messages, m_boxParent);
}

bool WepPage::leaveWepPage()
{
    const QString passphrase = m_passphrase->text();
    const int mode = m_mode->currentIndex();
    makeWepKeys(mode, passphrase);
    for (QLineEdit *key : m_keys)
        setHint(key, key->text());
    if (mode == kDisable)
        return false;
    // Keys made from the passphrase the device already has are as secret as that
    // passphrase; new or typed keys are the user's own and shown.
    const bool secret = !passphrase.isEmpty() && passphrase == m_devicePassphrase->text();
    for (QLineEdit *key : m_keys) {
        key->setEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
        if (secret)
            setHint(key, QString());
    }
    return true;
}

void WepPage::maskPassphraseOnEntry()
{
    const bool devicesOwn = m_passphrase->text() == m_devicePassphrase->text();
    m_passphrase->setEchoMode(devicesOwn ? QLineEdit::Password : QLineEdit::Normal);
}

void WepPage::reportKeyError(const QString &text)
{
    m_messages.message(m_boxParent, text, kCaption, MessageService::Icon::Warning);
    m_keys[0]->setFocus(Qt::OtherFocusReason);
}

bool WepPage::checkKeyPage()
{
    QLineEdit *key = m_keys[0];
    const QString text = key->text().toUpper();
    const int length = key->maxLength();
    if (text.size() < length) {
        reportKeyError(QStringLiteral("Wrong Wep-Key1 Length!"));
        return false;
    }
    for (int i = 0; i < length; ++i) {
        if (!isHexDigit(text.at(i))) {
            reportKeyError(QStringLiteral("Wrong Wep-Key1 Word!"));
            return false;
        }
    }
    // What the apply step reads is what the field shows: upper case.
    if (key->text() != text)
        key->setText(text);
    return true;
}

QString WepPage::summaryText(const QString &previous) const
{
    static const char *const names[] = {"Disable", "64Bits", "128Bits", "256Bits"};
    const int mode = m_mode->currentIndex();
    if (mode < 0 || mode > 3)
        return previous;
    return QString::fromLatin1(names[mode]);
}

} // namespace ktr90
