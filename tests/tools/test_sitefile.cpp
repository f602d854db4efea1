// Site files: what a file may say and the message each fault gives; the plan against the
// devices a search found; and a backup that plans back to nothing to change.
#include "devicetext.h"
#include "fixtures.h"
#include "hex.h"
#include "setcommand.h"
#include "sitefile.h"
#include "siteplan.h"
#include "sitestore.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

namespace ktr90::ctl {
namespace {

using ktr90::testing::decodeDevice;
using ktr90::testing::twoDevices;

// Stands in for the process environment, so the results don't depend on the shell that runs the
// tests. EMPTY is set but empty, while a name absent here, such as NOPE, is unset, and the two
// give different messages. LONG is 33 characters, one past the 32 a passphrase may have. KEY10 and
// KEY26 have the lengths of a 64-bit and a 128-bit key in hex digits.
const std::map<std::string, std::string> kEnvironment = {
    {"PASS", "new words"},   {"EMPTY", ""},
    {"KEY10", "0123456789"}, {"KEY26", "00112233445566778899aabbcc"},
    {"NOTHEX", "12xz"},      {"LONG", std::string(33, 'p')},
    {"PW", "Admin1"},
};

// The lookup handed to the parser. It returns nullopt for an unknown name and an empty string for
// EMPTY, which lets the parser tell "is not set" from "is empty".
std::optional<std::string> environment(const std::string &name)
{
    const auto it = kEnvironment.find(name);
    return it == kEnvironment.end() ? std::nullopt : std::optional(it->second);
}

// Parses `text` and returns the faults. It also checks on each call that a site comes back exactly
// when there is no fault, so a parser that returns a half-read site together with errors fails
// here.
std::vector<std::string> faultsOf(const std::string &text, const std::string &path = "site.json")
{
    std::vector<std::string> errors;
    const auto site = parseSiteFile(text, path, environment, errors);
    EXPECT_EQ(site.has_value(), errors.empty());
    return errors;
}

// A file with one device (MAC 00-0A-1B-2C-3D-4E) holding `keys`, and `defaults`.
std::string oneDevice(const std::string &keys, const std::string &defaults = "{}")
{
    // `keys` and `defaults` are pasted in as raw JSON, so a caller can also write faulty values.
    // The comma goes in only when there are keys: `"channel": 15` gives {"mac": "...", "channel":
    // 15}, and an empty `keys` gives {"mac": "..."}.
    return R"({"defaults": )" + defaults + R"(, "devices": [{"mac": "00-0A-1B-2C-3D-4E")" +
           (keys.empty() ? "" : ", " + keys) + "}]}";
}

// The start of a message about the device in oneDevice(). It must agree with the MAC written there
// and with the default path of faultsOf(), or the cases that use it fail.
const std::string kDevice = "site.json: devices[0] (00-0A-1B-2C-3D-4E): ";

// One row of the table below: a faulty file and the single message it must give.
struct BadFile
{
    // Shown by SCOPED_TRACE when the row fails, as the message alone would not say which row it
    // was.
    const char *what;
    std::string text;
    std::string message; // the whole message, or its start when it ends in "..."
};

TEST(SiteFileTest, EachFaultIsNamedByFileEntryAndKey)
{
    // Each text holds one fault only, because the loop below demands exactly one message. Lengths
    // sit just past their limits: a host name of 32 where 31 is allowed, an essid of 33 where 32
    // is. The euro sign is given as raw UTF-8 bytes, while U+001B is a JSON escape inside a raw
    // string, so the JSON reader decodes it and not the C++ compiler.
    const BadFile cases[] = {
        {"not JSON", R"({"devices": [)", "site.json: not JSON (line 1: ..."},
        {"a list at the top", "[]", "site.json: not a JSON object with \"devices\""},
        {"no devices", "{}", "site.json: devices: missing (a list of objects, each with \"mac\")"},
        {"devices not a list", R"({"devices": {}})", "site.json: devices: not a list"},
        {"unknown top key", R"({"devices": [], "colour": 1})", "site.json: \"colour\": unknown key ..."},
        {"unknown device key", oneDevice(R"("colour": "red")"), kDevice + "\"colour\": unknown key"},
        {"device not an object", R"({"devices": [7]})", "site.json: devices[0]: not an object"},
        {"no mac", R"({"devices": [{"essid": "x"}]})", "site.json: devices[0]: mac: missing"},
        {"short mac", R"({"devices": [{"mac": "00-0A-1B-2C-3D"}]})",
         "site.json: devices[0]: mac: not a MAC address like 00-0A-1B-2C-3D-4E"},
        {"mac twice, once with colons", R"({"devices": [{"mac": "00-0A-1B-2C-3D-4E"}, {"mac": "00:0a:1b:2c:3d:4e"}]})",
         "site.json: devices[1] (00-0A-1B-2C-3D-4E): mac: also in devices[0]"},
        {"host name too long", oneDevice(R"("host_name": ")" + std::string(32, 'h') + "\""),
         kDevice + "host_name: longer than 31 characters"},
        {"essid too long", oneDevice(R"("essid": ")" + std::string(33, 'e') + "\""),
         kDevice + "essid: longer than 32 characters"},
        {"empty essid", oneDevice(R"("essid": "")"), kDevice + "essid: must not be empty"},
        {"essid outside Latin-1", oneDevice("\"essid\": \"caf\xE2\x82\xAC\""),
         kDevice + "essid: the character U+20AC ..."},
        {"essid with a control character", oneDevice(R"("essid": "a\u001bb")"),
         kDevice + "essid: the character U+001B is a control character..."},
        {"essid a number", oneDevice(R"("essid": 5)"), kDevice + "essid: not a text"},
        {"channel 15", oneDevice(R"("channel": 15)"), kDevice + "channel: not a channel from 1 to 14"},
        {"channel as text", oneDevice(R"("channel": "6")"), kDevice + "channel: not a channel from 1 to 14"},
        {"channel 6.5", oneDevice(R"("channel": 6.5)"), kDevice + "channel: not a channel from 1 to 14"},
        {"dhcp as text", oneDevice(R"("dhcp": "yes")"), kDevice + "dhcp: not true or false"},
        {"enciphered as text", oneDevice(R"("enciphered": "yes")"), kDevice + "enciphered: not true or false"},
        {"short address", oneDevice(R"("ip": "10.0.0")"),
         kDevice + "ip: not a dotted quad of numbers 0 to 255 (like 10.0.0.20)"},
        {"mask with a number over 255", oneDevice(R"("mask": "255.256.0.0")"), kDevice + "mask: not a dotted quad ..."},
        {"unknown WEP mode", oneDevice(R"("wep": "WPA")"),
         kDevice + "wep: must be off, 64, 128, 256, Disable, 64Bits, 128Bits or 256Bits"},
        {"passphrase written", oneDevice(R"("passphrase": "open sesame")"),
         kDevice + "passphrase: secrets are never written in a site file; use passphrase_file or passphrase_env"},
        {"keys written", oneDevice(R"("keys": ["00"])"),
         kDevice + "keys: secrets are never written in a site file; use key_file or key_env"},
        {"password written in the defaults", oneDevice("", R"({"password": "x"})"),
         "site.json: defaults: password: secrets are never written in a site file; use password_file or "
         "password_env"},
        {"mac in the defaults", oneDevice("", R"({"mac": "00-0A-1B-2C-3D-4F"})"),
         "site.json: defaults: mac: only a device has one (not the defaults)"},
        {"secrets_file in a device", oneDevice(R"("secrets_file": "s.json")"),
         kDevice + "secrets_file: only at the top of the file, beside \"devices\""},
        {"bad default channel", oneDevice("", R"({"channel": 0})"),
         "site.json: defaults: channel: not a channel from 1 to 14"},
        {"unset variable", oneDevice(R"("passphrase_env": "NOPE")"),
         kDevice + "passphrase_env: the environment variable \"NOPE\" is not set"},
        {"empty variable", oneDevice(R"("password_env": "EMPTY")"),
         kDevice + "password_env: the environment variable \"EMPTY\" is empty"},
        {"two sources for the keys", oneDevice(R"("passphrase_env": "PASS", "key_env": "KEY10")"),
         kDevice + "key_env: not with passphrase_env (one source for the keys)"},
        {"a key that is not hexadecimal", oneDevice(R"("wep": "64", "key_env": "NOTHEX")"),
         kDevice + "key_env: not hexadecimal digits (character 3 of 4)"},
        {"a key of another mode's length", oneDevice(R"("wep": "128Bits", "key_env": "KEY10")"),
         kDevice + "key_env: a 128Bits key is 26 hex digits, this one has 10"},
        {"keys with WEP off", oneDevice(R"("wep": "off", "passphrase_env": "PASS")"),
         kDevice + "passphrase_env: not with wep off"},
        {"passphrase too long", oneDevice(R"("passphrase_env": "LONG")"),
         kDevice + "passphrase_env: longer than 32 characters"},
        {"missing passphrase file", oneDevice(R"("passphrase_file": "nowhere.txt")"),
         kDevice + "passphrase_file: cannot read \"nowhere.txt\": ..."},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.what);
        const auto errors = faultsOf(c.text);
        // An ASSERT, because front() below needs an element. It leaves the whole test, so rows
        // after a wrong count are not run. The text after << is evaluated only on failure, and
        // there the list may be empty, hence the check.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
        // An ending of "..." is cut off both the expected text and the same length of the message.
        // For "mask: not a dotted quad ..." the part compared ends with the space after "quad". A
        // message shorter than that is taken whole by substr and simply compares unequal.
        if (c.message.ends_with("..."))
            EXPECT_EQ(errors.front().substr(0, c.message.size() - 3), c.message.substr(0, c.message.size() - 3));
        else
            EXPECT_EQ(errors.front(), c.message);
    }
}

