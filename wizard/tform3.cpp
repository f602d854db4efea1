/*
 * Shows a fixed notice about the firmware version, centred on its screen, which OK closes. It
 * keeps no state and reports nothing but the dialog's result.
 */
#include "tform3.h"

#include "dialogstyle.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace ktr90 {

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    // The caption is spelt as the program has always shown it.
    Image1 = setUpBannerDialog(this, QStringLiteral("Infomation"), kClientWidth, kClientHeight);

    const QFont text = dialogFont(kDialogFontFamily, 13);
    // Takes the font by reference, so it may be used only while the constructor runs. The parent
    // dialog deletes the labels.
    auto label = [this, &text](const QString &caption, int x, int y) {
        auto *l = new QLabel(caption, this);
        l->setFont(text);
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    Label1 = label(QStringLiteral("This version of Setup Wizard works best        "), 36, 82);
    Label2 = label(QStringLiteral("with firmware version 1.1."), 38, 110);
    Label3 = label(QStringLiteral("Please check your version and upgrade."), 38, 137);
    Label4 = label(QStringLiteral("Thank You."), 38, 164);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(125, 195, 75, 25);
    // Enter presses OK from the start.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

void TForm3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without a screen the dialog stays where Qt put it. rect() leaves out the window frame, so
    // the centring ignores the title bar.
    if (const QScreen *shown = screen())
        move(shown->availableGeometry().center() - rect().center());
}

void TForm3::Button1Click()
{
    accept();
}

} // namespace ktr90
