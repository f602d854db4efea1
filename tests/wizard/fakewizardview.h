/*
 * Stands in for the wizard's window: calls from the flow overwrite fields that hold the current
 * state, append to logs, or do both, and a test reads those public fields afterwards. The answers
 * have to be in place before the flow asks, in typedPasswords and answerYes, because nothing here
 * waits for input. Plain notices, questions and password refusals share one log, so their order
 * relative to each other is kept.
 */
#pragma once

// A view double for the wizard's flow: it records what a window would show and answers
// the boxes and the password dialog by script. Qt Core only, so the flow runs here
// without a window.

#include "wizardview.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ktr90::test {

class FakeWizardView final : public WizardView
{
public:
    struct ShownNotice
    {
        Notice notice;
        std::optional<PageField> focus;
    };
    struct Entry
    {
        QString text;
        QString heardOn;
    };

    void showPage(WizardStep step, const PageModels &pages) override
    {
        // Showing the same step again renews the models but adds no entry, so pagesShown is the
        // path through the steps; a step returned to later is listed again.
        if (pagesShown.isEmpty() || pagesShown.last() != step)
            pagesShown << step;
        page = step;
        shownModels = pages;
    }
    void setButtonsEnabled(unsigned buttons, bool enabled) override
    {
        // One call may carry several buttons, and bits above Close are ignored. The mask is kept
        // inverted: with disabled at 5, enabling button 1 leaves 4.
        for (unsigned bit = 1; bit <= Close; bit <<= 1) {
            if (buttons & bit)
                disabled = enabled ? (disabled & ~bit) : (disabled | bit);
        }
    }
    void showWait(const WaitDisplay &shown) override
    {
        wait = shown;
        waits.push_back(shown);
    }
    void showErrorDisplay(bool shown, const QString &reason) override
    {
        errorShown = shown;
        errorReason = shown ? reason : QString();
    }
    void changeDeviceList(const DeviceListChange &change) override
    {
        switch (change.kind) {
        case DeviceListChange::Kind::Cleared:
            list.clear();
            currentRow = -1;
            break;
        case DeviceListChange::Kind::Added:
            list.push_back({change.text, change.heardOn});
            currentRow = int(list.size()) - 1;
            break;
        case DeviceListChange::Kind::Updated:
            // A row outside the list, a negative one included, makes at() throw instead of writing
            // past the entries.
            list.at(std::size_t(change.row)) = {change.text, change.heardOn};
            currentRow = change.row;
            break;
        }
    }
    // As the dialog does: one OK press per queued text while the verdict keeps it open;
    // with the queue empty the user cancels.
    bool askPassword(const PasswordQuestion &question, PasswordCheck &check) override
    {
        questions.push_back(question);
        // Texts left over after an accepted password or a closing refusal stay queued and answer
        // the next question. With two queued and the first refused but kept open, one notice is
        // logged and the second is pressed.
        while (!typedPasswords.isEmpty()) {
            switch (check.press(typedPasswords.dequeue())) {
            case PasswordCheck::Verdict::Accepted:
                return true;
            case PasswordCheck::Verdict::RefusedStaysOpen:
                notices.push_back({PasswordCheck::refusalNotice(), std::nullopt});
                break;
            case PasswordCheck::Verdict::RefusedCloses:
                notices.push_back({PasswordCheck::refusalNotice(), std::nullopt});
                return false;
            }
        }
        return false;
    }
    void showNotice(const Notice &notice, std::optional<PageField> focus) override
    {
        notices.push_back({notice, focus});
    }
    bool askQuestion(const Notice &question) override
    {
        // The question is logged whatever the answer, and answerYes holds for every later question
        // until the test changes it.
        notices.push_back({question, std::nullopt});
        return answerYes;
    }
    void showFirmwareNotice() override { ++firmwareNotices; }

    QStringList noticeTexts() const
    {
        QStringList out;
        for (const ShownNotice &n : notices)
            out << n.notice.text;
        return out;
    }
    bool enabled(Button button) const { return !(disabled & button); }

    QList<WizardStep> pagesShown;
    WizardStep page = WizardStep::Welcome;
    PageModels shownModels;
    // Zero means that every button is enabled, which is the state before the flow's first call.
    unsigned disabled = 0;
    WaitDisplay wait;
    std::vector<WaitDisplay> waits;
    bool errorShown = false;
    QString errorReason;
    std::vector<Entry> list;
    int currentRow = -1;
    std::vector<PasswordQuestion> questions;
    QQueue<QString> typedPasswords;
    std::vector<ShownNotice> notices;
    bool answerYes = true;
    int firmwareNotices = 0;
};

} // namespace ktr90::test
