#pragma once

#include "services.h"

#include <QDialog>
#include <QList>
#include <QQueue>
#include <QString>
#include <QtTest/QTest>

#include <functional>

namespace ktr90::test {

// Answers the pages' modal boxes without opening any. Records each box; question() takes
// its answer from a queue (No when empty); runModal() runs the given callback as if the
// dialog's own loop were running. onBox runs while a box is "open", so a test can act
// inside it (move the focus, as a real box would steal it).
class ScriptedMessages : public MessageService
{
public:
    struct Box
    {
        QString text;
        QString caption;
        Icon icon;
        bool question;
    };

    QList<Box> boxes;
    QQueue<bool> answers;
    std::function<void(const Box &)> onBox;
    std::function<void(QDialog *)> onRunModal;
    // A loop of boxes would never end; fail loudly instead.
    int runawayLimit = 20;

    void message(QWidget *, const QString &text, const QString &caption, Icon icon) override
    {
        record({text, caption, icon, false});
    }
    bool question(QWidget *, const QString &text, const QString &caption, Icon icon) override
    {
        record({text, caption, icon, true});
        return answers.isEmpty() ? false : answers.dequeue();
    }
    void runModal(QDialog *dialog) override
    {
        if (onRunModal)
            onRunModal(dialog);
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Box &box : boxes)
            out << box.text;
        return out;
    }

private:
    void record(const Box &box)
    {
        boxes << box;
        if (boxes.size() > runawayLimit)
            qFatal("more than %d boxes in a row: a loop of boxes", runawayLimit);
        if (onBox)
            onBox(box);
    }
};

} // namespace ktr90::test
