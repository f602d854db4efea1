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
    ++modalRuns;
    if (onModal)
        onModal(dialog);
}

bool FakeUdpSocket::UdpOpen()
{
    ++openCalls;
    if (failOpen) {
        error = QStringLiteral("The bound address is already in use");
        return false;
    }
    open = true;
    return true;
}

std::int16_t FakeUdpSocket::UdpSend(const std::int16_t *buf, std::int16_t len)
{
    if (!open || failSend) {
        error = QStringLiteral("Network is unreachable");
        return -1;
    }
    QByteArray octets;
    for (std::int16_t i = 0; i < len; ++i)
        octets.append(static_cast<char>(buf[i] & 0xFF));
    sent.push_back({RmtAddr, rmtPort, octets});
    return len;
}

std::int16_t FakeUdpSocket::sendOctetsThrough(std::span<const std::uint8_t> octets, int interfaceIndex)
{
    const std::int16_t result = sendOctets(octets);
    if (result >= 0 && interfaceIndex != 0)
        sent.back().interfaceIndex = interfaceIndex;
    return result;
}

void FakeUdpSocket::UdpClose()
{
    ++closeCalls;
    open = false;
}

} // namespace ktr90::test
