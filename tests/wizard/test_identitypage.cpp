/*
 * Checks the identity page's two texts and the values that the summary takes from the page.
 * checkIdentityPage looks at the ESSID first and the host name second and returns the first
 * problem, or nullopt when both pass. The ESSID may not be empty, while the host name may; both
 * must hold Latin-1 characters without control characters. summaryEssid and summaryChannel turn
 * the ESSID and the chosen channel into what the summary shows.
 */
#include "identitypagemodel.h"
#include "printers.h"

#include <gtest/gtest.h>

namespace ktr90 {
namespace {

const QString kLatin1Tail = QString::fromUtf8(" is not in Latin-1, the character set of the device's texts");
// No glyph stands between the code point and this tail, whereas a character outside Latin-1 is
// also shown in parentheses.
const QString kControlTail = QString::fromUtf8(" is a control character, which the device's texts may not hold");

PageProblem warning(PageField focus, const QString &text)
{
    return {{text, QStringLiteral("Warning"), Notice::Icon::Warning}, focus};
}

TEST(IdentityPage, Check)
{
    // Rows with two bad fields fix the order of the checks. U+009B and U+007F lie within Latin-1's
    // range and are still refused, as control characters.
    const struct
    {
        const char *what;
        QString essid;
        QString hostName;
        std::optional<PageProblem> problem;
    } cases[] = {
        {"a name and a host name", "office", "ap-1", std::nullopt},
        {"one blank is a name", " ", "", std::nullopt},
        {"Latin-1 beyond ASCII", QString::fromUtf8("caf\u00e9 \u00ff"), QString::fromUtf8("h\u00f4te"), std::nullopt},
        {"empty ESSID", "", "ap", warning(PageField::Essid, "Wrong ESSID value!")},
        {"empty ESSID before a bad host name", "", QString::fromUtf8("\u20ac"),
         warning(PageField::Essid, "Wrong ESSID value!")},
        {"euro sign in the ESSID", QString::fromUtf8("caf\u00e9 \u20ac5"), "ap",
         warning(PageField::Essid, QString::fromUtf8("ESSID: the character U+20AC (\u20ac)") + kLatin1Tail)},
        {"ESSID reported before the host name", QString::fromUtf8("\u0100"), QString::fromUtf8("\u20ac"),
         warning(PageField::Essid, QString::fromUtf8("ESSID: the character U+0100 (\u0100)") + kLatin1Tail)},
        {"euro sign in the host name", "office", QString::fromUtf8("ap\u20ac"),
         warning(PageField::HostName, QString::fromUtf8("Host name: the character U+20AC (\u20ac)") + kLatin1Tail)},
        // Control characters are refused as ktr90ctl refuses them, in the same words.
        {"escape in the ESSID", QString::fromUtf8("\x1B[31mred"), "ap",
         warning(PageField::Essid, QString::fromUtf8("ESSID: the character U+001B") + kControlTail)},
        {"tab in the host name", "office", QString::fromUtf8("ap\t1"),
         warning(PageField::HostName, QString::fromUtf8("Host name: the character U+0009") + kControlTail)},
        {"C1 in the host name", "office", QString::fromUtf8("ap\u009b1"),
         warning(PageField::HostName, QString::fromUtf8("Host name: the character U+009B") + kControlTail)},
        {"DEL in the ESSID", QString::fromUtf8("a\x7f"), "ap",
         warning(PageField::Essid, QString::fromUtf8("ESSID: the character U+007F") + kControlTail)},
        // Two UTF-16 units, one character: reported whole, not as a lone surrogate.
        {"character beyond 16 bits", QString::fromUtf8("x\U0001F600"), "",
         warning(PageField::Essid, QString::fromUtf8("ESSID: the character U+1F600 (\U0001F600)") + kLatin1Tail)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The channel is the same in each row, as the expectations concern the two texts alone.
        const IdentityPageModel page{c.essid, c.hostName, 6};
        EXPECT_EQ(checkIdentityPage(page), c.problem);
    }
}

TEST(IdentityPage, SummaryEssidIsCutAfterFifteenCharacters)
{
    // Fifteen characters stay whole; sixteen become twelve and three dots, so the cut text is
    // fifteen long.
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {" ", " "},
        {"abcdefghijklmno", "abcdefghijklmno"},
        {"abcdefghijklmnop", "abcdefghijkl..."},
        {QString(32, u'Z'), QString(12, u'Z') + "..."},
    };
    for (const auto &[essid, shown] : cases)
        EXPECT_EQ(summaryEssid(essid), shown) << essid.toStdString();
}

// The page's own channel wins over the passed text, which is returned only when no channel is
// chosen.
TEST(IdentityPage, SummaryChannel)
{
    EXPECT_EQ(summaryChannel({"a", "b", 1}, "6"), "1");
    EXPECT_EQ(summaryChannel({"a", "b", 14}, "6"), "14");
    EXPECT_EQ(summaryChannel({"a", "b", std::nullopt}, "6"), "6");
}

} // namespace
} // namespace ktr90
