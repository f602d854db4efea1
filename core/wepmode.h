#pragma once

#include <cstdint>

namespace ktr90 {

// The WEP modes a device knows, in the order of the wizard's mode list: "Disable",
// "64Bits", "128Bits", "256Bits".
enum class WepMode : std::uint8_t { Off, Bits64, Bits128, Bits256 };

} // namespace ktr90
