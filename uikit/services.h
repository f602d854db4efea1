#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace ktr90 {

// Modal boxes and dialogs go through here, so tests can answer them.
class MessageService
{
public:
    enum class Icon { Information, Warning };
    virtual ~MessageService() = default;
    // A modal box with one OK button.
    virtual void message(QWidget *parent, const QString &text, const QString &caption, Icon icon) = 0;
    // A modal box with Yes and No; true for Yes.
    virtual bool question(QWidget *parent, const QString &text, const QString &caption, Icon icon) = 0;
    // Runs a dialog modally and returns when it has closed.
    virtual void runModal(QDialog *dialog) = 0;
};

} // namespace ktr90
