#pragma once

#include "bytes.h"
#include "datagramportbase.h"

#include <QHostAddress>
#include <QString>

#include <span>

class QUdpSocket;

namespace ktr90 {

// The datagram port over QUdpSocket. The wizard, ktr90ctl and the simulator may all run
// on one machine, so the port is bound shared (SO_REUSEADDR): every process bound to the
// same port then receives each broadcast, and each also gets back its own.
class DatagramPort final : public DatagramPortBase
{
    Q_OBJECT
public:
    // A burst of 1000 replies of about 400 octets must survive until the event loop gets to
    // them. The kernel charges each datagram at its buffer size (well above the payload on
    // loopback), so ask for a few megabytes rather than 400 kB.
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

    // How many datagrams one turn of the event loop takes before it lets timers and
    // painting run.
    static constexpr int kDatagramsPerTurn = 64;
    // The largest payload a UDP datagram over IPv4 can carry.
    static constexpr int kLargestDatagram = 65507;

    explicit DatagramPort(QObject *parent = nullptr);
    ~DatagramPort() override;

    bool open(const PortSettings &settings) override;
    // Chooses the interface per datagram (IP_PKTINFO on Linux), so a datagram to
    // 255.255.255.255 leaves through that interface and no other.
    bool send(std::span<const std::uint8_t> octets, int interfaceIndex = 0) override;
    void close() override;
    bool isOpen() const override;
    QString errorString() const override { return m_error; }

    // Sends many datagrams to the remote address and port with as few system calls as the
    // kernel allows (sendmmsg). A simulator answering one discovery for a thousand devices
    // must get every reply out within a few tens of milliseconds; one call per datagram
    // through QUdpSocket takes several times as long. Returns how many were sent; on a
    // shortfall errorString() says why.
    std::size_t sendBurst(std::span<const Bytes> datagrams);

    // The receive buffer the kernel granted (what getsockopt reports), 0 when closed.
    int receiveBufferSize() const;

private:
    void readPending();
    QString sendFailure(int systemError) const;
    void enlargeReceiveBuffer();

    QUdpSocket *m_socket = nullptr;
    // What the port was opened with, the addresses as read; valid while it is open.
    PortSettings m_settings;
    QHostAddress m_remote;
    QString m_error;
};

} // namespace ktr90
