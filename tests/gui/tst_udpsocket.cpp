// The datagram port on loopback only: every datagram here goes to 127.255.255.255 or
// 127.0.0.1 on a port the system just handed out, so nothing leaves the machine.
#include "datagramport.h"

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using ktr90::DatagramPort;
using ktr90::PortSettings;

namespace {

constexpr auto kLoopbackBroadcast = "127.255.255.255";

// A port nobody holds right now.
int freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Listens on `port` and sends to the loopback broadcast address on the same port.
PortSettings loopback(int port, const QString &local = QString())
{
    return {local, quint16(port), QString::fromLatin1(kLoopbackBroadcast), quint16(port)};
}

ktr90::Datagram received(const QSignalSpy &spy, qsizetype i)
{
    return spy.at(i).at(0).value<ktr90::Datagram>();
}

} // namespace

class TestUdpSocket : public QObject
{
    Q_OBJECT
private slots:
    void sharedPortBothReceiveBroadcastsIncludingOwn();
    void sendCarriesEveryOctetAsGiven();
    void receivedDatagramNamesSenderAndInterface();
    void sendThroughAnInterface();
    void burstArrivesInOrderTurnByTurn();
    void sendBurstDeliversEveryDatagramInOrder();
    void steadyStreamKeepsArriving();
    void reopenKeepsReceiving();
    void portHeldExclusivelyFailsWithReason();
    void badAddressesAreRefused();
    void closeFromInsideReceiverIsSafe();
};

void TestUdpSocket::sharedPortBothReceiveBroadcastsIncludingOwn()
{
    const int port = freePort();
    DatagramPort a, b;
    QVERIFY2(a.open(loopback(port)), qPrintable(a.errorString()));
    QVERIFY2(b.open(loopback(port)), qPrintable(b.errorString()));
    QSignalSpy spyA(&a, &DatagramPort::datagramReceived);
    QSignalSpy spyB(&b, &DatagramPort::datagramReceived);

    const std::vector<std::uint8_t> octets = {'q', 'v', 'r', 's', 'e', 'a', 'r', 'c', 'h'};
    QVERIFY(a.send(octets));

    QTRY_COMPARE(spyA.count(), 1);
    QTRY_COMPARE(spyB.count(), 1);
    QCOMPARE(received(spyA, 0).data(), QByteArray("qvrsearch"));
    QCOMPARE(received(spyB, 0).data(), QByteArray("qvrsearch"));
}

void TestUdpSocket::sendCarriesEveryOctetAsGiven()
{
    const int port = freePort();
    DatagramPort a;
    QVERIFY(a.open(loopback(port)));
    QSignalSpy spy(&a, &DatagramPort::datagramReceived);

    // Zero octets inside and at the end, the top bit set: nothing is cut or changed.
    const std::vector<std::uint8_t> octets = {0x71, 0xFF, 0x00, 0x80, 0x00};
    QVERIFY(a.send(octets));
    QVERIFY(a.send({}));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(received(spy, 0).data(), QByteArray("\x71\xFF\x00\x80\x00", 5));
    QCOMPARE(received(spy, 1).data(), QByteArray());

    // The largest datagram UDP over IPv4 carries goes; one octet more is refused here.
    const std::vector<std::uint8_t> largest(DatagramPort::kLargestDatagram, 0x5A);
    QVERIFY2(a.send(largest), qPrintable(a.errorString()));
    QTRY_COMPARE(spy.count(), 3);
    QCOMPARE(received(spy, 2).data().size(), qsizetype(DatagramPort::kLargestDatagram));
    QVERIFY(!a.send(std::vector<std::uint8_t>(DatagramPort::kLargestDatagram + 1)));
    QVERIFY(a.errorString().contains(QString::number(DatagramPort::kLargestDatagram + 1)));
}

