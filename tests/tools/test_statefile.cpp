#include "fixtures.h"
#include "statefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace ktr90::apsim {
namespace {

TEST(StateFile, RoundTripKeepsEveryField)
{
    auto devices = ktr90::testing::twoDevices();
    devices[1].domainCode = 0x05; // a code outside the table is kept as a number
    devices[1].setWepMode(WepMode::Bits256);
    devices[1].keys.bits256[3][28] = 0xFE;
    devices[1].domainZero = true;
    devices[0].essid = std::string(33, 'e'); // a full field, no NUL
    devices[0].hostName = "caf\xE9";         // one octet per character, not UTF-8
    std::string error;
    const auto back = parseState(serializeState(devices), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, devices);
}

TEST(StateFile, ShortFormsOfDomainWepAndKeys)
{
    std::string error;
    const auto devices = parseState(R"json([
        {"mac": "00-0A-79-00-00-01", "domain": "Japan(All)", "wep": "64Bits",
         "keys": ["0102030405", "a1a2a3a4a5", "0000000000", "FFFFFFFFFF"]},
        {"mac": "00-0a-79-00-00-02", "domain": 48, "wep": 2,
         "keys": {"128": ["00112233445566778899AABBCC", "00000000000000000000000000",
                          "00000000000000000000000000", "00000000000000000000000000"]}}
    ])json",
                                    error);
    ASSERT_TRUE(devices) << error;
    ASSERT_EQ(devices->size(), 2u);
    const SimDevice &a = (*devices)[0];
    EXPECT_EQ(a.domainCode, 0x41);
    EXPECT_EQ(a.wepMode(), WepMode::Bits64);
    EXPECT_EQ(a.keys.bits64[1][0], 0xA1);
    EXPECT_EQ(a.keys.bits64[3][4], 0xFF);
    const SimDevice &b = (*devices)[1];
    EXPECT_EQ(b.domainCode, 0x30);
    EXPECT_EQ(b.wepMode(), WepMode::Bits128);
    EXPECT_EQ(b.keys.bits128[0][12], 0xCC);
    EXPECT_TRUE(b.enciphered); // the default
}

struct BadState
{
    const char *json;
    const char *reason; // a piece of the message
};

class StateFileErrors : public ::testing::TestWithParam<BadState>
{
};

TEST_P(StateFileErrors, NameTheDeviceAndTheField)
{
    std::string error;
    EXPECT_FALSE(parseState(GetParam().json, error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateFileErrors,
    ::testing::Values(BadState{"[{", "not JSON"}, BadState{"{}", "array of devices"},
                      BadState{"[1]", "device 1: not an object"}, BadState{"[{}]", "device 1: mac is missing"},
                      BadState{R"([{"mac": "00-0A-79"}])", "device 1: mac"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01"}, {"mac": "00-0a-79-00-00-01"}])",
                               "device 2: mac 00-0A-79-00-00-01 appears twice"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "ip": "10.0.0.256"}])", "ip is not a dotted quad"},
                      // Plain dotted decimal only, as the command lines and the settings take it.
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "mask": "0xFF.0.0.0"}])", "mask is not a dotted"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "gateway": "010.0.0.1"}])", "gateway is not a"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "domain": "Mars"}])", "domain \"Mars\""},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "domain": 256}])", "domain must be"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "channel": 2.5}])", "channel must be"},
                      // Far outside any int: refused as out of range, never converted first.
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "channel": 1e10}])", "channel must be"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "domain": -1e300}])", "domain must be"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "wep": 4294967298}])", "wep must be"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "wep": "40Bits"}])", "wep \"40Bits\""},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "keys": ["00", "00", "00", "00"]}])",
                               "key 1 must be 10 hex digits"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "keys": {"64": ["000000000G", "0000000000",
                               "0000000000", "0000000000"]}}])",
                               "key 1 is not hexadecimal"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "keys": {"40": []}}])", "unknown group \"40\""},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "essid": "0123456789012345678901234567890123"}])",
                               "essid is longer than 33"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "password": "\u20ac"}])", "not one octet"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "dhcp": "yes"}])", "dhcp must be true or false"},
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "hostname": "x"}])", "unknown field \"hostname\""},
                      // What the file says is quoted back with control characters escaped.
                      BadState{R"([{"mac": "00-0A-79-00-00-01", "\u001b[2Jx": 1}])", "unknown field \"\\x1B[2Jx\""},
                      BadState{R"([{"mac": "\u001b]0;t\u0007"}])", "\"\\x1B]0;t\\x07\""}));

TEST(StateFile, LoadAndSaveReportThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string error;
    const QString missing = dir.filePath("missing.json");
    EXPECT_FALSE(loadStateFile(missing, error));
    EXPECT_EQ(error.rfind(missing.toStdString() + ": ", 0), 0u) << error;

    const QString nowhere = dir.filePath("no-such-dir/state.json");
    EXPECT_FALSE(saveStateFile(nowhere, ktr90::testing::twoDevices(), error));
    EXPECT_EQ(error.rfind(nowhere.toStdString() + ": ", 0), 0u) << error;

    const QString path = dir.filePath("state.json");
    ASSERT_TRUE(saveStateFile(path, ktr90::testing::twoDevices(), error)) << error;
    const auto loaded = loadStateFile(path, error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(*loaded, ktr90::testing::twoDevices());
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"state.json"});
}

