#include "support/wizardharness.h"
#include "support/controls.h"

#include "firmwarenotice.h"
#include "passworddialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace ktr90::test {

namespace {

void putText(DeviceRecord &rec, Field f, const std::string &text)
{
    const FieldSpec &entry = fieldSpec(f);
    for (std::size_t i = 0; i < entry.width; ++i)
        rec[entry.offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

void putQuad(DeviceRecord &rec, Field f, const std::string &dotted)
{
    const QStringList parts = QString::fromStdString(dotted).split('.');
    for (int i = 0; i < 4; ++i)
        rec[fieldSpec(f).offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(parts.at(i).toInt());
}

void putHex(DeviceRecord &rec, std::size_t offset, const std::string &hex)
{
    const QByteArray octets = QByteArray::fromHex(QByteArray::fromStdString(hex));
    for (qsizetype i = 0; i < octets.size(); ++i)
        rec[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(octets[i]);
}

ByteSpan span(const QByteArray &data)
{
    return {reinterpret_cast<const std::uint8_t *>(data.constData()), static_cast<std::size_t>(data.size())};
}

} // namespace

DeviceRecord SimDevice::record() const
{
    DeviceRecord rec{};
    putQuad(rec, Field::IpAddress, ip);
    putQuad(rec, Field::SubnetMask, mask);
    putQuad(rec, Field::Gateway, gateway);
    putText(rec, Field::HostName, hostName);
    putText(rec, Field::FirmwareVersion, firmware);
    putHex(rec, fieldSpec(Field::MacAddress).offset, QString::fromStdString(mac).remove('-').toStdString());
    rec[fieldSpec(Field::Domain).offset] = domain;
    rec[fieldSpec(Field::Channel).offset] = channel;
    putText(rec, Field::Essid, essid);
    putText(rec, Field::Passphrase, passphrase);
    rec[fieldSpec(Field::WepEnabled).offset] = wepEnabled;
    rec[fieldSpec(Field::WepKeySize).offset] = wepKeySize;
    for (std::size_t i = 0; i < 4; ++i) {
        putHex(rec, fieldSpec(Field::WepKeys64).offset + 5 * i, keys64[i]);
        putHex(rec, fieldSpec(Field::WepKeys128).offset + 13 * i, keys128[i]);
    }
    rec[fieldSpec(Field::UseStaticIp).offset] = useStaticIp;
    putText(rec, Field::Password, password);
    return rec;
}

Bytes SimDevice::body() const
{
    Bytes b = buildReplyBody(record());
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
    if (adjust)
        adjust(settings);
    socket.open({QString::fromStdString(settings.bindAddress), kDevicePort,
                 QString::fromStdString(settings.broadcastAddress), kDevicePort});
    form = std::make_unique<MainWindow>(socket, messages, platform, settings, random);
    messages.onModal = [this](QDialog *dialog) {
        if (auto *password = qobject_cast<PasswordDialog *>(dialog)) {
            ++passwordDialogs;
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
        const SessionNonce nonce = discoveryNonce();
        datagram = buildEncipheredReply(body, nonce, deriveSessionKey(nonce, kDefaultSessionKeyConstant));
    }
    return QByteArray(reinterpret_cast<const char *>(datagram.data()), static_cast<qsizetype>(datagram.size()));
}

void WizardHarness::selectRow(int row)
{
    QListWidget *list = control<QListWidget>(*form, ControlId::DeviceList);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void WizardHarness::listToSummary(const QString &password)
{
    if (!password.isNull())
        passwords.enqueue(password);
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // Yes
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // identity
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // IP
    click(control<SkinImage>(*form, ControlId::ForwardButton)); // WEP
    if (step() == QLatin1String("6"))
        click(control<SkinImage>(*form, ControlId::ForwardButton)); // key
}

QByteArray WizardHarness::lastSent() const
{
    return socket.sent.empty() ? QByteArray() : socket.sent.back().octets;
}

SessionNonce WizardHarness::discoveryNonce() const
{
    for (auto it = socket.sent.rbegin(); it != socket.sent.rend(); ++it) {
        if (auto nonce = parseDiscoveryRequest(span(it->octets)))
            return *nonce;
    }
    return {};
}

std::optional<ParsedApply> WizardHarness::lastApply() const
{
    return parseApplyRequest(span(lastSent()), kDefaultSessionKeyConstant);
}

QStringList WizardHarness::boxTexts() const
{
    return messages.texts();
}

} // namespace ktr90::test
