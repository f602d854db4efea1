#pragma once

namespace ktr90 {

class TForm1;

// What Next, Back and No do at each step of the wizard, and the page changes several
// handlers share. Validation lives in the page classes, the network in Discovery and
// ApplySettings, the end of every wait in WaitTimer.
class StepMachine
{
public:
    explicit StepMachine(TForm1 &form) : f(form) {}

    void next();
    void back();

    void EnterIdentityPage();
    // `fromWepPage`: reached from the WEP page (WEP off) rather than from the key page;
    // the address field's slot on the summary picture then lies one pixel lower.
    void EnterSummaryPage(bool fromWepPage);
    void LeaveSummaryPage();
    // The list page as Back from the identity page and the end of a search show it.
    void showListPage();

private:
    void showIdentityControls(bool shown);
    void showIpControls(bool shown);
    void showListLabels(bool shown);

    TForm1 &f;
};

} // namespace ktr90
