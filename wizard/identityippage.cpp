/*
 * Moves values between the controls of the identity and addressing pages and the page models that
 * judge them. A check reads a fresh model from the controls and hands a problem to report(), which
 * shows the box and then places the focus. Checks start either from a caller asking about a page
 * or a field, or from the event filter, which queues one when an address field loses the focus.
 * The m_reporting and m_leaveCheckQueued flags keep the focus moves of a box, or a second
 * focus-out, from starting further checks.
 */
#include "identityippage.h"

#include "hint.h"
#include "noticebox.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace ktr90 {

// The object becomes a child of boxParent and is destroyed with it. The controls are held as plain
// pointers, so they must live as long as their events or these checks can reach them.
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
        // When the other button of the pair is checked, this one emits toggled(false). Ignoring
        // that leaves the enabling to the button that became checked.
        if (checked)
            addressingChosen(true);
    });
    connect(m_staticChoice, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            addressingChosen(false);
    });
}

IdentityPageModel IdentityIpPage::identityModel() const
{
    // Until setHostNameField() has been called there is no host name box, and an empty text stands
    // in for it. The channel stays unset because the identity check does not read it.
    return {m_essid->text(), m_hostName ? m_hostName->text() : QString(), std::nullopt};
}

AddressingPageModel IdentityIpPage::addressingModel() const
{
    return {m_dhcpChoice->isChecked(), m_ip->text(), m_mask->text(), m_gateway->text()};
}

AddressField IdentityIpPage::addressFieldOf(const QLineEdit *field) const
{
    if (field == m_mask)
        return AddressField::Mask;
    if (field == m_gateway)
        return AddressField::Gateway;
    // Any pointer other than the mask or gateway field counts as the address field, so callers
    // must pass one of the three.
    return AddressField::Address;
}

QLineEdit *IdentityIpPage::addressEdit(AddressField field) const
{
    switch (field) {
    case AddressField::Mask:
        return m_mask;
    case AddressField::Gateway:
        return m_gateway;
    case AddressField::Address:
        break;
    }
    return m_ip;
}

QWidget *IdentityIpPage::control(PageField field) const
{
    switch (field) {
    case PageField::Essid:
        return m_essid;
    case PageField::HostName:
        return m_hostName;
    case PageField::Address:
        return m_ip;
    case PageField::Mask:
        return m_mask;
    case PageField::Gateway:
        return m_gateway;
    case PageField::StaticChoice:
        return m_staticChoice;
    // These fields have no control here; the nullptr they lead to makes report() leave the focus
    // where it is.
    case PageField::Passphrase:
    case PageField::Key1:
        break;
    }
    return nullptr;
}

void IdentityIpPage::report(const PageProblem &problem)
{
    // Stays set until the function returns, so it covers both the box and the setFocus() after it.
    // eventFilter() drops the focus-outs that arrive meanwhile.
    const QScopedValueRollback reporting(m_reporting, true);
    showNotice(m_messages, m_boxParent, problem.notice);
    if (QWidget *target = control(problem.focus))
        target->setFocus(Qt::OtherFocusReason);
}

void IdentityIpPage::showAddressTexts(const AddressingPageModel &page)
{
    for (AddressField field : kAddressFields) {
        QLineEdit *edit = addressEdit(field);
        // setText() moves the cursor to the end and drops the selection and undo history, so a
        // field that already shows the right text is left alone.
        if (edit->text() != page.text(field))
            edit->setText(page.text(field));
    }
}

bool IdentityIpPage::checkAddressField(QLineEdit *field)
{
    const auto problem = addressingModel().checkField(addressFieldOf(field));
    if (problem)
        report(*problem);
    return !problem;
}

bool IdentityIpPage::checkAddressingPage()
{
    AddressingPageModel page = addressingModel();
    const auto problem = page.checkPage();
    // checkPage() works on this local copy and may fill empty fields with defaults. Writing the
    // texts back before reporting lets the user see those defaults even when the page is refused.
    showAddressTexts(page);
    if (problem)
        report(*problem);
    return !problem;
}

bool IdentityIpPage::checkIdentityPage(bool forward)
{
    const IdentityPageModel page = identityModel();
    // The qualifier is needed: inside the class the plain name finds this member function, which
    // hides the free function of the same name.
    if (const auto problem = ktr90::checkIdentityPage(page)) {
        report(*problem);
        return false;
    }
    // Going back leaves the summary as it was. Going forward stores the shortened ESSID as text
    // and the whole one as the hint.
    if (forward) {
        m_summaryEssid->setText(summaryEssid(page.essid));
        setHint(m_summaryEssid, page.essid);
    }
    return true;
}

void IdentityIpPage::setAddressFieldsEnabled(bool enabled)
{
    for (QLineEdit *field : {m_ip, m_mask, m_gateway})
        field->setEnabled(enabled);
}

void IdentityIpPage::addressingChosen(bool dhcp)
{
    // A temporary model with only the choice set is enough to ask for the enabling, so the rule
    // stays in the model, as it does for applyDhcpEnabling().
    AddressingPageModel page;
    page.dhcp = dhcp;
    setAddressFieldsEnabled(page.fieldsEnabled());
}

void IdentityIpPage::applyDhcpEnabling()
{
    setAddressFieldsEnabled(addressingModel().fieldsEnabled());
}

void IdentityIpPage::checkAddressOnLeaving(QWidget *control)
{
    // eventFilter() compares against this pointer to turn leaving the control into a check of the
    // address field.
    m_dhcpSummary = control;
    control->installEventFilter(this);
}

void IdentityIpPage::addressFieldLeft(QLineEdit *field)
{
    // Cleared before the early return below; otherwise one skipped check would block every later
    // one.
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
    // The summary control holds no address itself, so leaving it checks m_ip. Other watched
    // objects must be line edits.
    QLineEdit *field = watched == m_dhcpSummary ? m_ip : qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    // A box opened in the middle of a focus change would interrupt it half-way; let the
    // change finish first.
    m_leaveCheckQueued = true;
    // The field may be destroyed before the queued call runs, hence the QPointer. The flag has to
    // be cleared in that case too, or no further check would be queued. With `this` as context,
    // the call is dropped if the page object goes first.
    QMetaObject::invokeMethod(
        this,
        [this, guarded = QPointer<QLineEdit>(field)] {
            if (guarded)
                addressFieldLeft(guarded);
            else
                m_leaveCheckQueued = false;
        },
        Qt::QueuedConnection);
    // The filter only observes; returning true would keep the focus-out from the control itself.
    return false;
}

} // namespace ktr90
