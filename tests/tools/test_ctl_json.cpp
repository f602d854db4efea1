// ktr90ctl's JSON, written by hand for speed, read back by a real JSON parser (Qt's): any
// octets a device can send come back as the same characters, and nothing it sends can
// break the document, add a key or a line.
#include "devicelisting.h"
#include "ipv4text.h"
#include "textescape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ktr90::ctl {
namespace {

// Random octets, every value possible; texts a device sends are Latin-1, so each octet is
// one character.
std::string randomText(std::mt19937 &random, std::size_t maxLength)
{
    // Both ends are included, so an empty text is drawn now and then, and randomText(random, 64)
    // can return 64 octets.
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    // Drawn as int because the standard does not define uniform_int_distribution for character
    // types; the cast below maps 128 to 255 onto the upper half of char.
    std::uniform_int_distribution<int> octet(0, 255);
    std::string text(length(random), '\0');
    for (char &c : text)
        c = static_cast<char>(octet(random));
    return text;
}

// The expected value of a parsed text: octet 0xE9 becomes U+00E9. The size is passed explicitly so
// that a zero octet inside the text does not end it.
QString asCharacters(const std::string &latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a parse error
// this returns an empty array, so callers must assert the size before they index.
QJsonArray parseArray(const std::string &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << json;
    EXPECT_TRUE(document.isArray()) << json;
    return document.array();
}

TEST(JsonStringProperty, EveryTextParsesBackToItsCharacters)
{
    std::vector<std::string> texts;
    // Each octet gets a text of its own first, so full coverage does not hang on the random draws.
    for (int octet = 0; octet < 256; ++octet)
        texts.emplace_back(1, static_cast<char>(octet));
    // A fixed seed repeats the same texts on each run with the same standard library, so a failure
    // can be reproduced.
    std::mt19937 random(18);
    for (int i = 0; i < 2000; ++i)
        texts.push_back(randomText(random, 64));

    // All texts share one document, so a badly escaped quote in one of them also upsets its
    // neighbours or the element count.
    std::string json = "[";
    for (std::size_t i = 0; i < texts.size(); ++i)
        json += (i == 0 ? "" : ",") + jsonString(texts[i]);
    json += "]";
    const QJsonArray array = parseArray(json);
    ASSERT_EQ(array.size(), static_cast<qsizetype>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // toString() gives an empty string for a value of another type, which would pass for an
        // empty text; hence the type is checked first.
        ASSERT_TRUE(array[static_cast<qsizetype>(i)].isString()) << escapeToAscii(texts[i]);
        EXPECT_EQ(array[static_cast<qsizetype>(i)].toString(), asCharacters(texts[i])) << escapeToAscii(texts[i]);
    }
    // Nothing a terminal acts on reaches it raw.
    for (const char c : json) {
        // Where char is signed, an octet such as 0xC3 would compare as -61 and fail the lower
        // bound without this cast.
        const auto octet = static_cast<unsigned char>(c);
        ASSERT_TRUE(octet >= 0x20 && octet != 0x7F) << "raw octet " << int(octet);
    }
}

TEST(DevicesJsonProperty, RandomDevicesParseBackWithEveryText)
{
    std::mt19937 random(21);
    // All fields draw from the one generator, so adding or moving a draw changes every value after
    // it.
    std::uniform_int_distribution<int> octet(0, 255);
    std::vector<SeenDevice> devices;
    for (int i = 0; i < 300; ++i) {
        SeenDevice seen;
        DeviceSettings &d = seen.settings;
        for (auto *address : {&d.ip, &d.mask, &d.gateway})
            for (auto &o : *address)
                o = static_cast<std::uint8_t>(octet(random));
        for (auto &o : d.mac)
            o = static_cast<std::uint8_t>(octet(random));
        d.domainCode = static_cast<std::uint8_t>(octet(random));
        d.channel = static_cast<std::uint8_t>(octet(random));
        // Gives 0 to 3, so values beyond a plain off and on go through devicesJson too.
        d.wepEnabled = static_cast<std::uint8_t>(octet(random) % 4);
        d.wepKeySize = static_cast<std::uint8_t>(octet(random) % 4);
        d.useStaticIp = static_cast<std::uint8_t>(octet(random) % 3);
        d.hostName = randomText(random, 32);
        d.firmware = randomText(random, 8);
        d.essid = randomText(random, 32);
        d.passphrase = randomText(random, 32);
        d.password = randomText(random, 16);
        seen.enciphered = octet(random) % 2 == 0;
        // Interface names reach the listing as printable ASCII already.
        if (octet(random) % 3 != 0)
            seen.interfaceName = escapeToAscii(randomText(random, 15));
        devices.push_back(seen);
    }

    // The listing comes sorted by MAC, whatever order the devices answered in.
    std::vector<SeenDevice> sorted = devices;
    // Stable, so devices with equal MACs would be expected in the order they were given.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SeenDevice &a, const SeenDevice &b) { return a.settings.mac < b.settings.mac; });

    for (const bool showSecrets : {false, true}) {
        SCOPED_TRACE(showSecrets ? "with secrets" : "without secrets");
        // Takes the unsorted list, so the comparison by index below holds only if devicesJson does
        // the sorting itself.
        const std::string json = devicesJson(devices, showSecrets);
        // One device a line, between the brackets' lines.
        EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), static_cast<std::ptrdiff_t>(devices.size() + 2));
        const QJsonArray array = parseArray(json);
        ASSERT_EQ(array.size(), static_cast<qsizetype>(devices.size()));
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const DeviceSettings &d = sorted[i].settings;
            const QJsonObject object = array[static_cast<qsizetype>(i)].toObject();
            // The host name is random octets, so it is escaped to keep the failure message
            // readable.
            SCOPED_TRACE("device " + std::to_string(i) + ": " + escapeToAscii(d.hostName));
            EXPECT_EQ(object["host_name"].toString(), asCharacters(d.hostName));
            EXPECT_EQ(object["firmware"].toString(), asCharacters(d.firmware));
            EXPECT_EQ(object["essid"].toString(), asCharacters(d.essid));
            EXPECT_EQ(object["mac"].toString().toStdString(), formatMac(d.mac));
            EXPECT_EQ(object["ip"].toString().toStdString(), formatIpv4(d.ip));
            EXPECT_EQ(object["mask"].toString().toStdString(), formatIpv4(d.mask));
            EXPECT_EQ(object["gateway"].toString().toStdString(), formatIpv4(d.gateway));
            // A missing or non-numeric channel yields -1, which no octet equals; with the default
            // of 0 it would pass for channel 0.
            EXPECT_EQ(object["channel"].toInt(-1), d.channel);
            EXPECT_EQ(object["enciphered"].toBool(), sorted[i].enciphered);
            if (sorted[i].interfaceName.empty()) {
                // A missing key reads as undefined, not null, so the key must be there even
                // without an interface name.
                EXPECT_TRUE(object["interface"].isNull());
            } else {
                EXPECT_EQ(object["interface"].toString().toStdString(), sorted[i].interfaceName);
            }
            if (showSecrets) {
                EXPECT_EQ(object["passphrase"].toString(), asCharacters(d.passphrase));
                EXPECT_EQ(object["password"].toString(), asCharacters(d.password));
                // Four entries are expected whatever wepKeySize was drawn.
                EXPECT_EQ(object["keys"].toArray().size(), 4);
            } else {
                // The keys themselves must be absent; an empty or null value would still fail.
                EXPECT_FALSE(object.contains("passphrase") || object.contains("password") || object.contains("keys"));
            }
        }
    }
}

} // namespace
} // namespace ktr90::ctl
