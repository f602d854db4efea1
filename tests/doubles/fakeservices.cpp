#include "fakeservices.h"

#include <QtGlobal>

namespace ktr90::test {

void FakeMessageService::message(QWidget *, const QString &text, const QString &caption, Icon icon)
{
    record({text, caption, icon, false});
}

bool FakeMessageService::question(QWidget *, const QString &text, const QString &caption, Icon icon)
{
    record({text, caption, icon, true});
    return answers.isEmpty() ? unqueuedAnswer : answers.dequeue();
}

void FakeMessageService::runModal(QDialog *dialog)
{
    ++modalRuns;
    if (onModal)
        onModal(dialog);
}

QStringList FakeMessageService::texts() const
{
    QStringList out;
    for (const Box &box : boxes)
        out << box.text;
    return out;
}

void FakeMessageService::record(const Box &box)
{
    boxes << box;
    if (boxes.size() > runawayLimit)
        qFatal("more than %d boxes: a loop of boxes", runawayLimit);
    if (onBox)
        onBox(box);
}

bool FakeDatagramPort::open(const PortSettings &portSettings)
{
    ++openCalls;
    settings = portSettings;
    if (failOpen) {
        error = QStringLiteral("The bound address is already in use");
        return false;
    }
    opened = true;
    return true;
}

bool FakeDatagramPort::send(std::span<const std::uint8_t> octets, int interfaceIndex)
{
    if (!opened || failSend) {
        error = QStringLiteral("Network is unreachable");
        return false;
    }
    const QByteArray datagram(reinterpret_cast<const char *>(octets.data()), static_cast<qsizetype>(octets.size()));
    sent.push_back({settings.remoteAddress, settings.remotePort, datagram, interfaceIndex});
    return true;
}

void FakeDatagramPort::close()
{
    ++closeCalls;
    opened = false;
}

} // namespace ktr90::test