// Whoever may change the state file decides what the simulated devices answer and which
// passwords they take: a file others may write, or another user's, is refused, with a
// private place named.
TEST(StateFile, AFileOthersMayChangeIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("state.json");
    std::string error;
    ASSERT_TRUE(saveStateFile(path, ktr90::testing::twoDevices(), error)) << error;
    const struct
    {
        mode_t mode;
        const char *refusal; // nullptr: loaded
    } rows[] = {
        {0600, nullptr},
        {0644, nullptr}, // readable: the simulator's own secrets are made up
        {0400, nullptr},
        {0620, ": others may change it (mode 0620); run chmod go-w "},
        {0602, ": others may change it (mode 0602); run chmod go-w "},
        {0666, ": others may change it (mode 0666); run chmod go-w "},
    };
    for (const auto &row : rows) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), row.mode), 0);
        const auto loaded = loadStateFile(path, error);
        if (!row.refusal) {
            EXPECT_TRUE(loaded) << std::oct << row.mode << ": " << error;
            continue;
        }
        EXPECT_FALSE(loaded) << std::oct << row.mode;
        EXPECT_EQ(error.rfind(path.toStdString() + row.refusal, 0), 0u) << error;
        EXPECT_NE(error.find("$XDG_RUNTIME_DIR/ktr90-apsim.json"), std::string::npos) << error;
    }
    // Another user's file (root's own files aside, which root alone may change).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        EXPECT_FALSE(loadStateFile(path, error));
        EXPECT_EQ(
            error.rfind(path.toStdString() + ": belongs to another user; keep the state in a place of your own", 0), 0u)
            << error;
    }
}

// A reader (or a simulator restarted after a kill) must find the old state or the new one,
// never a part of one: the file is replaced whole while another process reads it hard.
TEST(StateFile, ReadersNeverSeeATornFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    const auto small = makeInitialDevices(1, 0, "");
    const auto large = makeInitialDevices(100, 2, "pw");
    std::string error;
    ASSERT_TRUE(saveStateFile(path, small, error));

    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        for (int i = 0;; ++i) {
            std::string childError;
            if (!saveStateFile(path, i % 2 ? small : large, childError))
                _exit(3);
        }
    }
    int replaced = 0;
    std::size_t lastSize = 1;
    // Read until the file has been swapped under the reader a good number of times.
    for (int i = 0; i < 100000 && replaced < 10; ++i) {
        const auto devices = loadStateFile(path, error);
        ASSERT_TRUE(devices) << "read " << i << ": " << error;
        ASSERT_TRUE(devices->size() == small.size() || devices->size() == large.size());
        replaced += devices->size() != lastSize;
        lastSize = devices->size();
    }
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    EXPECT_EQ(replaced, 10) << "the file was rarely replaced under the reader";
    const auto last = loadStateFile(path, error);
    ASSERT_TRUE(last) << error;
}

mode_t modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// The state holds device passwords, passphrases and keys: only its owner may read it, the
// file being written included, whatever the umask and whatever mode an older file had.
TEST(StateFile, OnlyTheOwnerCanReadItOrItsTemporaryFile)
{
    const mode_t oldMask = ::umask(022);
    QTemporaryDir dir;
    const QString path = dir.filePath("state.json");
    std::string error;

    ASSERT_TRUE(saveStateFile(path, ktr90::testing::twoDevices(), error)) << error;
    EXPECT_EQ(modeOf(path), mode_t(0600)) << "a new state file";
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    ASSERT_TRUE(saveStateFile(path, ktr90::testing::twoDevices(), error)) << error;
    EXPECT_EQ(modeOf(path), mode_t(0600)) << "a state file that was readable by all before";

    // The temporary files, caught as they appear: a writer saves over and over while
    // inotify names every file created beside the state.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE), 0);
    const auto large = makeInitialDevices(200, 2, "pw");
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        for (;;) {
            std::string childError;
            if (!saveStateFile(path, large, childError))
                _exit(3);
        }
    }
    std::vector<mode_t> seen;
    alignas(inotify_event) char buffer[4096];
    for (int reads = 0; reads < 10000 && seen.size() < 20; ++reads) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 5000) != 1)
            break; // the writer stopped: the count below says so
        const ssize_t got = read(watch, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len == 0)
                continue;
            const mode_t mode = modeOf(dir.filePath(QFile::decodeName(event->name)));
            if (mode != mode_t(-1)) // not renamed away yet
                seen.push_back(mode);
        }
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(watch);
    ::umask(oldMask);
    ASSERT_GE(seen.size(), 5u) << "too few temporary files caught";
    for (const mode_t mode : seen)
        EXPECT_EQ(mode, mode_t(0600)) << std::oct << mode;
}

} // namespace
} // namespace ktr90::apsim
