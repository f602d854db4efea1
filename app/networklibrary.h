#pragma once

// What the wizard's network library (ktr90-network.so, beside the program) hands the
// program: the datagram port over QUdpSocket and the system's interface list. The program
// itself needs Qt Core, Gui and Widgets only; Qt Network and what it brings (Kerberos,
// GSSAPI, the proxy library, the resolver: nine libraries) are loaded with this library
// once the window is on screen (latenetwork.h).
//
// Program and library are built together from one tree; kNetworkLibraryAbi changes when
// this table or the types it carries change.

#include "datagramportbase.h"
#include "networkinterfaces.h"

#include <QList>
#include <QString>

#include <functional>

namespace ktr90 {

inline constexpr int kNetworkLibraryAbi = 1;
inline constexpr char kNetworkLibraryFile[] = "ktr90-network.so";
inline constexpr char kNetworkLibraryEntry[] = "ktr90NetworkLibrary";

struct NetworkLibrary
{
    int abi;
    // A closed port; each datagram it receives goes to `received`, on the caller's thread.
    // The caller deletes it.
    DatagramPortBase *(*createPort)(std::function<void(const Datagram &)> received);
    QList<NetworkInterfaceInfo> (*systemInterfaces)();
};

} // namespace ktr90
