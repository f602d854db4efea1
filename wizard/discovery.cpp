#include "discovery.h"

#include "firmwarenotice.h"
#include "hint.h"
#include "messages.h"
#include "services.h"
#include "tform1.h"
#include "udpsocket.h"
#include "waittimer.h"

#include <memory>

namespace ktr90 {

namespace {

ByteSpan octetsOf(const QByteArray &data)
{
    return {reinterpret_cast<const std::uint8_t *>(data.constData()), static_cast<std::size_t>(data.size())};
}

// Texts in the record are single octets; the wizard shows them as Latin-1.
QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void Discovery::start()
{
    f.ap_list->clear();
    f.ReplyRecords.clear();
    f.Nonce = drawNonce(f.random());
    f.Key = deriveSessionKey(f.Nonce, f.settings().sessionKeyConstant);
    const auto request = buildDiscoveryRequest(f.Nonce);
    f.socket().sendOctets(request);
    f.wait().startCountdown();
}

void Discovery::receive(const QByteArray &datagram)
{
    const ClassifiedReply reply = classifyReply(octetsOf(datagram), f.Nonce, f.Key);
    // Every datagram sets this, before any other test: only a reply that begins with the
    // signature in clear marks its device as an older firmware.
    f.SkipMacRecord = !reply.plainSignature;
    if (reply.form == ReplyForm::Neither)
        return;
    const QByteArray body(reinterpret_cast<const char *>(reply.body.data()), static_cast<qsizetype>(reply.body.size()));
    const QString entry = f.DecodeDeviceRecord(body);
    if (entry.isEmpty())
        return;
    f.ap_list->addItem(entry);
    f.ReplyRecords.add(reply.body);
    f.ap_list->setCurrentRow(f.ap_list->count() - 1);
}

void Discovery::ap_listClick()
{
    f.EncipherApply = true;
    const int row = f.ap_list->currentRow();
    if (row >= 0) {
        if (const Bytes *body = f.ReplyRecords.body(static_cast<std::size_t>(row) + 1))
            f.DecodeDeviceRecord(
                QByteArray(reinterpret_cast<const char *>(body->data()), static_cast<qsizetype>(body->size())));
    }
    // A device is listed here once per plain reply it ever gave, and each one shows the notice.
    const QString mac = f.l_mac->text();
    for (const QString &plainMac : std::as_const(f.PlainReplyMacs)) {
        if (plainMac != mac)
            continue;
        const auto notice = std::make_unique<FirmwareNotice>(&f);
        f.messages().runModal(notice.get());
        f.EncipherApply = false;
    }
}

QString DecodeDeviceRecord(TForm1 &f, const QByteArray &body)
{
    const DecodedRecord d = decodeDeviceRecord(octetsOf(body));

    // Setting the address leaves the box as emptying it first would; laying out the empty
    // box and then the address again was a good part of a reply's cost.
    if (d.reached(Field::IpAddress)) {
        const QString ip = latin1(d.ip);
        f.e_ip->setText(ip);
        f.l_ip->setText(ip);
    } else {
        f.e_ip->clear();
    }
    if (d.reached(Field::SubnetMask))
        f.e_mask->setText(latin1(d.mask));
    if (d.reached(Field::Gateway))
        f.e_gateway->setText(latin1(d.gateway));
    if (d.reached(Field::HostName))
        f.e_ap->setText(latin1(d.hostName));
    if (d.reached(Field::FirmwareVersion))
        f.l_fw->setText(latin1(d.firmware));
    if (d.reached(Field::MacAddress)) {
        f.l_mac->setText(latin1(d.mac));
        if (!f.SkipMacRecord) {
            f.PlainReplyMacs.append(f.l_mac->text());
            f.SkipMacRecord = true;
        }
    }

    // The domain step empties the channel list before it reads the code, so a refused or
    // cut record leaves no stale channels behind.
    const bool domainStepRun = d.reached(Field::Domain) || (d.stop != DecodeStop::None && d.stoppedAt == Field::Domain);
    // Refilling a list that already holds the domain's channels only costs time (a burst of
    // replies from one region does it for every reply); unselecting leaves the same state.
    const bool sameChannels = d.reached(Field::Domain) && d.domain &&
                              f.s_ch->count() == d.domain->lastChannel - d.domain->firstChannel + 1 &&
                              f.s_ch->itemText(0) == QString::number(d.domain->firstChannel);
    if (domainStepRun) {
        if (sameChannels)
            f.s_ch->setCurrentIndex(-1);
        else
            f.s_ch->clear();
    }
    if (d.reached(Field::Domain)) {
        if (d.domain) {
            f.l_domain->setText(latin1(std::string(d.domain->label)));
            for (int ch = d.domain->firstChannel; !sameChannels && ch <= d.domain->lastChannel; ++ch)
                f.s_ch->addItem(QString::number(ch));
            f.s_ch->setPlaceholderText(QString());
        } else {
            // A pick-only list has no text of its own; its placeholder shows while nothing
            // is selected, which is always the case here.
            f.l_domain->setText(QStringLiteral("Error"));
            f.s_ch->setPlaceholderText(QStringLiteral("Error"));
        }
    }
    if (d.reached(Field::Channel)) {
        f.l_ch->setText(latin1(d.channelText));
        f.s_ch->setCurrentIndex(d.channelIndex.value_or(-1));
    }
    if (d.reached(Field::Essid)) {
        f.e_essid->setText(latin1(d.essid));
        f.l_essid->setText(latin1(d.essidShort));
        setHint(f.l_essid, latin1(d.essid));
    }
    if (d.reached(Field::Passphrase)) {
        f.e_pas->setText(latin1(d.passphrase));
        f.wep_tmp->setText(latin1(d.passphrase));
        // The WEP step sets every key; emptying them first would only cost time.
        if (!d.reached(Field::WepEnabled)) {
            for (SkinEdit *key : {f.e_64key1, f.e_64key2, f.e_64key3, f.e_64key4})
                key->clear();
        }
    }
    if (d.reached(Field::WepEnabled)) {
        const WepView &w = d.wep;
        f.l_wep->setText(latin1(w.label));
        if (w.modeIndex)
            f.s_wep->setCurrentIndex(*w.modeIndex);
        if (w.passEnabled)
            f.e_pas->setEnabled(*w.passEnabled);
        SkinEdit *const keys[] = {f.e_64key1, f.e_64key2, f.e_64key3, f.e_64key4};
        for (std::size_t i = 0; i < 4; ++i) {
            SkinEdit *key = keys[i];
            if (w.keyMaxLength)
                key->setMaxLength(*w.keyMaxLength);
            key->setText(latin1(w.keys[i]));
            if (w.setKeyHints)
                setHint(key, key->text());
        }
    }
    if (d.reached(Field::UseStaticIp) && d.dhcp) {
        // Checking from code counts as a click: the IP page's fields follow.
        (*d.dhcp ? f.ip_dhcp : f.ip_ip)->setChecked(true);
        setHint(f.l_dhcp, *d.dhcp ? QStringLiteral("on") : QStringLiteral("off"));
    }
    if (d.reached(Field::Password))
        f.l_pw->setText(latin1(d.password));

    if (d.stop != DecodeStop::None) {
        f.ShowErrorDisplay();
        f.b_exit->setEnabled(false);
        f.b_setup->setEnabled(false);
        if (d.stop == DecodeStop::Refused) {
            // A device not set up for any region ends the search at once.
            for (SkinImage *frame : {f.check01, f.check02, f.check03})
                frame->hide();
            f.Timer->setEnabled(false);
            f.Timer->Tag = WaitTimer::kTicks;
        }
        return {};
    }
    return latin1(d.entryText);
}

} // namespace ktr90