// The same passphrase_env is a fault when the device itself writes it beside wep off ("not with
// wep off"). When it comes from the defaults it is dropped without a message, so one device can
// turn WEP off in a site that otherwise shares a passphrase.
TEST(SiteFileTest, ADeviceTurningWepOffTakesNoKeysFromTheDefaults)
{
    std::vector<std::string> errors;
    const auto site = parseSiteFile(oneDevice(R"("wep": "off")", R"({"passphrase_env": "PASS", "wep": "64"})"),
                                    "site.json", environment, errors);
    // errors.front() is evaluated only when the assertion fails, that is when no site came back.
    // The parser then owes at least one error, the rule faultsOf() checks.
    ASSERT_TRUE(site) << errors.front();
    EXPECT_EQ(site->devices[0].wep, WepMode::Off);
    EXPECT_FALSE(site->devices[0].passphrase);
}

TEST(SiteFileTest, EveryFaultIsListedAndASecretNeverShows)
{
    // The first device has two faults, channel 0 and a key that is not hexadecimal, and the second
    // has an empty essid. Finding three shows that the parser goes on after a fault, both within a
    // device and on to the next one.
    const auto errors =
        faultsOf(R"({"devices": [{"mac": "00-0A-1B-2C-3D-4E", "channel": 0, "wep": "64", "key_env": "NOTHEX"},
                                 {"mac": "00-0A-1B-2C-3D-4F", "essid": ""}]})");
    ASSERT_EQ(errors.size(), 3u);
    // The messages may name the variable NOTHEX but must not quote its value. "12xz" is that
    // value, and it is the one a message about bad digits would be most likely to repeat.
    for (const std::string &error : errors)
        EXPECT_EQ(error.find("12xz"), std::string::npos) << error;
}

