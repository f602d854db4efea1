/*
 * Turns the command line's key size and passphrase into four hexadecimal keys, checking size,
 * characters, emptiness and length in that order, so error describes the first problem met.
 */
#include "wepkeyscommand.h"

#include "devicesettings.h"
#include "usertext.h"
#include "wepkeys.h"

#include <map>

namespace ktr90::ctl {

std::optional<std::array<std::string, 4>> wepKeysFor(const std::string &bits, const std::string &passphrase,
                                                     std::string &error)
{
    static const std::map<std::string, WepMode> modes = {
        {"64", WepMode::Bits64}, {"128", WepMode::Bits128}, {"256", WepMode::Bits256}};
    // An exact match, so "064" is refused.
    const auto it = modes.find(bits);
    if (it == modes.end()) {
        error = bits.empty() ? "--bits: required (64, 128 or 256)"
                             : "--bits: must be 64, 128 or 256: " + quotedArgument(bits);
        return std::nullopt;
    }
    // typedDeviceText() has already filled error when it returns nullopt.
    const auto octets = typedDeviceText(passphrase, "PASSPHRASE", error);
    if (!octets)
        return std::nullopt;
    if (octets->empty()) {
        // Four zero keys are no keys at all.
        error = "PASSPHRASE: empty; an empty passphrase makes no keys";
        return std::nullopt;
    }
    // The limit is checked on Latin-1 octets, so "é" counts as one character although it is two
    // bytes in UTF-8.
    if (checkTypedText(Field::Passphrase, *octets) == TypedTextProblem::TooLong) {
        error = "PASSPHRASE: longer than " + std::to_string(typedTextLimit(Field::Passphrase)) + " characters";
        return std::nullopt;
    }
    auto keys = makeWepKeyTexts(it->second, *octets);
    for (auto &key : *keys)
        key = upperCase(key);
    return keys;
}

} // namespace ktr90::ctl
