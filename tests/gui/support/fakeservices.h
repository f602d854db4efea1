#pragma once

#include "datagramportbase.h"
#include "services.h"

#include <QByteArray>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

namespace ktr90::test {

// Records every box and answers questions from a queue (Yes when the queue is empty).
class FakeMessageService : public MessageService
{
public:
    struct Box
    {
        QString text;
        QString caption;
        Icon icon;
        bool question;
    };

    void message(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    bool question(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    // Runs `onModal` (if set) with the dialog instead of a nested event loop.
    void runModal(QDialog *dialog) override;

    QList<Box> boxes;
    QQueue<bool> answers;
    std::function<void(QDialog *)> onModal;
    int modalRuns = 0;
};

// A desktop with the reader keys the test names; it records what it was asked to open,
// launch or minimise, in one list so the order shows.
class FakePlatform : public Platform
{
public:
    explicit FakePlatform(int pixelsPerInch = 96) : ppi(pixelsPerInch) {}
    int pixelsPerInch() const override { return ppi; }
    void minimizeApplication() override
    {
        ++minimizeCalls;
        calls << QStringLiteral("minimize");
    }
    bool readerKeyOpens(const QString &key) override
    {
        keysTried << key;
        return readerKeys.contains(key);
    }
    QString programFolder() const override { return folder; }
    void openDocument(const QString &path) override { calls << QStringLiteral("openDocument ") + path; }
    void openUrl(const QUrl &url) override { calls << QStringLiteral("openUrl ") + url.toString(); }
    void launchHidden(const QString &program) override { calls << QStringLiteral("launchHidden ") + program; }

    int ppi;
    int minimizeCalls = 0;
    QStringList readerKeys;
    QStringList keysTried;
    QString folder = QStringLiteral("/opt/ktr90/");
    QStringList calls;
};

// A datagram port that sends nothing anywhere: it records what would have gone out and
// lets the test deliver datagrams.
class FakeUdpSocket : public DatagramPortBase
{
public:
    bool UdpOpen() override;
    std::int16_t UdpSend(const std::int16_t *buf, std::int16_t len) override;
    std::int16_t sendOctetsThrough(std::span<const std::uint8_t> octets, int interfaceIndex) override;
    void UdpClose() override;
    bool isOpen() const override { return open; }
    QString errorString() const override { return error; }

    // As the real port does: OnRecv, then the same datagram with the interface it came in on.
    void deliver(const QByteArray &datagram, int interfaceIndex = 0)
    {
        emit OnRecv(datagram);
        emit datagramReceived(datagram, interfaceIndex);
    }

    bool failOpen = false;
    // Sends fail (-1) while the port stays open, as when no interface can broadcast.
    bool failSend = false;
    bool open = false;
    int openCalls = 0;
    int closeCalls = 0;
    QString error;
    struct Sent
    {
        QString address;
        std::int32_t port;
        QByteArray octets;
        int interfaceIndex = 0; // the interface it was to leave through (0: as routed)
    };
    std::vector<Sent> sent;
};

} // namespace ktr90::test
