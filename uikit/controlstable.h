/*
 * Describes the main window's controls in one compile-time table and gives the lookups into it.
 * The number of a ControlId is also the index of its row, so an id and its row must be added,
 * moved or removed together. controlSpec goes straight from id to row, and findControl in
 * controls.cpp takes the object name from that row to reach the live control; findControlSpec
 * searches the rows by name instead. Places are design pixels in a window of 580 by 436, which
 * scaleToPpi turns into screen pixels. The table is constant, so it tells how a control starts and
 * not how it stands later.
 */
#pragma once

#include "skinpictures.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace ktr90 {

// The main window's definition: every control with its design place at 96 pixels per
// inch, how it looks at start and which picture it holds. MainWindow builds itself from this
// table alone, so the table is the one place to look when a control sits in the wrong spot.

enum class ControlKind { Image, Label, Edit, ComboBox, ListBox, ProgressBar, RadioButton };

// F1: "Arial Narrow" 12 px; Default: the window's "MS Sans Serif" 11 px.
enum class SkinFont { Default, F1 };

// Background colours. InactiveCaptionText is the classic desktop's system colour of that name.
// Footer is the page pictures' footer band, for a label that covers the band's own words.
enum class SkinColour { None, White, C3, InactiveCaptionText, Footer };

namespace cf {
// Seven rows carry it: the page image and the forward, help, web, exit, close and minimise
// buttons. Every other control starts hidden.
inline constexpr unsigned Visible = 1u << 0;
// With it SkinImage scales the picture to fill the control. Without it the picture is drawn at its
// own size from the top left corner, whatever width and height the row gives.
inline constexpr unsigned Stretch = 1u << 1;
// Carried by the buttons and by the error display, which is pressed like one.
inline constexpr unsigned HandCursor = 1u << 2;
// The four summary edits have it, each together with ArrowCursor, so the pointer does not suggest
// that the box can be typed in.
inline constexpr unsigned ReadOnly = 1u << 3;
inline constexpr unsigned ArrowCursor = 1u << 4;
// SkinEdit converts typed text in a validator and assigned text in its own setText, so "ab12"
// becomes "AB12" either way. Text assigned through a plain QLineEdit pointer would bypass that
// setText.
inline constexpr unsigned UpperCase = 1u << 5;
// Masks only what is drawn: text() still returns the real characters.
inline constexpr unsigned PasswordChar = 1u << 6;
// Carried by deviceEssid, summaryEssid and the four key edits.
inline constexpr unsigned ShowsHint = 1u << 7;
inline constexpr unsigned Disabled = 1u << 8; // drawn greyed
} // namespace cf

