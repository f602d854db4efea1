// The system's network interfaces as Qt Network reads them. Kept apart from the interface
// plan, which needs Qt Core alone: the wizard starts without Qt Network and loads this
// with its port.

#include "networkinterfaces.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace ktr90 {

namespace {

std::optional<Ipv4Address> ipv4Of(const QHostAddress &address)
{
    bool ipv4 = false;
    const quint32 n = address.toIPv4Address(&ipv4);
    if (!ipv4 || address.isNull())
        return std::nullopt;
    return Ipv4Address{static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                       static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
}

} // namespace

QList<NetworkInterfaceInfo> systemInterfaces()
{
    QList<NetworkInterfaceInfo> list;
    for (const QNetworkInterface &system : QNetworkInterface::allInterfaces()) {
        NetworkInterfaceInfo info;
        info.index = system.index();
        info.name = system.name();
        const auto flags = system.flags();
        info.up = flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
        info.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &entry : system.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull()) {
                info.ipv4 = ipv4Of(entry.ip());
                info.broadcast = ipv4Of(entry.broadcast());
                break;
            }
        }
        list.append(info);
    }
    return list;
}

} // namespace ktr90
