#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace ktr90 {

class MessageService;

// The identity page (ESSID) and the IP page (DHCP or static address, mask and gateway):
// their checks, the defaults of empty address fields and the enabling of the address
// fields by the DHCP choice. Works on the window's controls it is given and binds itself
// to their events (leaving an address field, checking a radio button), so the window
// must not bind those events again.
//
// Every box here has the caption "Warning" and the warning icon: each one reports a
// value the user has to correct before the wizard goes on.
class IdentityIpPage : public QObject
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Warning");
    static inline const QString kDefaultAddress = QStringLiteral("192.168.1.251");
    static inline const QString kDefaultMask = QStringLiteral("255.255.255.0");
    static inline const QString kDefaultGateway = QStringLiteral("0.0.0.0");
    // The summary shows an ESSID up to this length whole, a longer one cut short.
    static constexpr int kSummaryEssidLength = 15;

    IdentityIpPage(QLineEdit *essidField, QLineEdit *summaryEssidField, QLineEdit *addressField, QLineEdit *maskField,
                   QLineEdit *gatewayField, QRadioButton *staticChoice, QRadioButton *dhcpChoice,
                   MessageService &messages, QWidget *boxParent);

    // One address field must read as a dotted quad. On failure: the field's message, then
    // the focus back into the field, or onto the static-address choice when the field is
    // disabled (DHCP chosen), since that is the control that unlocks it. The text stays as
    // typed.
    bool checkAddressField(QLineEdit *field);
    // Address, mask, gateway in this order, each defaulted first when empty; the checks
    // run whether DHCP is chosen or not. A default stays even when a later field fails.
    bool checkAddressingPage();
    // The ESSID must not be empty. Going forward it also prepares the summary's ESSID.
    bool checkIdentityPage(bool forward);
    // The host name box, checked with the ESSID for characters a device cannot hold.
    void setHostNameField(QLineEdit *field) { m_hostName = field; }

    // The address fields are disabled exactly while DHCP is chosen.
    void applyDhcpEnabling();

    // Focus leaving `control` also checks the address (the summary's "DHCP" field).
    void checkAddressOnLeaving(QWidget *control);

    // The summary text of an ESSID: whole up to 15 characters, else 12 and "...".
    static QString summaryEssid(const QString &essid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString messageFor(const QLineEdit *field) const;
    void setAddressFieldsEnabled(bool enabled);
    // Leaving an address field checks it, once the focus change is over; an empty field
    // fails (no default here).
    void addressFieldLeft(QLineEdit *field);
    void dhcpChosen();
    void staticChosen();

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
