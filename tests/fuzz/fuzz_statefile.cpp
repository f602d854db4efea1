// The simulator's state file on any text: what it accepts survives a save and a load
// unchanged, and a number outside its field's range is refused, never converted. The
// ranges are checked here on Qt's own reading of the JSON, not through the reader under
// test. The whole input is the file.

#include "fuzz_check.h"
#include "statefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace ktr90;
using namespace ktr90::apsim;

namespace {

struct NumberField
{
    const char *key;
    double low;
    double high;
};

// Fields that may be given as numbers, and the numbers they take. (A domain or WEP mode
// may also be a label; a label is not a number and is not judged here.)
constexpr NumberField kNumberFields[] = {{"channel", 0, 255}, {"domain", 0, 255}, {"wep", 0, 3}};

bool wholeInRange(double value, const NumberField &field)
{
    return value >= field.low && value <= field.high && std::floor(value) == value;
}

// Whether some device of the text gives a number its field cannot take.
bool hasNumberOutOfRange(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isArray())
        return false;
    for (const QJsonValue device : doc.array()) {
        for (const NumberField &field : kNumberFields) {
            const QJsonValue v = device.toObject().value(QLatin1String(field.key));
            if (v.isDouble() && !wholeInRange(v.toDouble(), field))
                return true;
        }
    }
    return false;
}

// The numbers as given are the numbers kept.
void checkNumbersKept(const QByteArray &json, const std::vector<SimDevice> &devices)
{
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    FUZZ_CHECK(static_cast<std::size_t>(array.size()) == devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const QJsonObject o = array.at(static_cast<qsizetype>(i)).toObject();
        if (o.value(QLatin1String("channel")).isDouble())
            FUZZ_CHECK(o.value(QLatin1String("channel")).toDouble() == devices[i].channel);
        if (o.value(QLatin1String("domain")).isDouble())
            FUZZ_CHECK(o.value(QLatin1String("domain")).toDouble() == devices[i].domainCode);
        if (o.value(QLatin1String("wep")).isDouble()) {
            const std::optional<WepMode> mode = devices[i].wepMode();
            FUZZ_CHECK(mode && o.value(QLatin1String("wep")).toDouble() == static_cast<double>(*mode));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::string error;
    const auto devices = parseState(json, error);
    if (hasNumberOutOfRange(json))
        FUZZ_CHECK(!devices);
    if (!devices) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    checkNumbersKept(json, *devices);

    // Saved and loaded again: the same devices, and saving those gives the same text.
    const QByteArray saved = serializeState(*devices);
    std::string againError;
    const auto again = parseState(saved, againError);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *devices);
    FUZZ_CHECK(serializeState(*again) == saved);
    return 0;
}
