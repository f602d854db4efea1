#include "datagramport.h"

#include "ipv4text.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <vector>

namespace ktr90 {

namespace {

// The reader of the options and the settings, so the port takes exactly the addresses they
// take ("127.1" or an IPv6 address are no address here either).
QHostAddress parseAddress(const QString &text, bool emptyMeansAny)
{
    if (text.isEmpty() && emptyMeansAny)
        return QHostAddress(QHostAddress::AnyIPv4);
    const auto octets = parseIpv4Strict(text.toStdString());
    if (!octets)
        return {};
    return QHostAddress(quint32{(*octets)[0]} << 24 | quint32{(*octets)[1]} << 16 | quint32{(*octets)[2]} << 8 |
                        quint32{(*octets)[3]});
}

} // namespace

DatagramPort::DatagramPort(QObject *parent) : DatagramPortBase(parent) {}

DatagramPort::~DatagramPort()
{
    close();
}

bool DatagramPort::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::BoundState;
}

bool DatagramPort::open(const PortSettings &settings)
{
    // The window opens the port on every activation; an open port set up as asked stays
    // as it is, so no datagram already queued for it is lost.
    if (isOpen() && m_settings == settings)
        return true;
    close();

    const QHostAddress local = parseAddress(settings.localAddress, true);
    if (local.isNull()) {
        m_error = QStringLiteral("bad local address \"%1\"").arg(settings.localAddress);
        return false;
    }
    const QHostAddress remote = parseAddress(settings.remoteAddress, false);
    if (remote.isNull()) {
        m_error = QStringLiteral("bad remote address \"%1\"").arg(settings.remoteAddress);
        return false;
    }
    if (settings.remotePort == 0) {
        m_error = QStringLiteral("bad remote port 0");
        return false;
    }

    auto *socket = new QUdpSocket(this);
    // Broadcasts to devices on the local network never go through a proxy; without this
    // Qt asks the system's proxy configuration (libproxy) on every bind.
    socket->setProxy(QNetworkProxy::NoProxy);
    const auto mode = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    if (!socket->bind(local, settings.localPort, mode)) {
        m_error = QStringLiteral("cannot open UDP port %1:%2: %3")
                      .arg(local.toString())
                      .arg(settings.localPort)
                      .arg(socket->errorString());
        delete socket;
        return false;
    }
    m_socket = socket;
    m_settings = settings;
    m_remote = remote;
    m_error.clear();

    // Qt sets SO_BROADCAST on its UDP sockets already; saying so here keeps broadcasts
    // working should that default ever change.
    const int on = 1;
    ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    enlargeReceiveBuffer();

    connect(socket, &QUdpSocket::readyRead, this, &DatagramPort::readPending);
    return true;
}

