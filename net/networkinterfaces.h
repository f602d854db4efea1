#pragma once

#include "datagramsource.h"
#include "interfaceref.h"
#include "ipv4text.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ktr90 {

class Datagram;
class DatagramPortBase;

// One network interface as a search sees it.
struct NetworkInterfaceInfo
{
    int index = 0;
    QString name;
    bool up = false; // administratively up and with a link
    bool loopback = false;
    std::optional<Ipv4Address> ipv4;      // its first IPv4 address that has a broadcast address, if any
    std::optional<Ipv4Address> broadcast; // that address's broadcast address
};

// The system's interfaces as they are now, read through Qt Network: ktr90net has it
// (systeminterfaces.cpp), and the wizard gets it from its network library.
QList<NetworkInterfaceInfo> systemInterfaces();
// The name the system gives the interface with index `index`; empty when there is none.
QString interfaceNameFromIndex(int index);

// Why a search cannot go out of `info` ("is down", ...), empty when it can: the interface
// is up, not the loopback interface, and has an IPv4 address with a broadcast address.
QString searchProblem(const NetworkInterfaceInfo &info);

// Where the requests of a search go and which replies count, and where an apply leaves.
//
// A search to the limited broadcast address 255.255.255.255 would leave through the one
// interface of the route to it; so such a search goes out of every chosen interface by
// itself, and the apply to a device leaves through the interface it answered on. Any
// other broadcast address (a directed broadcast, or loopback for trying things on this
// machine) is sent to as it is and routed by the system. When interfaces were named, only
// replies that arrive on them count, whatever the address; a search that went out of each
// interface by itself takes replies only from those interfaces (not from loopback, a
// tunnel or an interface it did not go out of). A loopback broadcast address is routed
// by the system and takes replies from anywhere, so everything still works on one machine.
class InterfacePlan
{
public:
    // `names` empty means every interface a search can go out of. `source` names where the
    // names came from ("--interface", "[network] Interfaces") in the message of a named
    // interface that does not exist or cannot carry a search; nullopt then.
    static std::optional<InterfacePlan> make(const QString &broadcastAddress, const std::vector<std::string> &names,
                                             const QList<NetworkInterfaceInfo> &system, const QString &source,
                                             QString &error);

    // The requests go out of each interface of interfaces() by itself.
    bool perInterface() const { return m_perInterface; }
    const QList<NetworkInterfaceInfo> &interfaces() const { return m_interfaces; }
    bool narrowed() const { return m_narrowed; }
    // A search to the limited broadcast address found no interface up to go out of (it
    // then goes to the address, and the system says what it makes of that).
    bool noInterfaceUp() const { return m_limitedBroadcast && m_interfaces.isEmpty(); }

    // The interface a datagram arrived on, by index, with its name; nullopt when the
    // interfaces were narrowed, or the search went out of each interface by itself, and it
    // is not one of them (the datagram is to be dropped).
    std::optional<InterfaceRef> arrival(int interfaceIndex);
    // Where a received datagram came from: its arrival as above, and its sender's IPv4
    // address (0.0.0.0 when it has none); nullopt when it is to be dropped.
    std::optional<DatagramSource> source(const Datagram &datagram);

    // Sends a search request: once out of every interface, or once to the address. Returns
    // how many went out; `error` tells of each one that did not.
    int sendSearch(DatagramPortBase &port, std::span<const std::uint8_t> request, QString &error) const;

    // Sends an apply request to a device heard on `through`: out of that interface alone
    // when searches go per interface (after checking, on `system`, that it is still up
    // with its IPv4 broadcast address), else to the address. False and a message naming
    // the interface when nothing was sent.
    bool sendApply(DatagramPortBase &port, std::span<const std::uint8_t> request, const InterfaceRef &through,
                   const QList<NetworkInterfaceInfo> &system, QString &error) const;

private:
    bool m_perInterface = false;
    bool m_narrowed = false;
    bool m_limitedBroadcast = false;
    QList<NetworkInterfaceInfo> m_interfaces;
    // Interface names by index, as lists and messages show them (escapeToAscii): the
    // plan's own, and those met on arrival.
    QHash<int, std::string> m_shownNames;
};

} // namespace ktr90