TEST(SiteFileTest, DefaultsFillEveryDeviceAndADeviceOverridesThem)
{
    std::vector<std::string> errors;
    const auto site = parseSiteFile(R"({"$schema": "x", "defaults": {"essid": "school", "channel": 6, "wep": "128Bits",
                                                      "passphrase_env": "PASS", "password_env": "PW"},
        "devices": [{"mac": "00-0A-1B-2C-3D-4E", "host_name": "ap-hall", "dhcp": false, "ip": "10.0.0.20",
                     "mask": "255.255.255.0", "gateway": "10.0.0.1"},
                    {"mac": "00:0a:1b:2c:3d:4f", "channel": 11, "key_env": "KEY26", "firmware": "2.2",
                     "interface": "eth1", "essid": "caf\u00e9"}]})",
                                    "sites/a.json", environment, errors);
    ASSERT_TRUE(site) << errors.front();
    ASSERT_EQ(site->devices.size(), 2u);
    const SiteDevice &hall = site->devices[0];
    EXPECT_EQ(hall.essid, "school");
    EXPECT_EQ(hall.channel, 6);
    EXPECT_EQ(hall.hostName, "ap-hall");
    EXPECT_EQ(hall.dhcp, false);
    EXPECT_EQ(hall.ip, (Ipv4Address{10, 0, 0, 20}));
    EXPECT_EQ(hall.wep, WepMode::Bits128);
    EXPECT_EQ(hall.passphrase, "new words");
    // The defaults give a passphrase and the device names no key, so the key stays unset. Keys are
    // not worked out from the passphrase while the file is parsed.
    EXPECT_FALSE(hall.key);
    EXPECT_EQ(hall.password, "Admin1");

    const SiteDevice &gym = site->devices[1];
    EXPECT_EQ(formatMac(gym.mac), "00-0A-1B-2C-3D-4F");
    // Counted from 0 in the order of the file, so the second device is entry 1. The same number
    // appears as devices[1] in messages.
    EXPECT_EQ(gym.entry, 1u);
    EXPECT_EQ(gym.channel, 11);
    EXPECT_EQ(gym.essid, "caf\xE9"); // Latin-1, as the device keeps it
    // The device's key replaces the defaults' passphrase: one source for the keys.
    EXPECT_FALSE(gym.passphrase);
    // KEY26 holds lower case letters and the stored key is in upper case. Its 26 digits fit the
    // 128Bits mode that this device takes from the defaults.
    EXPECT_EQ(gym.key, "00112233445566778899AABBCC");
    EXPECT_EQ(gym.firmware, "2.2");
    EXPECT_EQ(gym.interfaceName, "eth1");
    EXPECT_EQ(siteEntryName(site->path, gym), "sites/a.json: devices[1] (00-0A-1B-2C-3D-4F)");
}

// A folder of files for one test, removed after it.
class SiteFolder : public ::testing::Test
{
protected:
    std::string folder;
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable array and not a string
        // literal. The name it makes is new on each run.
        char pattern[] = "/tmp/ktr90-site.XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
    // Writes a file into the folder and returns its full path. The ofstream is a temporary, so it
    // is flushed and closed before chmod runs. Setting the mode explicitly makes it independent of
    // the umask. The default 0600 is what a secret file needs to be accepted; a test passes 0644
    // to get one refused.
    std::string write(const std::string &name, const std::string &text, unsigned mode = 0600)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        chmod(path.c_str(), mode);
        return path;
    }
};

