/*
 * Widens each octet to a 16-bit word and passes the words to UdpSend together.
 */
#include "datagramportbase.h"

#include <vector>

namespace ktr90 {

std::int16_t DatagramPortBase::sendOctets(std::span<const std::uint8_t> octets)
{
    std::vector<std::int16_t> words(octets.begin(), octets.end());
    return UdpSend(words.data(), static_cast<std::int16_t>(words.size()));
}

} // namespace ktr90
