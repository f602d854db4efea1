/*
 * Forwards to an inner port object while pinning the port number: opening overwrites whatever port
 * the user set, and both send paths first copy the current remote address across. Received
 * datagrams come back as the inner object's signals, re-emitted here.
 */
#include "fixedportsocket.h"

namespace ktr90 {

// The reference itself is kept, so inner must outlive this object.
FixedPortSocket::FixedPortSocket(DatagramPortBase &inner, int port, QObject *parent)
    : DatagramPortBase(parent), m_inner(inner), m_port(port)
{
    lclPort = rmtPort = port;
    connect(&m_inner, &DatagramPortBase::OnRecv, this, &DatagramPortBase::OnRecv);
    connect(&m_inner, &DatagramPortBase::datagramReceived, this, &DatagramPortBase::datagramReceived);
}

bool FixedPortSocket::UdpOpen()
{
    // Undoes a port set since construction, so the fields show the one used.
    lclPort = rmtPort = m_port;
    m_inner.LclAddr = LclAddr;
    m_inner.RmtAddr = RmtAddr;
    m_inner.lclPort = m_inner.rmtPort = m_port;
    return m_inner.UdpOpen();
}

std::int16_t FixedPortSocket::UdpSend(const std::int16_t *buf, std::int16_t len)
{
    // The window may have set the addresses again since the port was opened.
    m_inner.RmtAddr = RmtAddr;
    return m_inner.UdpSend(buf, len);
}

std::int16_t FixedPortSocket::sendOctetsThrough(std::span<const std::uint8_t> octets, int interfaceIndex)
{
    m_inner.RmtAddr = RmtAddr;
    return m_inner.sendOctetsThrough(octets, interfaceIndex);
}

void FixedPortSocket::UdpClose()
{
    m_inner.UdpClose();
}

bool FixedPortSocket::isOpen() const
{
    return m_inner.isOpen();
}

QString FixedPortSocket::errorString() const
{
    return m_inner.errorString();
}

} // namespace ktr90