// One value per row of the table, in the table's order: code and tests find a control by
// its id as well as by its object name (the id's name starting in lower case).
enum class ControlId {
    // Covers the whole design window, 580 by 436 from 0, 0, and stands in the first row so that
    // the other pictures and the labels lie above it. Moved further down, it would cover the
    // pictures and labels of the rows before it.
    PageImage,
    // The page holders, from here to FinalPage and again at SummaryPage, are hidden and only keep
    // a picture to be copied into a visible image. Their places of 105 by 105 therefore do not
    // affect how a page looks.
    ConnectionPage,
    ListPage,
    IdentityPage,
    AddressingPage,
    WepPage,
    KeyPage,
    // The only row with a negative place: its top of -3 relies on scaleToPpi rounding negative
    // values the same way as positive ones.
    FinalPage,
    // Starts with the Setup face. Its accessible name is left empty because the words change with
    // the face; a fixed name here would be wrong as soon as another face is set. Like all pictures
    // and labels it has tab order -1, so the table gives the buttons no place in the tab order.
    ForwardButton,
    // The column buttons overlap slightly: the forward button ends at 226 + 38 = 264, while this
    // one starts at 263. The later row lies above, so the order of these rows decides which button
    // gets the shared pixels, for drawing and for the mouse.
    HelpButton,
    WebButton,
    ExitButton,
    // Has exactly the place of the exit button (453, 335, 122 by 38) and starts hidden. Shown
    // while the exit button is visible too, it would cover it, as its row comes later.
    BackButton,
    // Holds the plain Next face like NextFacePlain, but is a row of its own with its own place. It
    // has neither the stretch nor the hand cursor of the column buttons.
    NextPicture,
    // The seven device labels from here to DeviceWep form one column at left 314. Their width and
    // height of 0 leave the size to the caption, and the shared caption "l_domain" is only a start
    // text that says nothing about the device. The accessible name tells them apart.
    DeviceDomain,
    DeviceFirmware,
    DeviceMac,
    DeviceAddress,
    DeviceEssid,
    DeviceChannel,
    DeviceWep,
    // Spans 81 to 502 across and 123 to 247 down. The hourglass frames and the progress bar have
    // their places inside this area, so moving the notice means moving them as well.
    WaitNotice,
    // Reaches from 59 to 59 + 429 = 488, which is 52 design pixels below the window's height of
    // 436. The accessible name is fixed, since the picture is no button face from which words
    // could be taken.
    ErrorDisplay,
    // Another page holder, standing apart from the others; code that walks the pages cannot take
    // the ids from ConnectionPage to FinalPage as the full set.
    SummaryPage,
    // The lit face comes before the plain one here, but after it for Help, Web, Exit, Next, Yes,
    // No and Back. So a lit face cannot be found by adding one to the plain face's id: that works
    // for Help (26 and 27) and fails for Setup (25 and 24).
    SetupFaceLit,
    SetupFacePlain,
    HelpFacePlain,
    HelpFaceLit,
    WebFacePlain,
    WebFaceLit,
    ExitFacePlain,
    ExitFaceLit,
    NextFacePlain,
    NextFaceLit,
    // No button starts with a Yes or No face; these holders are the only rows that name those
    // pictures, so removing one takes the face out of the table.
    YesFacePlain,
    YesFaceLit,
    NoFacePlain,
    NoFaceLit,
    BackFacePlain,
    BackFaceLit,
    // The button is 22 by 21 while its face holders are 22 by 19, so it needs the stretch flag to
    // fill its height. The same goes for the minimise button.
    CloseButton,
    MinimizeButton,
    CloseFaceLit,
    MinimizeFaceLit,
    MinimizeFacePlain,
    CloseFacePlain,
    // Only minimise and close have a pressed face besides the plain and lit ones.
    MinimizeFacePressed,
    CloseFacePressed,
    // The three frames share one place, 88 by 88 at 106, 140, so showing one and hiding the others
    // changes the picture without moving it. Their rows come after WaitNotice, which keeps them
    // above it.
    HourglassFrame1,
    HourglassFrame2,
    HourglassFrame3,
    // Not part of the device label column: it sits at 127, 257 and is the only row drawn greyed.
    // Its caption "DHCP" differs from its accessible name, "IP Address".
    DeviceDhcp,
    // The limit of 15 characters fits the longest dotted IPv4 address, four groups of three digits
    // and three dots. The start text "IP Address" is ordinary content, so code reading the box
    // before it is filled gets those words and no address.
    AddressEdit,
    // The limit of 32 is the greatest length of an SSID in bytes. The box counts characters, and a
    // character outside ASCII takes more than one byte in UTF-8.
    EssidEdit,
    // The four summary edits stand in different places of this list. On screen they form one
    // column in the order DHCP (257), ESSID (273), channel (290) and WEP (307), while their tab
    // positions are 24, 19, 4 and 18.
    SummaryChannel,
    PassphraseEdit,
    // Starts without items. Its area, 290 to 314 down, overlaps the passphrase edit that starts at
    // 300, so the two cannot be shown together.
    ChannelList,
    // Overlaps the gateway edit, which starts two pixels higher at the same left edge; only one of
    // them can be on screen at a time.
    HostNameEdit,
    MaskEdit,
    // The only row with the InactiveCaptionText background; the other address edits start white.
    GatewayEdit,
    // The items are split at '|' and their order gives the indexes: "Disable" is 0 and "256Bits"
    // is 3. Reordering the text changes what a stored or compared index means. It begins at the
    // same point as the ESSID edit (89, 237), so those two belong on screen separately.
    WepModeList,
    // The first key stands apart at 90, 255 and is 70 wide. The other three are 68 wide and form a
    // column at left 164, with tops 19 pixels apart (307, 326, 345).
    KeyEdit1,
    KeyEdit2,
    KeyEdit3,
    KeyEdit4,
    // Lies inside the wait notice: 230 to 441 across and 200 to 218 down. It has a tab position
    // but no accessible name of its own.
    ProgressBar,
    // Covers 63 to 184 across and 239 to 375 down, the area where many of the edits also have
    // their places, so it and they must not be visible together.
    DeviceList,
    SummaryWep,
    SummaryEssid,
    // At 15 by 12 both radio buttons have room for the mark but not for words, and their text is
    // empty. The accessible name is what tells a screen reader user the two choices apart.
    DhcpChoice,
    StaticChoice,
    SummaryDhcp,
    // Starts inside the area of the error display. Being the last row keeps it above that picture;
    // a picture added after it with an overlapping place would hide it.
    ErrorReason,
};

