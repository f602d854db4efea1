#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ktr90 {

// Reads an address field the way the IP page checks it: exactly four "."-separated
// fields; each after optional leading blanks is decimal digits, or "$", "x", "X", "0x",
// "0X" and hex digits; no sign, nothing after the digits, value at most 255.
std::optional<std::array<std::uint8_t, 4>> readDottedQuad(std::string_view text);

} // namespace ktr90
