/*
 * Builds a dialog of four lines of text and an OK button that accepts it, and centres it on the
 * screen whenever it is shown.
 */
#include "firmwarenotice.h"

#include "dialogstyle.h"

#include <QLabel>
#include <QPushButton>

namespace ktr90 {

FirmwareNotice::FirmwareNotice(QWidget *parent) : QDialog(parent)
{
    // The caption is spelt as the program has always shown it.
    setUpBannerDialog(this, QStringLiteral("Infomation"), kClientWidth, kClientHeight);

    const QFont text = dialogFont(kDialogFontFamily, 13);
    placedLabel(this, "noticeLine1", QStringLiteral("This version of Setup Wizard works best        "), {36, 82}, text);
    placedLabel(this, "noticeLine2", QStringLiteral("with firmware version 1.1."), {38, 110}, text);
    placedLabel(this, "noticeLine3", QStringLiteral("Please check your version and upgrade."), {38, 137}, text);
    placedLabel(this, "noticeLine4", QStringLiteral("Thank You."), {38, 164}, text);

    QPushButton *okButton = placedButton(this, "okButton", QStringLiteral("OK"), {125, 195, 75, 25});
    // Enter presses the default button, so the notice can be dismissed from the keyboard.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void FirmwareNotice::showEvent(QShowEvent *event)
{
    // QDialog's own handler may place the dialog relative to its parent, so the centring comes
    // after it and has the last word.
    QDialog::showEvent(event);
    centreOnScreen(this);
}

} // namespace ktr90
