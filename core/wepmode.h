#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ktr90 {

// The WEP modes a device knows, in the order of the wizard's mode list: "Disable",
// "64Bits", "128Bits", "256Bits". The numbers of the modes that are on are the record's
// WepKeySize values.
enum class WepMode : std::uint8_t { Off, Bits64, Bits128, Bits256 };

inline constexpr std::array<WepMode, 4> kWepModes = {WepMode::Off, WepMode::Bits64, WepMode::Bits128, WepMode::Bits256};

// The mode's name as the mode list, the summary and the tools call it.
constexpr std::string_view wepModeName(WepMode mode)
{
    constexpr std::array<std::string_view, 4> names = {"Disable", "64Bits", "128Bits", "256Bits"};
    return names[static_cast<std::size_t>(mode)];
}

constexpr std::optional<WepMode> wepModeNamed(std::string_view name)
{
    for (WepMode mode : kWepModes) {
        if (wepModeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}

// A mode as a user or a listing writes it: the short form a command line takes ("off", "64",
// "128", "256") or the mode's name as listings print it ("Disable", "64Bits", ...), so what
// one command prints another takes back.
constexpr std::optional<WepMode> wepModeFromText(std::string_view text)
{
    constexpr std::array<std::string_view, 4> shortForms = {"off", "64", "128", "256"};
    for (WepMode mode : kWepModes) {
        if (shortForms[static_cast<std::size_t>(mode)] == text)
            return mode;
    }
    return wepModeNamed(text);
}

// Octets of one key: 5, 13 or 29; 0 for Off.
constexpr std::size_t wepKeyOctets(WepMode mode)
{
    constexpr std::array<std::size_t, 4> octets = {0, 5, 13, 29};
    return octets[static_cast<std::size_t>(mode)];
}

} // namespace ktr90
