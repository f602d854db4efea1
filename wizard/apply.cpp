/*
 * Gathers the controls' texts and choices into a settings record, sends it and notes whether a
 * datagram acknowledges it. apply hands valuesFromControls to the builder, and f.EncipherApply
 * decides which request is made from the finished record. The form holds the shared state: Nonce
 * and Key are replaced by an enciphered apply, and AckReceived is overwritten by receive.
 */
#include "apply.h"

#include "messages.h"
#include "tform1.h"
#include "udpsocket.h"
#include "waittimer.h"

namespace ktr90 {

namespace {

std::string octets(const QString &text)
{
    // Reverses the Latin-1 display of device texts: a character such as U+00E9 goes back as the
    // single octet 0xE9, where UTF-8 would make two.
    return text.toLatin1().toStdString();
}

} // namespace

ApplyValues ApplySettings::valuesFromControls() const
{
    ApplyValues v;
    v.dhcp = f.ip_dhcp->isChecked();
    v.ip = octets(f.e_ip->text());
    v.mask = octets(f.e_mask->text());
    v.gateway = octets(f.e_gateway->text());
    v.hostName = octets(f.e_ap->text());
    v.firmware = octets(f.l_fw->text());
    v.mac = octets(f.l_mac->text());
    v.domainLabel = octets(f.l_domain->text());
    // The entries are channel numbers, and the record carries the number itself.
    if (f.s_ch->currentIndex() >= 0)
        v.channel = f.s_ch->currentText().toInt();
    v.essid = octets(f.e_essid->text());
    v.passphrase = octets(f.e_pas->text());
    // With nothing selected the index is -1, so wepMode keeps its initial value, as channel does
    // above.
    if (f.s_wep->currentIndex() >= 0)
        v.wepMode = f.s_wep->currentIndex();
    const SkinEdit *keys[] = {f.e_64key1, f.e_64key2, f.e_64key3, f.e_64key4};
    for (std::size_t i = 0; i < 4; ++i)
        v.keys[i] = octets(keys[i]->text());
    return v;
}

void ApplySettings::apply()
{
    if (m_builder.write(valuesFromControls())) {
        Bytes request;
        if (f.EncipherApply) {
            // Every enciphered request has a nonce of its own; the discovery's key is gone.
            f.Nonce = drawNonce(f.random());
            f.Key = deriveSessionKey(f.Nonce, f.settings().sessionKeyConstant);
            request = buildEncipheredApply(m_builder.record(), f.Nonce, f.settings().sessionKeyConstant);
        } else {
            request = buildPlainApply(m_builder.record());
        }
        f.socket().sendOctets(request);
    }
    f.wait().startCountdown();
}

void ApplySettings::receive(const QByteArray &datagram)
{
    f.AckReceived =
        isAcknowledgement({reinterpret_cast<const std::uint8_t *>(datagram.constData()), std::size_t(datagram.size())});
}

} // namespace ktr90