// The rows fill this struct by position, so a field added or moved here needs the same change in
// every row, and neighbouring fields of one type can be swapped without an error from the
// compiler. The string views own nothing: they must refer to text that lives as long as the
// program, such as literals.
struct ControlSpec
{
    // Must equal the row's position in the table; the static_assert below stops the build
    // otherwise.
    ControlId id;
    std::string_view name;        // the object name
    ControlKind kind;             // among pictures and labels, a later row lies above an earlier one
    int left, top, width, height; // 0 width and height: sized by the caption (labels)
    unsigned flags;
    std::string_view picture; // skin resource ":/skin/<picture>.jpg" (skinpictures.h)
    SkinFont font;
    int maxLength; // 0: no limit
    int tabOrder;  // -1: not in the tab order
    SkinColour colour;
    std::string_view text;  // initial text or caption
    std::string_view items; // drop-down items, separated by '|'
    // What assistive technology calls the control: the caption drawn beside it on the page
    // picture, or the words on the picture itself. Empty: the control's own text.
    std::string_view accessibleName;
};

// The divisor of scaleToPpi. At 96 a value stays as it is, since the added 48 is lost in the
// division; at 120 the window of 580 by 436 becomes 725 by 545.
inline constexpr int kDesignPpi = 96;
// The page image has the same width and height written out in its row, so a change here needs one
// there too.
inline constexpr int kDesignWidth = 580;
inline constexpr int kDesignHeight = 436;

// Design values at 96 pixels per inch scaled to `ppi`, rounded half away from zero like the
// classic toolkit's MulDiv: (v * ppi + 48) / 96.
int scaleToPpi(int designValue, int ppi);

