/*
 * Maps each address field to its message, its default and the place the focus goes to, and checks
 * the typed texts with them. checkPage goes through the fields in the order of kAddressFields,
 * fills in what is empty and passes each to checkField, which returns a problem or nothing. Each
 * switch leaves Address to the return after it, so a value comes back on every path.
 */
#include "addressingpagemodel.h"

#include "ipv4text.h"

#include <utility>

namespace ktr90 {

QString addressFieldMessage(AddressField field)
{
    switch (field) {
    case AddressField::Mask:
        return QStringLiteral("Wrong NetMask IP address value!");
    case AddressField::Gateway:
        return QStringLiteral("Wrong GateWay IP address value!");
    case AddressField::Address:
        break;
    }
    return QStringLiteral("Wrong IP address value!");
}

QString addressFieldDefault(AddressField field)
{
    switch (field) {
    case AddressField::Mask:
        return QStringLiteral("255.255.255.0");
    case AddressField::Gateway:
        return QStringLiteral("0.0.0.0");
    case AddressField::Address:
        break;
    }
    return QStringLiteral("192.168.1.251");
}

PageField pageFieldOf(AddressField field)
{
    switch (field) {
    case AddressField::Mask:
        return PageField::Mask;
    case AddressField::Gateway:
        return PageField::Gateway;
    case AddressField::Address:
        break;
    }
    return PageField::Address;
}

QString &AddressingPageModel::text(AddressField field)
{
    // as_const selects the const overload, which holds the one switch; without it this method
    // would call itself without end.
    return const_cast<QString &>(std::as_const(*this).text(field));
}

const QString &AddressingPageModel::text(AddressField field) const
{
    switch (field) {
    case AddressField::Mask:
        return mask;
    case AddressField::Gateway:
        return gateway;
    case AddressField::Address:
        break;
    }
    return address;
}

std::optional<PageProblem> AddressingPageModel::checkField(AddressField field) const
{
    if (readAddressField(text(field).toStdString()))
        return std::nullopt;
    return inputProblem(fieldsEnabled() ? pageFieldOf(field) : PageField::StaticChoice, addressFieldMessage(field));
}

std::optional<PageProblem> AddressingPageModel::checkPage()
{
    for (AddressField field : kAddressFields) {
        // Only a text of no characters gets the default. One blank counts as typed and goes to
        // checkField as it stands.
        if (text(field).isEmpty())
            text(field) = addressFieldDefault(field);
        if (auto problem = checkField(field))
            return problem;
    }
    return std::nullopt;
}

} // namespace ktr90
