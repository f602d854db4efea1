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

IdentityIpPage::IdentityIpPage(QLineEdit *e_essid, QLineEdit *e_ess, QLineEdit *e_ip, QLineEdit *e_mask,
                               QLineEdit *e_gateway, QRadioButton *ip_ip, QRadioButton *ip_dhcp,
                               MessageService &messages, QWidget *boxParent)
    : QObject(boxParent), m_essid(e_essid), m_ess(e_ess), m_ip(e_ip), m_mask(e_mask), m_gateway(e_gateway),
      m_ipIp(ip_ip), m_ipDhcp(ip_dhcp), m_messages(messages), m_boxParent(boxParent)
{
    for (QLineEdit *field : {m_ip, m_mask, m_gateway})
        field->installEventFilter(this);
    // Checking a radio button from code counts as a click, so react to the state change
    // rather than to the click.
    connect(m_ipDhcp, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            ip_dhcpClick();
    });
    connect(m_ipIp, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            ip_ipClick();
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

bool IdentityIpPage::CheckIpField(QLineEdit *field)
{
    if (readDottedQuad(field->text().toStdString()))
        return true;
    const QScopedValueRollback reporting(m_reporting, true);
    m_messages.message(m_boxParent, messageFor(field), kCaption, MessageService::Icon::Warning);
    // A disabled field cannot take the focus; the manual-address button is what unlocks
    // it, so the user can switch, correct the field and switch back.
    QWidget *target = field->isEnabled() ? static_cast<QWidget *>(field) : m_ipIp;
    target->setFocus(Qt::OtherFocusReason);
    return false;
}

bool IdentityIpPage::CheckIpPage()
{
    const std::pair<QLineEdit *, QString> fields[] = {
        {m_ip, kDefaultAddress}, {m_mask, kDefaultMask}, {m_gateway, kDefaultGateway}};
    for (const auto &[field, fallback] : fields) {
        if (field->text().isEmpty())
            field->setText(fallback);
        if (!CheckIpField(field))
            return false;
    }
    return true;
}

bool IdentityIpPage::CheckIdentityPage(bool forward)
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
        m_ess->setText(summaryEssid(essid));
        setHint(m_ess, essid);
    }
    return true;
}

void IdentityIpPage::e_ipExit()
{
    if (!m_reporting)
        CheckIpField(m_ip);
}

void IdentityIpPage::e_maskExit()
{
    if (!m_reporting)
        CheckIpField(m_mask);
}

void IdentityIpPage::e_gatewayExit()
{
    if (!m_reporting)
        CheckIpField(m_gateway);
}

void IdentityIpPage::setAddressFieldsEnabled(bool enabled)
{
    for (QLineEdit *field : {m_ip, m_mask, m_gateway})
        field->setEnabled(enabled);
}

void IdentityIpPage::ip_dhcpClick()
{
    setAddressFieldsEnabled(false);
}

void IdentityIpPage::ip_ipClick()
{
    setAddressFieldsEnabled(true);
}

void IdentityIpPage::applyDhcpEnabling()
{
    setAddressFieldsEnabled(!m_ipDhcp->isChecked());
}

void IdentityIpPage::checkAddressOnLeaving(QWidget *control)
{
    m_dhcpSummary = control;
    control->installEventFilter(this);
}

void IdentityIpPage::runExitCheck(QLineEdit *field)
{
    m_exitQueued = false;
    // Another modal box or dialog may have opened meanwhile; a second box over it would
    // only confuse.
    if (m_reporting || QApplication::activeModalWidget())
        return;
    if (field == m_mask)
        e_maskExit();
    else if (field == m_gateway)
        e_gatewayExit();
    else
        e_ipExit();
}

bool IdentityIpPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // The window losing activation (a box, a menu, another program) is not leaving the
    // field; neither is the focus moved by a box of our own. Without these guards a box
    // would steal the focus, the field would report leaving again, and so on.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_reporting || m_exitQueued)
        return false;
    QLineEdit *field = watched == m_dhcpSummary ? m_ip : qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    // A box opened in the middle of a focus change would interrupt it half-way; let the
    // change finish first.
    m_exitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this, guarded = QPointer<QLineEdit>(field)] {
            if (guarded)
                runExitCheck(guarded);
            else
                m_exitQueued = false;
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace ktr90