TEST_F(SiteFolder, SecretFilesAreReadBesideTheSiteFileAndOnlyWhenPrivate)
{
    // The newline at the end, as an editor would leave it, must not become part of the secret: the
    // value expected below is "from a file" without it.
    write("pass.txt", "from a file\n");
    write("open.txt", "anyone reads\n", 0644);
    std::vector<std::string> errors;
    // The same file is named in two ways: "pass.txt", which is looked up in the folder of the site
    // file and not in the working directory, and a full path, which is taken as it stands.
    const auto site = readSiteFile(
        write("site.json", oneDevice(R"("passphrase_file": "pass.txt", "password_file": ")" + folder + "/pass.txt\"")),
        environment, errors);
    ASSERT_TRUE(site) << errors.front();
    EXPECT_EQ(site->devices[0].passphrase, "from a file");
    EXPECT_EQ(site->devices[0].password, "from a file");

    errors.clear();
    EXPECT_FALSE(readSiteFile(write("open.json", oneDevice(R"("passphrase_file": "open.txt")")), environment, errors));
    ASSERT_EQ(errors.size(), 1u);
    // Searched for inside the message and not compared whole, because the message starts with the
    // path of the site file, which changes with the folder on each run.
    EXPECT_NE(errors[0].find("devices[0] (00-0A-1B-2C-3D-4E): passphrase_file: others may read or change"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(errors[0].find("anyone reads"), std::string::npos);
}

// ---- the plan

struct PlanFixture : public ::testing::Test
{
    // office (00-0A-79-01-02-03): ETSI, channel 11, 128-bit WEP, a password, enciphered;
    // old (00-0A-79-0F-0E-0D): Spain (channels 10 and 11), DHCP, WEP off, in clear.
    std::vector<apsim::SimDevice> sims = twoDevices();
    // Filled by found() in the order of `sims`, so seen[0] is the office and seen[1] the old
    // device. Tests rely on these positions.
    std::vector<SeenDevice> seen;
    std::vector<std::string> errors, warnings;
    // MACs of devices that answered without a region. They are not in `seen`; the plan gets them
    // separately, so it can refuse such a device with a reason instead of calling it not found.
    std::set<MacAddress> regionless;
    std::optional<SiteFile> site;

    // Rebuilds `seen` from `sims`, so a change a test makes to `sims` takes effect at the next
    // plan(). Whether a device is enciphered travels beside the decoded settings, not in them.
    void found()
    {
        seen.clear();
        for (const auto &d : sims)
            seen.push_back(SeenDevice{decodeDevice(d).settings, d.enciphered, "eth0"});
    }
    // Runs the whole path: search result, parsed file, plan. The lists are cleared first, so after
    // the call they hold the messages of this call alone. Faults in the file's wording fail the
    // test here, while faults found against the devices are left in `errors` for the caller to
    // judge.
    SitePlan plan(const std::string &text, const PlanRefusal &refusal = {})
    {
        found();
        errors.clear();
        warnings.clear();
        site = parseSiteFile(text, "site.json", environment, errors);
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and this function
        // must return a plan. An empty plan is returned instead.
        EXPECT_TRUE(site) << (errors.empty() ? "" : errors.front());
        if (!site)
            return {};
        return makePlan(*site, DeviceListing(seen), regionless, refusal, errors, warnings);
    }
    // Returns a reference into `plan`, so the plan must be kept in a variable for as long as the
    // entry is used.
    static const PlanEntry &entryOf(const SitePlan &plan, const std::string &mac)
    {
        for (const PlanEntry &entry : plan.devices) {
            if (formatMac(entry.mac) == mac)
                return entry;
        }
        // GoogleTest reports an exception as a failure of the test, so a missing entry ends that
        // test with this text and there is no need for a null result.
        throw std::runtime_error("no entry for " + mac);
    }
};

const std::string kOffice = "00-0A-79-01-02-03";
const std::string kOld = "00-0A-79-0F-0E-0D";

TEST_F(PlanFixture, TheJsonDocumentListsEveryDeviceByMacWithItsChanges)
{
    // The missing device is listed first, so the order checked below can only come from sorting
    // and not from the file. The plan has three entries for two in the file, as the old device was
    // found too.
    const SitePlan result = plan(R"({"defaults": {"essid": "school"},
        "devices": [{"mac": "00-0A-79-FF-00-01"}, {"mac": "00-0A-79-01-02-03", "channel": 6, "passphrase_env": "PASS"}]})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(planJson(result))).object();
    EXPECT_EQ(document.value("site").toString(), "site.json");
    // Counts only the office. The device that did not answer and the one not in the file have
    // nothing to change.
    EXPECT_EQ(document.value("would_change").toInt(), 1);
    const QJsonArray devices = document.value("devices").toArray();
    ASSERT_EQ(devices.size(), 3);
    // Sorted by MAC: the office, the old one found but not in the file, the missing one.
    const QJsonObject office = devices[0].toObject();
    EXPECT_EQ(office.value("mac").toString().toStdString(), kOffice);
    EXPECT_EQ(office.value("status").toString(), "change");
    EXPECT_EQ(office.value("enciphered").toBool(), true);
    const QJsonArray changes = office.value("changes").toArray();
    // Three wishes give four changes: channel, essid from the defaults, and a passphrase that also
    // replaces the keys made from it. The two secret ones carry a flag in place of old and new
    // values.
    ASSERT_EQ(changes.size(), 4);
    EXPECT_EQ(changes[0].toObject(), (QJsonObject{{"key", "channel"}, {"old", 11}, {"new", 6}}));
    EXPECT_EQ(changes[1].toObject(), (QJsonObject{{"key", "essid"}, {"old", "office"}, {"new", "school"}}));
    EXPECT_EQ(changes[2].toObject(), (QJsonObject{{"key", "passphrase"}, {"secret", true}}));
    EXPECT_EQ(changes[3].toObject(), (QJsonObject{{"key", "keys"}, {"secret", true}}));
    // The defaults set an essid, yet this device shows no change: defaults reach only the devices
    // the file lists.
    EXPECT_EQ(devices[1].toObject(),
              (QJsonObject{{"mac", QString::fromStdString(kOld)}, {"status", "not_in_file"}, {"enciphered", false}}));
    EXPECT_EQ(devices[2].toObject(),
              (QJsonObject{{"mac", "00-0A-79-FF-00-01"}, {"status", "not_found"}, {"reason", "did not answer"}}));
    // No secret's value anywhere.
    EXPECT_EQ(planJson(result).find("new words"), std::string::npos);
    EXPECT_EQ(planText(result).find("new words"), std::string::npos);
}

