/*
 * Runs each box or dialog modally through exec(), so a call returns only after it is closed.
 */
#include "app/messages_qt.h"

#include <QDialog>
#include <QMessageBox>

namespace ktr90 {

namespace {

QMessageBox::Icon boxIcon(MessageService::Icon icon)
{
    return icon == MessageService::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
}

} // namespace

void QtMessageService::message(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtMessageService::question(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Escape gives No, the box's only negative button, so the result is then false.
    return box.exec() == QMessageBox::Yes;
}

void QtMessageService::runModal(QDialog *dialog)
{
    // The exec() result is dropped here; PageView's askPassword reads the dialog's result()
    // afterwards.
    dialog->exec();
}

} // namespace ktr90
