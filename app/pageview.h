#pragma once

#include "pagetable.h"
#include "windowcontrols.h"
#include "wizardview.h"

#include <QObject>
#include <QPointer>

namespace ktr90 {

class MessageService;
class PasswordDialog;
class WizardFlow;

// The wizard's view on the main window's controls: which controls each page shows, where
// the summary moves its fields, the wait notice and the error display, the page models
// written into the fields, and the boxes and dialogs. It tells the flow of every edit, so
// no control holds anything the flow needs.
class PageView final : public QObject, public WizardView
{
public:
    PageView(QWidget *window, WindowControls &controls, MessageService &messages, int ppi);

    // Once the pages' controls exist: the fields' edits, picks and exits go to `flow`.
    void bindPages(WizardFlow &flow);

    void showPage(WizardStep step, const PageModels &pages) override;
    void setButtonsEnabled(unsigned buttons, bool enabled) override;
    void showWait(const WaitDisplay &wait) override;
    void showErrorDisplay(bool shown, const QString &reason) override;
    void changeDeviceList(const DeviceListChange &change) override;
    bool askPassword(const PasswordQuestion &question, PasswordCheck &check) override;
    void showNotice(const Notice &notice, std::optional<PageField> focus) override;
    bool askQuestion(const Notice &question) override;
    void showFirmwareNotice() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // From the page shown to `to`, as the page table says.
    void changePage(WizardStep from, WizardStep to, const PageModels &pages);
    QWidget *control(ControlId id) const;
    bool shows(const PageControl &row, const PageModels &pages) const;
    // The shown page's controls, those above the error picture left out while it shows.
    void showPageControls(const PageModels &pages);
    void setFace(SkinImage *button, std::optional<ControlId> holder);
    void place(std::span<const PagePlace> places);
    void showSummaryPage(bool fromWepPage);
    void leaveSummaryPage();
    QWidget *fieldControl(PageField field) const;
    // The focus left an address field: checked once the focus change is over.
    void addressFieldLeft(QWidget *field);

    QWidget *m_window;
    WindowControls &c;
    MessageService &m_messages;
    int m_ppi;
    WizardFlow *m_flow = nullptr;
    WizardStep m_shown = WizardStep::Welcome;
    const PageModels *m_pages = nullptr;
    bool m_errorShown = false;
    QPointer<PasswordDialog> m_passwordDialog;
    // Set while the view writes into the controls: those changes are not the user's.
    bool m_rendering = false;
    // Set while a box of the pages is open and while the focus is put back afterwards:
    // the focus moves that causes are not the user leaving a field.
    bool m_reporting = false;
    // A focus-out check waits for the focus change to finish; only one waits at a time.
    bool m_leaveCheckQueued = false;
    // The device list's current entry when the latest press on it began.
    int m_rowBeforePress = -1;
};

} // namespace ktr90