TEST_F(PlanFixture, TheDevicesOwnValuesChangeNothingAndNeedNoPassword)
{
    // Counts calls of the refusal below, which refuses whatever it is asked about. A device that
    // needs no change must not be asked about, so the count stays 0 and no password is needed.
    int asked = 0;
    const SitePlan result =
        plan(R"({"devices": [{"mac": "00-0A-79-01-02-03", "essid": "office", "channel": 11, "wep": "128Bits",
                              "host_name": "office-ap", "dhcp": false, "ip": "10.0.0.5", "mask": "255.255.0.0",
                              "gateway": "10.0.0.1", "firmware": "1.1.2", "domain": "ETSI", "enciphered": true},
                             {"mac": "00-0A-79-0F-0E-0D", "dhcp": true, "wep": "Disable", "channel": 10}]})",
             [&asked](std::size_t, const SiteDevice &) {
                 ++asked;
                 return std::optional<std::string>("wrong password");
             });
    EXPECT_EQ(result.count(PlanStatus::Unchanged), 2u);
    EXPECT_EQ(asked, 0);
    // Cuts out the last line. The text ends in a newline, so the search starts one character
    // before it, at size - 2. For "a\nb\n" (size 4) it starts at 2, finds the newline at 1 and
    // takes "b\n" from 2. With a single line rfind gives npos, and npos + 1 is 0, so the whole
    // text is taken.
    EXPECT_EQ(planText(result).substr(planText(result).rfind('\n', planText(result).size() - 2) + 1),
              "Nothing would change.\n");
}

