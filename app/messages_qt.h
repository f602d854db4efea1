#pragma once

#include "app/services.h"

namespace ktr90 {

// Message boxes and modal dialogs on the desktop.
class QtMessageService : public MessageService
{
public:
    void message(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    bool question(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    void runModal(QDialog *dialog) override;
};

} // namespace ktr90
