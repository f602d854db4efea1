// The address fields' reader against a second reader written the plainest way possible, on
// any text; and every address it accepts, written out as dotted decimal, reads back the same.
// The strict reader against the C library's inet_pton, and never taking what the field
// reader refuses or reading it otherwise. The whole input is the text.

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
    FUZZ_CHECK(strict == systemRead(text));
    FUZZ_CHECK(!strict || strict == read);
    return 0;
}
