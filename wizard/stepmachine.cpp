/*
 * Moves the wizard from page to page by showing, hiding and relocating the widgets of one shared
 * form. The form's step string is the only state: next() and back() read it, run the page's check
 * where there is one, swap the controls and store the new step. The search at "1" and the apply at
 * "7" only start here; WaitTimer moves the step on when their wait ends. The list and IP page
 * widgets are reused on the summary, so what EnterSummaryPage changes on them LeaveSummaryPage has
 * to put back.
 */
#include "stepmachine.h"

#include "apply.h"
#include "discovery.h"
#include "faces.h"
#include "hint.h"
#include "identityippage.h"
#include "services.h"
#include "tform1.h"
#include "weppage.h"

namespace ktr90 {

namespace {

const QString kApplyNotice =
    QStringLiteral("After settings are saved, it may take 60 seconds for the KTR90 ver. 2.2 to become useful.");

} // namespace

void StepMachine::showIdentityControls(bool shown)
{
    for (QWidget *w :
         {static_cast<QWidget *>(f.e_essid), static_cast<QWidget *>(f.s_ch), static_cast<QWidget *>(f.e_ap)})
        w->setVisible(shown);
}

void StepMachine::showIpControls(bool shown)
{
    for (QWidget *w :
         {static_cast<QWidget *>(f.e_ip), static_cast<QWidget *>(f.e_mask), static_cast<QWidget *>(f.e_gateway),
          static_cast<QWidget *>(f.ip_dhcp), static_cast<QWidget *>(f.ip_ip)})
        w->setVisible(shown);
}

void StepMachine::showListLabels(bool shown)
{
    for (QWidget *w : {f.l_domain, f.l_fw, f.l_mac, f.l_ip, f.l_essid, f.l_ch, f.l_wep})
        w->setVisible(shown);
}

// A failed check returns before anything is hidden or the step is stored, so the user stays on the
// same page.
void StepMachine::next()
{
    const QString step = f.WizardStep();
    if (step == QLatin1String("0")) {
        f.welcome->setPictureFrom(f.step);
        f.setWizardStep(QStringLiteral("1"));
        f.b_help->hide();
        f.b_web->hide();
        f.b_setup->setPictureFrom(f.b_next);
        setHint(f.b_setup, QStringLiteral("b_next_off"));
        f.AdjustToScreen(f.b_setup, 299);
    } else if (step == QLatin1String("1")) {
        // A search on a port held by another program can only fail; say why instead.
        if (!f.PortReady())
            return;
        f.BeginWait();
        for (SkinImage *b : {f.b_min, f.b_close, f.b_exit, f.b_back, f.b_setup})
            b->setEnabled(false);
        // The step stays "1" during the search: WaitTimer::TimerTimer looks at it to tell a search
        // from an apply, and devicesFound() then sets "2".
        f.discovery().start();
    } else if (step == QLatin1String("2")) {
        // A device that reported no password goes straight to the identity page; otherwise the
        // step stays "2" until the password dialog has accepted the text.
        if (f.l_pw->text().isEmpty())
            EnterIdentityPage();
        else
            f.messages().runModal(&f.passwordDialog());
    } else if (step == QLatin1String("3")) {
        if (!f.identityIpPage->CheckIdentityPage(true))
            return;
        f.welcome->setPictureFrom(f.no3);
        showIpControls(true);
        f.identityIpPage->applyDhcpEnabling();
        showIdentityControls(false);
        f.setWizardStep(QStringLiteral("4"));
    } else if (step == QLatin1String("4")) {
        if (!f.identityIpPage->CheckIpPage())
            return;
        f.s_wep->show();
        f.e_pas->show();
        showIpControls(false);
        f.wepPage->maskPassphraseOnEntry();
        f.welcome->setPictureFrom(f.no4);
        f.setWizardStep(QStringLiteral("5"));
    } else if (step == QLatin1String("5")) {
        // True means that keys are needed and step "6" follows. False skips the key page and goes
        // from "5" directly to "7".
        const bool keyPage = f.wepPage->LeaveWepPage();
        f.s_wep->hide();
        f.e_pas->hide();
        if (!keyPage) {
            EnterSummaryPage(true);
            return;
        }
        f.e_64key1->show();
        // The field is narrower than a long key: show the key from its start.
        f.e_64key1->setCursorPosition(0);
        f.welcome->setPictureFrom(f.no5);
        f.setWizardStep(QStringLiteral("6"));
    } else if (step == QLatin1String("6")) {
        if (!f.wepPage->CheckKeyPage())
            return;
        // All four fields are hidden, whichever of them is showing.
        for (SkinEdit *key : {f.e_64key1, f.e_64key2, f.e_64key3, f.e_64key4})
            key->hide();
        EnterSummaryPage(false);
    } else if (step == QLatin1String("7")) {
        f.messages().message(&f, kApplyNotice, QStringLiteral("Information"), MessageService::Icon::Information);
        // Disabled before BeginWait, which handles pending events: a second click waiting there
        // must not start another apply.
        for (SkinImage *b : {f.b_min, f.b_close, f.b_setup, f.b_back})
            b->setEnabled(false);
        f.BeginWait();
        f.applier().apply();
    }
    // "8": the final page has no Next.
}

void StepMachine::back()
{
    const QString step = f.WizardStep();
    if (step == QLatin1String("3")) {
        if (!f.identityIpPage->CheckIdentityPage(false))
            return;
        f.bar->hide();
        f.checklink->hide();
        // Brings back the list already found, without a new search.
        showListPage();
        showIdentityControls(false);
        f.setWizardStep(QStringLiteral("2"));
    } else if (step == QLatin1String("4")) {
        if (!f.identityIpPage->CheckIpPage())
            return;
        f.welcome->setPictureFrom(f.no2);
        showIdentityControls(true);
        showIpControls(false);
        f.identityIpPage->applyDhcpEnabling();
        f.setWizardStep(QStringLiteral("3"));
    } else if (step == QLatin1String("5")) {
        f.welcome->setPictureFrom(f.no3);
        showIpControls(true);
        f.s_wep->hide();
        f.e_pas->hide();
        f.setWizardStep(QStringLiteral("4"));
    } else if (step == QLatin1String("6")) {
        for (SkinEdit *key : {f.e_64key1, f.e_64key2, f.e_64key3, f.e_64key4})
            key->hide();
        f.s_wep->show();
        f.e_pas->show();
        f.welcome->setPictureFrom(f.no4);
        f.setWizardStep(QStringLiteral("5"));
    } else if (step == QLatin1String("7")) {
        // Leads to step "1" and not to the WEP or key page, so the following Next searches again.
        LeaveSummaryPage();
    }
}

// The step is left to the callers: back() and WaitTimer::devicesFound each set "2" themselves.
void StepMachine::showListPage()
{
    f.welcome->setPictureFrom(f.no1);
    setFace(f.b_setup, f.b_yes_off);
    f.b_setup->show();
    setFace(f.b_exit, f.b_no_off);
    f.b_exit->show();
    f.b_exit->setEnabled(true);
    f.b_back->hide();
    f.ap_list->show();
    f.b_setup->setEnabled(true);
    showListLabels(true);
}

// Undoes what showListPage shows: list, labels and Exit go, Back appears. It stores step "3"
// itself, so a caller has nothing more to do.
void StepMachine::EnterIdentityPage()
{
    f.welcome->setPictureFrom(f.no2);
    f.b_exit->hide();
    setFace(f.b_setup, f.b_next_off);
    setFace(f.b_back, f.b_back_off);
    f.b_back->show();
    showListLabels(false);
    showIdentityControls(true);
    f.ap_list->hide();
    f.setWizardStep(QStringLiteral("3"));
}

// The hint of l_dhcp picks the old column's first entry and ip_dhcp the new column's, so the two
// may differ. LeaveSummaryPage tests both again to know what to hide, so neither may change while
// the summary is up.
void StepMachine::EnterSummaryPage(bool fromWepPage)
{
    f.welcome->setPictureFrom(f.no6);

    // Old column: what the device has now, drawn grey.
    if (hintOf(f.l_dhcp) == QLatin1String("off")) {
        f.l_ip->show();
        f.l_ip->setEnabled(false);
        f.AdjustToScreen(f.l_ip, 128, 257, 0);
    } else {
        f.l_dhcp->show();
        f.l_dhcp->setEnabled(false);
    }
    // Each pair is a label and its top on the summary. These are the list page's own labels:
    // l_essid moves to 128, 273 here and returns to 314, 316 in LeaveSummaryPage.
    const std::pair<SkinLabel *, int> old[] = {{f.l_essid, 273}, {f.l_ch, 290}, {f.l_wep, 307}};
    for (const auto &[label, top] : old) {
        label->show();
        label->setEnabled(false);
        f.AdjustToScreen(label, 128, top, 0);
    }

    // New column.
    if (f.ip_dhcp->isChecked()) {
        f.e_dhcp->show();
    } else {
        f.e_ip->show();
        // Read-only but enabled: the address cannot be edited, yet is not greyed like the old
        // column. The arrow replaces the text cursor that would invite typing.
        f.e_ip->setReadOnly(true);
        f.e_ip->setCursor(Qt::ArrowCursor);
        f.e_ip->setEnabled(true);
        f.AdjustToScreen(f.e_ip, 336, fromWepPage ? 258 : 257, 6);
    }
    f.e_ess->show();
    f.e_wep->setText(f.wepPage->summaryText(f.e_wep->text()));
    f.e_wep->show();
    // The channel as the record will carry it: the selected entry's channel number.
    if (f.s_ch->currentIndex() >= 0)
        f.e_ch->setText(f.s_ch->currentText());
    f.e_ch->show();

    // Only the faces change: presses still arrive in next() and back(), which act on step "7".
    setFace(f.b_setup, f.b_yes_off);
    setFace(f.b_back, f.b_no_off);
    f.setWizardStep(QStringLiteral("7"));
}

// Puts the borrowed widgets back and returns to step "1", with Exit shown in place of Back.
void StepMachine::LeaveSummaryPage()
{
    f.welcome->setPictureFrom(f.step);

    // Old column back to the list page's places.
    if (hintOf(f.l_dhcp) == QLatin1String("off")) {
        f.l_ip->hide();
        f.AdjustToScreen(f.l_ip, 314, 302, 6);
        f.l_ip->setEnabled(true);
    } else {
        f.l_dhcp->hide();
    }
    // showListLabels sets visibility only. Without the move and the enabling here, the next list
    // page would show these labels grey and in the summary's places.
    const std::pair<SkinLabel *, int> old[] = {{f.l_essid, 316}, {f.l_ch, 335}, {f.l_wep, 352}};
    for (const auto &[label, top] : old) {
        label->hide();
        f.AdjustToScreen(label, 314, top, 6);
        label->setEnabled(true);
    }

    if (f.ip_dhcp->isChecked()) {
        f.e_dhcp->hide();
    } else {
        f.e_ip->hide();
        // The IP page uses this same field for typing, so the read-only state, cursor and position
        // must all be undone.
        f.e_ip->setReadOnly(false);
        f.e_ip->unsetCursor();
        f.AdjustToScreen(f.e_ip, 89, 269, 6);
    }
    for (SkinEdit *e : {f.e_ess, f.e_ch, f.e_wep})
        e->hide();

    setFace(f.b_setup, f.b_next_off);
    setFace(f.b_exit, f.b_exit_off);
    f.b_exit->show();
    f.b_back->hide();
    f.setWizardStep(QStringLiteral("1"));
}

} // namespace ktr90