TEST_F(PlanFixture, ChangesAreTheDifferencesOfTheSettingsSetWouldSend)
{
    struct Case
    {
        const char *what;
        std::string device; // keys of the old device's entry
        std::vector<std::string> keys;
    };
    // The old device starts with DHCP on and WEP off. An address alone implies static addressing,
    // so "dhcp" appears as a change the file never wrote. Writing "dhcp": true beside the address
    // keeps DHCP on, and then only the stored ip differs.
    const Case cases[] = {
        {"static addressing on a DHCP device", R"("dhcp": false)", {"dhcp"}},
        {"a new address turns DHCP off", R"("ip": "192.168.5.9", "mask": "255.255.0.0")", {"ip", "mask", "dhcp"}},
        {"DHCP kept with new stored addresses", R"("dhcp": true, "ip": "192.168.5.9")", {"ip"}},
        {"WEP on with keys from a passphrase",
         R"("wep": "64", "passphrase_env": "PASS")",
         {"passphrase", "wep", "keys"}},
        {"a host name", R"("host_name": "hall")", {"host_name"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const SitePlan result = plan(R"({"devices": [{"mac": "00-0A-79-0F-0E-0D", )" + c.device + "}]}");
        ASSERT_TRUE(errors.empty()) << errors.front();
        std::vector<std::string> keys;
        for (const PlanChange &change : entryOf(result, kOld).changes)
            keys.push_back(change.key);
        // Both lists are sorted before they are compared, so this test checks which keys change
        // and not their order.
        std::sort(keys.begin(), keys.end());
        std::vector<std::string> wanted = c.keys;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(keys, wanted);
    }
}

// The same wish as set's options and as a site entry: the settings sent are the same octets.
TEST_F(PlanFixture, SetAndPlanSendTheSameSettings)
{
    struct Case
    {
        std::map<std::string, std::string> options;
        std::string entry;
    };
    // The two sides are spelled differently on purpose: "64" against "64Bits", and a key in upper
    // case against KEY26 in lower case. Such differences must be gone by the time the record is
    // encoded. In the row with a passphrase alone, the WEP mode stays the one the device has.
    const Case cases[] = {
        {{{"--essid", "school"}, {"--channel", "6"}, {"--host-name", "hall"}},
         R"("essid": "school", "channel": 6, "host_name": "hall")"},
        {{{"--ip", "10.1.2.3"}, {"--mask", "255.255.0.0"}, {"--gateway", "10.1.0.1"}},
         R"("ip": "10.1.2.3", "mask": "255.255.0.0", "gateway": "10.1.0.1")"},
        {{{"--dhcp", ""}}, R"("dhcp": true)"},
        {{{"--wep", "64"}, {"--passphrase", "new words"}}, R"("wep": "64Bits", "passphrase_env": "PASS")"},
        {{{"--passphrase", "new words"}}, R"("passphrase_env": "PASS")"},
        {{{"--wep", "128"}, {"--key", "00112233445566778899AABBCC"}}, R"("wep": "128", "key_env": "KEY26")"},
        {{{"--wep", "off"}}, R"("wep": "off")"},
    };
    // Needed before the loop, because seen[0] is read for the set side before plan() is called for
    // the first time. Later calls of plan() fill it again with the same values.
    found();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        CommandLine line;
        line.command = "set";
        line.values = c.options;
        line.values["--mac"] = kOffice;
        std::string error;
        const auto request = parseSetRequest(line, error);
        ASSERT_TRUE(request) << error;
        // Starts from the device's current settings and lays the options over them, so values not
        // asked for are sent back as they are. The plan must do the same for the records to match.
        const auto sent = buildSetValues(seen[0].settings, *request, error);
        ASSERT_TRUE(sent) << error;
        const SitePlan result = plan(R"({"devices": [{"mac": "00-0A-79-01-02-03", )" + c.entry + "}]}");
        ASSERT_TRUE(errors.empty()) << errors.front();
        const PlanEntry &office = entryOf(result, kOffice);
        ASSERT_EQ(office.status, PlanStatus::Change);
        // Compares the encoded records, which is what a device would receive, so a difference in
        // any octet of them counts.
        EXPECT_EQ(encodeApplyRecord(office.values), encodeApplyRecord(*sent));
    }
}

// plan, apply and set --json write a change alike, so one reader takes all three.
TEST_F(PlanFixture, ChangesAreWrittenAsSetWritesThem)
{
    found();
    const DeviceSettings office = seen[0].settings;
    // Each edit covers a different kind of change: an essid with a Latin-1 letter and quotes that
    // JSON must escape, several settings at once, addressing, the WEP mode, and secrets, where one
    // bit of one key is flipped. The last edit does nothing, so the two writers must also agree on
    // an empty list.
    const std::function<void(DeviceSettings &)> edits[] = {
        [](DeviceSettings &d) { d.essid = "caf\xE9 \"quoted\""; },
        [](DeviceSettings &d) {
            d.channel = 3;
            d.hostName = "hall";
        },
        [](DeviceSettings &d) {
            d.setDhcp(true);
            d.ip = {192, 168, 0, 9};
        },
        [](DeviceSettings &d) { d.setWepMode(WepMode::Off); },
        [](DeviceSettings &d) {
            d.passphrase = "other";
            d.keys.bits128[0][0] ^= 1;
        },
        [](DeviceSettings &) {},
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        SCOPED_TRACE(i);
        // A fresh copy for each edit, so the edits don't add up.
        DeviceSettings after = office;
        edits[i](after);
        EXPECT_EQ(changesJson(siteChanges(office, after)), settingChangesJson(office, after));
    }
}

TEST_F(PlanFixture, ADescriptiveKeyThatDoesNotMatchRefusesTheDeviceAlone)
{
    // These keys set nothing on the device; they state what it should already be. A mismatch
    // therefore refuses that device, and the message shows both sides.
    const std::pair<const char *, const char *> cases[] = {
        {R"("firmware": "2.2")", "firmware: the file says \"2.2\", the device reports \"1.1.2\""},
        {R"("domain": "FCC")", "domain: the file says \"FCC\", the device reports \"ETSI\""},
        {R"("enciphered": false)", "enciphered: the file says \"false\", the device reports \"true\""},
        {R"("interface": "eth1")", "interface: the file says \"eth1\", the device reports \"eth0\""},
    };
    for (const auto &[keys, reason] : cases) {
        SCOPED_TRACE(keys);
        // The std::string around the first literal is needed: `keys` is a char pointer, and two
        // pointers cannot be joined with +. The essid in the defaults gives the old device a
        // change of its own, which shows that the refusal stops with the office.
        const SitePlan result = plan(std::string(R"({"defaults": {"essid": "new"}, "devices": [
            {"mac": "00-0A-79-01-02-03", )") +
                                     keys + R"(}, {"mac": "00-0A-79-0F-0E-0D"}]})");
        const PlanEntry &office = entryOf(result, kOffice);
        EXPECT_EQ(office.status, PlanStatus::Refused);
        EXPECT_TRUE(office.reason.starts_with(reason)) << office.reason;
        EXPECT_EQ(entryOf(result, kOld).status, PlanStatus::Change);
        EXPECT_TRUE(result.anyFailed());
    }
}

TEST_F(PlanFixture, ValuesTheDeviceCannotTakeAreFaultsOfTheFile)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"("mac": "00-0A-79-0F-0E-0D", "channel": 6)",
         "site.json: devices[0] (00-0A-79-0F-0E-0D): channel: 6 is not in the device's channel list (Spain: 10 to 11)"},
        {R"("mac": "00-0A-79-0F-0E-0D", "passphrase_env": "PASS")",
         "site.json: devices[0] (00-0A-79-0F-0E-0D): passphrase_env: WEP is off on the device; add \"wep\" (64, "
         "128 or 256)"},
        {R"("mac": "00-0A-79-01-02-03", "wep": "64")",
         "site.json: devices[0] (00-0A-79-01-02-03): wep: a new WEP mode needs new keys (passphrase_file, "
         "passphrase_env, key_file or key_env)"},
        {R"("mac": "00-0A-79-01-02-03", "key_env": "KEY10")",
         "site.json: devices[0] (00-0A-79-01-02-03): key_env: a 128Bits key is 26 hex digits, this one has 10"},
        {R"("mac": "00-0A-79-01-02-03", "ip": "10.0.0.0", "mask": "255.255.255.0")",
         "site.json: devices[0] (00-0A-79-01-02-03): ip: ..."},
        {R"("mac": "00-0A-79-01-02-03", "mask": "255.0.255.0")",
         "site.json: devices[0] (00-0A-79-01-02-03): mask: ..."},
    };
    for (const auto &[device, message] : cases) {
        SCOPED_TRACE(device);
        // The plan itself is not looked at: these faults arrive in `errors`, unlike a mismatch of
        // a descriptive key, which marks the entry as refused.
        plan("{\"devices\": [{" + device + "}]}");
        ASSERT_EQ(errors.size(), 1u);
        if (message.ends_with("..."))
            EXPECT_TRUE(errors[0].starts_with(message.substr(0, message.size() - 3))) << errors[0];
        else
            EXPECT_EQ(errors[0], message);
    }
}

