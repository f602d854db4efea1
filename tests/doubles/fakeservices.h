#pragma once

// Test doubles of the services the window and the pages are given: boxes and dialogs, the
// desktop, the datagram port.

#include "datagramportbase.h"
#include "services.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

namespace ktr90::test {

// Answers modal boxes and dialogs without opening any. Records each box; a question takes
// its answer from `answers`, or `unqueuedAnswer` when none is queued. onBox runs while a
// box is "open", so a test can act inside it (move the focus, as a real box would steal
// it); runModal runs onModal with the dialog instead of a nested event loop.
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
    void runModal(QDialog *dialog) override;

    // The boxes' texts in order.
    QStringList texts() const;

    QList<Box> boxes;
    QQueue<bool> answers;
    bool unqueuedAnswer = true;
    std::function<void(const Box &)> onBox;
    std::function<void(QDialog *)> onModal;
    int modalRuns = 0;
    // A loop of boxes would never end; more than this many fail the test loudly instead.
    int runawayLimit = 100;

private:
    void record(const Box &box);
};

// A desktop with or without a PDF viewer, as the test says; it records what it was asked
// to open or minimise, in one list so the order shows.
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
    bool pdfViewerAvailable() override
    {
        ++pdfViewerQueries;
        return pdfViewer;
    }
    QString programFolder() const override { return folder; }
    void openDocument(const QString &path) override { calls << QStringLiteral("openDocument ") + path; }
    void openUrl(const QUrl &url) override { calls << QStringLiteral("openUrl ") + url.toString(); }

    int ppi;
    int minimizeCalls = 0;
    bool pdfViewer = false;
    int pdfViewerQueries = 0;
    QString folder = QStringLiteral("/opt/ktr90/");
    QStringList calls;
};

// A datagram port that sends nothing anywhere: it records what would have gone out and
// lets the test deliver datagrams.
class FakeDatagramPort : public DatagramPortBase
{
public:
    bool open(const PortSettings &settings) override;
    bool send(std::span<const std::uint8_t> octets, int interfaceIndex = 0) override;
    void close() override;
    bool isOpen() const override { return opened; }
    QString errorString() const override { return error; }

    // As the real port does: the datagram with the interface it came in on, from a device
    // on the loopback network.
    void deliver(const QByteArray &datagram, int interfaceIndex = 0)
    {
        QNetworkDatagram received(datagram);
        received.setSender(QHostAddress(QStringLiteral("127.0.0.2")), settings.remotePort);
        received.setInterfaceIndex(static_cast<uint>(interfaceIndex));
        emit datagramReceived(received);
    }

    bool failOpen = false;
    // Sends fail while the port stays open, as when no interface can broadcast.
    bool failSend = false;
    bool opened = false;
    int openCalls = 0;
    int closeCalls = 0;
    // What the port was last asked to open with.
    PortSettings settings;
    QString error;
    struct Sent
    {
        QString address;
        quint16 port;
        QByteArray octets;
        int interfaceIndex = 0; // the interface it was to leave through (0: as routed)
    };
    std::vector<Sent> sent;
};

} // namespace ktr90::test
