/*
 * Checks how the shared address options of the tools are validated, laid over the settings and
 * complained about. Option texts go through checkSharedOptions, which gives either a set of
 * options or nothing and a message in error; accepted options are then applied to a copy of
 * Settings. The last part hands loadToolSettings a temporary file with a bad address and compares
 * its whole output, captured in memory.
 */
#include "programoptions.h"
#include "toolsettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace ktr90 {
namespace {

// An empty optional stands for an option that was not given, so a test can try one option alone or
// both together.
std::optional<SharedOptions> addresses(const std::optional<std::string> &broadcast,
                                       const std::optional<std::string> &bind, std::string &error)
{
    SharedOptionTexts given;
    given.broadcast = broadcast;
    given.bind = bind;
    return checkSharedOptions(given, error);
}

TEST(ToolSettings, AddressesAreStrictDottedDecimal)
{
    std::string error;
    for (const char *good : {"127.255.255.255", "0.0.0.0", "255.255.255.255", "10.99.0.1"}) {
        const auto options = addresses(good, good, error);
        ASSERT_TRUE(options) << good << ": " << error;
        EXPECT_EQ(options->broadcastAddress, good);
        EXPECT_EQ(options->bindAddress, good);
    }
    // What the IP page's reader would take is still not an address to send to.
    for (const char *bad : {"", "127.255.255", "1.2.3.4.5", "256.0.0.0", "1.2.3.", ".1.2.3", " 1.2.3.4", "1.2.3.4 ",
                            "0x7F.0.0.1", "$7F.0.0.1", "+1.2.3.4", "1..2.3", "1234.1.1.1", "localhost"}) {
        // With the other option absent, a refusal can only come from this one. The empty text is a
        // given but bad value, unlike nullopt.
        EXPECT_FALSE(addresses(bad, std::nullopt, error)) << bad;
        EXPECT_FALSE(addresses(std::nullopt, bad, error)) << bad;
    }
}

TEST(ToolSettings, OptionsOverrideTheSettingsAndBadOnesAreNamed)
{
    Settings settings;
    settings.broadcastAddress = "127.255.255.255";
    settings.bindAddress = "0.0.0.0";
    std::string error;

    auto options = addresses(std::nullopt, std::nullopt, error);
    ASSERT_TRUE(options) << error;
    Settings chosen = settings;
    // Options that were not given must leave the addresses of the settings standing.
    applySharedOptions(*options, chosen);
    EXPECT_EQ(chosen.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(chosen.bindAddress, "0.0.0.0");

    options = addresses("10.99.0.255", "10.99.0.2", error);
    ASSERT_TRUE(options) << error;
    chosen = settings;
    applySharedOptions(*options, chosen);
    EXPECT_EQ(chosen.broadcastAddress, "10.99.0.255");
    EXPECT_EQ(chosen.bindAddress, "10.99.0.2");

    EXPECT_FALSE(addresses("127.1", std::nullopt, error));
    // rfind from position 0 matches only at the very start, so the message must open with the
    // option's name.
    EXPECT_EQ(error.rfind("--broadcast: ", 0), 0u) << error;
    EXPECT_FALSE(addresses(std::nullopt, "any", error));
    EXPECT_EQ(error.rfind("--bind: ", 0), 0u) << error;

    // A bad address in the settings file is named there, with its line, and the program
    // goes no further: the defaults would broadcast to the whole network.
    char path[] = "/tmp/ktr90-toolsettings-XXXXXX";
    // mkstemp replaces the X's in path itself, so path names the real file only from here on.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string file = "[network]\nBindAddress = nowhere\n";
    ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    char *said = nullptr;
    std::size_t saidSize = 0;
    std::FILE *err = open_memstream(&said, &saidSize);
    const auto loaded = loadToolSettings(path, "ktr90ctl", err);
    // Closing the stream flushes it and brings said and saidSize up to date, so this comes before
    // said is read.
    std::fclose(err);
    unlink(path);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(std::string(said), std::string("ktr90ctl: settings: ") + path +
                                     ":2: [network] BindAddress: expected an IPv4 address such as 0.0.0.0\n"
                                     "ktr90ctl: settings: the file cannot be used, so nothing is sent; mend it and "
                                     "start again\n");
    // The buffer made by open_memstream belongs to the caller and outlives the stream.
    std::free(said);
}

} // namespace
} // namespace ktr90
