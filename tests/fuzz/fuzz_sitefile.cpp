// A site file of any content, as ktr90ctl plan and apply read it. Checked against the input:
// - a refused file gives at least one fault, each one line naming the file first;
// - an accepted file gives no fault; its devices have distinct MACs, each written in the
//   input; every text for a device is within the field's typed limit and free of control
//   characters; a key is hexadecimal. (The address rules hold for addressing that changes,
//   so the plan checks them against the device, not the reader.)
// Secrets named by environment variable all read one fixed value; files named are looked up
// as written (the fuzzer only reads).

#include "devicesettings.h"
#include "fuzz_check.h"
#include "hex.h"
#include "sitefile.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace ktr90;
using namespace ktr90::ctl;

namespace {

bool hasControl(const std::string &latin1)
{
    return std::any_of(latin1.begin(), latin1.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || (c >= 0x7F && c < 0xA0);
    });
}

void checkText(Field field, const std::optional<std::string> &text)
{
    if (!text)
        return;
    FUZZ_CHECK(checkTypedText(field, *text) == TypedTextProblem::None);
    FUZZ_CHECK(!hasControl(*text));
}

// The MAC as the input may write it: either case, "-" or ":" between the octets.
bool macWrittenIn(const std::string &input, const MacAddress &mac)
{
    std::string folded = input;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return c == ':' ? '-' : static_cast<char>(std::toupper(c)); });
    return folded.find(formatMac(mac)) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::string path = "/nonexistent-ktr90-fuzz/site.json";
    const EnvironmentReader environment = [](const std::string &) { return std::optional<std::string>("env secret"); };
    std::vector<std::string> errors;
    const auto site = parseSiteFile(text, path, environment, errors);
    if (!site) {
        FUZZ_CHECK(!errors.empty());
        for (const std::string &error : errors) {
            FUZZ_CHECK(error.find('\n') == std::string::npos);
            FUZZ_CHECK(error.rfind(path, 0) == 0);
        }
        return 0;
    }
    FUZZ_CHECK(errors.empty());
    std::set<MacAddress> macs;
    for (const SiteDevice &device : site->devices) {
        FUZZ_CHECK(macs.insert(device.mac).second);
        FUZZ_CHECK(macWrittenIn(text, device.mac));
        checkText(Field::Essid, device.essid);
        checkText(Field::HostName, device.hostName);
        checkText(Field::Passphrase, device.passphrase);
        if (device.channel)
            FUZZ_CHECK(*device.channel >= 1 && *device.channel <= 14);
        if (device.key)
            FUZZ_CHECK(!device.key->empty() && isHexText(*device.key));
    }
    return 0;
}
