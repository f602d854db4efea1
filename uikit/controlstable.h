#pragma once

#include <array>
#include <string_view>

namespace ktr90 {

// The main window's definition: every control with its design place at 96 pixels per
// inch, how it looks at start and which picture it holds. MainWindow builds itself from this
// table alone, so the table is the one place to look when a control sits in the wrong spot.

enum class ControlKind { Image, Label, Edit, ComboBox, ListBox, ProgressBar, RadioButton };

// F1: "Arial Narrow" 12 px; Default: the window's "MS Sans Serif" 11 px.
enum class SkinFont { Default, F1 };

// Background colours. InactiveCaptionText is the classic desktop's system colour of that name.
enum class SkinColour { None, White, C3, InactiveCaptionText };

namespace cf {
inline constexpr unsigned Visible = 1u << 0;
inline constexpr unsigned Stretch = 1u << 1;
inline constexpr unsigned HandCursor = 1u << 2;
inline constexpr unsigned ReadOnly = 1u << 3;
inline constexpr unsigned ArrowCursor = 1u << 4;
inline constexpr unsigned UpperCase = 1u << 5;
inline constexpr unsigned PasswordChar = 1u << 6;
inline constexpr unsigned ShowsHint = 1u << 7;
inline constexpr unsigned Disabled = 1u << 8; // drawn greyed
} // namespace cf

struct ControlSpec
{
    std::string_view name;        // the object name
    ControlKind kind;             // among pictures and labels, a later row lies above an earlier one
    int left, top, width, height; // 0 width and height: sized by the caption (labels)
    unsigned flags;
    std::string_view picture; // skin resource ":/skin/<picture>.jpg"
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

inline constexpr int kDesignPpi = 96;
inline constexpr int kDesignWidth = 580;
inline constexpr int kDesignHeight = 436;

// Design values at 96 pixels per inch scaled to `ppi`, rounded half away from zero like the
// classic toolkit's MulDiv: (v * ppi + 48) / 96.
int scaleToPpi(int designValue, int ppi);

namespace table {
using enum ControlKind;
using enum SkinFont;
using enum SkinColour;

// clang-format off
inline constexpr std::array kControls = {
//          name           kind         left  top    w    h  flags                                             picture         font    max tab colour               text, items, accessible name
ControlSpec{"welcome",     Image,         0,   0, 580, 436, cf::Visible | cf::Stretch,                        "welcome",     Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"step",        Image,         8,   0, 105, 105, 0,                                                "step",        Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"no1",         Image,        24,   0, 105, 105, 0,                                                "no1",         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"no2",         Image,        40,   0, 105, 105, 0,                                                "no2",         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"no3",         Image,        56,   0, 105, 105, 0,                                                "no3",         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"no4",         Image,        72,   0, 105, 105, 0,                                                "no4",         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"no5",         Image,        96,   0, 105, 105, 0,                                                "no5",         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"exit1",       Image,       201,  -3, 105, 105, 0,                                                "exit1",       Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_setup",     Image,       453, 226, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       "b_setup_off", Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_help",      Image,       453, 263, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       "b_help_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_web",       Image,       453, 299, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       "b_web_off",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_exit",      Image,       453, 335, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,       "b_exit_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_back",      Image,       453, 335, 122,  38, cf::Stretch | cf::HandCursor,                     "b_back_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_next",      Image,         8, 112, 122,  37, 0,                                                "b_next_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"l_domain",    Label,       314, 237,   0,   0, 0,                                                {},            F1,       0, -1, None,                "l_domain", {}, "Regulatory Domain"},
ControlSpec{"l_fw",        Label,       314, 254,   0,   0, 0,                                                {},            F1,       0, -1, None,                "l_domain", {}, "Firmware Version"},
ControlSpec{"l_mac",       Label,       314, 271,   0,   0, 0,                                                {},            F1,       0, -1, None,                "l_domain", {}, "MAC Address"},
ControlSpec{"l_ip",        Label,       314, 302,   0,   0, 0,                                                {},            F1,       0, -1, None,                "l_domain", {}, "IP Address"},
ControlSpec{"l_essid",     Label,       314, 318,   0,   0, cf::ShowsHint,                                    {},            F1,       0, -1, None,                "l_domain", {}, "ESSID"},
ControlSpec{"l_ch",        Label,       314, 335,   0,   0, 0,                                                {},            F1,       0, -1, None,                "l_domain", {}, "Channel"},
ControlSpec{"l_wep",       Label,       314, 352,   0,   0, 0,                                                {},            F1,       0, -1, None,                "l_domain", {}, "WEP (Security)"},
ControlSpec{"checklink",   Image,        81, 123, 421, 124, cf::Stretch,                                      "checklink",   Default,  0, -1, None,                {}, {}, "Checking the network connection"},
ControlSpec{"errormsg",    Image,        17,  59, 421, 429, cf::Stretch | cf::HandCursor,                     "errormsg",    Default,  0, -1, None,                {}, {}, "No Access Point Found"},
ControlSpec{"no6",         Image,       112,   0, 105, 105, 0,                                                "no6",         Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_setup_on",  Image,         0,   0, 122,  37, 0,                                                "b_setup_on",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_setup_off", Image,         0,   0, 122,  37, 0,                                                "b_setup_off", Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_help_off",  Image,         0,   0, 122,  37, 0,                                                "b_help_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_help_on",   Image,         0,   0, 122,  37, 0,                                                "b_help_on",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_web_off",   Image,         0,   0, 122,  37, 0,                                                "b_web_off",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_web_on",    Image,         0,   0, 122,  37, 0,                                                "b_web_on",    Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_exit_off",  Image,         0,   0, 122,  37, 0,                                                "b_exit_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_exit_on",   Image,         0,   0, 122,  37, 0,                                                "b_exit_on",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_next_off",  Image,         0,   0, 122,  37, 0,                                                "b_next_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_next_on",   Image,         0,   0, 122,  37, 0,                                                "b_next_on",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_yes_off",   Image,         0,   0, 122,  37, 0,                                                "b_yes_off",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_yes_on",    Image,         0,   0, 122,  37, 0,                                                "b_yes_on",    Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_no_off",    Image,         0,   0, 122,  37, 0,                                                "b_no_off",    Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_no_on",     Image,         0,   0, 122,  37, 0,                                                "b_no_on",     Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_back_off",  Image,         0,   0, 122,  37, 0,                                                "b_back_off",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_back_on",   Image,         0,   0, 122,  37, 0,                                                "b_back_on",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_close",     Image,       530,  14,  22,  21, cf::Visible | cf::Stretch | cf::HandCursor,       "b_close_off", Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_min",       Image,       491,  14,  22,  21, cf::Visible | cf::Stretch | cf::HandCursor,       "b_min_off",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_close_on",  Image,         0,   0,  22,  19, 0,                                                "b_close_on",  Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_min_on",    Image,         0,   0,  22,  19, 0,                                                "b_min_on",    Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_min_off",   Image,         0,   0,  22,  19, 0,                                                "b_min_off",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_close_off", Image,         0,   0,  22,  19, 0,                                                "b_close_off", Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_min_x",     Image,         0,   0,  22,  19, 0,                                                "b_min_x",     Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"b_close_x",   Image,         0,   0,  22,  19, 0,                                                "b_close_x",   Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"wep_tmp",     Label,       352,   0,   0,   0, 0,                                                {},            Default,  0, -1, None,                "wep_tmp", {}, {}},
ControlSpec{"check01",     Image,       106, 140,  88,  88, cf::Stretch,                                      "check01",     Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"check02",     Image,       106, 140,  88,  88, cf::Stretch,                                      "check02",     Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"check03",     Image,       106, 140,  88,  88, cf::Stretch,                                      "check03",     Default,  0, -1, None,                {}, {}, {}},
ControlSpec{"l_dhcp",      Label,       127, 257,   0,   0, cf::Disabled,                                     {},            F1,       0, -1, None,                "DHCP", {}, "IP Address"},
ControlSpec{"l_pw",        Label,       312, 352,   0,   0, 0,                                                {},            Default,  0, -1, None,                "l_pw", {}, {}},
ControlSpec{"e_ip",        Edit,         89, 269,  97,  15, 0,                                                {},            F1,      15,  0, White,               "IP Address", {}, "IP Address"},
ControlSpec{"e_essid",     Edit,         89, 237,  96,  16, 0,                                                {},            F1,      32,  3, White,               "ESSID", {}, "SSID"},
ControlSpec{"e_ch",        Edit,        336, 290,  96,  16, cf::ReadOnly | cf::ArrowCursor,                   {},            F1,       0,  4, White,               "Channel", {}, "Channel"},
ControlSpec{"e_pas",       Edit,         91, 300,  96,  15, 0,                                                {},            F1,      32,  5, White,               "WEP", {}, "Passphrase"},
ControlSpec{"s_ch",        ComboBox,     88, 290, 101,  24, 0,                                                {},            F1,       2,  6, White,               {}, {}, "Channel"},
ControlSpec{"e_ap",        Edit,         89, 347,  96,  16, 0,                                                {},            F1,      31,  7, White,               "Host Name", {}, "AP Name"},
ControlSpec{"e_mask",      Edit,         89, 307,  97,  15, 0,                                                {},            F1,      15,  8, White,               "IP Mask", {}, "IP Mask"},
ControlSpec{"e_gateway",   Edit,         89, 345,  97,  15, 0,                                                {},            F1,      15,  9, InactiveCaptionText, "GateWay", {}, "Gateway"},
ControlSpec{"s_wep",       ComboBox,     89, 237, 101,  24, 0,                                                {},            F1,       0, 10, White,               {}, "Disable|64Bits|128Bits|256Bits", "WEP"},
ControlSpec{"e_64key1",    Edit,         90, 255,  70,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},            F1,      10, 11, White,               "E_64KEY1", {}, "Key 1"},
ControlSpec{"e_64key2",    Edit,        164, 307,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},            F1,      10, 12, White,               "E_64KEY2", {}, "Key 2"},
ControlSpec{"e_64key3",    Edit,        164, 326,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},            F1,      10, 13, White,               "E_64KEY3", {}, "Key 3"},
ControlSpec{"e_64key4",    Edit,        164, 345,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint, {},            F1,      10, 14, White,               "E_64KEY4", {}, "Key 4"},
ControlSpec{"bar",         ProgressBar, 230, 200, 211,  18, 0,                                                {},            Default,  0, 15, None,                {}, {}, {}},
ControlSpec{"ap_list",     ListBox,      63, 239, 121, 136, 0,                                                {},            Default,  0, 16, White,               {}, {}, "Selection"},
ControlSpec{"e_wep",       Edit,        336, 307,  96,  16, cf::ReadOnly | cf::ArrowCursor,                   {},            F1,       0, 18, White,               "wep", {}, "WEP (Security)"},
ControlSpec{"e_ess",       Edit,        336, 273,  96,  16, cf::ReadOnly | cf::ArrowCursor | cf::ShowsHint,   {},            F1,      32, 19, White,               "ESSID", {}, "SSID"},
ControlSpec{"ip_dhcp",     RadioButton, 228, 244,  15,  12, 0,                                                {},            F1,       0, 22, C3,                  {}, {}, "Obtain automatically (DHCP)"},
ControlSpec{"ip_ip",       RadioButton,  42, 243,  15,  12, 0,                                                {},            F1,       0, 23, C3,                  {}, {}, "Set IP configuration manually"},
ControlSpec{"e_dhcp",      Edit,        336, 257,  97,  15, cf::ReadOnly | cf::ArrowCursor,                   {},            F1,      15, 24, White,               "DHCP", {}, "IP Address"},
};
// clang-format on
} // namespace table

using table::kControls;

// The table entry of `name` (exact spelling), or nullptr.
constexpr const ControlSpec *findControlSpec(std::string_view name)
{
    for (const auto &entry : kControls) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

} // namespace ktr90
