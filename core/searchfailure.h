#pragma once

#include <cstddef>
#include <string>

namespace ktr90 {

// What a search that listed no device saw, as far as the program can tell.
struct SearchFailure
{
    // The request had no interface to go out of: none is up with an IPv4 broadcast address.
    bool noInterfaceUp = false;
    // Why the request did not go out, as the port said it (interface names in it already
    // shown as plain ASCII); empty when it did.
    std::string sendError;
    // Answers to the search that could not be read (DeviceSession::unreadableReplies).
    std::size_t unreadableReplies = 0;
};

// One line of plain text saying why the search found nothing, the first cause that
// applies of: no interface up, the request not sent (and why), answers that could not be
// read (and how many), nothing at all.
std::string searchFailureReason(const SearchFailure &failure);

} // namespace ktr90
