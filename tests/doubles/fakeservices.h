#pragma once

// Test doubles of the services the window and the pages are given: boxes and dialogs, the
// desktop, and (fakeport.h) the datagram port.

#include "desktopservices.h"
#include "doubles/fakeport.h"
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

} // namespace ktr90::test
