#pragma once

#include <QString>

#include <optional>

namespace ktr90 {

// The settings pages' fields a refusal sends the user back to. StaticChoice is the choice
// of a manual address: while DHCP is chosen the address fields are disabled and cannot
// take the focus, and this is the control that unlocks them. WepMode is the WEP mode
// list, which likewise unlocks the passphrase while WEP is disabled.
enum class PageField { Essid, HostName, Address, Mask, Gateway, StaticChoice, Passphrase, Key1, WepMode };

// A modal box with one OK button, as the view shows it.
struct Notice
{
    enum class Icon { Information, Warning };
    QString text;
    QString caption;
    Icon icon = Icon::Warning;

    friend bool operator==(const Notice &, const Notice &) = default;
};

// Why a page may not be left: the box that says so, and where the focus goes once the
// user has closed it. The field's text stays as typed.
struct PageProblem
{
    Notice notice;
    PageField focus = PageField::Essid;

    friend bool operator==(const PageProblem &, const PageProblem &) = default;
};

// Every refusal of a typed value has the caption "Warning" and the warning icon: each one
// reports a value the user has to correct before the wizard goes on.
PageProblem inputProblem(PageField focus, const QString &text);

// A text bound for a device must fit Latin-1, since the devices keep their texts as
// single octets, and hold no control character; it is refused, never replaced. The
// refusal names the field (`fieldName`: "ESSID", "Host name", "Passphrase") and the first
// character refused, in the words ktr90ctl uses (deviceTextFromCodePoints). nullopt when
// the text may go.
std::optional<PageProblem> checkDeviceText(const QString &text, PageField field, const QString &fieldName);

} // namespace ktr90
