#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <span>

namespace ktr90 {

// The datagram port the wizard and the tools talk through: set the ports and the remote
// address, open, send word buffers (one octet per 16-bit element), close, and one OnRecv
// per datagram received, delivered on the owner's thread.
class DatagramPortBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DatagramPortBase() override = default;

    QString LclAddr; // local address to bind ("0.0.0.0" when empty)
    QString RmtAddr; // where UdpSend sends
    std::int32_t lclPort = 0;
    std::int32_t rmtPort = 0;

    // Opens (or keeps open) the port on LclAddr:lclPort. Returns false and sets
    // errorString() when the port cannot be had.
    virtual bool UdpOpen() = 0;
    // Sends the low octets of the first `len` elements as one datagram to RmtAddr:rmtPort.
    // Returns the number of octets sent, or -1 (errorString() says why).
    virtual std::int16_t UdpSend(const std::int16_t *buf, std::int16_t len) = 0;
    virtual void UdpClose() = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorString() const = 0;

    // Convenience for callers that hold octets: packs them into a word buffer.
    std::int16_t sendOctets(std::span<const std::uint8_t> octets);
    // As sendOctets, out of the network interface with this index alone (0: wherever the
    // system routes it). A port that cannot choose the interface sends as sendOctets does.
    virtual std::int16_t sendOctetsThrough(std::span<const std::uint8_t> octets, int interfaceIndex)
    {
        (void)interfaceIndex;
        return sendOctets(octets);
    }

signals:
    // One datagram, its octets packed one per byte.
    void OnRecv(const QByteArray &datagram);
    // The same datagram with the index of the network interface it arrived on (0 when not
    // known), emitted right after OnRecv.
    void datagramReceived(const QByteArray &datagram, int interfaceIndex);
};

} // namespace ktr90
