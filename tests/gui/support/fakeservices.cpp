/*
 * Records what the code under test asks of its message boxes and datagram port, and answers from
 * the flags, queue and callback a test sets beforehand; nothing is shown or sent.
 */
#include "support/fakeservices.h"

namespace ktr90::test {

void FakeMessageService::message(QWidget *, const QString &text, const QString &caption, Icon icon)
{
    boxes.append({text, caption, icon, false});
}

bool FakeMessageService::question(QWidget *, const QString &text, const QString &caption, Icon icon)
{
    boxes.append({text, caption, icon, true});
    return answers.isEmpty() ? true : answers.dequeue();
}

void FakeMessageService::runModal(QDialog *dialog)
{
    // Counted before the callback, so onModal already sees this run in modalRuns.
    ++modalRuns;
    if (onModal)
        onModal(dialog);
}

bool FakeUdpSocket::open(const PortSettings &portSettings)
{
    // A failed open is counted too, and still replaces the stored settings.
    ++openCalls;
    settings = portSettings;
    if (failOpen) {
        error = QStringLiteral("The bound address is already in use");
        return false;
    }
    opened = true;
    return true;
}

bool FakeUdpSocket::send(std::span<const std::uint8_t> octets, int interfaceIndex)
{
    if (!opened || failSend) {
        error = QStringLiteral("Network is unreachable");
        return false;
    }
    // Copies the octets, so the record outlives the caller's span.
    const QByteArray datagram(reinterpret_cast<const char *>(octets.data()), static_cast<qsizetype>(octets.size()));
    sent.push_back({settings.remoteAddress, settings.remotePort, datagram, interfaceIndex});
    return true;
}

void FakeUdpSocket::close()
{
    ++closeCalls;
    opened = false;
}

} // namespace ktr90::test
