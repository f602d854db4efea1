#pragma once

#include "addressingpagemodel.h"
#include "identitypagemodel.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace ktr90 {

class MessageService;

// The identity page (ESSID, host name) and the addressing page (DHCP or a static address,
// mask and gateway) on the window's controls. The rules are the page models'; this copies
// the controls' values into them, and shows the answer: texts, enabling, a box and where
// the focus goes. It binds itself to the controls' events (leaving an address field,
// checking a radio button), so the window must not bind those events again.
class IdentityIpPage : public QObject
{
    Q_OBJECT
public:
    IdentityIpPage(QLineEdit *essidField, QLineEdit *summaryEssidField, QLineEdit *addressField, QLineEdit *maskField,
                   QLineEdit *gatewayField, QRadioButton *staticChoice, QRadioButton *dhcpChoice,
                   MessageService &messages, QWidget *boxParent);

    // One address field, as when the focus leaves it; false after the box.
    bool checkAddressField(QLineEdit *field);
    // Next and Back on the addressing page; empty fields take their defaults first.
    bool checkAddressingPage();
    // Next (forward) and Back on the identity page. Going forward it also fills in the
    // summary's ESSID.
    bool checkIdentityPage(bool forward);
    // The host name box, checked with the ESSID.
    void setHostNameField(QLineEdit *field) { m_hostName = field; }

    // Enables the address fields by the DHCP choice, as when the page is shown.
    void applyDhcpEnabling();

    // Focus leaving `control` also checks the address (the summary's "DHCP" field).
    void checkAddressOnLeaving(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IdentityPageModel identityModel() const;
    AddressingPageModel addressingModel() const;
    void showAddressTexts(const AddressingPageModel &page);
    AddressField addressFieldOf(const QLineEdit *field) const;
    QLineEdit *addressEdit(AddressField field) const;
    QWidget *control(PageField field) const;
    // The box, then the focus: the focus moves this causes are not the user leaving a field.
    void report(const PageProblem &problem);
    void setAddressFieldsEnabled(bool enabled);
    void addressingChosen(bool dhcp);
    // Leaving an address field checks it, once the focus change is over; an empty field
    // fails (no default here).
    void addressFieldLeft(QLineEdit *field);

    QLineEdit *m_essid;
    QLineEdit *m_summaryEssid;
    QLineEdit *m_ip;
    QLineEdit *m_mask;
    QLineEdit *m_gateway;
    QRadioButton *m_staticChoice;
    QRadioButton *m_dhcpChoice;
    MessageService &m_messages;
    QPointer<QWidget> m_boxParent;
    QPointer<QWidget> m_dhcpSummary;
    // Set while a box of this page is open and while the focus is put back afterwards:
    // the focus moves that causes are not the user leaving a field.
    bool m_reporting = false;
    QLineEdit *m_hostName = nullptr;
    // A focus-out check waits for the focus change to finish; only one waits at a time.
    bool m_leaveCheckQueued = false;
};

} // namespace ktr90
