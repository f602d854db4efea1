#include "toolsettings.h"

#include <gtest/gtest.h>

namespace ktr90 {
namespace {

TEST(ToolSettings, AddressesAreStrictDottedDecimal)
{
    for (const char *good : {"127.255.255.255", "0.0.0.0", "255.255.255.255", "10.99.0.1"})
        EXPECT_EQ(parseIpv4Text(good), std::optional<std::string>(good)) << good;
    // What the IP page's reader would take is still not an address to send to.
    for (const char *bad : {"", "127.255.255", "1.2.3.4.5", "256.0.0.0", "1.2.3.", ".1.2.3", " 1.2.3.4", "1.2.3.4 ",
                            "0x7F.0.0.1", "$7F.0.0.1", "+1.2.3.4", "1..2.3", "1234.1.1.1", "localhost"})
        EXPECT_FALSE(parseIpv4Text(bad)) << bad;
}

TEST(ToolSettings, OptionsOverrideTheSettingsAndBadOnesAreNamed)
{
    Settings settings;
    settings.broadcastAddress = "127.255.255.255";
    settings.bindAddress = "0.0.0.0";
    std::string error;

    auto endpoint = chooseEndpoint(settings, "", "", error);
    ASSERT_TRUE(endpoint) << error;
    EXPECT_EQ(endpoint->broadcast, "127.255.255.255");
    EXPECT_EQ(endpoint->bind, "0.0.0.0");

    endpoint = chooseEndpoint(settings, "10.99.0.255", "10.99.0.2", error);
    ASSERT_TRUE(endpoint) << error;
    EXPECT_EQ(endpoint->broadcast, "10.99.0.255");
    EXPECT_EQ(endpoint->bind, "10.99.0.2");

    EXPECT_FALSE(chooseEndpoint(settings, "127.1", "", error));
    EXPECT_EQ(error.rfind("--broadcast: ", 0), 0u) << error;
    EXPECT_FALSE(chooseEndpoint(settings, "", "any", error));
    EXPECT_EQ(error.rfind("--bind: ", 0), 0u) << error;

    settings.bindAddress = "nowhere";
    EXPECT_FALSE(chooseEndpoint(settings, "", "", error));
    EXPECT_NE(error.find("[network] BindAddress"), std::string::npos) << error;
}

} // namespace
} // namespace ktr90