// Each datagram says who sent it (address and port) and which interface it came in on.
void TestUdpSocket::receivedDatagramNamesSenderAndInterface()
{
    const int port = freePort();
    DatagramPort a;
    QVERIFY(a.open(loopback(port)));
    QSignalSpy spy(&a, &DatagramPort::datagramReceived);

    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    QCOMPARE(sender.writeDatagram(QByteArray("qvrack"), QHostAddress::LocalHost, quint16(port)), qint64(6));
    QTRY_COMPARE(spy.count(), 1);
    const ktr90::Datagram d = received(spy, 0);
    QCOMPARE(d.data(), QByteArray("qvrack"));
    QCOMPARE(d.senderIpv4(), quint32(0x7f000003));
    QCOMPARE(int(d.senderPort()), int(sender.localPort()));
    QCOMPARE(int(d.interfaceIndex()), QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo")));
}

// Sent out of one interface by its index: on this machine only the loopback interface can
// be named without reaching a real network.
void TestUdpSocket::sendThroughAnInterface()
{
    const int port = freePort();
    const int lo = QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo"));
    QVERIFY(lo > 0);
    DatagramPort a;
    QVERIFY(a.open(loopback(port)));
    QSignalSpy spy(&a, &DatagramPort::datagramReceived);
    const std::vector<std::uint8_t> octets = {1, 2, 3};
    QVERIFY2(a.send(octets, lo), qPrintable(a.errorString()));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(received(spy, 0).data(), QByteArray("\x01\x02\x03"));
    QCOMPARE(int(received(spy, 0).interfaceIndex()), lo);

    QVERIFY(!a.send(octets, -1));
    QVERIFY(!a.errorString().isEmpty());
}

void TestUdpSocket::burstArrivesInOrderTurnByTurn()
{
    const int port = freePort();
    DatagramPort receiver;
    QVERIFY(receiver.open(loopback(port)));

    // What the event loop did, in order: a datagram's number, or -1 where a zero-time timer
    // (standing for the wait's timer and painting) got to run.
    std::vector<int> events;
    connect(&receiver, &DatagramPort::datagramReceived, this, [&events](const ktr90::Datagram &datagram) {
        const QByteArray d = datagram.data();
        events.push_back(d.size() == 384 ? (int(uchar(d[0])) << 8) | int(uchar(d[1])) : -2);
    });

    // Sent without returning to the event loop, so the receiver finds them all queued at
    // once: one readiness stands for the whole burst.
    QUdpSocket sender;
    constexpr int kBurst = 1000;
    for (int i = 0; i < kBurst; ++i) {
        QByteArray payload(384, char(i & 0xFF));
        payload[0] = char(i >> 8);
        QCOMPARE(sender.writeDatagram(payload, QHostAddress::LocalHost, quint16(port)), qint64(384));
    }
    QTimer other;
    other.setInterval(0);
    connect(&other, &QTimer::timeout, this, [&events] {
        if (events.empty() || events.back() != -1)
            events.push_back(-1);
    });
    other.start();
    const auto count = [&events] { return std::count_if(events.begin(), events.end(), [](int e) { return e >= 0; }); };
    QTRY_COMPARE(count(), kBurst);
    other.stop();

    // Every datagram, in order, and never more than one turn's share before the timer runs.
    int expected = 0, inARow = 0, longest = 0;
    for (int e : events) {
        if (e == -1) {
            inARow = 0;
            continue;
        }
        QCOMPARE(e, expected);
        ++expected;
        longest = std::max(longest, ++inARow);
    }
    QCOMPARE(expected, kBurst);
    QVERIFY2(longest <= DatagramPort::kDatagramsPerTurn, qPrintable(QString::number(longest)));
    QVERIFY(receiver.receiveBufferSize() >= 400 * kBurst);
}

// A stream that goes on while the port works: bursts larger than one turn's share, with
// pauses in which the port empties its queue. The port must keep listening through all of
// it, not fall silent after some turn found the queue already empty.
void TestUdpSocket::steadyStreamKeepsArriving()
{
    const int port = freePort();
    DatagramPort receiver;
    QVERIFY(receiver.open(loopback(port)));
    int count = 0;
    connect(&receiver, &DatagramPort::datagramReceived, this, [&count] { ++count; });
    QTimer other; // the wait's timer and painting have their turns meanwhile
    other.start(0);

    constexpr int kBursts = 200, kPerBurst = 3 * DatagramPort::kDatagramsPerTurn / 2;
    std::thread sender([port] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const char payload[64] = {'x'};
        for (int burst = 0; burst < kBursts; ++burst) {
            for (int i = 0; i < kPerBurst; ++i)
                ::sendto(fd, payload, sizeof payload, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::close(fd);
    });
    // The receive buffer holds the whole stream (about 20,000 small datagrams' worth), so
    // a port that keeps listening gets every one, however slow this machine is.
    QTRY_COMPARE_WITH_TIMEOUT(count, kBursts * kPerBurst, 20000);
    sender.join();
}

void TestUdpSocket::sendBurstDeliversEveryDatagramInOrder()
{
    const int port = freePort();
    DatagramPort sender, receiver;
    QVERIFY(sender.open(loopback(port)));
    QVERIFY(receiver.open(loopback(port)));
    QSignalSpy spy(&receiver, &DatagramPort::datagramReceived);

    // More than one system call's batch, of differing lengths, an empty one among them.
    std::vector<ktr90::Bytes> burst;
    for (int i = 0; i < 1000; ++i) {
        ktr90::Bytes d(static_cast<std::size_t>(i % 400), static_cast<std::uint8_t>(i));
        if (!d.empty())
            d[0] = static_cast<std::uint8_t>(i >> 8);
        burst.push_back(std::move(d));
    }
    QCOMPARE(sender.sendBurst(burst), burst.size());
    QTRY_COMPARE(spy.count(), 1000);
    for (int i = 0; i < 1000; ++i) {
        const auto &want = burst[static_cast<std::size_t>(i)];
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(want.data()), qsizetype(want.size())),
                 received(spy, i).data());
    }

    sender.close();
    QCOMPARE(sender.sendBurst(burst), std::size_t(0));
    QVERIFY(!sender.errorString().isEmpty());
}

