#include "app/qtmessageservice.h"

#include <QDialog>

namespace ktr90 {

QMessageBox::Icon QtMessageService::boxIcon(Icon icon)
{
    return icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
}

void QtMessageService::message(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtMessageService::question(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

void QtMessageService::runModal(QDialog *dialog)
{
    dialog->exec();
}

} // namespace ktr90
