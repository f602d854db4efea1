// The datagram port on loopback only: every datagram here goes to 127.255.255.255 or
// 127.0.0.1 on a port the system just handed out, so nothing leaves the machine.
#include "datagramport.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using ktr90::DatagramPort;

namespace {

constexpr auto kLoopbackBroadcast = "127.255.255.255";

// A port nobody holds right now.
int freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

std::unique_ptr<DatagramPort> openPort(int port, const QString &local = QString())
{
    auto socket = std::make_unique<DatagramPort>();
    socket->LclAddr = local;
    socket->lclPort = port;
    socket->rmtPort = port;
    socket->RmtAddr = QString::fromLatin1(kLoopbackBroadcast);
    return socket;
}

} // namespace

class TestUdpSocket : public QObject
{
    Q_OBJECT
private slots:
    void sharedPortBothReceiveBroadcastsIncludingOwn();
    void sendPacksLowOctetsOfWords();
    void burstArrivesInOrderTurnByTurn();
    void sendBurstDeliversEveryDatagramInOrder();
    void steadyStreamKeepsArriving();
    void reopenKeepsReceiving();
    void portHeldExclusivelyFailsWithReason();
    void badAddressesAreRefused();
    void closeFromInsideOnRecvIsSafe();
};

void TestUdpSocket::sharedPortBothReceiveBroadcastsIncludingOwn()
{
    const int port = freePort();
    auto a = openPort(port);
    auto b = openPort(port);
    QVERIFY2(a->UdpOpen(), qPrintable(a->errorString()));
    QVERIFY2(b->UdpOpen(), qPrintable(b->errorString()));
    QSignalSpy spyA(a.get(), &DatagramPort::OnRecv);
    QSignalSpy spyB(b.get(), &DatagramPort::OnRecv);

    const std::vector<std::uint8_t> octets = {'q', 'v', 'r', 's', 'e', 'a', 'r', 'c', 'h'};
    QCOMPARE(a->sendOctets(octets), std::int16_t(9));

    QTRY_COMPARE(spyA.count(), 1);
    QTRY_COMPARE(spyB.count(), 1);
    QCOMPARE(spyA.at(0).at(0).toByteArray(), QByteArray("qvrsearch"));
    QCOMPARE(spyB.at(0).at(0).toByteArray(), QByteArray("qvrsearch"));
}

void TestUdpSocket::sendPacksLowOctetsOfWords()
{
    const int port = freePort();
    auto a = openPort(port);
    QVERIFY(a->UdpOpen());
    QSignalSpy spy(a.get(), &DatagramPort::OnRecv);

    // High octets must be dropped, not folded in: 0x1FF is sent as 0xFF, -1 as 0xFF.
    const std::int16_t words[] = {0x0071, 0x01FF, -1, 0x0000, 0x7F80};
    QCOMPARE(a->UdpSend(words, 5), std::int16_t(5));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("\x71\xFF\xFF\x00\x80", 5));

    // Only the first `len` elements go out; a zero count sends an empty datagram.
    QCOMPARE(a->UdpSend(words, 2), std::int16_t(2));
    QCOMPARE(a->UdpSend(words, 0), std::int16_t(0));
    QTRY_COMPARE(spy.count(), 3);
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("\x71\xFF", 2));
    QCOMPARE(spy.at(2).at(0).toByteArray(), QByteArray());
}

