#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <span>
#include <vector>

namespace skin {

// The pictures the window compiles in, with the pixel size its controls expect.
struct PictureSpec
{
    const char *name;
    int width;
    int height;
    bool png; // everything is JPEG except the icons, which need alpha
};

inline constexpr std::array kPictures = {
    PictureSpec{"welcome", 580, 435, false},    PictureSpec{"step", 580, 435, false},
    PictureSpec{"no1", 580, 435, false},        PictureSpec{"no2", 580, 435, false},
    PictureSpec{"no3", 580, 435, false},        PictureSpec{"no4", 580, 435, false},
    PictureSpec{"no5", 580, 435, false},        PictureSpec{"no6", 580, 435, false},
    PictureSpec{"exit1", 580, 435, false},      PictureSpec{"b_setup_on", 122, 35, false},
    PictureSpec{"b_setup_off", 122, 35, false}, PictureSpec{"b_help_on", 122, 35, false},
    PictureSpec{"b_help_off", 122, 35, false},  PictureSpec{"b_web_on", 122, 35, false},
    PictureSpec{"b_web_off", 122, 35, false},   PictureSpec{"b_exit_on", 122, 35, false},
    PictureSpec{"b_exit_off", 122, 35, false},  PictureSpec{"b_next_on", 122, 35, false},
    PictureSpec{"b_next_off", 122, 35, false},  PictureSpec{"b_yes_on", 122, 35, false},
    PictureSpec{"b_yes_off", 122, 35, false},   PictureSpec{"b_no_on", 122, 35, false},
    PictureSpec{"b_no_off", 122, 35, false},    PictureSpec{"b_back_on", 122, 35, false},
    PictureSpec{"b_back_off", 122, 35, false},  PictureSpec{"b_close_on", 22, 19, false},
    PictureSpec{"b_close_off", 22, 19, false},  PictureSpec{"b_close_x", 22, 19, false},
    PictureSpec{"b_min_on", 22, 19, false},     PictureSpec{"b_min_off", 22, 19, false},
    PictureSpec{"b_min_x", 22, 19, false},      PictureSpec{"checklink", 421, 122, false},
    PictureSpec{"check01", 88, 88, false},      PictureSpec{"check02", 88, 88, false},
    PictureSpec{"check03", 88, 88, false},      PictureSpec{"errormsg", 421, 427, false},
    PictureSpec{"banner", 320, 60, false},      PictureSpec{"icon", 32, 32, true},
    PictureSpec{"icon256", 256, 256, true},
};

// Where the window lays its controls over a page, in window pixels. The page picture is
// drawn at 0,0 and stretched by one row, which we ignore. Every control listed for a page
// gets a white slot (or a C3 spot for the radio buttons, whose background is C3) a few
// pixels larger than the control; no text or decoration may reach into it. This is the
// only place these rectangles are written down: the pages, the preview and the self-check
// all read it.
enum class Kind { Button, Edit, Label, List, Combo, Radio };

struct Control
{
    const char *name;
    Kind kind;
    QRect rect;
    const char *sample; // what --preview writes into it
};

inline const QColor kRadioGround{218, 221, 235}; // C3, the radio buttons' own background
inline constexpr int kSlotMargin = 4;            // slot edge to control edge
inline constexpr int kCleanMargin = 2;           // around a control this much must stay plain

// The 122 x 38 image buttons of the right column.
inline const Control kSetupWelcome{"b_setup", Kind::Button, {453, 226, 122, 38}, "b_setup"};
inline const Control kHelp{"b_help", Kind::Button, {453, 263, 122, 38}, "b_help"};
inline const Control kWeb{"b_web", Kind::Button, {453, 299, 122, 38}, "b_web"};
inline const Control kSetup{"b_setup", Kind::Button, {453, 299, 122, 38}, "b_next"};
inline const Control kExit{"b_exit", Kind::Button, {453, 335, 122, 38}, "b_exit"};

// The header buttons, 22 x 21 on the window (their pictures are 22 x 19, stretched).
inline constexpr QRect kMinButton{491, 14, 22, 21};
inline constexpr QRect kCloseButton{530, 14, 22, 21};

struct Page
{
    const char *name;
    std::vector<Control> controls;
};

// Value labels follow their text; the longest values (a MAC address, a shortened ESSID)
// stay well inside these widths. l_essid also stands two pixels higher after a summary.
inline const std::vector<Page> &pages()
{
    static const std::vector<Page> all = {
        {"welcome", {kSetupWelcome, kHelp, kWeb, kExit}},
        {"step", {kSetup, kExit}},
        {"no1",
         {{"b_setup", Kind::Button, {453, 299, 122, 38}, "b_yes"},
          {"b_exit", Kind::Button, {453, 335, 122, 38}, "b_no"},
          {"ap_list", Kind::List, {63, 239, 121, 136}, "00:50:18:2A:4C:01|00:50:18:2A:4C:7E"},
          {"l_domain", Kind::Label, {314, 237, 124, 15}, "USA (FCC)"},
          {"l_fw", Kind::Label, {314, 254, 124, 15}, "1.1.4"},
          {"l_mac", Kind::Label, {314, 271, 124, 15}, "00:50:18:2A:4C:7E"},
          {"l_ip", Kind::Label, {314, 302, 124, 15}, "192.168.100.250"},
          {"l_essid", Kind::Label, {314, 316, 124, 17}, "OfficeWireles..."},
          {"l_ch", Kind::Label, {314, 335, 124, 15}, "6"},
          {"l_wep", Kind::Label, {314, 352, 124, 15}, "128Bits"}}},
        {"no2",
         {kSetup,
          {"b_back", Kind::Button, {453, 335, 122, 38}, "b_back"},
          {"e_essid", Kind::Edit, {89, 237, 96, 16}, "OfficeWireless"},
          {"s_ch", Kind::Combo, {88, 290, 101, 24}, "6"},
          {"e_ap", Kind::Edit, {89, 347, 96, 16}, "ktr90-lobby"}}},
        {"no3",
         {kSetup,
          {"b_back", Kind::Button, {453, 335, 122, 38}, "b_back"},
          {"ip_ip", Kind::Radio, {42, 243, 15, 12}, ""},
          {"ip_dhcp", Kind::Radio, {228, 244, 15, 12}, ""},
          {"e_ip", Kind::Edit, {89, 269, 97, 15}, "192.168.100.250"},
          {"e_mask", Kind::Edit, {89, 307, 97, 15}, "255.255.255.0"},
          {"e_gateway", Kind::Edit, {89, 345, 97, 15}, "192.168.100.1"}}},
        {"no4",
         {kSetup,
          {"b_back", Kind::Button, {453, 335, 122, 38}, "b_back"},
          {"s_wep", Kind::Combo, {89, 237, 101, 24}, "128Bits"},
          {"e_pas", Kind::Edit, {91, 300, 96, 15}, "blue heron 42"}}},
        {"no5",
         {kSetup,
          {"b_back", Kind::Button, {453, 335, 122, 38}, "b_back"},
          {"e_64key1", Kind::Edit, {90, 255, 70, 14}, "**********"}}},
        {"no6",
         {{"b_setup", Kind::Button, {453, 299, 122, 38}, "b_yes"},
          {"b_back", Kind::Button, {453, 335, 122, 38}, "b_no"},
          // old column: l_dhcp stands one pixel left of where l_ip is placed. The first
          // row of each column reaches 4 pixels higher (and the new column 2 further left): on a
          // 120-ppi screen the summary's placements land that much above the design place.
          {"l_ip", Kind::Label, {127, 253, 112, 19}, "192.168.100.250"},
          {"l_essid", Kind::Label, {127, 273, 112, 15}, "OfficeWireless"},
          {"l_ch", Kind::Label, {127, 290, 112, 15}, "6"},
          {"l_wep", Kind::Label, {127, 307, 112, 15}, "Disable"},
          // new column: e_ip stands a pixel lower when the key page was skipped
          {"e_ip", Kind::Edit, {334, 253, 99, 20}, "192.168.100.20"},
          {"e_ess", Kind::Edit, {334, 273, 99, 16}, "Lobby"},
          {"e_ch", Kind::Edit, {334, 290, 99, 16}, "11"},
          {"e_wep", Kind::Edit, {334, 307, 99, 16}, "128Bits"}}},
        {"exit1", {kExit}},
    };
    return all;
}

// The wait notice and its hourglass frames, in the notice's own pixels.
inline constexpr QRect kNoticeOnWindow{81, 123, 421, 122};
inline constexpr QRect kNoticeBarTrack{149, 77, 211, 18}; // the progress bar lies here
inline constexpr QRect kNoticeHourglass{25, 17, 88, 88};  // check01..03 lie here

// The error display on the window. Its picture is 427 rows high but the window ends at
// row 436, so only its top 377 rows are ever seen: the Continue area must sit above that.
inline constexpr QRect kErrorOnWindow{17, 59, 421, 427};
inline constexpr int kErrorVisibleRows = 436 - 59;

} // namespace skin