void DatagramPort::enlargeReceiveBuffer()
{
    const int fd = static_cast<int>(m_socket->socketDescriptor());
    const int size = kReceiveBufferBytes;
    // SO_RCVBUF is capped by net.core.rmem_max (often about 200 kB, too small for a burst
    // of replies); SO_RCVBUFFORCE passes the cap but only with CAP_NET_ADMIN. Try the
    // forced one first and take whatever the plain one grants otherwise.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

int DatagramPort::receiveBufferSize() const
{
    if (!isOpen())
        return 0;
    int size = 0;
    socklen_t length = sizeof size;
    if (::getsockopt(static_cast<int>(m_socket->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, &length) != 0)
        return 0;
    return size;
}

QString DatagramPort::sendFailure(int systemError) const
{
    // Qt says only "Unable to send a message" for most failures of a send; the system's
    // reason (no route, interface down) is what tells someone what to mend.
    const QString qtReason = m_socket->errorString();
    if (systemError == 0)
        return qtReason;
    return QStringLiteral("%1: %2").arg(qtReason, QString::fromLocal8Bit(std::strerror(systemError)));
}

bool DatagramPort::send(std::span<const std::uint8_t> octets, int interfaceIndex)
{
    if (!isOpen()) {
        m_error = QStringLiteral("the UDP port is not open");
        return false;
    }
    if (interfaceIndex < 0) {
        m_error = QStringLiteral("bad network interface index %1").arg(interfaceIndex);
        return false;
    }
    if (octets.size() > std::size_t(kLargestDatagram)) {
        m_error = QStringLiteral("a datagram of %1 octets is longer than UDP allows").arg(octets.size());
        return false;
    }
    QNetworkDatagram datagram(
        QByteArray(reinterpret_cast<const char *>(octets.data()), static_cast<qsizetype>(octets.size())), m_remote,
        m_settings.remotePort);
    // Index 0 adds no interface to the datagram: the system routes it.
    datagram.setInterfaceIndex(static_cast<uint>(interfaceIndex));
    errno = 0;
    if (m_socket->writeDatagram(datagram) < 0) {
        m_error = sendFailure(errno);
        return false;
    }
    return true;
}

std::size_t DatagramPort::sendBurst(std::span<const Bytes> datagrams)
{
    if (!isOpen()) {
        m_error = QStringLiteral("the UDP port is not open");
        return 0;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_settings.remotePort);
    to.sin_addr.s_addr = htonl(m_remote.toIPv4Address());

    constexpr std::size_t kBatch = 256;
    std::vector<mmsghdr> messages(std::min(kBatch, datagrams.size()));
    std::vector<iovec> pieces(messages.size());
    const int fd = static_cast<int>(m_socket->socketDescriptor());
    std::size_t sent = 0;
    int stalls = 0;
    while (sent < datagrams.size()) {
        const std::size_t count = std::min(kBatch, datagrams.size() - sent);
        for (std::size_t i = 0; i < count; ++i) {
            const Bytes &d = datagrams[sent + i];
            pieces[i] = {const_cast<std::uint8_t *>(d.data()), d.size()};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &to;
            messages[i].msg_hdr.msg_namelen = sizeof to;
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int n = ::sendmmsg(fd, messages.data(), static_cast<unsigned>(count), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            stalls = 0;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The socket does not block; a full send buffer drains within microseconds on a
        // LAN or loopback, so wait a little for it, but never hang on a dead interface.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) && ++stalls <= 50) {
            pollfd writable{fd, POLLOUT, 0};
            ::poll(&writable, 1, 10);
            continue;
        }
        m_error = QStringLiteral("sending stopped after %1 of %2 datagrams: %3")
                      .arg(sent)
                      .arg(datagrams.size())
                      .arg(QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO)));
        break;
    }
    return sent;
}

void DatagramPort::close()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->close();
    // A receiver may close the port from inside datagramReceived, while readPending still
    // runs on this socket's readyRead.
    m_socket->deleteLater();
    m_socket = nullptr;
    m_settings = {};
    m_remote.clear();
}

void DatagramPort::readPending()
{
    // One readyRead may stand for many datagrams (a burst of replies). Take at most a
    // bounded number per turn of the event loop and leave the rest queued in the kernel:
    // the socket stays readable, so the next turn comes back for them after the other
    // events (the wait's timer, painting) have had theirs. A steady stream of datagrams
    // must not keep the loop here for ever.
    for (int taken = 0; taken < kDatagramsPerTurn && m_socket; ++taken) {
        // QUdpSocket announces readyRead once and then stays silent until a datagram is
        // read. A turn that finds the queue empty (a readiness that went stale, a
        // datagram the kernel dropped after announcing it) must still read once, or the
        // port would never hear of another datagram; with the largest size given, that
        // read takes a datagram arriving just now whole, and otherwise only tells the
        // socket there was nothing.
        const bool pending = m_socket->hasPendingDatagrams();
        if (!pending && taken > 0)
            break;
        const QNetworkDatagram datagram = m_socket->receiveDatagram(pending ? -1 : kLargestDatagram);
        if (!datagram.isValid())
            break;
        bool ipv4 = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&ipv4);
        emit datagramReceived(Datagram(datagram.data(), ipv4 ? sender : 0, quint16(qMax(datagram.senderPort(), 0)),
                                       static_cast<int>(datagram.interfaceIndex())));
    }
}

} // namespace ktr90
