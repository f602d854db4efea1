#include "identityippage.h"

#include "dottedquad.h"
#include "hint.h"
#include "latin1field.h"
#include "services.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace ktr90 {

IdentityIpPage::IdentityIpPage(QLineEdit *essidField, QLineEdit *summaryEssidField, QLineEdit *addressField,
                               QLineEdit *maskField, QLineEdit *gatewayField, QRadioButton *staticChoice,
                               QRadioButton *dhcpChoice, MessageService &messages, QWidget *boxParent)
    : QObject(boxParent), m_essid(essidField), m_summaryEssid(summaryEssidField), m_ip(addressField), m_mask(maskField),
      m_gateway(gatewayField), m_staticChoice(staticChoice), m_dhcpChoice(dhcpChoice), m_messages(messages),
      m_boxParent(boxParent)
{
    for (QLineEdit *field : {m_ip, m_mask, m_gateway})
        field->installEventFilter(this);
    // Checking a radio button from code counts as a click, so react to the state change
    // rather than to the click.
    connect(m_dhcpChoice, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            dhcpChosen();
    });
    connect(m_staticChoice, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            staticChosen();
    });
}

QString IdentityIpPage::summaryEssid(const QString &essid)
{
    if (essid.size() <= kSummaryEssidLength)
        return essid;
    return essid.left(kSummaryEssidLength - 3) + QStringLiteral("...");
}

QString IdentityIpPage::messageFor(const QLineEdit *field) const
{
    if (field == m_mask)
        return QStringLiteral("Wrong NetMask IP address value!");
    if (field == m_gateway)
        return QStringLiteral("Wrong GateWay IP address value!");
    return QStringLiteral("Wrong IP address value!");
}

bool IdentityIpPage::checkAddressField(QLineEdit *field)
{
    if (readDottedQuad(field->text().toStdString()))
        return true;
    const QScopedValueRollback reporting(m_reporting, true);
    m_messages.message(m_boxParent, messageFor(field), kCaption, MessageService::Icon::Warning);
    // A disabled field cannot take the focus; the manual-address button is what unlocks
    // it, so the user can switch, correct the field and switch back.
    QWidget *target = field->isEnabled() ? static_cast<QWidget *>(field) : m_staticChoice;
    target->setFocus(Qt::OtherFocusReason);
    return false;
}

bool IdentityIpPage::checkAddressingPage()
{
    const std::pair<QLineEdit *, QString> fields[] = {
        {m_ip, kDefaultAddress}, {m_mask, kDefaultMask}, {m_gateway, kDefaultGateway}};
    for (const auto &[field, fallback] : fields) {
        if (field->text().isEmpty())
            field->setText(fallback);
        if (!checkAddressField(field))
            return false;
    }
    return true;
}

bool IdentityIpPage::checkIdentityPage(bool forward)
{
    const QString essid = m_essid->text();
    if (essid.isEmpty()) {
        const QScopedValueRollback reporting(m_reporting, true);
        m_messages.message(m_boxParent, QStringLiteral("Wrong ESSID value!"), kCaption, MessageService::Icon::Warning);
        m_essid->setFocus(Qt::OtherFocusReason);
        return false;
    }
    {
        const QScopedValueRollback reporting(m_reporting, true);
        if (!checkLatin1Field(m_essid, QStringLiteral("ESSID"), m_messages, m_boxParent))
            return false;
        if (m_hostName && !checkLatin1Field(m_hostName, QStringLiteral("Host name"), m_messages, m_boxParent))
            return false;
    }
    if (forward) {
        m_summaryEssid->setText(summaryEssid(essid));
        setHint(m_summaryEssid, essid);
    }
    return true;
}

void IdentityIpPage::setAddressFieldsEnabled(bool enabled)
{
    for (QLineEdit *field : {m_ip, m_mask, m_gateway})
        field->setEnabled(enabled);
}

void IdentityIpPage::dhcpChosen()
{
    setAddressFieldsEnabled(false);
}

void IdentityIpPage::staticChosen()
{
    setAddressFieldsEnabled(true);
}

void IdentityIpPage::applyDhcpEnabling()
{
    setAddressFieldsEnabled(!m_dhcpChoice->isChecked());
}

void IdentityIpPage::checkAddressOnLeaving(QWidget *control)
{
    m_dhcpSummary = control;
    control->installEventFilter(this);
}

void IdentityIpPage::addressFieldLeft(QLineEdit *field)
{
    m_leaveCheckQueued = false;
    // Another modal box or dialog may have opened meanwhile; a second box over it would
    // only confuse.
    if (m_reporting || QApplication::activeModalWidget())
        return;
    checkAddressField(field);
}

bool IdentityIpPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // The window losing activation (a box, a menu, another program) is not leaving the
    // field; neither is the focus moved by a box of our own. Without these guards a box
    // would steal the focus, the field would report leaving again, and so on.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_reporting || m_leaveCheckQueued)
        return false;
    QLineEdit *field = watched == m_dhcpSummary ? m_ip : qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    // A box opened in the middle of a focus change would interrupt it half-way; let the
    // change finish first.
    m_leaveCheckQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, guarded = QPointer<QLineEdit>(field)] {
            if (guarded)
                addressFieldLeft(guarded);
            else
                m_leaveCheckQueued = false;
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace ktr90
