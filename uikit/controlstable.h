#pragma once

#include <array>
#include <string_view>

namespace ktr90 {

// The main window's definition: every control with its design place at 96 pixels per
// inch, how it looks at start and which picture it holds. MainWindow builds itself from this
// table alone, so the table is the one place to look when a control sits in the wrong spot.

enum class ControlKind { Image, Label, Edit, ComboBox, ListBox, ProgressBar, Panel, RadioButton, Timer, Socket };

// F1: "Arial Narrow" 12 px; F2: "Arial Narrow" 9 px, white; F3: "MS Sans Serif" 12 px;
// Default: the window's "MS Sans Serif" 11 px.
enum class SkinFont { Default, F1, F2, F3 };

// Background colours. InactiveCaptionText is the classic desktop's system colour of that name.
enum class SkinColour { None, White, C1, C2, C3, InactiveCaptionText };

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
inline constexpr unsigned Checked = 1u << 9;
} // namespace cf

struct ControlSpec
{
    std::string_view name;
    ControlKind kind;
    int order;                    // creation order; among pictures and labels, later lies above earlier
    std::string_view parent;      // empty: the window itself
    int left, top, width, height; // 0 width and height: sized by the caption (labels)
    unsigned flags;
    std::string_view hint;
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
//          name            kind          #  parent   left  top    w    h  flags                                                  hint            picture         font   max tab colour text, items, accessible name
ControlSpec{"welcome",      Image,        1, {},       0,    0, 580, 436, cf::Visible | cf::Stretch,                            {},             "welcome",      Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"step",         Image,        2, {},       8,    0, 105, 105, 0,                                                    {},             "step",         Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"no1",          Image,        3, {},      24,    0, 105, 105, 0,                                                    {},             "no1",          Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"no2",          Image,        4, {},      40,    0, 105, 105, 0,                                                    {},             "no2",          Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"no3",          Image,        5, {},      56,    0, 105, 105, 0,                                                    {},             "no3",          Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"no4",          Image,        6, {},      72,    0, 105, 105, 0,                                                    {},             "no4",          Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"no5",          Image,        7, {},      96,    0, 105, 105, 0,                                                    {},             "no5",          Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"exit1",        Image,        8, {},     201,   -3, 105, 105, 0,                                                    {},             "exit1",        Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_setup",      Image,        9, {},     453,  226, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,           "b_setup_off",  "b_setup_off",  Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_help",       Image,       10, {},     453,  263, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,           "b_Help_off",   "b_help_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_web",        Image,       11, {},     453,  299, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,           "b_web_off",    "b_web_off",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_exit",       Image,       12, {},     453,  335, 122,  38, cf::Visible | cf::Stretch | cf::HandCursor,           "b_exit_off",   "b_exit_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_back",       Image,       13, {},     453,  335, 122,  38, cf::Stretch | cf::HandCursor,                         "b_back_off",   "b_back_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_next",       Image,       14, {},       8,  112, 122,  37, 0,                                                    {},             "b_next_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"l_domain",     Label,       15, {},     314,  237,   0,   0, 0,                                                    {},             {},             F1,      0, -1, None,  "l_domain", {}, "Regulatory Domain"},
ControlSpec{"l_fw",         Label,       16, {},     314,  254,   0,   0, 0,                                                    {},             {},             F1,      0, -1, None,  "l_domain", {}, "Firmware Version"},
ControlSpec{"l_mac",        Label,       17, {},     314,  271,   0,   0, 0,                                                    {},             {},             F1,      0, -1, None,  "l_domain", {}, "MAC Address"},
ControlSpec{"l_ip",         Label,       18, {},     314,  302,   0,   0, 0,                                                    {},             {},             F1,      0, -1, None,  "l_domain", {}, "IP Address"},
ControlSpec{"l_essid",      Label,       19, {},     314,  318,   0,   0, cf::ShowsHint,                                        {},             {},             F1,      0, -1, None,  "l_domain", {}, "ESSID"},
ControlSpec{"l_ch",         Label,       20, {},     314,  335,   0,   0, 0,                                                    {},             {},             F1,      0, -1, None,  "l_domain", {}, "Channel"},
ControlSpec{"l_wep",        Label,       21, {},     314,  352,   0,   0, 0,                                                    {},             {},             F1,      0, -1, None,  "l_domain", {}, "WEP (Security)"},
ControlSpec{"checklink",    Image,       22, {},      81,  123, 421, 124, cf::Stretch,                                          "0",            "checklink",    Default, 0, -1, None,  {}, {}, "Checking the network connection"},
ControlSpec{"errormsg",     Image,       23, {},      17,   59, 421, 429, cf::Stretch | cf::HandCursor,                         {},             "errormsg",     Default, 0, -1, None,  {}, {}, "No Access Point Found"},
ControlSpec{"no6",          Image,       24, {},     112,    0, 105, 105, 0,                                                    {},             "no6",          Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_setup_on",   Image,       25, {},       0,    0, 122,  37, 0,                                                    {},             "b_setup_on",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_setup_off",  Image,       26, {},       0,    0, 122,  37, 0,                                                    {},             "b_setup_off",  Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_help_off",   Image,       27, {},       0,    0, 122,  37, 0,                                                    {},             "b_help_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_help_on",    Image,       28, {},       0,    0, 122,  37, 0,                                                    {},             "b_help_on",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_web_off",    Image,       29, {},       0,    0, 122,  37, 0,                                                    {},             "b_web_off",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_web_on",     Image,       30, {},       0,    0, 122,  37, 0,                                                    {},             "b_web_on",     Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_exit_off",   Image,       31, {},       0,    0, 122,  37, 0,                                                    {},             "b_exit_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_exit_on",    Image,       32, {},       0,    0, 122,  37, 0,                                                    {},             "b_exit_on",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_next_off",   Image,       33, {},       0,    0, 122,  37, 0,                                                    {},             "b_next_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_next_on",    Image,       34, {},       0,    0, 122,  37, 0,                                                    {},             "b_next_on",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_yes_off",    Image,       35, {},       0,    0, 122,  37, 0,                                                    {},             "b_yes_off",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_yes_on",     Image,       36, {},       0,    0, 122,  37, 0,                                                    {},             "b_yes_on",     Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_no_off",     Image,       37, {},       0,    0, 122,  37, 0,                                                    {},             "b_no_off",     Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_no_on",      Image,       38, {},       0,    0, 122,  37, 0,                                                    {},             "b_no_on",      Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_back_off",   Image,       39, {},       0,    0, 122,  37, 0,                                                    {},             "b_back_off",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_back_on",    Image,       40, {},       0,    0, 122,  37, 0,                                                    {},             "b_back_on",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_close",      Image,       41, {},     530,   14,  22,  21, cf::Visible | cf::Stretch | cf::HandCursor,           "b_close_off",  "b_close_off",  Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_min",        Image,       42, {},     491,   14,  22,  21, cf::Visible | cf::Stretch | cf::HandCursor,           "b_min_off",    "b_min_off",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_close_on",   Image,       43, {},       0,    0,  22,  19, 0,                                                    {},             "b_close_on",   Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_min_on",     Image,       44, {},       0,    0,  22,  19, 0,                                                    {},             "b_min_on",     Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_min_off",    Image,       45, {},       0,    0,  22,  19, 0,                                                    {},             "b_min_off",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_close_off",  Image,       46, {},       0,    0,  22,  19, 0,                                                    {},             "b_close_off",  Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_min_x",      Image,       47, {},       0,    0,  22,  19, 0,                                                    {},             "b_min_x",      Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"b_close_x",    Image,       48, {},       0,    0,  22,  19, 0,                                                    {},             "b_close_x",    Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"check01",      Image,       50, {},     106,  140,  88,  88, cf::Stretch,                                          {},             "check01",      Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"check02",      Image,       51, {},     106,  140,  88,  88, cf::Stretch,                                          {},             "check02",      Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"check03",      Image,       52, {},     106,  140,  88,  88, cf::Stretch,                                          {},             "check03",      Default, 0, -1, None,  {}, {}, {}},
ControlSpec{"l_dhcp",       Label,       53, {},     127,  257,   0,   0, cf::Disabled,                                         {},             {},             F1,      0, -1, None,  "DHCP", {}, "IP Address"},
ControlSpec{"l_name",       Label,       54, {},     312,  336,   0,   0, 0,                                                    {},             {},             Default, 0, -1, None,  "l_name", {}, {}},
ControlSpec{"e_ip",         Edit,        56, {},      89,  269,  97,  15, 0,                                                    {},             {},             F1,     15,  0, White, "IP Address", {}, "IP Address"},
ControlSpec{"e_essid",      Edit,        57, {},      89,  237,  96,  16, 0,                                                    {},             {},             F1,     32,  3, White, "ESSID", {}, "SSID"},
ControlSpec{"e_ch",         Edit,        58, {},     336,  290,  96,  16, cf::ReadOnly | cf::ArrowCursor,                       {},             {},             F1,      0,  4, White, "Channel", {}, "Channel"},
ControlSpec{"e_pas",        Edit,        59, {},      91,  300,  96,  15, 0,                                                    {},             {},             F1,     32,  5, White, "WEP", {}, "Passphrase"},
ControlSpec{"s_ch",         ComboBox,    60, {},      88,  290, 101,  24, 0,                                                    {},             {},             F1,      2,  6, White, {}, {}, "Channel"},
ControlSpec{"e_ap",         Edit,        61, {},      89,  347,  96,  16, 0,                                                    {},             {},             F1,     31,  7, White, "Host Name", {}, "AP Name"},
ControlSpec{"e_mask",       Edit,        62, {},      89,  307,  97,  15, 0,                                                    {},             {},             F1,     15,  8, White, "IP Mask", {}, "IP Mask"},
ControlSpec{"e_gateway",    Edit,        63, {},      89,  345,  97,  15, 0,                                                    {},             {},             F1,     15,  9, InactiveCaptionText, "GateWay", {}, "Gateway"},
ControlSpec{"s_wep",        ComboBox,    64, {},      89,  237, 101,  24, 0,                                                    {},             {},             F1,      0, 10, White, {}, "Disable|64Bits|128Bits|256Bits", "WEP"},
ControlSpec{"e_64key1",     Edit,        65, {},      90,  255,  70,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint,     {},             {},             F1,     10, 11, White, "E_64KEY1", {}, "Key 1"},
ControlSpec{"e_64key2",     Edit,        66, {},     164,  307,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint,     {},             {},             F1,     10, 12, White, "E_64KEY2", {}, "Key 2"},
ControlSpec{"e_64key3",     Edit,        67, {},     164,  326,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint,     {},             {},             F1,     10, 13, White, "E_64KEY3", {}, "Key 3"},
ControlSpec{"e_64key4",     Edit,        68, {},     164,  345,  68,  14, cf::UpperCase | cf::PasswordChar | cf::ShowsHint,     {},             {},             F1,     10, 14, White, "E_64KEY4", {}, "Key 4"},
ControlSpec{"bar",          ProgressBar, 69, {},     230,  200, 211,  18, 0,                                                    {},             {},             Default, 0, 15, None,  {}, {}, {}},
ControlSpec{"ap_list",      ListBox,     70, {},      63,  239, 121, 136, 0,                                                    {},             {},             Default, 0, 16, White, {}, {}, "Selection"},
ControlSpec{"wepsel",       Panel,       71, {},      94,  288,  17,  73, 0,                                                    {},             {},             Default, 0, 17, C1,    {}, {}, {}},
ControlSpec{"wepkey1",      RadioButton, 72, "wepsel",  0,    1,  17,  17, cf::Visible,                                          {},             {},             F3,      0,  0, C1,    {}, {}, {}},
ControlSpec{"wepkey2",      RadioButton, 73, "wepsel",  0,   20,  17,  17, cf::Visible,                                          {},             {},             Default, 0,  1, C1,    {}, {}, {}},
ControlSpec{"wepkey4",      RadioButton, 74, "wepsel",  0,   57,  17,  17, cf::Visible,                                          {},             {},             Default, 0,  2, C1,    {}, {}, {}},
ControlSpec{"wepkey3",      RadioButton, 75, "wepsel",  0,   39,  17,  17, cf::Visible,                                          {},             {},             Default, 0,  3, C1,    {}, {}, {}},
ControlSpec{"e_wep",        Edit,        76, {},     336,  307,  96,  16, cf::ReadOnly | cf::ArrowCursor,                       {},             {},             F1,      0, 18, White, "wep", {}, "WEP (Security)"},
ControlSpec{"e_ess",        Edit,        77, {},     336,  273,  96,  16, cf::ReadOnly | cf::ArrowCursor | cf::ShowsHint,       {},             {},             F1,     32, 19, White, "ESSID", {}, "SSID"},
ControlSpec{"YOX_UDPSocket1", Socket,    78, {},     312,    0,  32,   0, 0,                                                    {},             {},             Default, 0, 20, None,  {}, {}, {}},
ControlSpec{"weptype",      Panel,       79, {},      94,  239, 340,  37, 0,                                                    {},             {},             Default, 0, 21, C2,    {}, {}, {}},
ControlSpec{"wep_ascii",    RadioButton, 80, "weptype", 0,    0, 297,  17, cf::Visible,                                          {},             {},             F2,      0,  0, C2,    "ASCII: Enter 5,13,or 29 characters for 40,128, or 256 bits WEP Keys respectively", {}, {}},
ControlSpec{"wep_hex",      RadioButton, 81, "weptype", 0,   20, 340,  17, cf::Visible | cf::Checked,                            {},             {},             F2,      0,  1, C2,    "Hexdecimal(0-9 & a-f ,or a-f ): Enter 10, 26, 58 digits for 40,128, or 256 bits WEP Key respectively.", {}, {}},
ControlSpec{"ip_dhcp",      RadioButton, 82, {},     228,  244,  15,  12, 0,                                                    {},             {},             F1,      0, 22, C3,    {}, {}, "Obtain automatically (DHCP)"},
ControlSpec{"ip_ip",        RadioButton, 83, {},      42,  243,  15,  12, 0,                                                    {},             {},             F1,      0, 23, C3,    {}, {}, "Set IP configuration manually"},
ControlSpec{"e_dhcp",       Edit,        84, {},     336,  257,  97,  15, cf::ReadOnly | cf::ArrowCursor,                       {},             {},             F1,     15, 24, White, "DHCP", {}, "IP Address"},
ControlSpec{"Timer",        Timer,       85, {},       0,    0,   0,   0, 0,                                                    {},             {},             Default, 0, -1, None,  {}, {}, {}},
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
