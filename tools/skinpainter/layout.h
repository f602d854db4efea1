#pragma once

#include "controlstable.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <span>
#include <string_view>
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
// pixels larger than the control; no text or decoration may reach into it. The places come
// from the window's controls table; what the table cannot say (the room a value label
// needs, where the wizard moves a control on a page) is written here next to its reason.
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

// The controls table's entry of `name`; a name the table lacks fails the build.
consteval const ktr90::ControlSpec &tableEntry(std::string_view name)
{
    const ktr90::ControlSpec *entry = ktr90::findControlSpec(name);
    if (!entry)
        throw "not a control of the window";
    return *entry;
}

// Where the window places `name` at start.
consteval QRect placed(std::string_view name)
{
    const ktr90::ControlSpec &entry = tableEntry(name);
    return {entry.left, entry.top, entry.width, entry.height};
}

// A label is as wide as its caption; the slot keeps `room` for the longest value it shows.
consteval QRect placed(std::string_view name, QSize room)
{
    const ktr90::ControlSpec &entry = tableEntry(name);
    return {entry.left, entry.top, room.width(), room.height()};
}

// The 122 x 38 image buttons of the right column. Past the welcome page the wizard moves
// b_setup down into the row of b_web, which is hidden there.
inline constexpr QRect kSetupOnWelcome = placed("b_setup");
inline constexpr QRect kSetupOnPages = kSetupOnWelcome.translated(0, placed("b_web").top() - kSetupOnWelcome.top());
inline const Control kSetupWelcome{"b_setup", Kind::Button, kSetupOnWelcome, "b_setup"};
inline const Control kHelp{"b_help", Kind::Button, placed("b_help"), "b_help"};
inline const Control kWeb{"b_web", Kind::Button, placed("b_web"), "b_web"};
inline const Control kSetup{"b_setup", Kind::Button, kSetupOnPages, "b_next"};
inline const Control kExit{"b_exit", Kind::Button, placed("b_exit"), "b_exit"};
inline const Control kBack{"b_back", Kind::Button, placed("b_back"), "b_back"};

// The header buttons, 22 x 21 on the window (their pictures are 22 x 19, stretched).
inline constexpr QRect kMinButton = placed("b_min");
inline constexpr QRect kCloseButton = placed("b_close");

// The room the value labels keep: the longest values (a MAC address, a shortened ESSID)
// stay well inside these widths.
inline constexpr QSize kListValueRoom{124, 15};
inline constexpr QSize kSummaryValueRoom{112, 15};

// The summary page shows the device's values (grey labels, left) beside the new ones
// (read-only boxes, right) in the rows of its own boxes e_dhcp, e_ess, e_ch and e_wep. The
// old column stands where l_dhcp stands, one pixel left of where the wizard places the
// other labels; the new column is as wide as e_ip, which the wizard places in its first row.
// The first row of each column reaches 4 pixels higher and the new column 2 further left:
// on a 120-ppi screen the summary's placements land that much above the design place.
inline constexpr int kSummaryFirstRowReach = 4;
inline constexpr int kSummaryNewColumnShift = 2;

consteval QRect summaryOld(std::string_view rowBox, bool firstRow = false)
{
    const QRect row = placed(rowBox);
    const QRect at(placed("l_dhcp").left(), row.top(), kSummaryValueRoom.width(), kSummaryValueRoom.height());
    return firstRow ? at.adjusted(0, -kSummaryFirstRowReach, 0, 0) : at;
}

consteval QRect summaryNew(std::string_view rowBox, bool firstRow = false)
{
    const QRect row = placed(rowBox);
    const int height = placed("e_ess").height();
    const QRect at(row.left() - kSummaryNewColumnShift, row.top(), placed("e_ip").width() + kSummaryNewColumnShift,
                   height);
    return firstRow ? at.adjusted(0, -kSummaryFirstRowReach, 0, 0) : at;
}

struct Page
{
    const char *name;
    std::vector<Control> controls;
};

inline const std::vector<Page> &pages()
{
    static const std::vector<Page> all = {
        {"welcome", {kSetupWelcome, kHelp, kWeb, kExit}},
        {"step", {kSetup, kExit}},
        {"no1",
         {{"b_setup", Kind::Button, kSetupOnPages, "b_yes"},
          {"b_exit", Kind::Button, placed("b_exit"), "b_no"},
          {"ap_list", Kind::List, placed("ap_list"), "00:50:18:2A:4C:01|00:50:18:2A:4C:7E"},
          {"l_domain", Kind::Label, placed("l_domain", kListValueRoom), "USA (FCC)"},
          {"l_fw", Kind::Label, placed("l_fw", kListValueRoom), "1.1.4"},
          {"l_mac", Kind::Label, placed("l_mac", kListValueRoom), "00:50:18:2A:4C:7E"},
          {"l_ip", Kind::Label, placed("l_ip", kListValueRoom), "192.168.100.250"},
          // Back from a summary the wizard places l_essid two pixels higher.
          {"l_essid", Kind::Label, placed("l_essid", kListValueRoom).adjusted(0, -2, 0, 0), "OfficeWireles..."},
          {"l_ch", Kind::Label, placed("l_ch", kListValueRoom), "6"},
          {"l_wep", Kind::Label, placed("l_wep", kListValueRoom), "128Bits"}}},
        {"no2",
         {kSetup,
          kBack,
          {"e_essid", Kind::Edit, placed("e_essid"), "OfficeWireless"},
          {"s_ch", Kind::Combo, placed("s_ch"), "6"},
          {"e_ap", Kind::Edit, placed("e_ap"), "ktr90-lobby"}}},
        {"no3",
         {kSetup,
          kBack,
          {"ip_ip", Kind::Radio, placed("ip_ip"), ""},
          {"ip_dhcp", Kind::Radio, placed("ip_dhcp"), ""},
          {"e_ip", Kind::Edit, placed("e_ip"), "192.168.100.250"},
          {"e_mask", Kind::Edit, placed("e_mask"), "255.255.255.0"},
          {"e_gateway", Kind::Edit, placed("e_gateway"), "192.168.100.1"}}},
        {"no4",
         {kSetup,
          kBack,
          {"s_wep", Kind::Combo, placed("s_wep"), "128Bits"},
          {"e_pas", Kind::Edit, placed("e_pas"), "blue heron 42"}}},
        {"no5", {kSetup, kBack, {"e_64key1", Kind::Edit, placed("e_64key1"), "**********"}}},
        {"no6",
         {{"b_setup", Kind::Button, kSetupOnPages, "b_yes"},
          {"b_back", Kind::Button, placed("b_back"), "b_no"},
          {"l_ip", Kind::Label, summaryOld("e_dhcp", true), "192.168.100.250"},
          {"l_essid", Kind::Label, summaryOld("e_ess"), "OfficeWireless"},
          {"l_ch", Kind::Label, summaryOld("e_ch"), "6"},
          {"l_wep", Kind::Label, summaryOld("e_wep"), "Disable"},
          // e_ip stands a pixel lower when the key page was skipped
          {"e_ip", Kind::Edit, summaryNew("e_dhcp", true), "192.168.100.20"},
          {"e_ess", Kind::Edit, summaryNew("e_ess"), "Lobby"},
          {"e_ch", Kind::Edit, summaryNew("e_ch"), "11"},
          {"e_wep", Kind::Edit, summaryNew("e_wep"), "128Bits"}}},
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
