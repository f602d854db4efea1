/*
 * Builds simulated devices' replies and walks the main window through its pages by clicks, direct
 * timer ticks and delivered datagrams. A search clicks first, which sends the discovery request;
 * the replies are then built from the nonce in that request and delivered before the wait is run
 * out. Modal dialogs are answered by a callback installed in the constructor, which takes its
 * passwords from a queue. What the window sent is read back from the fake socket's record.
 */
#include "support/wizardharness.h"
#include "support/controls.h"

#include "devicesettings.h"
#include "firmwarenotice.h"
#include "hex.h"
#include "ipv4text.h"
#include "passworddialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace ktr90::test {

namespace {

// A key as the record holds it: as many octets as the hex text gives, the rest zero.
void putKey(std::span<std::uint8_t> key, const std::string &hex)
{
    // Hex that does not parse leaves the key as it was, and octets beyond the key's size are
    // dropped.
    const std::optional<Bytes> octets = octetsFromHex(hex);
    if (octets)
        std::copy_n(octets->begin(), std::min(octets->size(), key.size()), key.begin());
}

// The result only borrows the data, so the byte array must outlive it.
ByteSpan span(const QByteArray &data)
{
    return {reinterpret_cast<const std::uint8_t *>(data.constData()), static_cast<std::size_t>(data.size())};
}

} // namespace

DeviceRecord SimDevice::record() const
{
    DeviceSettings s;
    // The parse results are dereferenced unchecked, so a test's addresses and MAC must be well
    // formed.
    s.ip = *parseIpv4Strict(ip);
    s.mask = *parseIpv4Strict(mask);
    s.gateway = *parseIpv4Strict(gateway);
    s.hostName = hostName;
    s.firmware = firmware;
    s.mac = *parseMac(mac);
    s.domainCode = domain;
    s.channel = channel;
    s.essid = essid;
    s.passphrase = passphrase;
    s.wepEnabled = wepEnabled;
    s.wepKeySize = wepKeySize;
    // Both key sets are filled whatever wepKeySize says.
    for (std::size_t i = 0; i < 4; ++i) {
        putKey(s.keys.key(WepMode::Bits64, i), keys64[i]);
        putKey(s.keys.key(WepMode::Bits128, i), keys128[i]);
    }
    s.useStaticIp = useStaticIp;
    s.password = password;
    return encodeRecord(s);
}

Bytes SimDevice::body() const
{
    Bytes b = buildReplyBody(record());
    // Cut before replyOf() wraps the body, so an enciphered reply is built over the short body.
    if (truncateTo)
        b.resize(truncateTo);
    return b;
}

WizardHarness::WizardHarness(int ppi) : WizardHarness(ppi, {}) {}

WizardHarness::WizardHarness(const std::function<void(Settings &)> &adjust) : WizardHarness(96, adjust) {}

WizardHarness::WizardHarness(int ppi, const std::function<void(Settings &)> &adjust) : platform(ppi)
{
    Settings settings;
    settings.broadcastAddress = "127.255.255.255";
    settings.bindAddress = "127.0.0.1";
    // Runs before the socket and the window read the settings, so a test's changes reach both. The
    // other two constructors end here; the one taking only ppi passes an empty function.
    if (adjust)
        adjust(settings);
    socket.open({QString::fromStdString(settings.bindAddress), kDevicePort,
                 QString::fromStdString(settings.broadcastAddress), kDevicePort});
    form = std::make_unique<MainWindow>(socket, messages, platform, settings, random);
    messages.onModal = [this](QDialog *dialog) {
        if (auto *password = qobject_cast<PasswordDialog *>(dialog)) {
            ++passwordDialogs;
            // Comes before the text is set, so a queued password is the last thing written to the
            // field. With an empty queue the dialog is still accepted, with the text it holds.
            password->onActivated();
            if (!passwords.isEmpty())
                password->findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(passwords.dequeue());
            password->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        } else if (qobject_cast<FirmwareNotice *>(dialog)) {
            ++notices;
        }
    };
    form->show();
}

WizardHarness::~WizardHarness() = default;

void WizardHarness::click(SkinImage *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
}

void WizardHarness::setup()
{
    click(control<SkinImage>(*form, ControlId::ForwardButton));
}

void WizardHarness::search(const QList<SimDevice> &devices)
{
    click(control<SkinImage>(*form, ControlId::ForwardButton));
    for (const SimDevice &device : devices)
        deliver(replyOf(device));
    finishWait();
}

int WizardHarness::finishWait()
{
    int ticks = 0;
    // The cap stops a wait that never ends from hanging the test, so a result of 20 can mean the
    // limit was hit. With no wait running the result is 0.
    while (form->controls().tickTimer->isActive() && ticks < 20) {
        form->wizard().onTick();
        ++ticks;
    }
    return ticks;
}

QByteArray WizardHarness::replyOf(const SimDevice &device) const
{
    const Bytes body = device.body();
    Bytes datagram;
    if (device.answer == SimDevice::Answer::Plain) {
        datagram = buildPlainReply(body);
    } else {
        // The key comes from the nonce of the latest discovery request, so a search must have been
        // sent before this is called.
        const SessionNonce nonce = discoveryNonce();
        datagram = buildEncipheredReply(body, nonce, deriveSessionKey(nonce, kDefaultSessionKeyConstant));
    }
    return QByteArray(reinterpret_cast<const char *>(datagram.data()), static_cast<qsizetype>(datagram.size()));
}

void WizardHarness::selectRow(int row)
{
    QListWidget *list = control<QListWidget>(*form, ControlId::DeviceList);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void WizardHarness::listToSummary(const QString &password)
{
    // Null means no password, while an empty but non-null string is queued as one. It must be
    // queued before the first click, since the dialog is answered during that click.
    if (!password.isNull())
        passwords.enqueue(password);
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // Yes
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // identity
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // IP
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // WEP
    // The key page does not always show; without this check the extra click would press Yes on the
    // summary page.
    if (step() == QLatin1String("6"))
        click(control<SkinImage>(*form, ControlId::ForwardButton)); // key
}

QByteArray WizardHarness::lastSent() const
{
    return socket.sent.empty() ? QByteArray() : socket.sent.back().octets;
}

SessionNonce WizardHarness::discoveryNonce() const
{
    // Searches from the newest datagram back, passing over those that do not parse as discovery
    // requests. If none does, the nonce is value-initialised.
    for (auto it = socket.sent.rbegin(); it != socket.sent.rend(); ++it) {
        if (auto nonce = parseDiscoveryRequest(span(it->octets)))
            return *nonce;
    }
    return {};
}

std::optional<ParsedApply> WizardHarness::lastApply() const
{
    // Looks at the last datagram alone, so anything sent after the apply request hides it.
    return parseApplyRequest(span(lastSent()), kDefaultSessionKeyConstant);
}

QStringList WizardHarness::boxTexts() const
{
    return messages.texts();
}

} // namespace ktr90::test
