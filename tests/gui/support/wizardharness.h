#pragma once

// Drives the real main window as a user would, with a fake datagram port, boxes and
// dialogs answered by script, a fixed random source and the wait timer's ticks called
// directly. Devices are described by small records and answer through the fake port.

#include "doubles/coredoubles.h"
#include "doubles/fakeservices.h"
#include "mainwindow.h"
#include "messages.h"
#include "record.h"
#include "support/controls.h"

#include <QByteArray>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace ktr90::test {

// A device as its settings record describes it.
struct SimDevice
{
    enum class Answer { Plain, Enciphered };
    Answer answer = Answer::Enciphered;
    std::string mac = "02-4B-00-00-00-01";
    std::string ip = "192.168.1.20", mask = "255.255.255.0", gateway = "192.168.1.1";
    std::string hostName = "ap-one";
    std::string firmware = "1.1";
    std::uint8_t domain = 0x10;
    std::uint8_t channel = 6;
    std::string essid = "office";
    std::string passphrase;
    std::uint8_t wepEnabled = 0, wepKeySize = 1;
    std::array<std::string, 4> keys64 = {"0102030405", "1112131415", "2122232425", "3132333435"};
    std::array<std::string, 4> keys128; // hex, 26 digits each when used
    std::uint8_t useStaticIp = 1;
    std::string password;
    // Cut the reply body to this many octets (0: whole).
    std::size_t truncateTo = 0;

    DeviceRecord record() const;
    Bytes body() const;
};

class WizardHarness
{
public:
    explicit WizardHarness(int ppi = 96);
    // With settings of the test's own, starting from the harness's (loopback broadcast).
    explicit WizardHarness(const std::function<void(Settings &)> &adjust);
    ~WizardHarness();

    MainWindow &f() { return *form; }
    QString step() const { return stepNumber(*form); }

    void click(SkinImage *button);
    // Setup on the welcome page.
    void setup();
    // Next on the connection page, the devices' replies, and the wait to its end.
    void search(const QList<SimDevice> &devices);
    // Ticks until the running wait ends (six ticks for a whole wait).
    int finishWait();
    // The datagram a device sends in answer to the latest discovery request.
    QByteArray replyOf(const SimDevice &device) const;
    void deliver(const QByteArray &datagram, int interfaceIndex = 0) { socket.deliver(datagram, interfaceIndex); }
    void ack() { deliver(QByteArray("qvrack")); }

    // Walks on from the list page: Yes (answering the password dialog with `password`),
    // then Next on the identity, IP and WEP pages as they stand, and on the key page when
    // it shows: the summary page.
    void listToSummary(const QString &password = {});
    void selectRow(int row);

    // The last datagram sent, and the discovery nonce of the latest search.
    QByteArray lastSent() const;
    SessionNonce discoveryNonce() const;
    // The record carried by the last apply request, deciphered where needed.
    std::optional<ParsedApply> lastApply() const;

    bool errorShown() const { return !control<SkinImage>(*form, ControlId::ErrorDisplay)->isHidden(); }
    QStringList boxTexts() const;

private:
    WizardHarness(int ppi, const std::function<void(Settings &)> &adjust);

public:
    FakeDatagramPort socket;
    FakeMessageService messages;
    FakePlatform platform;
    CountingRandom random;
    std::unique_ptr<MainWindow> form;
    // What the password dialog gets typed into it, one per opening (the default password
    // stays when the queue is empty); how often the firmware notice showed.
    QQueue<QString> passwords;
    int notices = 0;
    int passwordDialogs = 0;
};

} // namespace ktr90::test
