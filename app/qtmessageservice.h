#pragma once

#include "services.h"

#include <QMessageBox>

namespace ktr90 {

// Modal boxes and dialogs on the desktop, through QMessageBox and QDialog::exec().
class QtMessageService : public MessageService
{
public:
    void message(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    bool question(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    void runModal(QDialog *dialog) override;

    static QMessageBox::Icon boxIcon(Icon icon);
};

} // namespace ktr90
