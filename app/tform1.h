#pragma once

#include "config.h"
#include "controls.h"
#include "messages.h"
#include "passworddialog.h"
#include "session.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace ktr90 {

class ApplySettings;
class Discovery;
class HelpLinks;
class IdentityIpPage;
class MessageService;
class Platform;
class StepMachine;
class UdpSocketControl;
class WaitTimer;
class WepPage;

// The wizard's one window. Its whole surface is the page picture `welcome`; buttons are
// pictures that change face under the pointer; fields are borderless edit boxes over the
// white slots of the page. The controls are public members named as in the window's
// definition (uikit/controlstable.h) so the wizard's logic reads like that definition.
class TForm1 : public QWidget, public PasswordDialogHost
{
    Q_OBJECT
public:
    // When the window makes the controls of its pages (labels, fields, lists, panels): with
    // the window, or when the wizard first leaves the welcome page. The welcome page shows
    // pictures only, and text controls need the font database, which is the costliest
    // part of starting; made on demand, the first frame does not wait for it.
    enum class Pages { WithWindow, OnDemand };

    TForm1(UdpSocketControl &socket, MessageService &messages, Platform &platform, const Settings &settings,
           QWidget *parent = nullptr, Pages pages = Pages::WithWindow);
    // As above with the source of the session nonces given (tests fix it); the other
    // constructor draws them from the operating system.
    TForm1(UdpSocketControl &socket, MessageService &messages, Platform &platform, const Settings &settings,
           RandomSource &random, QWidget *parent = nullptr, Pages pages = Pages::WithWindow);
    ~TForm1() override;

    // Pictures (pages, buttons, face holders, wait notice, error display).
    SkinImage *welcome{}, *step{}, *no1{}, *no2{}, *no3{}, *no4{}, *no5{}, *no6{}, *exit1{};
    SkinImage *b_setup{}, *b_help{}, *b_web{}, *b_exit{}, *b_back{}, *b_next{}, *b_close{}, *b_min{};
    SkinImage *checklink{}, *errormsg{}, *check01{}, *check02{}, *check03{};
    SkinImage *b_setup_on{}, *b_setup_off{}, *b_help_off{}, *b_help_on{}, *b_web_off{}, *b_web_on{}, *b_exit_off{},
        *b_exit_on{};
    SkinImage *b_next_off{}, *b_next_on{}, *b_yes_off{}, *b_yes_on{}, *b_no_off{}, *b_no_on{}, *b_back_off{},
        *b_back_on{};
    SkinImage *b_close_on{}, *b_min_on{}, *b_min_off{}, *b_close_off{}, *b_min_x{}, *b_close_x{};
    // The controls below are nullptr until the pages are made (see Pages).
    // Labels.
    SkinLabel *l_domain{}, *l_fw{}, *l_mac{}, *l_ip{}, *l_essid{}, *l_ch{}, *l_wep{}, *wep_tmp{}, *l_dhcp{}, *l_name{},
        *l_pw{};
    // Fields.
    SkinEdit *e_ip{}, *e_essid{}, *e_ch{}, *e_pas{}, *e_ap{}, *e_mask{}, *e_gateway{};
    SkinEdit *e_64key1{}, *e_64key2{}, *e_64key3{}, *e_64key4{}, *e_wep{}, *e_ess{}, *e_dhcp{};
    SkinComboBox *s_ch{}, *s_wep{};
    QListWidget *ap_list{};
    SkinProgressBar *bar{};
    SkinPanel *wepsel{}, *weptype{};
    QRadioButton *wepkey1{}, *wepkey2{}, *wepkey3{}, *wepkey4{}, *wep_ascii{}, *wep_hex{}, *ip_dhcp{}, *ip_ip{};
    SkinTimer *Timer{};
    UdpSocketControl *YOX_UDPSocket1;
    // Made when first asked for, then kept for the run (it counts wrong passwords).
    PasswordDialog *Form2 = nullptr;
    PasswordDialog &passwordDialog();

    // Protocol state kept by the window for the whole run.
    QStringList PlainReplyMacs;
    bool SkipMacRecord = false;
    bool EncipherApply = true;
    bool AckReceived = false;
    // The reply bodies of the listed devices, by list position.
    ReplyStore ReplyRecords;
    // The nonce of the latest exchange (discovery, or an enciphered apply) and its key.
    SessionNonce Nonce{};
    SessionKey Key{};

