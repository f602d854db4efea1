/*
 * Messages and questions both go through record, which stores the box before onBox runs, so the
 * callback already finds it in boxes.
 */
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
    // Read only after onBox has run, so an answer queued there still serves this question.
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
    // With the limit at 100, the 101st box aborts.
    if (boxes.size() > runawayLimit)
        qFatal("more than %d boxes: a loop of boxes", runawayLimit);
    if (onBox)
        onBox(box);
}

} // namespace ktr90::test
