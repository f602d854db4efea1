// The wizard's network library: ktr90net (Qt Network) behind the table of networklibrary.h.
// Everything in here stays private to the library but its one entry point.

#include "networklibrary.h"

#include "datagramport.h"

#include <QObject>

#include <utility>

namespace {

ktr90::DatagramPortBase *createPort(std::function<void(const ktr90::Datagram &)> received)
{
    auto *port = new ktr90::DatagramPort;
    QObject::connect(port, &ktr90::DatagramPortBase::datagramReceived, port,
                     [received = std::move(received)](const ktr90::Datagram &datagram) { received(datagram); });
    return port;
}

constexpr ktr90::NetworkLibrary kLibrary{ktr90::kNetworkLibraryAbi, &createPort, &ktr90::systemInterfaces};

} // namespace

extern "C" __attribute__((visibility("default"))) const ktr90::NetworkLibrary *ktr90NetworkLibrary()
{
    return &kLibrary;
}
