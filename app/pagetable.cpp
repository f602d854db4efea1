/*
 * Holds the wizard's pages as constant tables and hands out rows and spans of them. On a page
 * change PageView looks up the row by step, sets its picture, shows the controls whose condition
 * holds, hides the remaining managed ones and then sets the button faces. For the summary it also
 * moves controls, with one table on entering and another on leaving. The spans point into static
 * arrays, so they stay valid while the program runs.
 */
#include "pagetable.h"

namespace ktr90 {

namespace {

using Id = ControlId;
using When = ShownWhen;

constexpr PageControl kListPage[] = {
    {Id::ForwardButton}, {Id::ExitButton},    {Id::DeviceList},  {Id::DeviceDomain},  {Id::DeviceFirmware},
    {Id::DeviceMac},     {Id::DeviceAddress}, {Id::DeviceEssid}, {Id::DeviceChannel}, {Id::DeviceWep},
};
constexpr PageControl kConnectionPage[] = {{Id::ForwardButton}, {Id::ExitButton}};
constexpr PageControl kIdentityPage[] = {
    {Id::ForwardButton}, {Id::BackButton}, {Id::EssidEdit}, {Id::ChannelList}, {Id::HostNameEdit},
};
constexpr PageControl kAddressingPage[] = {
    {Id::ForwardButton}, {Id::BackButton}, {Id::AddressEdit},  {Id::MaskEdit},
    {Id::GatewayEdit},   {Id::DhcpChoice}, {Id::StaticChoice},
};
constexpr PageControl kWepPage[] = {{Id::ForwardButton}, {Id::BackButton}, {Id::WepModeList}, {Id::PassphraseEdit}};
constexpr PageControl kKeyPage[] = {{Id::ForwardButton}, {Id::BackButton}, {Id::KeyEdit1}};
// Each address pair has opposite conditions, so one of the two shows: with DHCP chosen,
// SummaryDhcp appears and AddressEdit stays hidden. Entries ending in true are hidden while the
// error display is up.
constexpr PageControl kSummaryPage[] = {
    {Id::ForwardButton},
    {Id::BackButton},
    // The device's values, drawn grey.
    {Id::DeviceAddress, When::DeviceStatic},
    {Id::DeviceDhcp, When::DeviceNotStatic, true},
    {Id::DeviceEssid},
    {Id::DeviceChannel},
    {Id::DeviceWep},
    // The new ones.
    {Id::AddressEdit, When::StaticChosen, true},
    {Id::SummaryDhcp, When::DhcpChosen, true},
    {Id::SummaryEssid, When::Always, true},
    {Id::SummaryChannel, When::Always, true},
    {Id::SummaryWep, When::Always, true},
};
constexpr PageControl kFinalPage[] = {{Id::ExitButton}};
constexpr PageControl kWelcomePage[] = {{Id::ForwardButton}, {Id::HelpButton}, {Id::WebButton}, {Id::ExitButton}};

constexpr Id kNext = Id::NextFacePlain;
constexpr Id kBack = Id::BackFacePlain;

// Rows must stand in the order of WizardStep's values, because pageRow indexes by the step and
// never compares the step field. A row without a picture leaves the page picture as it is.
const PageRow kPages[] = {
    {WizardStep::Welcome, std::nullopt, kWelcomePage, {}},
    {WizardStep::Connection, Id::ConnectionPage, kConnectionPage, {kNext, std::nullopt, Id::ExitFacePlain}},
    {WizardStep::DeviceList, Id::ListPage, kListPage, {Id::YesFacePlain, std::nullopt, Id::NoFacePlain}},
    {WizardStep::Identity, Id::IdentityPage, kIdentityPage, {kNext, kBack, std::nullopt}},
    {WizardStep::Addressing, Id::AddressingPage, kAddressingPage, {kNext, kBack, std::nullopt}},
    {WizardStep::Wep, Id::WepPage, kWepPage, {kNext, kBack, std::nullopt}},
    {WizardStep::Keys, Id::KeyPage, kKeyPage, {kNext, kBack, std::nullopt}},
    {WizardStep::Summary, Id::SummaryPage, kSummaryPage, {Id::YesFacePlain, Id::NoFacePlain, std::nullopt}},
    {WizardStep::Final, Id::FinalPage, kFinalPage, {std::nullopt, std::nullopt, Id::ExitFacePlain}},
};

// A control in a page's row must stand here too, or it would stay visible once that page is left.
// KeyEdit2 to KeyEdit4 are in no row, so every page change hides them.
constexpr Id kManaged[] = {
    Id::ForwardButton, Id::BackButton,     Id::ExitButton, Id::HelpButton,    Id::WebButton,    Id::DeviceList,
    Id::DeviceDomain,  Id::DeviceFirmware, Id::DeviceMac,  Id::DeviceAddress, Id::DeviceEssid,  Id::DeviceChannel,
    Id::DeviceWep,     Id::DeviceDhcp,     Id::EssidEdit,  Id::ChannelList,   Id::HostNameEdit, Id::AddressEdit,
    Id::MaskEdit,      Id::GatewayEdit,    Id::DhcpChoice, Id::StaticChoice,  Id::WepModeList,  Id::PassphraseEdit,
    Id::KeyEdit1,      Id::KeyEdit2,       Id::KeyEdit3,   Id::KeyEdit4,      Id::SummaryEssid, Id::SummaryChannel,
    Id::SummaryWep,    Id::SummaryDhcp,
};

constexpr PagePlace kSummaryFromKeys[] = {
    {Id::DeviceAddress, 128, 257, 0}, {Id::DeviceEssid, 128, 273, 0}, {Id::DeviceChannel, 128, 290, 0},
    {Id::DeviceWep, 128, 307, 0},     {Id::AddressEdit, 336, 257, 6},
};
constexpr PagePlace kSummaryFromWep[] = {
    {Id::DeviceAddress, 128, 257, 0}, {Id::DeviceEssid, 128, 273, 0}, {Id::DeviceChannel, 128, 290, 0},
    {Id::DeviceWep, 128, 307, 0},     {Id::AddressEdit, 336, 258, 6},
};
// Lists the same five controls as both summary tables; one missing here would keep its summary
// place on later pages.
constexpr PagePlace kAfterSummary[] = {
    {Id::DeviceAddress, 314, 302, 6}, {Id::DeviceEssid, 314, 316, 6}, {Id::DeviceChannel, 314, 335, 6},
    {Id::DeviceWep, 314, 352, 6},     {Id::AddressEdit, 89, 269, 6},
};

} // namespace

const PageRow &pageRow(WizardStep step)
{
    return kPages[std::size_t(step)];
}

std::span<const ControlId> pageManagedControls()
{
    return kManaged;
}

std::span<const PagePlace> summaryPlaces(bool fromWepPage)
{
    // Reaching the summary from any step but the WEP page takes the key page's places, with the
    // address at 257 instead of 258.
    if (fromWepPage)
        return kSummaryFromWep;
    return kSummaryFromKeys;
}

std::span<const PagePlace> placesAfterSummary()
{
    return kAfterSummary;
}

} // namespace ktr90
