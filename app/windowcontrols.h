#pragma once

#include "controls.h"

#include <QTimer>

#include <array>

namespace ktr90 {

// A button's two faces: hidden holders of its picture at rest and lit under the pointer.
struct FacePair
{
    SkinImage *plain = nullptr;
    SkinImage *lit = nullptr;
};

// The main window's controls the program works with, by what they are. Each is made
// from the controls table under its object name there (given after each member).
struct WindowControls
{
    // The whole surface of the window: it shows the current page's picture ("welcome").
    SkinImage *page{};
    // Hidden holders of the pages' pictures.
    struct
    {
        SkinImage *connection{}; // "step"
        SkinImage *deviceList{}; // "no1"
        SkinImage *identity{};   // "no2"
        SkinImage *addressing{}; // "no3"
        SkinImage *wep{};        // "no4"
        SkinImage *keys{};       // "no5"
        SkinImage *summary{};    // "no6"
        SkinImage *final{};      // "exit1"
    } pages;

    // Image buttons.
    SkinImage *forwardButton{};  // "b_setup": Setup, Next or Yes
    SkinImage *backButton{};     // "b_back": Back or No
    SkinImage *exitButton{};     // "b_exit": Exit, or No on the list page
    SkinImage *helpButton{};     // "b_help"
    SkinImage *webButton{};      // "b_web"
    SkinImage *closeButton{};    // "b_close"
    SkinImage *minimizeButton{}; // "b_min"
    // Every image button, down the button column, then the window's minimise and close.
    std::array<SkinImage *, 7> imageButtons() const
    {
        return {forwardButton, helpButton, webButton, exitButton, backButton, minimizeButton, closeButton};
    }
    // Their faces ("b_setup_off" / "b_setup_on" and so on).
    struct
    {
        FacePair setup, next, yes, no, back, help, web, exit, close, minimize;
        SkinImage *nextPicture{};     // "b_next": the Next picture the connection page shows
        SkinImage *closePressed{};    // "b_close_x"
        SkinImage *minimizePressed{}; // "b_min_x"
    } faces;

    // The wait and its end.
    SkinImage *waitNotice{};                // "checklink"
    std::array<SkinImage *, 3> hourglass{}; // "check01".."check03"
    SkinProgressBar *progressBar{};         // "bar"
    SkinImage *errorDisplay{};              // "errormsg"
    // The wait's tick: the window's own timer, not a control of the table.
    QTimer *tickTimer{};

    // Made with the pages (nullptr before, see MainWindow::Pages).
    // The selected device as it reported itself.
    QListWidget *deviceList{};     // "ap_list"
    SkinLabel *deviceDomain{};     // "l_domain"
    SkinLabel *deviceFirmware{};   // "l_fw"
    SkinLabel *deviceMac{};        // "l_mac"
    SkinLabel *deviceAddress{};    // "l_ip"
    SkinLabel *deviceEssid{};      // "l_essid"
    SkinLabel *deviceChannel{};    // "l_ch"
    SkinLabel *deviceWep{};        // "l_wep"
    SkinLabel *deviceDhcp{};       // "l_dhcp": "DHCP" in the summary's old column
    SkinLabel *devicePassphrase{}; // "wep_tmp", never shown
    SkinLabel *devicePassword{};   // "l_pw", never shown
    // The settings pages' fields.
    SkinEdit *essidEdit{};                // "e_essid"
    SkinComboBox *channelList{};          // "s_ch"
    SkinEdit *hostNameEdit{};             // "e_ap"
    QRadioButton *dhcpChoice{};           // "ip_dhcp"
    QRadioButton *staticChoice{};         // "ip_ip"
    SkinEdit *addressEdit{};              // "e_ip"
    SkinEdit *maskEdit{};                 // "e_mask"
    SkinEdit *gatewayEdit{};              // "e_gateway"
    SkinComboBox *wepModeList{};          // "s_wep"
    SkinEdit *passphraseEdit{};           // "e_pas"
    std::array<SkinEdit *, 4> keyEdits{}; // "e_64key1".."e_64key4": the keys of every size
    // The summary's new column (the address is addressEdit, moved there).
    SkinEdit *summaryDhcp{};    // "e_dhcp"
    SkinEdit *summaryEssid{};   // "e_ess"
    SkinEdit *summaryChannel{}; // "e_ch"
    SkinEdit *summaryWep{};     // "e_wep"
};

} // namespace ktr90
