/*
 * Brings the window's labels and fields into line with decoded device details and with the page
 * models. Data flows one way, from those structures to the controls, and a text is written only
 * where it differs, so a repeated call leaves the user's cursor alone. showDeviceDetails also
 * raises the length limits of the host name and ESSID boxes; that has to happen before showFields
 * writes a longer reported text, which QLineEdit would otherwise cut.
 */
#include "devicefields.h"

#include "devicepresentation.h"
#include "hint.h"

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
        // Invalid makes QLineEdit refuse the edit. With a typed limit of 31 and a reported text of
        // 32 characters, that exact text passes, but any other text of 32 is refused.
        return input.size() <= m_typedLimit || input == m_reported ? Acceptable : Invalid;
    }

    int typedLimit() const { return m_typedLimit; }
    void setReported(const QString &value) { m_reported = value; }

private:
    int m_typedLimit;
    QString m_reported;
};

void allowReportedValue(SkinEdit *edit, const QString &value)
{
    auto *validator =
        const_cast<ReportedValueValidator *>(dynamic_cast<const ReportedValueValidator *>(edit->validator()));
    if (!validator) {
        // The box's own limit is read on the first call, before setMaxLength below can raise it;
        // read later, a raised limit would pass for the typed one. The edit, as parent, deletes
        // the validator.
        validator = new ReportedValueValidator(edit->maxLength(), edit);
        edit->setValidator(validator);
    }
    validator->setReported(value);
    // A typed limit of 31 and a value of 32 characters give 32; a following value of 10 brings the
    // limit back to 31.
    edit->setMaxLength(std::max(validator->typedLimit(), int(value.size())));
}

void setText(SkinEdit *edit, const QString &text)
{
    // QLineEdit::setText moves the cursor to the end and drops the selection and undo history, so
    // an equal text is left alone.
    if (edit->text() != text)
        edit->setText(text);
}

void setHintIfChanged(QWidget *control, const QString &hint)
{
    if (hintOf(control) != hint)
        setHint(control, hint);
}

QLineEdit::EchoMode echoMode(bool masked)
{
    return masked ? QLineEdit::Password : QLineEdit::Normal;
}

void showChannels(SkinComboBox *list, const ChannelChoice &channel)
{
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    if (shown != channel.entries) {
        list->clear();
        list->addItems(channel.entries);
    }
    if (list->placeholderText() != channel.placeholder)
        list->setPlaceholderText(channel.placeholder);
    // Comes after the refill, which changes the current index by itself. A missing index becomes
    // -1, which selects nothing and lets the placeholder show.
    const int index = channel.index ? int(*channel.index) : -1;
    if (list->currentIndex() != index)
        list->setCurrentIndex(index);
}

} // namespace

void showDeviceDetails(WindowControls &c, const DeviceDetails &details)
{
    // Each pair points to an optional text: *text asks whether there is one, **text is the text
    // itself. A missing one leaves the label as it was.
    for (const auto &[label, text] :
         {std::pair{c.deviceAddress, &details.address}, std::pair{c.deviceFirmware, &details.firmware},
          std::pair{c.deviceMac, &details.mac}, std::pair{c.deviceDomain, &details.domain},
          std::pair{c.deviceChannel, &details.channel}, std::pair{c.deviceEssid, &details.essid},
          std::pair{c.deviceWep, &details.wep}}) {
        if (*text && label->text() != **text)
            label->setText(**text);
    }
    if (details.essidHint)
        setHintIfChanged(c.deviceEssid, *details.essidHint);
    if (details.reportedHostName)
        allowReportedValue(c.hostNameEdit, *details.reportedHostName);
    if (details.reportedEssid)
        allowReportedValue(c.essidEdit, *details.reportedEssid);
}

void showFields(WindowControls &c, const PageModels &pages)
{
    const IdentityPageModel &identity = pages.identity;
    setText(c.essidEdit, identity.essid);
    setText(c.hostNameEdit, identity.hostName);
    showChannels(c.channelList, pages.channel);

    // Checking one of the two radio buttons unchecks the other; neither is checked until
    // a device or the user says.
    const AddressingPageModel &addressing = pages.addressing;
    QRadioButton *chosen = addressing.dhcp ? c.dhcpChoice : c.staticChoice;
    if (pages.addressingChosen && !chosen->isChecked())
        chosen->setChecked(true);
    for (const auto &[edit, field] :
         {std::pair{c.addressEdit, AddressField::Address}, std::pair{c.maskEdit, AddressField::Mask},
          std::pair{c.gatewayEdit, AddressField::Gateway}}) {
        setText(edit, addressing.text(field));
        edit->setEnabled(addressing.fieldsEnabled());
    }

    const WepPageModel &wep = pages.wep;
    if (c.wepModeList->currentIndex() != positionOf(wep.mode))
        c.wepModeList->setCurrentIndex(positionOf(wep.mode));
    setText(c.passphraseEdit, wep.passphrase);
    if (c.passphraseEdit->echoMode() != echoMode(wep.passphraseMasked))
        c.passphraseEdit->setEchoMode(echoMode(wep.passphraseMasked));
    // The field's own state, not the window's: a disabled window does not disable it.
    if (c.passphraseEdit->testAttribute(Qt::WA_ForceDisabled) == wep.passphraseEnabled)
        c.passphraseEdit->setEnabled(wep.passphraseEnabled);
    for (std::size_t i = 0; i < c.keyEdits.size(); ++i) {
        SkinEdit *key = c.keyEdits[i];
        // The limit goes before the text: under an old limit of 10, a key of 26 characters would
        // lose its last 16.
        if (key->maxLength() != wep.keyLength)
            key->setMaxLength(wep.keyLength);
        setText(key, wep.keys[i]);
        if (key->echoMode() != echoMode(wep.keysMasked))
            key->setEchoMode(echoMode(wep.keysMasked));
        // Assistive technology reads a tool tip as the box's description: a masked key has
        // none.
        setHintIfChanged(key, wep.keysMasked ? QString() : wep.keyHints[i]);
    }

    const SummaryTexts &summary = pages.summary;
    // A missing text leaves its summary field unchanged, and essidHint is used only together with
    // essid.
    if (summary.essid) {
        setText(c.summaryEssid, *summary.essid);
        setHintIfChanged(c.summaryEssid, summary.essidHint);
    }
    if (summary.channel)
        setText(c.summaryChannel, *summary.channel);
    if (summary.wepMode)
        setText(c.summaryWep, *summary.wepMode);
}

} // namespace ktr90
