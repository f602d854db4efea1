#pragma once

#include "pageproblem.h"

#include <QString>

#include <array>
#include <optional>

namespace ktr90 {

// The three address fields of the addressing page, in the order the page checks them.
enum class AddressField { Address, Mask, Gateway };
inline constexpr std::array<AddressField, 3> kAddressFields = {AddressField::Address, AddressField::Mask,
                                                               AddressField::Gateway};

// "Wrong IP address value!", "Wrong NetMask IP address value!", "Wrong GateWay IP address value!"
QString addressFieldMessage(AddressField field);
// What Next or Back puts into an empty field: 192.168.1.251, 255.255.255.0, 0.0.0.0.
QString addressFieldDefault(AddressField field);
PageField pageFieldOf(AddressField field);

// The addressing page: DHCP or a static address, with the address, mask and gateway as
// typed. The texts are kept and checked whichever is chosen; only the apply decides what
// DHCP makes of them.
struct AddressingPageModel
{
    bool dhcp = false;
    QString address;
    QString mask;
    QString gateway;

    QString &text(AddressField field);
    const QString &text(AddressField field) const;

    // The address fields can be edited exactly while static addressing is chosen.
    bool fieldsEnabled() const { return !dhcp; }

    // The focus leaving one field: its text must read as an address (any four octets);
    // an empty field fails, no default is filled in here. On failure the focus goes back
    // to the field, or to the static choice while the field is disabled.
    std::optional<PageProblem> checkField(AddressField field) const;

    // Next and Back: address, mask and gateway in this order, each given its default
    // first when empty, then checked; the first failure ends the check. A default stays
    // even when a later field fails. The same whether DHCP is chosen or not.
    std::optional<PageProblem> checkPage();
};

} // namespace ktr90
