#pragma once

#include "addressingpagemodel.h"
#include "devicesettings.h"
#include "identitypagemodel.h"
#include "settingschoices.h"
#include "weppagemodel.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace ktr90 {

// Whether the selected device reported getting its address by DHCP. Unknown until a
// record says; the summary treats Unknown like Dhcp.
enum class DeviceAddressing { Unknown, Dhcp, Static };

// The channel list of the identity page: the selected device's domain's channels.
struct ChannelChoice
{
    QStringList entries;
    std::optional<std::size_t> index; // the chosen entry; nullopt: none
    // Shown while no entry is chosen: the domain caption of a domain without a list.
    QString placeholder;

    // The chosen entry's text, the channel number the apply record will carry.
    std::optional<QString> chosenText() const;
};

// The device as the list page shows it, label by label, from the latest record shown: a
// label the record did not reach keeps its text (nullopt: no record has reached it yet).
struct DeviceDetails
{
    std::optional<QString> address, firmware, mac, domain, channel, wep;
    std::optional<QString> essid; // shortened (shortenedEssid); its hint is the whole ESSID
    std::optional<QString> essidHint;
    // The host name and ESSID as reported: their boxes take them whole, even beyond the
    // length a user may type.
    std::optional<QString> reportedHostName, reportedEssid;
};

// The summary's new column. A text left nullopt keeps what the field showed before.
struct SummaryTexts
{
    std::optional<QString> essid; // shortened as summaryEssid does; its hint is the whole ESSID
    QString essidHint;
    std::optional<QString> channel;
    std::optional<QString> wepMode;
};

// Everything the pages show, held by the flow: the selected device as it reported itself
// (the list page's details and the summary's old column) and what the user chose on the
// settings pages. The view writes these into its controls and reports each edit back;
// no control holds anything the flow needs.
struct PageModels
{
    // A device's record has filled the pages; before that they show the window's own texts.
    bool deviceShown = false;
    // The device as it reported itself: the list page's details and the summary's old
    // column. Its password is never among them.
    DeviceDetails details;
    DeviceAddressing deviceAddressing = DeviceAddressing::Unknown;
    IdentityPageModel identity;
    ChannelChoice channel;
    AddressingPageModel addressing;
    // Whether DHCP or a static address was chosen at all, by a device or the user; until
    // then neither choice shows as made.
    bool addressingChosen = false;
    WepPageModel wep;
    SummaryTexts summary;
};

// A device's record put into the pages' models as far as decoding got, field by field in
// record order: what a reply or a selection shows in the list page's details and the
// pages' fields. A field the record did not reach keeps what it held, except the address
// field, which is emptied.
void loadDevice(PageModels &pages, const DecodedSettings &device);

// What the user chose on the settings pages, for settingsToSend.
SettingsChoices choicesOf(const PageModels &pages);

} // namespace ktr90
