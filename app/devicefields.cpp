#include "devicefields.h"

#include "devicepresentation.h"
#include "hint.h"
#include "weppagemodel.h"

#include <QValidator>

#include <algorithm>

namespace ktr90 {

namespace {

// A box whose limit is one octet short of the record's field (the record may hold the
// text without a closing NUL): the value a device reports is shown and sent back whole,
// while anything the user types stays within the box's own limit.
class ReportedValueValidator final : public QValidator
{
public:
    ReportedValueValidator(int typedLimit, QObject *parent) : QValidator(parent), m_typedLimit(typedLimit) {}

    State validate(QString &input, int &) const override
    {
        return input.size() <= m_typedLimit || input == m_reported ? Acceptable : Invalid;
    }

    int typedLimit() const { return m_typedLimit; }
    void setReported(const QString &value) { m_reported = value; }

private:
    int m_typedLimit;
    QString m_reported;
};

void showReportedValue(SkinEdit *edit, const QString &value)
{
    auto *validator =
        const_cast<ReportedValueValidator *>(dynamic_cast<const ReportedValueValidator *>(edit->validator()));
    if (!validator) {
        validator = new ReportedValueValidator(edit->maxLength(), edit);
        edit->setValidator(validator);
    }
    validator->setReported(value);
    edit->setMaxLength(std::max(validator->typedLimit(), int(value.size())));
    edit->setText(value);
}

} // namespace

void showDeviceDetails(WindowControls &c, const DecodedSettings &d)
{
    const DeviceSettings &s = d.settings;
    // Setting the address leaves the box as emptying it first would; laying out the empty
    // box and then the address again was a good part of a reply's cost.
    if (d.reached(Field::IpAddress)) {
        const QString ip = addressText(s.ip);
        c.addressEdit->setText(ip);
        c.deviceAddress->setText(ip);
    } else {
        c.addressEdit->clear();
    }
    if (d.reached(Field::SubnetMask))
        c.maskEdit->setText(addressText(s.mask));
    if (d.reached(Field::Gateway))
        c.gatewayEdit->setText(addressText(s.gateway));
    if (d.reached(Field::HostName))
        showReportedValue(c.hostNameEdit, latin1Text(s.hostName));
    if (d.reached(Field::FirmwareVersion))
        c.deviceFirmware->setText(latin1Text(s.firmware));
    if (d.reached(Field::MacAddress))
        c.deviceMac->setText(macText(s.mac));

    // The domain step empties the channel list before it reads the code, so a refused or
    // cut record leaves no stale channels behind.
    const DomainInfo *domain = d.reached(Field::Domain) ? s.knownDomain() : nullptr;
    const QStringList channels = domain ? channelEntries(*domain) : QStringList();
    // Refilling a list that already holds the domain's channels only costs time (a burst of
    // replies from one region does it for every reply); unselecting leaves the same state.
    const bool sameChannels =
        domain && c.channelList->count() == channels.size() && c.channelList->itemText(0) == channels.front();
    if (d.reachedDomainStep()) {
        if (sameChannels)
            c.channelList->setCurrentIndex(-1);
        else
            c.channelList->clear();
    }
    if (d.reached(Field::Domain)) {
        c.deviceDomain->setText(domainCaption(s));
        if (domain) {
            if (!sameChannels)
                c.channelList->addItems(channels);
            c.channelList->setPlaceholderText(QString());
        } else {
            // A pick-only list has no text of its own; its placeholder shows while nothing
            // is selected, which is always the case here.
            c.channelList->setPlaceholderText(domainCaption(s));
        }
    }
    if (d.reached(Field::Channel)) {
        c.deviceChannel->setText(channelText(s));
        const std::optional<std::size_t> index = s.channelIndex();
        c.channelList->setCurrentIndex(index ? int(*index) : -1);
    }
    if (d.reached(Field::Essid)) {
        const QString essid = latin1Text(s.essid);
        showReportedValue(c.essidEdit, essid);
        c.deviceEssid->setText(shortenedEssid(essid));
        setHint(c.deviceEssid, essid);
    }
    if (d.reached(Field::Passphrase)) {
        c.passphraseEdit->setText(latin1Text(s.passphrase));
        // The WEP step sets every key; emptying them first would only cost time.
        if (!d.reached(Field::WepEnabled)) {
            for (SkinEdit *key : c.keyEdits)
                key->clear();
        }
    }
    if (d.reached(Field::WepEnabled)) {
        c.deviceWep->setText(wepCaption(s));
        // A state no mode names leaves the mode list, the passphrase box and the keys'
        // length as they were.
        const std::optional<WepMode> mode = s.wepMode();
        if (mode) {
            c.wepModeList->setCurrentIndex(int(*mode));
            c.passphraseEdit->setEnabled(*mode != WepMode::Off);
        }
        const std::array<QString, 4> keys = keyTexts(s);
        for (std::size_t i = 0; i < c.keyEdits.size(); ++i) {
            SkinEdit *key = c.keyEdits[i];
            if (mode)
                key->setMaxLength(keyDigits(*mode));
            key->setText(keys[i]);
            if (keyHintsShown(s))
                setHint(key, key->text());
        }
    }
    // Checking from code counts as a click: the IP page's fields follow.
    if (d.reached(Field::UseStaticIp) && s.dhcp())
        (*s.dhcp() ? c.dhcpChoice : c.staticChoice)->setChecked(true);
}

SettingsChoices enteredChoicesOf(const WindowControls &c)
{
    SettingsChoices choices;
    choices.dhcp = c.dhcpChoice->isChecked();
    choices.ip = c.addressEdit->text();
    choices.mask = c.maskEdit->text();
    choices.gateway = c.gatewayEdit->text();
    choices.hostName = c.hostNameEdit->text();
    choices.essid = c.essidEdit->text();
    choices.passphrase = c.passphraseEdit->text();
    if (c.channelList->currentIndex() >= 0)
        choices.channelIndex = std::size_t(c.channelList->currentIndex());
    choices.wepMode = wepModeAt(c.wepModeList->currentIndex());
    for (std::size_t i = 0; i < c.keyEdits.size(); ++i)
        choices.keys[i] = c.keyEdits[i]->text();
    return choices;
}

} // namespace ktr90
