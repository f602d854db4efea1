// The address fields' reader against a second reader written the plainest way possible, on
// any text; and every address it accepts, written out as dotted decimal, reads back the same.
// The strict reader against the C library's inet_pton, and never taking what the field
// reader refuses or reading it otherwise. The whole input is the text.
//
// The field reader against the C library's readers:
//  - wherever inet_pton accepts a text, the field reader reads the same address: it refuses
//    nothing that the system takes as an address;
//  - on the texts both it and the lenient inet_aton accept, they read the same address but
//    for one deliberate difference: a field with a leading zero is decimal in the field
//    ("010" is 10, as a user padding the fields means it), octal for inet_aton (8).
// The other deliberate differences are refusals on one side, not different readings: the
// field reader takes leading blanks and the prefixes "$", "x" and "X" (inet_aton does not);
// inet_aton takes one to three parts ("10.1" is 10.0.0.1) and anything after a blank
// ("1.2.3.4 junk"), which the field reader refuses: the IP page wants four octets, and
// nothing typed may be dropped unseen.

#include "fuzz_check.h"
#include "ipv4text.h"

#include <arpa/inet.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace ktr90;

namespace {

// Deliberately unlike the real reader: split first, then let std::from_chars read each
// number (it takes no sign, no blank and no prefix for an unsigned type) and demand that
// it used every character.
std::optional<std::array<std::uint8_t, 4>> referenceRead(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() != 4)
        return std::nullopt;

    std::array<std::uint8_t, 4> out{};
    for (std::size_t p = 0; p < 4; ++p) {
        std::string_view part = parts[p];
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        int base = 10;
        for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
            if (part.starts_with(prefix)) {
                part.remove_prefix(prefix.size());
                base = 16;
                break;
            }
        }
        if (part.empty() || part.front() == '-' || part.front() == '+')
            return std::nullopt;
        unsigned long long value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value, base);
        // A number too big for the type is out of range as an address field too.
        if (error == std::errc::result_out_of_range)
            return std::nullopt;
        if (error != std::errc() || end != part.data() + part.size() || value > 255)
            return std::nullopt;
        out[p] = static_cast<std::uint8_t>(value);
    }
    return out;
}

std::optional<Ipv4Address> systemRead(std::string_view text)
{
    // inet_pton stops at a NUL, which no address holds.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    in_addr address{};
    if (inet_pton(AF_INET, std::string(text).c_str(), &address) != 1)
        return std::nullopt;
    Ipv4Address out{};
    std::memcpy(out.data(), &address.s_addr, out.size());
    return out;
}

std::optional<Ipv4Address> lenientSystemRead(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    in_addr address{};
    if (inet_aton(std::string(text).c_str(), &address) == 0)
        return std::nullopt;
    Ipv4Address out{};
    std::memcpy(out.data(), &address.s_addr, out.size());
    return out;
}

// Whether a "."-separated field, after its leading blanks, is a zero followed by more digits:
// the one form the field reader and inet_aton read differently.
bool hasZeroLedField(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view part = text.substr(start, end - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        if (part.size() > 1 && part[0] == '0' && part[1] >= '0' && part[1] <= '9')
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto read = readAddressField(text);
    FUZZ_CHECK(read == referenceRead(text));
    if (read) {
        const std::string decimal = formatIpv4(*read);
        FUZZ_CHECK(decimal.size() <= 15);
        FUZZ_CHECK(readAddressField(decimal) == read);
        FUZZ_CHECK(parseIpv4Strict(decimal) == read);
    }
    const auto strict = parseIpv4Strict(text);
    const auto system = systemRead(text);
    FUZZ_CHECK(strict == system);
    FUZZ_CHECK(!strict || strict == read);
    FUZZ_CHECK(!system || read == system);
    if (read && !hasZeroLedField(text)) {
        const auto lenient = lenientSystemRead(text);
        FUZZ_CHECK(!lenient || lenient == read);
    }
    return 0;
}
