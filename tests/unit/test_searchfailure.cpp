#include "searchfailure.h"

#include <gtest/gtest.h>

namespace ktr90 {
namespace {

// The first cause that applies is the one said; the texts are the ones users read under
// the error display and on ktr90ctl's stderr.
TEST(SearchFailureTest, SaysTheFirstCauseThatApplies)
{
    struct Row
    {
        const char *what;
        SearchFailure failure;
        const char *reason;
    };
    const Row rows[] = {
        {"no interface up", {true, "", 0}, "No network interface is up: connect the cable or turn the adapter on."},
        {"no interface up outranks the rest",
         {true, "eth0: Network is unreachable", 3},
         "No network interface is up: connect the cable or turn the adapter on."},
        {"the request not sent",
         {false, "eth0: Network is unreachable", 0},
         "The search request could not be sent: eth0: Network is unreachable"},
        {"one unreadable reply",
         {false, "", 1},
         "1 reply came but could not be read (the access point may use another session key)."},
        {"several unreadable replies",
         {false, "", 12},
         "12 replies came but could not be read (the access points may use another session key)."},
        {"nothing at all", {false, "", 0}, "Nothing answered the search."},
    };
    for (const Row &row : rows)
        EXPECT_EQ(searchFailureReason(row.failure), row.reason) << row.what;
}

} // namespace
} // namespace ktr90
