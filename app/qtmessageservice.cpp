#include "qtmessageservice.h"

#include <QDialog>

namespace ktr90 {

namespace {

// Texts are written with the line ends of the desktop they were first written for; a lone
// carriage return would show here as a stray character.
QString displayed(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

QMessageBox::Icon QtMessageService::boxIcon(Icon icon)
{
    return icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::Information;
}

void QtMessageService::message(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, displayed(text), QMessageBox::Ok, parent);
    box.exec();
}

bool QtMessageService::question(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    QMessageBox box(boxIcon(icon), caption, displayed(text), QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

void QtMessageService::runModal(QDialog *dialog)
{
    dialog->exec();
}

} // namespace ktr90
