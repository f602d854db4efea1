/*
 * Stands in for the network: open stores the settings whose remote address and port send later
 * copies into each recorded datagram, while the test's flags force failures.
 */
#include "doubles/fakeport.h"

namespace ktr90::test {

bool FakeDatagramPort::open(const PortSettings &portSettings)
{
    ++openCalls;
    settings = portSettings;
    if (failOpen) {
        error = QStringLiteral("The bound address is already in use");
        return false;
    }
    opened = true;
    return true;
}

bool FakeDatagramPort::send(std::span<const std::uint8_t> octets, int interfaceIndex)
{
    // A send before open or after close fails too, and adds nothing to sent.
    if (!opened || failSend) {
        error = QStringLiteral("Network is unreachable");
        return false;
    }
    const QByteArray datagram(reinterpret_cast<const char *>(octets.data()), static_cast<qsizetype>(octets.size()));
    sent.push_back({settings.remoteAddress, settings.remotePort, datagram, interfaceIndex});
    return true;
}

void FakeDatagramPort::close()
{
    ++closeCalls;
    opened = false;
}

} // namespace ktr90::test
