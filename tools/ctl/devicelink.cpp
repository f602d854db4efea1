#include "devicelink.h"

#include "devicelisting.h"
#include "searchfailure.h"

#include <QEventLoop>
#include <QTimer>

namespace ktr90::ctl {

namespace {

ByteSpan octets(const QByteArray &datagram)
{
    return {reinterpret_cast<const std::uint8_t *>(datagram.constData()), static_cast<std::size_t>(datagram.size())};
}

} // namespace

std::optional<std::string> DeviceLink::reopen()
{
    if (!port.open(portSettings))
        return port.errorString().toStdString();
    return std::nullopt;
}

std::optional<std::string> DeviceLink::planSearch()
{
    QString error;
    auto made = InterfacePlan::make(portSettings.remoteAddress, interfaceNames, systemInterfaces(),
                                    QString::fromStdString(namesSource), error);
    if (!made)
        return error.toStdString();
    plan = std::move(*made);
    return std::nullopt;
}

void runWait(DeviceLink &link, DeviceSession &session, const WaitStep &done)
{
    QEventLoop loop;
    bool over = false;
    // The datagrams still in this turn's share are passed over; the port closes below.
    const auto finish = [&] {
        over = true;
        loop.quit();
    };
    QTimer::singleShot(static_cast<int>(session.remainingMs()), &loop, &QEventLoop::quit);
    const auto connection =
        QObject::connect(&link.port, &DatagramPortBase::datagramReceived, &loop, [&](const Datagram &datagram) {
            if (over)
                return;
            if (session.waitOver())
                return finish();
            const auto source = link.plan.source(datagram);
            if (!source)
                return; // not on an interface the search went out of or is narrowed to
            const QByteArray d = datagram.data();
            if (done(session.receive(octets(d), *source), static_cast<std::size_t>(d.size())))
                finish();
        });
    loop.exec();
    QObject::disconnect(connection);
    session.endWait();
    link.port.close();
}

std::optional<std::string> searchDevices(DeviceLink &link, DeviceSession &session, int waitMs,
                                         const std::function<void(const std::string &)> &note, const WaitStep &stop)
{
    if (auto problem = link.planSearch())
        return problem;
    if (auto problem = link.reopen())
        return problem;
    QString error;
    const int sent = link.plan.sendSearch(link.port, session.startDiscovery(waitMs), error);
    if (sent == 0) {
        session.endWait();
        link.port.close();
        SearchFailure failure;
        failure.noInterfaceUp = link.plan.noInterfaceUp();
        failure.sendError = error.isEmpty() ? std::string("nothing went out") : error.toStdString();
        return searchFailureReason(failure);
    }
    if (!error.isEmpty())
        note("the discovery request did not go out of every interface: " + error.toStdString());
    runWait(link, session, [&](const ReceiveResult &result, std::size_t size) {
        if (auto text = replyNote(result, size))
            note(*text);
        return stop && stop(result, size);
    });
    return std::nullopt;
}

ApplyExchange applyAndWait(DeviceLink &link, DeviceSession &session, const DeviceSettings &values, int ackWaitMs)
{
    ApplyExchange exchange;
    ApplyRequest apply = session.startApply(values, ackWaitMs);
    exchange.enciphered = apply.enciphered;
    if (auto problem = link.reopen()) {
        session.endWait();
        exchange.sendError = *problem;
        return exchange;
    }
    QString sendError;
    // Through the interface the device answered on, if it is still up with its address.
    const bool sent = link.plan.sendApply(link.port, apply.datagram, apply.through, systemInterfaces(), sendError);
    apply.wipe();
    if (!sent) {
        session.endWait();
        link.port.close();
        exchange.sendError = sendError.toStdString();
        return exchange;
    }
    runWait(link, session, [](const ReceiveResult &, std::size_t) { return false; });
    exchange.strangerDatagrams = session.strangerDatagrams();
    exchange.result =
        session.acknowledged() ? ApplyExchange::Result::Acknowledged : ApplyExchange::Result::NotAcknowledged;
    return exchange;
}

std::string answersReason(const DeviceSession &session)
{
    SearchFailure failure;
    failure.unreadableReplies = session.unreadableReplies();
    return searchFailureReason(failure);
}

} // namespace ktr90::ctl
