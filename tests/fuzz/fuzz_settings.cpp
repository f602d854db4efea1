// The settings file reader on any text: it never fails as a whole, every problem line
// names its place, and whatever it keeps is usable as it stands (addresses in plain
// dotted decimal, a support address that is not empty). The whole input is the file.

#include "config.h"
#include "dottedquad.h"
#include "fuzz_check.h"
#include "record.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace ktr90;

namespace {

bool plainDottedDecimal(const std::string &text)
{
    const auto octets = readDottedQuad(text);
    return octets && formatIpv4(*octets) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const SettingsLoad load = parseSettings(text);

    FUZZ_CHECK(!load.fileFound);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(load.problems.size() <= lines);
    for (const std::string &problem : load.problems)
        FUZZ_CHECK(problem.starts_with("ktr90.ini:"));

    const Settings &s = load.settings;
    FUZZ_CHECK(plainDottedDecimal(s.broadcastAddress));
    FUZZ_CHECK(plainDottedDecimal(s.bindAddress));
    FUZZ_CHECK(!s.supportAddress.empty());
    FUZZ_CHECK(parseSessionKeyConstant(formatSessionKeyConstant(s.sessionKeyConstant)) == s.sessionKeyConstant);
    return 0;
}
