/*
 * Loads the network library at first need and puts a port made by it behind LatePort.
 * networkLibrary keeps one result for the whole program, and both systemInterfaces and
 * LatePort::open ask it. LatePort must be opened before it can send; until a port exists
 * errorString gives LatePort's own error, afterwards the port's.
 */
#include "latenetwork.h"

#include "networkinterfaces.h"
#include "networklibrary.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>

namespace ktr90 {

const NetworkLibrary *networkLibrary(QString *error)
{
    static const NetworkLibrary *library = nullptr;
    static QString failure;
    // A recorded failure also ends the search: later calls return nullptr with the same text
    // instead of trying again.
    if (!library && failure.isEmpty()) {
        // QLibrary's destructor does not unload the library, so the pointer kept below stays valid
        // after this local is gone.
        QLibrary file(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kNetworkLibraryFile));
        using Entry = const NetworkLibrary *(*)();
        const auto entry = reinterpret_cast<Entry>(file.resolve(kNetworkLibraryEntry));
        const NetworkLibrary *found = entry ? entry() : nullptr;
        if (!found)
            failure = file.errorString();
        else if (found->abi != kNetworkLibraryAbi)
            failure = QStringLiteral("%1 is of another build of the program").arg(file.fileName());
        else
            library = found;
    }
    if (!library && error)
        *error = failure;
    return library;
}

// The program's interface list comes from the library too; without it there is no port
// either, and opening that says why.
QList<NetworkInterfaceInfo> systemInterfaces()
{
    QString error;
    if (const NetworkLibrary *library = networkLibrary(&error))
        return library->systemInterfaces();
    std::fprintf(stderr, "ktr90-wizard: no network interfaces: %s\n", qPrintable(error));
    return {};
}

LatePort::~LatePort() = default;

bool LatePort::open(const PortSettings &settings)
{
    // The port is made once: close() keeps it, and a later open() uses it again. Its datagrams
    // come out as this object's signal.
    if (!m_port) {
        const NetworkLibrary *library = networkLibrary(&m_error);
        if (!library)
            return false;
        m_error.clear();
        m_port.reset(library->createPort([this](const Datagram &datagram) { emit datagramReceived(datagram); }));
    }
    return m_port->open(settings);
}

bool LatePort::send(std::span<const std::uint8_t> octets, int interfaceIndex)
{
    if (!m_port) {
        m_error = QStringLiteral("the UDP port is not open");
        return false;
    }
    return m_port->send(octets, interfaceIndex);
}

void LatePort::close()
{
    if (m_port)
        m_port->close();
}

bool LatePort::isOpen() const
{
    return m_port && m_port->isOpen();
}

QString LatePort::errorString() const
{
    return m_port ? m_port->errorString() : m_error;
}

} // namespace ktr90
