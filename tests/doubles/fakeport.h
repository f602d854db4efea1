#pragma once

// A datagram port for tests, on Qt Core alone, so tests without a window (the
// flow's) use it too.

#include "datagramportbase.h"
#include "ipv4text.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace ktr90::test {

// An IPv4 address in dotted decimal as a datagram carries its sender; 0 for text that is
// no address.
inline quint32 ipv4Number(const char *text)
{
    const auto octets = parseIpv4Strict(text);
    if (!octets)
        return 0;
    return quint32{(*octets)[0]} << 24 | quint32{(*octets)[1]} << 16 | quint32{(*octets)[2]} << 8 | (*octets)[3];
}

// A datagram port that sends nothing anywhere: it records what would have gone out and
// lets the test deliver datagrams.
class FakeDatagramPort : public DatagramPortBase
{
public:
    bool open(const PortSettings &settings) override;
    bool send(std::span<const std::uint8_t> octets, int interfaceIndex = 0) override;
    void close() override;
    bool isOpen() const override { return opened; }
    QString errorString() const override { return error; }

    // As the real port does: the datagram with the interface it came in on, from a device
    // on the loopback network.
    void deliver(const QByteArray &datagram, int interfaceIndex = 0)
    {
        emit datagramReceived(Datagram(datagram, ipv4Number("127.0.0.2"), settings.remotePort, interfaceIndex));
    }

    bool failOpen = false;
    // Sends fail while the port stays open, as when no interface can broadcast.
    bool failSend = false;
    bool opened = false;
    int openCalls = 0;
    int closeCalls = 0;
    // What the port was last asked to open with.
    PortSettings settings;
    QString error;
    struct Sent
    {
        QString address;
        quint16 port;
        QByteArray octets;
        int interfaceIndex = 0; // the interface it was to leave through (0: as routed)
    };
    std::vector<Sent> sent;
};

} // namespace ktr90::test
