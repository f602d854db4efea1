/*
 * Checks the addressing page's model without any widgets: a field's text is set, checkField or
 * checkPage runs, and the outcome is compared as an optional PageProblem, where nullopt means that
 * the text passed. Leaving one field checks that field and changes nothing. Checking the whole
 * page goes through address, mask and gateway in that order, fills an empty field with its default
 * and stops at the first bad one. With DHCP chosen the checks still run, but a refusal sends the
 * focus to the static choice, since the fields are disabled.
 */
#include "addressingpagemodel.h"
#include "printers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace ktr90 {
namespace {

const QString kAddressMessage = QStringLiteral("Wrong IP address value!");
const QString kMaskMessage = QStringLiteral("Wrong NetMask IP address value!");
const QString kGatewayMessage = QStringLiteral("Wrong GateWay IP address value!");

// Comparing a whole PageProblem pins the message, caption, icon and focus in one expectation.
PageProblem warning(PageField focus, const QString &text)
{
    return {{text, QStringLiteral("Warning"), Notice::Icon::Warning}, focus};
}

// Keeps a field together with the focus and message its failure must give, so one loop can hold
// the three fields to the same rules.
struct FieldCase
{
    AddressField field;
    PageField focus;
    QString message;
};
const FieldCase kFields[] = {
    {AddressField::Address, PageField::Address, kAddressMessage},
    {AddressField::Mask, PageField::Mask, kMaskMessage},
    {AddressField::Gateway, PageField::Gateway, kGatewayMessage},
};

// The reading of an address itself is the core's; these show which texts reach it and
// what a failure says and where it sends the user.
TEST(AddressingPage, LeavingAFieldChecksIt)
{
    const struct
    {
        const char *text;
        bool passes;
    } texts[] = {
        {"192.168.1.10", true}, {"255.255.255.255", true}, {"0.0.0.0", true},
        {" 7.1.2.3", true},     {"0x0A.0.0.1", true},      {"", false},
        {"192.168.1", false},   {"256.0.0.0", false},      {"7 .1.2.3", false},
        {"1.2.3.4.", false},
    };
    for (const auto &f : kFields) {
        for (const auto &t : texts) {
            SCOPED_TRACE(f.message.toStdString() + " \"" + t.text + '"');
            // The other two fields hold valid addresses, so a problem can only come from the field
            // under test.
            AddressingPageModel page{false, "1.1.1.1", "1.1.1.1", "1.1.1.1"};
            page.text(f.field) = QString::fromLatin1(t.text);
            const AddressingPageModel before = page;
            const auto problem = page.checkField(f.field);
            if (t.passes)
                EXPECT_EQ(problem, std::nullopt);
            else
                EXPECT_EQ(problem, warning(f.focus, f.message));
            // Never corrected, never defaulted on leaving.
            EXPECT_EQ(page.text(f.field), QString::fromLatin1(t.text));
            EXPECT_EQ(page.address, before.address);
        }
    }
}

TEST(AddressingPage, FieldsEnabledExactlyWithoutDhcp)
{
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_TRUE((AddressingPageModel{false, "", "", ""}.fieldsEnabled()));
    EXPECT_FALSE((AddressingPageModel{true, "", "", ""}.fieldsEnabled()));
}

TEST(AddressingPage, DisabledFieldSendsFocusToStaticChoice)
{
    for (const auto &f : kFields) {
        AddressingPageModel page{true, "1.1.1.1", "1.1.1.1", "1.1.1.1"};
        // 300 is above 255, the largest value of one part, so the check fails for each field.
        page.text(f.field) = "10.0.0.300";
        EXPECT_EQ(page.checkField(f.field), warning(PageField::StaticChoice, f.message));
    }
}

TEST(AddressingPage, PageCheckDefaultsEmptyFieldsInOrder)
{
    const struct
    {
        const char *what;
        bool dhcp;
        QStringList typed; // address, mask, gateway
        // The field texts after the check. Defaults filled in before a refusal stay, so a case can
        // end with some fields filled and others empty.
        QStringList after;
        std::optional<PageProblem> problem;
    } cases[] = {
        {"all empty: defaults", false, {"", "", ""}, {"192.168.1.251", "255.255.255.0", "0.0.0.0"}, std::nullopt},
        {"all valid stay",
         false,
         {"10.0.0.2", "255.0.0.0", "10.0.0.1"},
         {"10.0.0.2", "255.0.0.0", "10.0.0.1"},
         std::nullopt},
        {"empty address, bad mask: the default stays",
         false,
         {"", "255.255.255", ""},
         {"192.168.1.251", "255.255.255", ""},
         warning(PageField::Mask, kMaskMessage)},
        {"bad address: later fields not defaulted",
         false,
         {"1.2.3", "", ""},
         {"1.2.3", "", ""},
         warning(PageField::Address, kAddressMessage)},
        {"bad gateway after two defaults",
         false,
         {"", "", "1.1.1.256"},
         {"192.168.1.251", "255.255.255.0", "1.1.1.256"},
         warning(PageField::Gateway, kGatewayMessage)},
        {"first bad field reported",
         false,
         {"x", "y", "z"},
         {"x", "y", "z"},
         warning(PageField::Address, kAddressMessage)},
        {"dhcp: empty fields still defaulted",
         true,
         {"", "", ""},
         {"192.168.1.251", "255.255.255.0", "0.0.0.0"},
         std::nullopt},
        {"dhcp: bad mask still refused, focus to the static choice",
         true,
         {"", "255.255.255.0.", ""},
         {"192.168.1.251", "255.255.255.0.", ""},
         warning(PageField::StaticChoice, kMaskMessage)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AddressingPageModel page{c.dhcp, c.typed[0], c.typed[1], c.typed[2]};
        // checkPage() writes to the page, so it must run before the texts are compared.
        EXPECT_EQ(page.checkPage(), c.problem);
        EXPECT_EQ((QStringList{page.address, page.mask, page.gateway}), c.after);
        EXPECT_EQ(page.dhcp, c.dhcp);
    }
}

} // namespace
} // namespace ktr90
