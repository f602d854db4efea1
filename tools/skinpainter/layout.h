#pragma once

#include "controlstable.h"
#include "skinpictures.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace skin {

// A name from the window's tables as Qt text.
inline QString latin1(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Where the window lays its controls over a page, in window pixels. The page picture is
// drawn at 0,0 and stretched by one row, which we ignore. Every control listed for a page
// gets a white slot (or a C3 spot for the radio buttons, whose background is C3) a few
// pixels larger than the control; no text or decoration may reach into it. The places come
// from the window's controls table; what the table cannot say (the room a value label
// needs, where the wizard moves a control on a page) is written here next to its reason.
enum class Kind { Button, Edit, Label, List, Combo, Radio };

struct Control
{
    ktr90::ControlId id;
    Kind kind;
    QRect rect;
    std::string_view sample; // what --preview writes into it; a button's picture
};

inline const QColor kRadioGround{218, 221, 235}; // C3, the radio buttons' own background
inline constexpr int kSlotMargin = 4;            // slot edge to control edge
inline constexpr int kCleanMargin = 2;           // around a control this much must stay plain

// Where the window places the control `id` at start.
constexpr QRect placed(ktr90::ControlId id)
{
    const ktr90::ControlSpec &entry = ktr90::controlSpec(id);
    return {entry.left, entry.top, entry.width, entry.height};
}

// A label is as wide as its caption; the slot keeps `room` for the longest value it shows.
constexpr QRect placed(ktr90::ControlId id, QSize room)
{
    const ktr90::ControlSpec &entry = ktr90::controlSpec(id);
    return {entry.left, entry.top, room.width(), room.height()};
}

using enum ktr90::ControlId;
namespace face = ktr90::face;
namespace picture = ktr90::picture;

// The 122 x 38 image buttons of the right column. Past the welcome page the wizard moves
// the forward button down into the row of the web button, which is hidden there.
inline constexpr QRect kSetupOnWelcome = placed(ForwardButton);
inline constexpr QRect kSetupOnPages = kSetupOnWelcome.translated(0, placed(WebButton).top() - kSetupOnWelcome.top());
inline const Control kSetupWelcome{ForwardButton, Kind::Button, kSetupOnWelcome, face::setup.plain};
inline const Control kHelp{HelpButton, Kind::Button, placed(HelpButton), face::help.plain};
inline const Control kWeb{WebButton, Kind::Button, placed(WebButton), face::web.plain};
inline const Control kSetup{ForwardButton, Kind::Button, kSetupOnPages, face::next.plain};
inline const Control kExit{ExitButton, Kind::Button, placed(ExitButton), face::exit.plain};
inline const Control kBack{BackButton, Kind::Button, placed(BackButton), face::back.plain};

// The header buttons, 22 x 21 on the window (their pictures are 22 x 19, stretched).
inline constexpr QRect kMinButton = placed(MinimizeButton);
inline constexpr QRect kCloseButton = placed(CloseButton);

// The room the value labels keep: the longest values (a MAC address, a shortened ESSID)
// stay well inside these widths.
inline constexpr QSize kListValueRoom{124, 15};
inline constexpr QSize kSummaryValueRoom{112, 15};

// The summary page shows the device's values (grey labels, left) beside the new ones
// (read-only boxes, right) in the rows of its own boxes summaryDhcp, summaryEssid,
// summaryChannel and summaryWep. The old column stands where deviceDhcp stands, one pixel
// left of where the wizard places the other labels; the new column is as wide as
// addressEdit, which the wizard places in its first row.
// The first row of each column reaches 4 pixels higher and the new column 2 further left:
// on a 120-ppi screen the summary's placements land that much above the design place.
inline constexpr int kSummaryFirstRowReach = 4;
inline constexpr int kSummaryNewColumnShift = 2;

constexpr QRect summaryOld(ktr90::ControlId rowBox, bool firstRow = false)
{
    const QRect row = placed(rowBox);
    const QRect at(placed(DeviceDhcp).left(), row.top(), kSummaryValueRoom.width(), kSummaryValueRoom.height());
    return firstRow ? at.adjusted(0, -kSummaryFirstRowReach, 0, 0) : at;
}

constexpr QRect summaryNew(ktr90::ControlId rowBox, bool firstRow = false)
{
    const QRect row = placed(rowBox);
    const int height = placed(SummaryEssid).height();
    const QRect at(row.left() - kSummaryNewColumnShift, row.top(), placed(AddressEdit).width() + kSummaryNewColumnShift,
                   height);
    return firstRow ? at.adjusted(0, -kSummaryFirstRowReach, 0, 0) : at;
}

struct Page
{
    std::string_view picture;
    std::vector<Control> controls;
};

inline const std::vector<Page> &pages()
{
    static const std::vector<Page> all = {
        {picture::pageWelcome, {kSetupWelcome, kHelp, kWeb, kExit}},
        {picture::pageConnection, {kSetup, kExit}},
        {picture::pageList,
         {{ForwardButton, Kind::Button, kSetupOnPages, face::yes.plain},
          {ExitButton, Kind::Button, placed(ExitButton), face::no.plain},
          {DeviceList, Kind::List, placed(DeviceList), "00:50:18:2A:4C:01|00:50:18:2A:4C:7E"},
          {DeviceDomain, Kind::Label, placed(DeviceDomain, kListValueRoom), "USA (FCC)"},
          {DeviceFirmware, Kind::Label, placed(DeviceFirmware, kListValueRoom), "1.1.4"},
          {DeviceMac, Kind::Label, placed(DeviceMac, kListValueRoom), "00:50:18:2A:4C:7E"},
          {DeviceAddress, Kind::Label, placed(DeviceAddress, kListValueRoom), "192.168.100.250"},
          // Back from a summary the wizard places deviceEssid two pixels higher.
          {DeviceEssid, Kind::Label, placed(DeviceEssid, kListValueRoom).adjusted(0, -2, 0, 0), "OfficeWireles..."},
          {DeviceChannel, Kind::Label, placed(DeviceChannel, kListValueRoom), "6"},
          {DeviceWep, Kind::Label, placed(DeviceWep, kListValueRoom), "128Bits"}}},
        {picture::pageIdentity,
         {kSetup,
          kBack,
          {EssidEdit, Kind::Edit, placed(EssidEdit), "OfficeWireless"},
          {ChannelList, Kind::Combo, placed(ChannelList), "6"},
          {HostNameEdit, Kind::Edit, placed(HostNameEdit), "ktr90-lobby"}}},
        {picture::pageAddressing,
         {kSetup,
          kBack,
          {StaticChoice, Kind::Radio, placed(StaticChoice), ""},
          {DhcpChoice, Kind::Radio, placed(DhcpChoice), ""},
          {AddressEdit, Kind::Edit, placed(AddressEdit), "192.168.100.250"},
          {MaskEdit, Kind::Edit, placed(MaskEdit), "255.255.255.0"},
          {GatewayEdit, Kind::Edit, placed(GatewayEdit), "192.168.100.1"}}},
        {picture::pageWep,
         {kSetup,
          kBack,
          {WepModeList, Kind::Combo, placed(WepModeList), "128Bits"},
          {PassphraseEdit, Kind::Edit, placed(PassphraseEdit), "blue heron 42"}}},
        {picture::pageKey, {kSetup, kBack, {KeyEdit1, Kind::Edit, placed(KeyEdit1), "**********"}}},
        {picture::pageSummary,
         {{ForwardButton, Kind::Button, kSetupOnPages, face::yes.plain},
          {BackButton, Kind::Button, placed(BackButton), face::no.plain},
          {DeviceAddress, Kind::Label, summaryOld(SummaryDhcp, true), "192.168.100.250"},
          {DeviceEssid, Kind::Label, summaryOld(SummaryEssid), "OfficeWireless"},
          {DeviceChannel, Kind::Label, summaryOld(SummaryChannel), "6"},
          {DeviceWep, Kind::Label, summaryOld(SummaryWep), "Disable"},
          // addressEdit stands a pixel lower when the key page was skipped
          {AddressEdit, Kind::Edit, summaryNew(SummaryDhcp, true), "192.168.100.20"},
          {SummaryEssid, Kind::Edit, summaryNew(SummaryEssid), "Lobby"},
          {SummaryChannel, Kind::Edit, summaryNew(SummaryChannel), "11"},
          {SummaryWep, Kind::Edit, summaryNew(SummaryWep), "128Bits"}}},
        {picture::pageFinal, {kExit}},
    };
    return all;
}

// The wait notice and its hourglass frames, in the notice's own pixels.
inline constexpr QRect kNoticeOnWindow{81, 123, 421, 122};
inline constexpr QRect kNoticeBarTrack{149, 77, 211, 18}; // the progress bar lies here
inline constexpr QRect kNoticeHourglass{25, 17, 88, 88};  // the hourglass frames lie here

// The error display on the window. Its picture is 427 rows high but the window ends at
// row 436, so only its top 377 rows are ever seen: the Continue area must sit above that.
inline constexpr QRect kErrorOnWindow{17, 59, 421, 427};
inline constexpr int kErrorVisibleRows = 436 - 59;

} // namespace skin
