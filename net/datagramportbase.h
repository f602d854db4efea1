#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <span>
#include <utility>

namespace ktr90 {

// A datagram as the port received it: its octets, its sender and the network interface it
// arrived on. Plain Qt Core, so that what handles datagrams needs no networking library
// (the wizard loads that only once its window is on screen).
class Datagram
{
public:
    Datagram() = default;
    Datagram(QByteArray octets, quint32 senderIpv4, quint16 senderPort, int interfaceIndex)
        : m_octets(std::move(octets)), m_senderIpv4(senderIpv4), m_senderPort(senderPort),
          m_interfaceIndex(interfaceIndex)
    {
    }

    const QByteArray &data() const { return m_octets; }
    // The sender's IPv4 address as a number (first octet highest); 0 when not known.
    quint32 senderIpv4() const { return m_senderIpv4; }
    quint16 senderPort() const { return m_senderPort; }
    // 0 when not known.
    int interfaceIndex() const { return m_interfaceIndex; }

private:
    QByteArray m_octets;
    quint32 m_senderIpv4 = 0;
    quint16 m_senderPort = 0;
    int m_interfaceIndex = 0;
};

// Where a datagram port listens and where it sends.
struct PortSettings
{
    QString localAddress; // the address to listen on; empty: every local address
    quint16 localPort = 0;
    QString remoteAddress; // where send() sends: the broadcast address in use
    quint16 remotePort = 0;

    bool operator==(const PortSettings &) const = default;
};

// The datagram port the wizard and the tools talk through: open it, send octets, close it,
// and hear of each datagram received, delivered on the owner's thread.
class DatagramPortBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DatagramPortBase() override = default;

    // Opens the port, or keeps it open when it already listens where `settings` say.
    // Returns false and sets errorString() when the port cannot be had or an address is
    // not an IPv4 address.
    virtual bool open(const PortSettings &settings) = 0;
    // Sends `octets` as one datagram to the remote address and port: out of the network
    // interface with index `interfaceIndex` alone, or wherever the system routes it (0).
    // A port that cannot choose the interface lets the system route it. Returns false and
    // sets errorString() when nothing went out.
    virtual bool send(std::span<const std::uint8_t> octets, int interfaceIndex = 0) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorString() const = 0;

signals:
    // One per datagram received: its octets, who sent it (address and port) and the index
    // of the network interface it arrived on (0 when not known).
    void datagramReceived(const ktr90::Datagram &datagram);
};

} // namespace ktr90