void TestUdpSocket::reopenKeepsReceiving()
{
    const int port = freePort();
    DatagramPort a;
    QVERIFY(a.open(loopback(port)));
    QSignalSpy spy(&a, &DatagramPort::datagramReceived);

    QUdpSocket sender;
    sender.writeDatagram(QByteArray("first"), QHostAddress::LocalHost, quint16(port));
    // The window opens on every activation; the datagram already queued must survive it.
    QVERIFY(a.open(loopback(port)));
    QVERIFY(a.open(loopback(port)));
    QTRY_COMPARE(spy.count(), 1);
    sender.writeDatagram(QByteArray("second"), QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(received(spy, 1).data(), QByteArray("second"));

    a.close();
    QVERIFY(!a.isOpen());
    QVERIFY(!a.send(std::vector<std::uint8_t>{1}));
    QVERIFY(a.open(loopback(port)));
    sender.writeDatagram(QByteArray("third"), QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE(spy.count(), 3);

    // Opened with other settings, the port listens where they say.
    const int other = freePort();
    QVERIFY(a.open(loopback(other)));
    sender.writeDatagram(QByteArray("fourth"), QHostAddress::LocalHost, quint16(other));
    QTRY_COMPARE(spy.count(), 4);
    QCOMPARE(received(spy, 3).data(), QByteArray("fourth"));
}

void TestUdpSocket::portHeldExclusivelyFailsWithReason()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    DatagramPort a;
    QVERIFY(!a.open(loopback(holder.localPort())));
    QVERIFY(!a.isOpen());
    QVERIFY2(a.errorString().contains(QString::number(holder.localPort())), qPrintable(a.errorString()));
    QVERIFY(!a.send(std::vector<std::uint8_t>{1}));
}

void TestUdpSocket::badAddressesAreRefused()
{
    const int port = freePort();
    const struct
    {
        PortSettings settings;
        const char *named;
    } cases[] = {
        {loopback(port, QStringLiteral("300.1.1.1")), "300.1.1.1"},
        {{QStringLiteral("127.0.0.1"), quint16(port), QStringLiteral("not-an-address"), quint16(port)},
         "not-an-address"},
        {{QStringLiteral("127.0.0.1"), quint16(port), QStringLiteral("::1"), quint16(port)}, "::1"},
        {{QStringLiteral("127.0.0.1"), quint16(port), QString::fromLatin1(kLoopbackBroadcast), 0}, "port 0"},
    };
    for (const auto &c : cases) {
        DatagramPort a;
        QVERIFY2(!a.open(c.settings), c.named);
        QVERIFY(!a.isOpen());
        QVERIFY2(a.errorString().contains(QLatin1String(c.named)), qPrintable(a.errorString()));
    }
}

void TestUdpSocket::closeFromInsideReceiverIsSafe()
{
    const int port = freePort();
    DatagramPort a;
    QVERIFY(a.open(loopback(port)));
    int count = 0;
    connect(&a, &DatagramPort::datagramReceived, this, [&] {
        ++count;
        a.close();
    });
    QUdpSocket sender;
    for (int i = 0; i < 3; ++i)
        sender.writeDatagram(QByteArray("x"), QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE(count, 1);
    QTest::qWait(0);
    QCOMPARE(count, 1);
}

QTEST_GUILESS_MAIN(TestUdpSocket)
#include "tst_udpsocket.moc"
