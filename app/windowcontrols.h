#pragma once

#include "controls.h"

#include <array>

namespace ktr90 {

// A button's two faces: hidden holders of its picture at rest and lit under the pointer.
struct FacePair
{
    SkinImage *plain = nullptr;
    SkinImage *lit = nullptr;
};

// The main window's controls the program works with, by what they are. Each is made
// from the controls table's row of the id given after it.
struct WindowControls
{
    // The whole surface of the window: it shows the current page's picture (PageImage).
    SkinImage *page{};
    // Hidden holders of the pages' pictures.
    struct
    {
        SkinImage *connection{}; // ConnectionPage
        SkinImage *deviceList{}; // ListPage
        SkinImage *identity{};   // IdentityPage
        SkinImage *addressing{}; // AddressingPage
        SkinImage *wep{};        // WepPage
        SkinImage *keys{};       // KeyPage
        SkinImage *summary{};    // SummaryPage
        SkinImage *final{};      // FinalPage
    } pages;

    // Image buttons.
    SkinImage *forwardButton{}; // Setup, Next or Yes
    SkinImage *backButton{};    // Back or No
    SkinImage *exitButton{};    // Exit, or No on the list page
    SkinImage *helpButton{};
    SkinImage *webButton{};
    SkinImage *closeButton{};
    SkinImage *minimizeButton{};
    // Every image button, down the button column, then the window's minimise and close.
    std::array<SkinImage *, 7> imageButtons() const
    {
        return {forwardButton, helpButton, webButton, exitButton, backButton, minimizeButton, closeButton};
    }
    // Their faces (SetupFacePlain / SetupFaceLit and so on).
    struct
    {
        FacePair setup, next, yes, no, back, help, web, exit, close, minimize;
        SkinImage *nextPicture{};     // NextPicture: the Next picture the connection page shows
        SkinImage *closePressed{};    // CloseFacePressed
        SkinImage *minimizePressed{}; // MinimizeFacePressed
    } faces;

    // The wait and its end.
    SkinImage *waitNotice{};
    std::array<SkinImage *, 3> hourglass{}; // HourglassFrame1..3
    SkinProgressBar *progressBar{};
    SkinImage *errorDisplay{};
    // One line under the error display's card, over the footer band: why a search found
    // nothing (made with the pages).
    SkinLabel *errorReason{};

    // Made with the pages (nullptr before, see MainWindow::Pages).
    // The selected device as it reported itself.
    QListWidget *deviceList{};
    SkinLabel *deviceDomain{};
    SkinLabel *deviceFirmware{};
    SkinLabel *deviceMac{};
    SkinLabel *deviceAddress{};
    SkinLabel *deviceEssid{};
    SkinLabel *deviceChannel{};
    SkinLabel *deviceWep{};
    SkinLabel *deviceDhcp{}; // "DHCP" in the summary's old column
    // The settings pages' fields.
    SkinEdit *essidEdit{};
    SkinComboBox *channelList{};
    SkinEdit *hostNameEdit{};
    QRadioButton *dhcpChoice{};
    QRadioButton *staticChoice{};
    SkinEdit *addressEdit{};
    SkinEdit *maskEdit{};
    SkinEdit *gatewayEdit{};
    SkinComboBox *wepModeList{};
    SkinEdit *passphraseEdit{};
    std::array<SkinEdit *, 4> keyEdits{}; // KeyEdit1..4: the keys of every size
    // The summary's new column (the address is addressEdit, moved there).
    SkinEdit *summaryDhcp{};
    SkinEdit *summaryEssid{};
    SkinEdit *summaryChannel{};
    SkinEdit *summaryWep{};
};

} // namespace ktr90