TEST_F(PlanFixture, OddAddressingTheFileLeavesAloneIsNoFault)
{
    sims[0].ip = {0, 0, 0, 0}; // static 0.0.0.0, as a device may come
    plan(R"({"devices": [{"mac": "00-0A-79-01-02-03", "essid": "new"}]})");
    EXPECT_TRUE(errors.empty()) << errors.front();
    // With a gateway the file does touch the addressing, so the addresses are checked together.
    // The message names the gateway, the key the file wrote, and says that the ip at fault is the
    // device's own.
    const SitePlan result = plan(R"({"devices": [{"mac": "00-0A-79-01-02-03", "gateway": "192.168.1.1"}]})");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("site.json: devices[0] (00-0A-79-01-02-03): gateway: with the device's own ip: "
                                      "0.0.0.0"))
        << errors[0];

    sims[0].ip = {10, 0, 0, 5};
    plan(R"({"devices": [{"mac": "00-0A-79-01-02-03", "gateway": "192.168.1.1"}]})");
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("site.json: devices[0] (00-0A-79-01-02-03): gateway: 192.168.1.1"))
        << warnings[0];
}

TEST_F(PlanFixture, RefusalsAreAskedForChangingDevicesAndSayWhy)
{
    regionless.insert(MacAddress{0x00, 0x0A, 0x79, 0xAA, 0xBB, 0xCC});
    std::vector<std::string> asked;
    // Three outcomes in one file: the office gets a new essid, the old device is given the essid
    // it already has, and the third is known only as regionless. The refusal should be asked about
    // the first alone.
    const SitePlan result = plan(R"({"defaults": {"essid": "new"},
        "devices": [{"mac": "00-0A-79-01-02-03"}, {"mac": "00-0A-79-0F-0E-0D", "essid": "legacy"},
                    {"mac": "00-0A-79-AA-BB-CC"}]})",
                                 [&](std::size_t found, const SiteDevice &device) {
                                     // The first argument is an index into the devices found, not
                                     // into the file. The check below makes sure that it and the
                                     // entry passed with it mean the same device.
                                     asked.push_back(formatMac(seen[found].settings.mac));
                                     EXPECT_EQ(device.mac, seen[found].settings.mac);
                                     return std::optional<std::string>("wrong password");
                                 });
    EXPECT_EQ(asked, std::vector<std::string>{kOffice});
    EXPECT_EQ(entryOf(result, kOffice).status, PlanStatus::Refused);
    EXPECT_EQ(entryOf(result, kOffice).reason, "wrong password");
    EXPECT_EQ(entryOf(result, kOld).status, PlanStatus::Unchanged);
    const PlanEntry &regionlessEntry = entryOf(result, "00-0A-79-AA-BB-CC");
    EXPECT_EQ(regionlessEntry.status, PlanStatus::Refused);
    EXPECT_EQ(regionlessEntry.reason, "it is not set up for a region (it reports domain code 0)");
}