    // The wizard's parts, each working on this window's controls.
    IdentityIpPage *identityIpPage = nullptr;
    WepPage *wepPage = nullptr;
    StepMachine &steps() { return *m_steps; }
    WaitTimer &wait() { return *m_wait; }
    Discovery &discovery() { return *m_discovery; }
    ApplySettings &applier() { return *m_apply; }
    HelpLinks &helpLinks() { return *m_helpLinks; }
    MessageService &messages() { return m_messages; }
    RandomSource &random() { return *m_random; }
    UdpSocketControl &socket() { return *YOX_UDPSocket1; }

    // The step the wizard is at, "0" to "8": the Hint of `welcome`.
    QString WizardStep() const;
    void setWizardStep(const QString &value);

    // Shared operations of the wizard (see the parts for what they do).
    void BeginWait();
    // True when the datagram port is open, opening it if need be; otherwise tells the user
    // why the wizard cannot search, as on activation.
    bool PortReady();
    void ShowErrorDisplay();
    // Decodes a reply body into the controls; returns the device list entry, empty when
    // the record was refused or could not be decoded.
    QString DecodeDeviceRecord(const QByteArray &body);
    enum class SummaryCaller { WepPage, KeyPage };
    void EnterSummaryPage(SummaryCaller caller);
    void LeaveSummaryPage();

    // Makes the pages' controls unless they exist; the first Setup press does it.
    void buildPages();
    bool pagesBuilt() const { return m_pagesBuilt; }

    int pixelsPerInch() const { return m_ppi; }
    const Settings &settings() const { return m_settings; }

    // The control named `name` regardless of letter case, or nullptr.
    QObject *findControl(const QString &name) const;

    // Places `control` at a design position given in 96-ppi values. On screens whose
    // pixels per inch is a multiple of 96 that is all. On others, the toolkit the window
    // was laid out with scaled its controls on load but left later placements unscaled,
    // and the skin's slots were fitted to the result: left := left * ppi / 96 - c and
    // top := top * ppi / 96 - 5, truncating. c is 0 or 6 depending on the control.
    void AdjustToScreen(QWidget *control, int designLeft, int designTop, int c);
    // The same for the top only; the control keeps its left.
    void AdjustToScreen(QWidget *control, int designTop);

    // PasswordDialogHost
    QString devicePassword() const override;
    QString deviceAddress() const override;
    void passwordAccepted() override;

public slots:
    void b_setupClick();
    void b_backClick();
    void b_exitClick();
    void b_helpClick();
    void b_webClick();
    void errormsgClick();
    void b_setupMouseMove(ktr90::SkinImage *Sender);
    void welcomeMouseMove();
    void ResetButtonFaces(QWidget *leaveOut);
    void b_closeMouseDown();
    void b_closeMouseUp();
    void b_minMouseDown();
    void b_minMouseUp();
    void TimerTimer();
    void YOX_UDPSocket1Recv(const QByteArray &datagram);
    void ap_listClick();
    void e_ipExit();
    void e_maskExit();
    void e_gatewayExit();
    void s_wepCloseUp();
    void ip_dhcpClick();
    void ip_ipClick();

    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormDestroy();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Makes the controls of the kinds the welcome page needs (pages == false: pictures and
    // the timer) or the others (pages == true), from the window's definition.
    void buildControls(bool pages);
    void wireHandlers();
    void createWizard();
    void ShowHints();
    void SetUpPort();
    void ShowPortFailure();

    MessageService &m_messages;
    Platform &m_platform;
    Settings m_settings;
    int m_ppi;
    bool m_portFailureShown = false;
    bool m_pagesBuilt = false;
    RandomSource *m_random = nullptr;
    std::unique_ptr<StepMachine> m_steps;
    std::unique_ptr<WaitTimer> m_wait;
    std::unique_ptr<Discovery> m_discovery;
    std::unique_ptr<ApplySettings> m_apply;
    std::unique_ptr<HelpLinks> m_helpLinks;
};

} // namespace ktr90
