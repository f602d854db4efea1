/*
 * Words the outcome of a fruitless search for the user, testing causes from the earliest stage to
 * the latest, so a request that never left hides any count of replies.
 */
#include "searchfailure.h"

namespace ktr90 {

std::string searchFailureReason(const SearchFailure &failure)
{
    if (failure.noInterfaceUp)
        return "No network interface is up: connect the cable or turn the adapter on.";
    if (!failure.sendError.empty())
        return "The search request could not be sent: " + failure.sendError;
    // Zero unreadable replies passes both count tests and reaches the last line.
    if (failure.unreadableReplies == 1)
        return "1 reply came but could not be read (the access point may use another session key).";
    if (failure.unreadableReplies > 1)
        return std::to_string(failure.unreadableReplies) +
               " replies came but could not be read (the access points may use another session key).";
    return "Nothing answered the search.";
}

} // namespace ktr90
