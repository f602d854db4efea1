/*
 * Decides which network interfaces a search leaves through and which received datagrams belong to
 * it. make() fixes the choice once, from a list of interfaces and the names given; sendSearch()
 * and sendApply() then send to the routed address or through single interfaces, depending on that
 * choice. On the way back, source() turns a datagram into its origin by asking arrival(), whose
 * table of names also serves as the filter.
 */
#include "networkinterfaces.h"

#include "datagramportbase.h"
#include "textescape.h"

#include <QStringList>

#include <net/if.h>

#include <algorithm>

namespace ktr90 {

namespace {

constexpr Ipv4Address kLimitedBroadcast{255, 255, 255, 255};

} // namespace

QString interfaceNameFromIndex(int index)
{
    // What Qt Network asks the system too (SIOCGIFNAME), without loading it for a name.
    char name[IF_NAMESIZE] = {};
    // Index 0 and below is refused before the cast, which would turn -1 into a huge unsigned
    // index.
    if (index <= 0 || !::if_indextoname(static_cast<unsigned>(index), name))
        return {};
    return QString::fromLatin1(name);
}

QString searchProblem(const NetworkInterfaceInfo &info)
{
    // The first reason that holds is the one told: a loopback interface that is down is reported
    // as loopback.
    if (info.loopback)
        return QStringLiteral("is the loopback interface");
    if (!info.up)
        return QStringLiteral("is down");
    if (!info.broadcast)
        return QStringLiteral("has no IPv4 address with a broadcast address");
    return {};
}

std::optional<InterfacePlan> InterfacePlan::make(const QString &broadcastAddress, const std::vector<std::string> &names,
                                                 const QList<NetworkInterfaceInfo> &system, const QString &source,
                                                 QString &error)
{
    InterfacePlan plan;
    plan.m_narrowed = !names.empty();
    for (const std::string &wanted : names) {
        const QString name = QString::fromStdString(wanted);
        const auto found = std::find_if(system.begin(), system.end(),
                                        [&name](const NetworkInterfaceInfo &info) { return info.name == name; });
        if (found == system.end()) {
            error = QStringLiteral("%1: there is no network interface named \"%2\"").arg(source, name);
            return std::nullopt;
        }
        if (const QString problem = searchProblem(*found); !problem.isEmpty()) {
            error = QStringLiteral("%1: %2 %3; a search cannot go out of it").arg(source, name, problem);
            return std::nullopt;
        }
        plan.m_interfaces.append(*found);
    }
    if (!plan.m_narrowed) {
        for (const NetworkInterfaceInfo &info : system) {
            if (searchProblem(info).isEmpty())
                plan.m_interfaces.append(info);
        }
    }
    // With no interface to choose (every one down), the search goes to the address as it
    // always did, and the system says what it makes of that.
    plan.m_limitedBroadcast = parseIpv4Strict(broadcastAddress.toStdString()) == kLimitedBroadcast;
    plan.m_perInterface = plan.m_limitedBroadcast && !plan.m_interfaces.isEmpty();
    // These entries double as the list of accepted interfaces. When the plan filters, arrival()
    // adds none, so an index found there is one of the plan's own.
    for (const NetworkInterfaceInfo &info : std::as_const(plan.m_interfaces))
        plan.m_shownNames.insert(info.index, escapeToAscii(info.name.toUtf8().toStdString()));
    return plan;
}

std::optional<InterfaceRef> InterfacePlan::arrival(int interfaceIndex)
{
    auto name = m_shownNames.constFind(interfaceIndex);
    if (name == m_shownNames.constEnd()) {
        if (m_narrowed || m_perInterface)
            return std::nullopt;
        // Only an unfiltered plan gets here. The name is cached even when empty, as for index 0,
        // so later datagrams with the same index do not ask the system again.
        QString found = interfaceIndex > 0 ? interfaceNameFromIndex(interfaceIndex) : QString();
        name = m_shownNames.insert(interfaceIndex, escapeToAscii(found.toUtf8().toStdString()));
    }
    return InterfaceRef{interfaceIndex, *name};
}

std::optional<DatagramSource> InterfacePlan::source(const Datagram &datagram)
{
    std::optional<InterfaceRef> interface = arrival(datagram.interfaceIndex());
    if (!interface)
        return std::nullopt;
    DatagramSource source{std::move(*interface), {}};
    const quint32 sender = datagram.senderIpv4();
    // The casts keep the low eight bits of each shift: 0xC0A80105 gives 192, 168, 1 and 5.
    source.sender = {static_cast<std::uint8_t>(sender >> 24), static_cast<std::uint8_t>(sender >> 16),
                     static_cast<std::uint8_t>(sender >> 8), static_cast<std::uint8_t>(sender)};
    return source;
}

int InterfacePlan::sendSearch(DatagramPortBase &port, std::span<const std::uint8_t> request, QString &error) const
{
    if (!m_perInterface) {
        if (port.send(request))
            return 1;
        error = port.errorString();
        return 0;
    }
    // One failing interface does not stop the others. With three interfaces and one failure the
    // result is 2 and error is not empty, so callers must judge by the count; full success leaves
    // error empty.
    int sent = 0;
    QStringList failures;
    for (const NetworkInterfaceInfo &info : m_interfaces) {
        if (port.send(request, info.index))
            ++sent;
        else
            failures.append(info.name + QStringLiteral(": ") + port.errorString());
    }
    error = failures.join(QStringLiteral("; "));
    return sent;
}

bool InterfacePlan::sendApply(DatagramPortBase &port, std::span<const std::uint8_t> request,
                              const InterfaceRef &through, const QList<NetworkInterfaceInfo> &system,
                              QString &error) const
{
    if (!m_perInterface || !through.known()) {
        if (port.send(request))
            return true;
        error = port.errorString();
        return false;
    }
    const QString name = QString::fromStdString(through.name);
    // Looked up by index in the list passed in, not in m_interfaces, whose up and broadcast values
    // date from make().
    const auto now = std::find_if(system.begin(), system.end(),
                                  [&through](const NetworkInterfaceInfo &info) { return info.index == through.index; });
    if (now == system.end()) {
        error = QStringLiteral("the network interface %1 the device answered on is gone").arg(name);
        return false;
    }
    if (const QString problem = searchProblem(*now); !problem.isEmpty()) {
        error = QStringLiteral("the network interface %1 the device answered on %2 now").arg(name, problem);
        return false;
    }
    if (port.send(request, through.index))
        return true;
    error = QStringLiteral("through %1: %2").arg(name, port.errorString());
    return false;
}

} // namespace ktr90
