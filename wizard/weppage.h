#pragma once

#include "weppagemodel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace ktr90 {

class MessageService;

// The WEP page (mode and passphrase) and the key page (key 1) on the window's controls.
// The rules are the page model's; this copies the controls' values into it and shows the
// answer: texts, limits, enabling, masking, hints, a box and where the focus goes. It
// binds itself to the mode list's pick, so the window must not bind that event again.
class WepPage : public QObject
{
    Q_OBJECT
public:
    using KeyFields = std::array<QLineEdit *, 4>;
    // Whether a passphrase is still the selected device's own (the session knows it; no
    // widget holds it).
    using DevicesPassphraseTest = std::function<bool(const QString &)>;

    WepPage(QComboBox *modeList, QLineEdit *passphraseField, DevicesPassphraseTest isDevicesPassphrase,
            const KeyFields &keys, MessageService &messages, QWidget *boxParent);

    // A pick in the mode list, also of the item already selected.
    void wepModePicked();
    // Next on the WEP page: makes the keys and shows them; true when the key page follows.
    bool leaveWepPage();
    // False, with a box and the focus on the passphrase, when it holds a character a
    // device cannot keep.
    bool checkPassphrase();
    // Entering the WEP page from the addressing page.
    void maskPassphraseOnEntry();
    // Next on the key page.
    bool checkKeyPage();
    // The summary's name of the mode; `previous` when no mode is selected.
    QString summaryText(const QString &previous) const;

private:
    WepPageModel model() const;
    void show(const WepPageModel &page);
    void report(const PageProblem &problem);

    QComboBox *m_mode;
    QLineEdit *m_passphrase;
    DevicesPassphraseTest m_isDevicesPassphrase;
    KeyFields m_keys;
    MessageService &m_messages;
    QPointer<QWidget> m_boxParent;
};

} // namespace ktr90
