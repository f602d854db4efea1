#include "passwordcheck.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace ktr90 {
namespace {

using Verdict = PasswordCheck::Verdict;

const char *nameOf(Verdict v)
{
    switch (v) {
    case Verdict::Accepted:
        return "accepted";
    case Verdict::RefusedStaysOpen:
        return "refused, stays open";
    case Verdict::RefusedCloses:
        return "refused, closes";
    }
    return "?";
}

// One press of OK in a run of the program: what was typed, the verdict and the count of
// refusals afterwards. Cancel, the close box and new openings of the dialog are not
// presses and change nothing, so a run is just its presses.
struct Press
{
    QString typed;
    Verdict verdict;
    int refusalsAfter;
};

TEST(PasswordCheck, CountsRefusalsForTheWholeRun)
{
    const struct
    {
        const char *what;
        QString devicePassword;
        std::vector<Press> presses;
    } runs[] = {
        {"factory password at once", "vortu", {{"vortu", Verdict::Accepted, 0}}},
        {"two wrong, then right: refused and closed; the next opening passes",
         "vortu",
         {{"wrong", Verdict::RefusedStaysOpen, 1},
          {"wrong2", Verdict::RefusedStaysOpen, 2},
          {"vortu", Verdict::RefusedCloses, 0},
          {"vortu", Verdict::Accepted, 0}}},
        {"letter case matters",
         "Vortu",
         {{"vortu", Verdict::RefusedStaysOpen, 1},
          {"VORTU", Verdict::RefusedStaysOpen, 2},
          {"Vortu", Verdict::RefusedCloses, 0}}},
        {"a success keeps a refusal counted",
         "abc",
         {{"", Verdict::RefusedStaysOpen, 1},
          {"abc", Verdict::Accepted, 1},
          {"no", Verdict::RefusedStaysOpen, 2},
          {"abc", Verdict::RefusedCloses, 0}}},
        {"the whole text: a prefix or a trailing blank is wrong",
         "abc",
         {{"ab", Verdict::RefusedStaysOpen, 1}, {"abc ", Verdict::RefusedStaysOpen, 2}}},
        {"after a reset the count starts again",
         "pw",
         {{"x", Verdict::RefusedStaysOpen, 1},
          {"x", Verdict::RefusedStaysOpen, 2},
          {"x", Verdict::RefusedCloses, 0},
          {"x", Verdict::RefusedStaysOpen, 1},
          {"pw", Verdict::Accepted, 1}}},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.what);
        PasswordCheck check;
        EXPECT_EQ(check.refusals(), 0);
        for (std::size_t i = 0; i < run.presses.size(); ++i) {
            const Press &p = run.presses[i];
            const Verdict verdict = check.press(p.typed, run.devicePassword);
            EXPECT_EQ(nameOf(verdict), std::string(nameOf(p.verdict))) << "press " << i + 1;
            EXPECT_EQ(check.refusals(), p.refusalsAfter) << "press " << i + 1;
        }
    }
}

TEST(PasswordCheck, RefusalNotice)
{
    const Notice notice = PasswordCheck::refusalNotice();
    EXPECT_EQ(notice.text, "Wrong password!!");
    EXPECT_EQ(notice.caption, "Warning");
    EXPECT_EQ(notice.icon, Notice::Icon::Information);
}

} // namespace
} // namespace ktr90
