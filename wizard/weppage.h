#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ktr90 {

class MessageService;

// The WEP page (mode and passphrase) and the key page (key 1). Works on the window's
// controls it is given and binds itself to the mode list's pick, so the window must not
// bind that event again.
//
// Key texts are always stored in upper case, whether or not the key fields convert typed
// text themselves. Boxes have the caption "Warning" and the warning icon, like the other
// pages' input errors.
class WepPage : public QObject
{
    Q_OBJECT
public:
    using KeyFields = std::array<QLineEdit *, 4>;

    static inline const QString kCaption = QStringLiteral("Warning");

    WepPage(QComboBox *modeList, QLineEdit *passphraseField, QLabel *devicePassphrase, const KeyFields &keys,
            MessageService &messages, QWidget *boxParent);

    // Hexadecimal digits of a key in mode 1..3 (64, 128, 256 bits); 0 for anything else.
    static int keyDigits(int mode);

    // A pick in the mode list, also of the item already selected.
    void wepModePicked();
    // Makes the keys from the passphrase (or resets them), sets the key fields' hints and,
    // when the key page follows, their masking. Returns whether the key page follows:
    // false only for "Disable".
    bool leaveWepPage();
    // False, with a box and the focus on the passphrase, when it holds a character a
    // device cannot keep.
    bool checkPassphrase();
    // Modes 1..3: all four key fields get the mode's length and the keys made from the
    // passphrase, or zero keys when it is empty. Any other mode changes nothing. The
    // passphrase is taken as Latin-1, one octet per character (a character outside
    // Latin-1 counts as "?"), the 8-bit reading every station's generator uses.
    void makeWepKeys(int mode, const QString &passphrase);
    // Entering the WEP page: the passphrase is masked while it is still the device's own.
    void maskPassphraseOnEntry();
    // Key 1 must have the mode's length and hexadecimal digits only.
    bool checkKeyPage();
    // The summary's name of the mode; `previous` when no mode is selected.
    QString summaryText(const QString &previous) const;

private:
    void reportKeyError(const QString &text);

    QComboBox *m_mode;
    QLineEdit *m_passphrase;
    QLabel *m_devicePassphrase;
    KeyFields m_keys;
    MessageService &m_messages;
    QPointer<QWidget> m_boxParent;
};

} // namespace ktr90