namespace table {
using enum ControlKind;
using enum SkinFont;
using enum SkinColour;
using Id = ControlId;
using namespace picture;

// clang-format off
inline constexpr std::array kControls = {
//          id                          object name               kind         left  top    w    h  flags                                             picture                 font    max tab colour               text, items, accessible name
ControlSpec{Id::PageImage,              "pageImage",              Image,         0,   0, 580, 436, cf::Visible | cf::Stretch,                        pageWelcome,            Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::ConnectionPage,         "connectionPage",         Image,         8,   0, 105, 105, 0,                                                pageConnection,         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::ListPage,               "listPage",               Image,        24,   0, 105, 105, 0,                                                pageList,               Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::IdentityPage,           "identityPage",           Image,        40,   0, 105, 105, 0,                                                pageIdentity,           Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::AddressingPage,         "addressingPage",         Image,        56,   0, 105, 105, 0,                                                pageAddressing,         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::WepPage,                "wepPage",                Image,        72,   0, 105, 105, 0,                                                pageWep,                Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::KeyPage,                "keyPage",                Image,        96,   0, 105, 105, 0,                                                pageKey,                Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::FinalPage,              "finalPage",              Image,       201,  -3, 105, 105, 0,                                                pageFinal,              Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::ForwardButton,          "forwardButton",          Image,       453, 226, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       face::setup.plain,      Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::HelpButton,             "helpButton",             Image,       453, 263, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       face::help.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::WebButton,              "webButton",              Image,       453, 299, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       face::web.plain,        Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::ExitButton,             "exitButton",             Image,       453, 335, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       face::exit.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::BackButton,             "backButton",             Image,       453, 335, 122,  38, cf::Stretch | cf::HandCursor,                     face::back.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::NextPicture,            "nextPicture",            Image,         8, 112, 122,  37, 0,                                                face::next.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::DeviceDomain,           "deviceDomain",           Label,       314, 237,   0,   0, 0,                                                {},                     F1,       0, -1, None,                "l_domain", {}, "Regulatory Domain"},
ControlSpec{Id::DeviceFirmware,         "deviceFirmware",         Label,       314, 254,   0,   0, 0,                                                {},                     F1,       0, -1, None,                "l_domain", {}, "Firmware Version"},
ControlSpec{Id::DeviceMac,              "deviceMac",              Label,       314, 271,   0,   0, 0,                                                {},                     F1,       0, -1, None,                "l_domain", {}, "MAC Address"},
ControlSpec{Id::DeviceAddress,          "deviceAddress",          Label,       314, 302,   0,   0, 0,                                                {},                     F1,       0, -1, None,                "l_domain", {}, "IP Address"},
ControlSpec{Id::DeviceEssid,            "deviceEssid",            Label,       314, 318,   0,   0, cf::ShowsHint,                                    {},                     F1,       0, -1, None,                "l_domain", {}, "ESSID"},
ControlSpec{Id::DeviceChannel,          "deviceChannel",          Label,       314, 335,   0,   0, 0,                                                {},                     F1,       0, -1, None,                "l_domain", {}, "Channel"},
ControlSpec{Id::DeviceWep,              "deviceWep",              Label,       314, 352,   0,   0, 0,                                                {},                     F1,       0, -1, None,                "l_domain", {}, "WEP (Security)"},
ControlSpec{Id::WaitNotice,             "waitNotice",             Image,        81, 123, 421, 124, cf::Stretch,                                      waitNotice,             Default,  0, -1, None,                {}, {}, "Checking the network connection"},
ControlSpec{Id::ErrorDisplay,           "errorDisplay",           Image,        17,  59, 421, 429, cf::Stretch | cf::HandCursor,                     errorDisplay,           Default,  0, -1, None,                {}, {}, "No Access Point Found"},
ControlSpec{Id::SummaryPage,            "summaryPage",            Image,       112,   0, 105, 105, 0,                                                pageSummary,            Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::SetupFaceLit,           "setupFaceLit",           Image,         0,   0, 122,  37, 0,                                                face::setup.lit,        Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::SetupFacePlain,         "setupFacePlain",         Image,         0,   0, 122,  37, 0,                                                face::setup.plain,      Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::HelpFacePlain,          "helpFacePlain",          Image,         0,   0, 122,  37, 0,                                                face::help.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::HelpFaceLit,            "helpFaceLit",            Image,         0,   0, 122,  37, 0,                                                face::help.lit,         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::WebFacePlain,           "webFacePlain",           Image,         0,   0, 122,  37, 0,                                                face::web.plain,        Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::WebFaceLit,             "webFaceLit",             Image,         0,   0, 122,  37, 0,                                                face::web.lit,          Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::ExitFacePlain,          "exitFacePlain",          Image,         0,   0, 122,  37, 0,                                                face::exit.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::ExitFaceLit,            "exitFaceLit",            Image,         0,   0, 122,  37, 0,                                                face::exit.lit,         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::NextFacePlain,          "nextFacePlain",          Image,         0,   0, 122,  37, 0,                                                face::next.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::NextFaceLit,            "nextFaceLit",            Image,         0,   0, 122,  37, 0,                                                face::next.lit,         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::YesFacePlain,           "yesFacePlain",           Image,         0,   0, 122,  37, 0,                                                face::yes.plain,        Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::YesFaceLit,             "yesFaceLit",             Image,         0,   0, 122,  37, 0,                                                face::yes.lit,          Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::NoFacePlain,            "noFacePlain",            Image,         0,   0, 122,  37, 0,                                                face::no.plain,         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::NoFaceLit,              "noFaceLit",              Image,         0,   0, 122,  37, 0,                                                face::no.lit,           Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::BackFacePlain,          "backFacePlain",          Image,         0,   0, 122,  37, 0,                                                face::back.plain,       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::BackFaceLit,            "backFaceLit",            Image,         0,   0, 122,  37, 0,                                                face::back.lit,         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::CloseButton,            "closeButton",            Image,       530,  14,  22,  21, cf::Visible | cf::Stretch | cf::HandCursor,       face::close.plain,      Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::MinimizeButton,         "minimizeButton",         Image,       491,  14,  22,  21, cf::Visible | cf::Stretch | cf::HandCursor,       face::minimize.plain,   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::CloseFaceLit,           "closeFaceLit",           Image,         0,   0,  22,  19, 0,                                                face::close.lit,        Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::MinimizeFaceLit,        "minimizeFaceLit",        Image,         0,   0,  22,  19, 0,                                                face::minimize.lit,     Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::MinimizeFacePlain,      "minimizeFacePlain",      Image,         0,   0,  22,  19, 0,                                                face::minimize.plain,   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::CloseFacePlain,         "closeFacePlain",         Image,         0,   0,  22,  19, 0,                                                face::close.plain,      Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::MinimizeFacePressed,    "minimizeFacePressed",    Image,         0,   0,  22,  19, 0,                                                face::minimize.pressed, Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::CloseFacePressed,       "closeFacePressed",       Image,         0,   0,  22,  19, 0,                                                face::close.pressed,    Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::HourglassFrame1,        "hourglassFrame1",        Image,       106, 140,  88,  88, cf::Stretch,                                      hourglass[0],           Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::HourglassFrame2,        "hourglassFrame2",        Image,       106, 140,  88,  88, cf::Stretch,                                      hourglass[1],           Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::HourglassFrame3,        "hourglassFrame3",        Image,       106, 140,  88,  88, cf::Stretch,                                      hourglass[2],           Default,  0, -1, None,                {}, {}, {}},
ControlSpec{Id::DeviceDhcp,             "deviceDhcp",             Label,       127, 257,   0,   0, cf::Disabled,                                     {},                     F1,       0, -1, None,                "DHCP", {}, "IP Address"},
ControlSpec{Id::AddressEdit,            "addressEdit",            Edit,         89, 269,  97,  15, 0,                                                {},                     F1,      15,  0, White,               "IP Address", {}, "IP Address"},
ControlSpec{Id::EssidEdit,              "essidEdit",              Edit,         89, 237,  96,  16, 0,                                                {},                     F1,      32,  3, White,               "ESSID", {}, "SSID"},
ControlSpec{Id::SummaryChannel,         "summaryChannel",         Edit,        336, 290,  96,  16, cf::ReadOnly | cf::ArrowCursor,                   {},                     F1,       0,  4, White,               "Channel", {}, "Channel"},
ControlSpec{Id::PassphraseEdit,         "passphraseEdit",         Edit,         91, 300,  96,  15, 0,                                                {},                     F1,      32,  5, White,               "WEP", {}, "Passphrase"},
ControlSpec{Id::ChannelList,            "channelList",            ComboBox,     88, 290, 101,  24, 0,                                                {},                     F1,       2,  6, White,               {}, {}, "Channel"},
ControlSpec{Id::HostNameEdit,           "hostNameEdit",           Edit,         89, 347,  96,  16, 0,                                                {},                     F1,      31,  7, White,               "Host Name", {}, "AP Name"},
ControlSpec{Id::MaskEdit,               "maskEdit",               Edit,         89, 307,  97,  15, 0,                                                {},                     F1,      15,  8, White,               "IP Mask", {}, "IP Mask"},
ControlSpec{Id::GatewayEdit,            "gatewayEdit",            Edit,         89, 345,  97,  15, 0,                                                {},                     F1,      15,  9, InactiveCaptionText, "GateWay", {}, "Gateway"},
ControlSpec{Id::WepModeList,            "wepModeList",            ComboBox,     89, 237, 101,  24, 0,                                                {},                     F1,       0, 10, White,               {}, "Disable|64Bits|128Bits|256Bits", "WEP"},
ControlSpec{Id::KeyEdit1,               "keyEdit1",               Edit,         90, 255,  70,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},                     F1,      10, 11, White,               "E_64KEY1", {}, "Key 1"},
ControlSpec{Id::KeyEdit2,               "keyEdit2",               Edit,        164, 307,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},                     F1,      10, 12, White,               "E_64KEY2", {}, "Key 2"},
ControlSpec{Id::KeyEdit3,               "keyEdit3",               Edit,        164, 326,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},                     F1,      10, 13, White,               "E_64KEY3", {}, "Key 3"},
ControlSpec{Id::KeyEdit4,               "keyEdit4",               Edit,        164, 345,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},                     F1,      10, 14, White,               "E_64KEY4", {}, "Key 4"},
ControlSpec{Id::ProgressBar,            "progressBar",            ProgressBar, 230, 200, 211,  18, 0,                                                {},                     Default,  0, 15, None,                {}, {}, {}},
ControlSpec{Id::DeviceList,             "deviceList",             ListBox,      63, 239, 121, 136, 0,                                                {},                     Default,  0, 16, White,               {}, {}, "Selection"},
ControlSpec{Id::SummaryWep,             "summaryWep",             Edit,        336, 307,  96,  16, cf::ReadOnly | cf::ArrowCursor,                   {},                     F1,       0, 18, White,               "wep", {}, "WEP (Security)"},
ControlSpec{Id::SummaryEssid,           "summaryEssid",           Edit,        336, 273,  96,  16, cf::ReadOnly | cf::ArrowCursor | cf::ShowsHint,   {},                     F1,      32, 19, White,               "ESSID", {}, "SSID"},
ControlSpec{Id::DhcpChoice,             "dhcpChoice",             RadioButton, 228, 244,  15,  12, 0,                                                {},                     F1,       0, 22, C3,                  {}, {}, "Obtain automatically (DHCP)"},
ControlSpec{Id::StaticChoice,           "staticChoice",           RadioButton,  42, 243,  15,  12, 0,                                                {},                     F1,       0, 23, C3,                  {}, {}, "Set IP configuration manually"},
ControlSpec{Id::SummaryDhcp,            "summaryDhcp",            Edit,        336, 257,  97,  15, cf::ReadOnly | cf::ArrowCursor,                   {},                     F1,      15, 24, White,               "DHCP", {}, "IP Address"},
ControlSpec{Id::ErrorReason,            "errorReason",            Label,        22, 413,   0,   0, 0,                                                {},                     F1,       0, -1, Footer,              {}, {}, {}},
};
// clang-format on
} // namespace table

using table::kControls;

// The rows stand in the order of their ids.
static_assert([] {
    // Runs in the compiler and costs nothing at run time. If the rows of HelpButton (9) and
    // WebButton (10) were swapped, the comparison would fail at i = 9 and the build would stop,
    // instead of each id giving the other's control.
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].id != ControlId(i))
            return false;
    }
    return true;
}());

// A plain index without a search or a bounds check: `id` must be an enumerator that has a row, not
// a number cast from elsewhere. The reference is to the constant table, so it stays valid for the
// whole run.
constexpr const ControlSpec &controlSpec(ControlId id)
{
    return kControls[std::size_t(id)];
}

// The table entry of `name` (exact spelling), or nullptr.
constexpr const ControlSpec *findControlSpec(std::string_view name)
{
    // A walk from the first row that compares letter case too: "pageImage" is found and
    // "PageImage" is not, whereas findControl on live objects ignores case. An empty name matches
    // no row.
    for (const auto &entry : kControls) {
        if (entry.name == name)
            return &entry;
    }
    // An unknown name is an ordinary result here, so callers must test the pointer before using
    // it.
    return nullptr;
}

} // namespace ktr90