// ---- backups

TEST_F(SiteFolder, ABackupPlansBackToNothingAndRestoresTheSecrets)
{
    auto sims = twoDevices();
    std::vector<SeenDevice> seen;
    for (const auto &d : sims)
        seen.push_back(SeenDevice{decodeDevice(d).settings, d.enciphered, "eth0"});
    std::vector<std::string> notes;
    // The secrets go to a private file beside the backup, and the backup holds only its name. That
    // name is relative, so the two files must stay in the same folder for readSiteFile() to find
    // the secrets.
    const std::string secretsPath = write("secrets.json", secretsJson(seen, {}));
    const std::string backup = backupJson(seen, {}, std::string("secrets.json"), notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(backup.find("secret words"), std::string::npos);
    EXPECT_EQ(backup.find("Admin1"), std::string::npos);

    std::vector<std::string> errors, warnings;
    const auto site = readSiteFile(write("backup.json", backup), environment, errors);
    ASSERT_TRUE(site) << errors.front();
    // Planned against the very devices the backup was made from, with no regionless ones and no
    // refusal, so both must come out unchanged.
    const SitePlan same = makePlan(*site, DeviceListing(seen), {}, {}, errors, warnings);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(same.count(PlanStatus::Unchanged), 2u) << planText(same);

    // The devices changed since: the backup brings back every setting, the keys as they were.
    std::vector<SeenDevice> changed = seen;
    changed[0].settings.essid = "other";
    changed[0].settings.channel = 1;
    changed[0].settings.passphrase = "someone else's";
    // Alters a key as well as the passphrase, so the check below shows that the third key is
    // restored too.
    changed[0].settings.keys.bits128[2][0] ^= 0xFF;
    changed[1].settings.setDhcp(false);
    const SitePlan restore = makePlan(*site, DeviceListing(changed), {}, {}, errors, warnings);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Entries are sorted by MAC, so the office (01-02-03) comes first and the old device
    // (0F-0E-0D) second.
    const PlanEntry &office = restore.devices[0];
    ASSERT_EQ(office.status, PlanStatus::Change);
    EXPECT_EQ(office.values.essid, "office");
    EXPECT_EQ(office.values.channel, 11);
    EXPECT_EQ(office.values.passphrase, "secret words");
    EXPECT_EQ(office.values.keys, seen[0].settings.keys);
    EXPECT_EQ(restore.devices[1].status, PlanStatus::Change);
    EXPECT_EQ(restore.devices[1].values.dhcp(), true);
    // Covers the settings not checked one by one above: what would be sent must show no difference
    // from the office as it was when backed up.
    EXPECT_TRUE(siteChanges(seen[0].settings, office.values).empty());
}

TEST_F(SiteFolder, AFileWrittenPrivateIsPrivateAndNeverOverwrittenWhenExclusive)
{
    const std::string path = folder + "/b.json";
    // The result is empty on success and holds something on failure, so ASSERT_FALSE here means
    // that the file was written.
    ASSERT_FALSE(writePrivateFile(path, "one", true));
    // The word struct is needed because stat is also the name of a function.
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Exclusive and the file exists, so this must fail and leave "one" in place.
    EXPECT_TRUE(writePrivateFile(path, "two", true));
    // Opened to others first, to show that writing over an existing file also brings its mode back
    // to 0600. A mode given only when a file is created would leave it at 0644.
    chmod(path.c_str(), 0644);
    ASSERT_FALSE(writePrivateFile(path, "three", false));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "three");
}

TEST(BackupTest, ValuesASiteFileCannotTakeBackAreLeftOutWithANote)
{
    auto sims = twoDevices();
    // Both values can be on a device but not in a site file for it: a tab is a control character,
    // and channel 14 passes the 1 to 14 check but is outside this device's list.
    sims[0].hostName = "tab\there";
    sims[0].channel = 14; // not in ETSI's list
    std::vector<SeenDevice> seen{{decodeDevice(sims[0]).settings, true, "eth0"}};
    std::vector<std::string> notes;
    // With nullopt the backup names no secrets file, so it can be read back without one.
    const std::string backup = backupJson(seen, {}, std::nullopt, notes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], kOffice + ": host_name left out of the backup: it holds a control character");
    EXPECT_EQ(notes[1], kOffice + ": channel left out of the backup: 14 is not in the device's channel list");
    std::vector<std::string> errors;
    // With the host name left out, the rest must parse again. A backup that kept the tab would be
    // refused by the same program that wrote it.
    EXPECT_TRUE(parseSiteFile(backup, "b.json", environment, errors)) << errors.front();
}

} // namespace
} // namespace ktr90::ctl
