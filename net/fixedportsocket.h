#pragma once

#include "datagramportbase.h"

namespace ktr90 {

// A datagram port that always opens on one port number, whatever its user sets: the
// window sets the devices' port each time it opens the port, and a program started with
// another port (a private one for trying things on this machine) must keep to it. The
// addresses pass through as set; datagrams go to and come from `inner`.
class FixedPortSocket final : public DatagramPortBase
{
    Q_OBJECT
public:
    FixedPortSocket(DatagramPortBase &inner, int port, QObject *parent = nullptr);

    bool UdpOpen() override;
    std::int16_t UdpSend(const std::int16_t *buf, std::int16_t len) override;
    std::int16_t sendOctetsThrough(std::span<const std::uint8_t> octets, int interfaceIndex) override;
    void UdpClose() override;
    bool isOpen() const override;
    QString errorString() const override;

private:
    DatagramPortBase &m_inner;
    int m_port;
};

} // namespace ktr90
