#pragma once

namespace ktr90 {

// The WEP modes a device knows. The values are the octets the record carries for the key
// size and the positions of the wizard's mode list, in that order.
enum class WepMode { Disabled = 0, Bits64 = 1, Bits128 = 2, Bits256 = 3 };

} // namespace ktr90
