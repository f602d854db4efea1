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

// One press of OK in a run of the program: whether the typed text was the device's
// password (the device session's answer), the verdict and the count of refusals
// afterwards. Cancel, the close box and new openings of the dialog are not presses and
// change nothing, so a run is just its presses.
struct Press
{
    bool matches;
    Verdict verdict;
    int refusalsAfter;
};

TEST(PasswordCheck, CountsRefusalsForTheWholeRun)
{
    const struct
    {
        const char *what;
        std::vector<Press> presses;
    } runs[] = {
        {"the right password at once", {{true, Verdict::Accepted, 0}}},
        {"two wrong, then right: refused and closed; the next opening passes",
         {{false, Verdict::RefusedStaysOpen, 1},
          {false, Verdict::RefusedStaysOpen, 2},
          {true, Verdict::RefusedCloses, 0},
          {true, Verdict::Accepted, 0}}},
        {"three wrong: the third closes",
         {{false, Verdict::RefusedStaysOpen, 1},
          {false, Verdict::RefusedStaysOpen, 2},
          {false, Verdict::RefusedCloses, 0}}},
        {"a success keeps a refusal counted",
         {{false, Verdict::RefusedStaysOpen, 1},
          {true, Verdict::Accepted, 1},
          {false, Verdict::RefusedStaysOpen, 2},
          {true, Verdict::RefusedCloses, 0}}},
        {"after a reset the count starts again",
         {{false, Verdict::RefusedStaysOpen, 1},
          {false, Verdict::RefusedStaysOpen, 2},
          {false, Verdict::RefusedCloses, 0},
          {false, Verdict::RefusedStaysOpen, 1},
          {true, Verdict::Accepted, 1}}},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.what);
        PasswordCheck check;
        EXPECT_EQ(check.refusals(), 0);
        for (std::size_t i = 0; i < run.presses.size(); ++i) {
            const Press &p = run.presses[i];
            const Verdict verdict = check.press(p.matches);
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
