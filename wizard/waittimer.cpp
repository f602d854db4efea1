#include "waittimer.h"

#include "faces.h"
#include "hint.h"
#include "stepmachine.h"
#include "tform1.h"

#include <QCoreApplication>

namespace ktr90 {

void WaitTimer::BeginWait()
{
    f.checklink->show();
    // Once, so the notice is on screen before the request goes out; datagrams pending
    // now are handled too, before a new search empties the list.
    QCoreApplication::processEvents();
    f.bar->setValue(0);
    f.bar->show();
}

void WaitTimer::startCountdown()
{
    f.Timer->Tag = kTicks;
    f.Timer->setEnabled(true);
}

void WaitTimer::turnHourglass()
{
    // The phase is never reset: each wait goes on turning from where the last one stopped.
    const QString phase = hintOf(f.checklink);
    QString nextPhase;
    if (phase == QLatin1String("0")) {
        f.check01->show();
        nextPhase = QStringLiteral("1");
    } else if (phase == QLatin1String("1")) {
        f.check01->hide();
        f.check02->show();
        nextPhase = QStringLiteral("2");
    } else if (phase == QLatin1String("2")) {
        f.check02->hide();
        f.check03->show();
        nextPhase = QStringLiteral("3");
    } else {
        f.check03->hide();
        nextPhase = QStringLiteral("0");
    }
    setHint(f.checklink, nextPhase);
}

void WaitTimer::hideHourglass()
{
    for (SkinImage *frame : {f.check01, f.check02, f.check03})
        frame->hide();
}

void WaitTimer::stopTimer()
{
    f.Timer->setEnabled(false);
    f.Timer->Tag = kTicks;
}

void WaitTimer::TimerTimer()
{
    f.Timer->Tag -= 1;
    f.bar->setValue(f.bar->value() + kBarStep);
    turnHourglass();
    if (f.Timer->Tag != 0)
        return;

    // Replies that came earlier do not end the wait sooner, and later ones do not change
    // what is decided here.
    const QString step = f.WizardStep();
    if (step == QLatin1String("1")) {
        if (f.ap_list->count() > 0)
            devicesFound();
        else
            searchFailed();
    } else if (step == QLatin1String("7")) {
        if (f.AckReceived)
            settingsApplied();
        else
            applyFailed();
    }
    stopTimer();
}

void WaitTimer::devicesFound()
{
    hideHourglass();
    f.bar->hide();
    f.checklink->hide();
    f.steps().showListPage();
    for (SkinImage *b : {f.b_min, f.b_close, f.b_back, f.b_setup})
        b->setEnabled(true);
    f.setWizardStep(QStringLiteral("2"));
    stopTimer();
    // The newest entry is the selected one; its record is decoded again and, for an older
    // firmware, the notice is shown.
    f.ap_listClick();
}

void WaitTimer::searchFailed()
{
    ShowErrorDisplay();
    f.b_exit->setEnabled(false);
    f.b_setup->setEnabled(false);
    hideHourglass();
    stopTimer();
}

void WaitTimer::settingsApplied()
{
    f.welcome->setPictureFrom(f.exit1);
    hideHourglass();
    f.checklink->hide();
    f.bar->hide();
    for (QWidget *w :
         {static_cast<QWidget *>(f.l_ip), static_cast<QWidget *>(f.l_essid), static_cast<QWidget *>(f.l_ch),
          static_cast<QWidget *>(f.l_wep), static_cast<QWidget *>(f.l_dhcp), static_cast<QWidget *>(f.e_dhcp),
          static_cast<QWidget *>(f.e_ip), static_cast<QWidget *>(f.e_ess), static_cast<QWidget *>(f.e_ch),
          static_cast<QWidget *>(f.e_wep)})
        w->hide();
    f.b_min->setEnabled(true);
    f.b_close->setEnabled(true);
    setFace(f.b_exit, f.b_exit_off);
    f.b_exit->setEnabled(true);
    f.b_exit->show();
    f.b_back->hide();
    f.b_setup->hide();
    f.setWizardStep(QStringLiteral("8"));
}

void WaitTimer::applyFailed()
{
    ShowErrorDisplay();
    // The new column lies above the error picture; the old column's labels stay beneath it.
    for (QWidget *w :
         {static_cast<QWidget *>(f.l_dhcp), static_cast<QWidget *>(f.e_ip), static_cast<QWidget *>(f.e_dhcp),
          static_cast<QWidget *>(f.e_ess), static_cast<QWidget *>(f.e_ch), static_cast<QWidget *>(f.e_wep)})
        w->hide();
    f.b_back->setEnabled(false);
    f.b_setup->setEnabled(false);
    hideHourglass();
    stopTimer();
}

void WaitTimer::ShowErrorDisplay()
{
    f.checklink->hide();
    f.errormsg->show();
    // Lists and fields are widgets like the pictures here, so the error picture is lifted
    // above whatever page lies beneath it (the device list may be built while it shows).
    f.errormsg->raise();
    f.bar->setValue(100);
    f.bar->hide();
    f.b_min->hide();
}

void WaitTimer::errormsgClick()
{
    f.errormsg->hide();
    f.b_setup->setEnabled(true);
    f.b_exit->setEnabled(true);
    f.b_min->show();
    f.b_min->setEnabled(true);
    f.b_close->setEnabled(true);
    if (f.WizardStep() != QLatin1String("7"))
        return;
    (f.ip_dhcp->isChecked() ? static_cast<QWidget *>(f.e_dhcp) : f.e_ip)->show();
    (hintOf(f.l_dhcp) == QLatin1String("off") ? static_cast<QWidget *>(f.l_ip) : f.l_dhcp)->show();
    for (SkinEdit *e : {f.e_ess, f.e_ch, f.e_wep})
        e->show();
    f.b_back->setEnabled(true);
    f.b_setup->setEnabled(true);
}

} // namespace ktr90
