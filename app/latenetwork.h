#pragma once

#include "datagramportbase.h"

#include <QString>

#include <memory>

namespace ktr90 {

struct NetworkLibrary;

// The wizard's network library (networklibrary.h), loaded from the program folder at its
// first use and kept; nullptr when it cannot be, with `error` saying why.
const NetworkLibrary *networkLibrary(QString *error = nullptr);

// The wizard's datagram port. Opening it loads the network library, so a program that
// opens its port once its first frame is on screen starts without Qt Network.
class LatePort final : public DatagramPortBase
{
    Q_OBJECT
public:
    using DatagramPortBase::DatagramPortBase;
    ~LatePort() override;

    bool open(const PortSettings &settings) override;
    bool send(std::span<const std::uint8_t> octets, int interfaceIndex = 0) override;
    void close() override;
    bool isOpen() const override;
    QString errorString() const override;

private:
    std::unique_ptr<DatagramPortBase> m_port;
    QString m_error; // why the library could not be had; empty once it is
};

} // namespace ktr90
