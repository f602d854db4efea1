#include "devicefields.h"

#include "hint.h"

namespace ktr90 {

namespace {

// Texts in the record are single octets; the wizard shows them as Latin-1.
QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string octets(const QString &text)
{
    return text.toLatin1().toStdString();
}

} // namespace

void showDeviceDetails(WindowControls &c, const DecodedRecord &d)
{
    // Setting the address leaves the box as emptying it first would; laying out the empty
    // box and then the address again was a good part of a reply's cost.
    if (d.reached(Field::IpAddress)) {
        const QString ip = latin1(d.ip);
        c.addressEdit->setText(ip);
        c.deviceAddress->setText(ip);
    } else {
        c.addressEdit->clear();
    }
    if (d.reached(Field::SubnetMask))
        c.maskEdit->setText(latin1(d.mask));
    if (d.reached(Field::Gateway))
        c.gatewayEdit->setText(latin1(d.gateway));
    if (d.reached(Field::HostName))
        c.hostNameEdit->setText(latin1(d.hostName));
    if (d.reached(Field::FirmwareVersion))
        c.deviceFirmware->setText(latin1(d.firmware));
    if (d.reached(Field::MacAddress))
        c.deviceMac->setText(latin1(d.mac));

    // The domain step empties the channel list before it reads the code, so a refused or
    // cut record leaves no stale channels behind.
    const bool domainStepRun = d.reached(Field::Domain) || (d.stop != DecodeStop::None && d.stoppedAt == Field::Domain);
    // Refilling a list that already holds the domain's channels only costs time (a burst of
    // replies from one region does it for every reply); unselecting leaves the same state.
    const bool sameChannels = d.reached(Field::Domain) && d.domain &&
                              c.channelList->count() == d.domain->lastChannel - d.domain->firstChannel + 1 &&
                              c.channelList->itemText(0) == QString::number(d.domain->firstChannel);
    if (domainStepRun) {
        if (sameChannels)
            c.channelList->setCurrentIndex(-1);
        else
            c.channelList->clear();
    }
    if (d.reached(Field::Domain)) {
        if (d.domain) {
            c.deviceDomain->setText(latin1(d.domain->label));
            for (int ch = d.domain->firstChannel; !sameChannels && ch <= d.domain->lastChannel; ++ch)
                c.channelList->addItem(QString::number(ch));
            c.channelList->setPlaceholderText(QString());
        } else {
            // A pick-only list has no text of its own; its placeholder shows while nothing
            // is selected, which is always the case here.
            c.deviceDomain->setText(QStringLiteral("Error"));
            c.channelList->setPlaceholderText(QStringLiteral("Error"));
        }
    }
    if (d.reached(Field::Channel)) {
        c.deviceChannel->setText(latin1(d.channelText));
        c.channelList->setCurrentIndex(d.channelIndex.value_or(-1));
    }
    if (d.reached(Field::Essid)) {
        c.essidEdit->setText(latin1(d.essid));
        c.deviceEssid->setText(latin1(d.essidShort));
        setHint(c.deviceEssid, latin1(d.essid));
    }
    if (d.reached(Field::Passphrase)) {
        c.passphraseEdit->setText(latin1(d.passphrase));
        c.devicePassphrase->setText(latin1(d.passphrase));
        // The WEP step sets every key; emptying them first would only cost time.
        if (!d.reached(Field::WepEnabled)) {
            for (SkinEdit *key : c.keyEdits)
                key->clear();
        }
    }
    if (d.reached(Field::WepEnabled)) {
        const WepView &w = d.wep;
        c.deviceWep->setText(latin1(w.label));
        if (w.modeIndex)
            c.wepModeList->setCurrentIndex(*w.modeIndex);
        if (w.passEnabled)
            c.passphraseEdit->setEnabled(*w.passEnabled);
        for (std::size_t i = 0; i < c.keyEdits.size(); ++i) {
            SkinEdit *key = c.keyEdits[i];
            if (w.keyMaxLength)
                key->setMaxLength(*w.keyMaxLength);
            key->setText(latin1(w.keys[i]));
            if (w.setKeyHints)
                setHint(key, key->text());
        }
    }
    // Checking from code counts as a click: the IP page's fields follow.
    if (d.reached(Field::UseStaticIp) && d.dhcp)
        (*d.dhcp ? c.dhcpChoice : c.staticChoice)->setChecked(true);
    if (d.reached(Field::Password))
        c.devicePassword->setText(latin1(d.password));
}

ApplyValues enteredValuesOf(const WindowControls &c)
{
    ApplyValues v;
    v.dhcp = c.dhcpChoice->isChecked();
    v.ip = octets(c.addressEdit->text());
    v.mask = octets(c.maskEdit->text());
    v.gateway = octets(c.gatewayEdit->text());
    v.hostName = octets(c.hostNameEdit->text());
    v.firmware = octets(c.deviceFirmware->text());
    v.mac = octets(c.deviceMac->text());
    v.domainLabel = octets(c.deviceDomain->text());
    // The entries are channel numbers, and the record carries the number itself.
    if (c.channelList->currentIndex() >= 0)
        v.channel = c.channelList->currentText().toInt();
    v.essid = octets(c.essidEdit->text());
    v.passphrase = octets(c.passphraseEdit->text());
    if (c.wepModeList->currentIndex() >= 0)
        v.wepMode = c.wepModeList->currentIndex();
    for (std::size_t i = 0; i < c.keyEdits.size(); ++i)
        v.keys[i] = octets(c.keyEdits[i]->text());
    return v;
}

} // namespace ktr90