void TestUdpSocket::burstArrivesInOrderTurnByTurn()
{
    const int port = freePort();
    auto receiver = openPort(port);
    QVERIFY(receiver->UdpOpen());

    // What the event loop did, in order: a datagram's number, or -1 where a zero-time timer
    // (standing for the wait's timer and painting) got to run.
    std::vector<int> events;
    connect(receiver.get(), &DatagramPort::OnRecv, this, [&events](const QByteArray &d) {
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
    const auto received = [&events] {
        return std::count_if(events.begin(), events.end(), [](int e) { return e >= 0; });
    };
    QTRY_COMPARE(received(), kBurst);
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
    QVERIFY(receiver->receiveBufferSize() >= 400 * kBurst);
}

// A stream that goes on while the port works: bursts larger than one turn's share, with
// pauses in which the port empties its queue. The port must keep listening through all of
// it, not fall silent after some turn found the queue already empty.
void TestUdpSocket::steadyStreamKeepsArriving()
{
    const int port = freePort();
    auto receiver = openPort(port);
    QVERIFY(receiver->UdpOpen());
    int received = 0;
    connect(receiver.get(), &DatagramPort::OnRecv, this, [&received] { ++received; });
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
    QTRY_COMPARE_WITH_TIMEOUT(received, kBursts * kPerBurst, 20000);
    sender.join();
}

void TestUdpSocket::sendBurstDeliversEveryDatagramInOrder()
{
    const int port = freePort();
    auto sender = openPort(port);
    auto receiver = openPort(port);
    QVERIFY(sender->UdpOpen());
    QVERIFY(receiver->UdpOpen());
    QSignalSpy spy(receiver.get(), &DatagramPort::OnRecv);

    // More than one system call's batch, of differing lengths, an empty one among them.
    std::vector<ktr90::Bytes> burst;
    for (int i = 0; i < 1000; ++i) {
        ktr90::Bytes d(static_cast<std::size_t>(i % 400), static_cast<std::uint8_t>(i));
        if (!d.empty())
            d[0] = static_cast<std::uint8_t>(i >> 8);
        burst.push_back(std::move(d));
    }
    QCOMPARE(sender->sendBurst(burst), burst.size());
    QTRY_COMPARE(spy.count(), 1000);
    for (int i = 0; i < 1000; ++i) {
        const QByteArray d = spy.at(i).at(0).toByteArray();
        const auto &want = burst[static_cast<std::size_t>(i)];
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(want.data()), qsizetype(want.size())), d);
    }

    sender->UdpClose();
    QCOMPARE(sender->sendBurst(burst), std::size_t(0));
    QVERIFY(!sender->errorString().isEmpty());
}

void TestUdpSocket::reopenKeepsReceiving()
{
    const int port = freePort();
    auto a = openPort(port);
    QVERIFY(a->UdpOpen());
    QSignalSpy spy(a.get(), &DatagramPort::OnRecv);

    QUdpSocket sender;
    sender.writeDatagram(QByteArray("first"), QHostAddress::LocalHost, quint16(port));
    // The window reopens on every activation; the datagram already queued must survive it.
    QVERIFY(a->UdpOpen());
    QVERIFY(a->UdpOpen());
    QTRY_COMPARE(spy.count(), 1);
    sender.writeDatagram(QByteArray("second"), QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("second"));

    a->UdpClose();
    QVERIFY(!a->isOpen());
    QVERIFY(a->UdpOpen());
    sender.writeDatagram(QByteArray("third"), QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE(spy.count(), 3);
}

void TestUdpSocket::portHeldExclusivelyFailsWithReason()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    auto a = openPort(holder.localPort());
    QVERIFY(!a->UdpOpen());
    QVERIFY(!a->isOpen());
    QVERIFY2(a->errorString().contains(QString::number(holder.localPort())), qPrintable(a->errorString()));
    const std::int16_t word = 1;
    QCOMPARE(a->UdpSend(&word, 1), std::int16_t(-1));
}

void TestUdpSocket::badAddressesAreRefused()
{
    const int port = freePort();
    auto a = openPort(port, QStringLiteral("300.1.1.1"));
    QVERIFY(!a->UdpOpen());
    QVERIFY(a->errorString().contains(QStringLiteral("300.1.1.1")));

    a->LclAddr = QStringLiteral("127.0.0.1");
    QVERIFY(a->UdpOpen());
    a->RmtAddr = QStringLiteral("not-an-address");
    const std::int16_t word = 1;
    QCOMPARE(a->UdpSend(&word, 1), std::int16_t(-1));
    QVERIFY(a->errorString().contains(QStringLiteral("not-an-address")));
}

void TestUdpSocket::closeFromInsideOnRecvIsSafe()
{
    const int port = freePort();
    auto a = openPort(port);
    QVERIFY(a->UdpOpen());
    int received = 0;
    connect(a.get(), &DatagramPort::OnRecv, this, [&] {
        ++received;
        a->UdpClose();
    });
    QUdpSocket sender;
    for (int i = 0; i < 3; ++i)
        sender.writeDatagram(QByteArray("x"), QHostAddress::LocalHost, quint16(port));
    QTRY_COMPARE(received, 1);
    QTest::qWait(0);
    QCOMPARE(received, 1);
}

QTEST_GUILESS_MAIN(TestUdpSocket)
#include "tst_udpsocket.moc"
