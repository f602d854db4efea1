/*
 * Turns the JSON text of a site file into per-device settings, gathering as many faults as it can
 * before giving up. readSiteFile loads the text and parseSiteFile hands it to a SiteReader, whose
 * read() takes the defaults, then the secrets file, then each device laid over a copy of the
 * defaults. Stored secrets fill in after the device's own references, and the checks of WEP mode
 * against keys run on that merged result. The reader writes into the caller's error list, and
 * whether that list grew decides if a result comes back.
 */
#include "sitefile.h"

#include "bytes.h"
#include "hex.h"
#include "latin1.h"
#include "smallfile.h"
#include "usertext.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

namespace ktr90::ctl {

namespace {

// Overwrites the characters before reset(), since releasing a string does not clear its memory.
// The optional ends up empty, so a second call does nothing and later code sees "no secret" rather
// than a blank one.
void wipe(std::optional<std::string> &text)
{
    if (text) {
        secureWipe(text->data(), text->size());
        text.reset();
    }
}

// One place for every key a site file knows, so the reader and its messages agree.
const char *const kSettingKeys[] = {"essid", "channel", "host_name", "ip", "mask", "gateway", "dhcp", "wep"};
// "enciphered" is in this list but is a boolean, so its own branch in readEntry must stay ahead of
// the one that tests this list, which demands a text.
const char *const kDescriptiveKeys[] = {"firmware", "domain", "enciphered", "interface"};
// The secret's written form and where it may come from instead.
const std::map<std::string, std::string> kWrittenSecrets = {
    {"passphrase", "passphrase_file or passphrase_env"},
    {"key", "key_file or key_env"},
    {"keys", "key_file or key_env"},
    {"password", "password_file or password_env"},
};
// The references that give the WEP keys (one of them at a time) and the device's password.
const char *const kKeyReferences[] = {"passphrase_file", "passphrase_env", "key_file", "key_env"};
// A table of its own lets a password reference and a key reference stand together in one object,
// while two password references may not.
const char *const kPasswordReferences[] = {"password_file", "password_env"};

// Takes the array itself by reference, because std::begin and std::end do not work on a plain
// pointer. The comparison is exact, so "Channel" is not "channel".
bool isOneOf(const QString &key, const auto &list)
{
    return std::any_of(std::begin(list), std::end(list),
                       [&key](const char *name) { return key == QLatin1String(name); });
}

// Accepts dashes, colons or a mix of them and hands parseMac the dashed spelling only. The length
// of 17 is six pairs of digits plus five separators.
std::optional<MacAddress> readMac(std::string text)
{
    std::replace(text.begin(), text.end(), ':', '-');
    if (text.size() != 17)
        return std::nullopt;
    // Positions 2, 5, 8, 11 and 14 must hold the dash and the others a hexadecimal digit: at i = 2
    // the remainder is 2, so a dash is due, at i = 3 it is 0, so a digit is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i % 3 == 2;
        if (dash != (text[i] == '-') || (!dash && !isHexDigit(text[i])))
            return std::nullopt;
    }
    return parseMac(text);
}

// Reads one site file; `fault` collects the messages.
class SiteReader
{
public:
    // Holds references to the environment reader and the error list, so both must outlive this
    // object; the path is copied.
    SiteReader(const std::string &path, const EnvironmentReader &environment, std::vector<std::string> &errors)
        : m_path(path), m_environment(environment), m_errors(errors)
    {
        // The folder keeps its slash: "sites/a.json" gives "sites/", while a path without a slash
        // gives an empty folder.
        const std::size_t slash = path.rfind('/');
        m_folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }

    std::optional<SiteFile> read(const std::string &text);

private:
    // `where` brings its own closing ": ", or is empty for faults of the file as a whole, so
    // nothing is put between it and the message.
    void fault(const std::string &where, const std::string &message)
    {
        m_errors.push_back(m_path + ": " + where + message);
    }

    // With the folder "sites/", "k.txt" becomes "sites/k.txt" and "/etc/k.txt" stays as written.
    // With no folder the name stays relative to the working directory.
    std::string resolved(const std::string &file) const
    {
        return file.starts_with('/') || m_folder.empty() ? file : m_folder + file;
    }

    // A secret from a reference (KEY_file or KEY_env); nullopt after a fault.
    std::optional<std::string> secretFrom(const std::string &where, const std::string &key, const QJsonValue &value);
    // Reads one object (the defaults, or a device over a copy of them) into `target`.
    void readEntry(const std::string &where, const QJsonObject &object, bool isDevice, SiteDevice &target,
                   std::string &keysFrom);
    void readSecretsFile(const QJsonValue &value, std::map<MacAddress, SiteDevice> &secrets);

    std::string m_path;
    std::string m_folder;
    const EnvironmentReader &m_environment;
    std::vector<std::string> &m_errors;
};

// The suffix of `key` picks the source: "_file" reads a file, anything else asks the environment.
// Each nullopt has already recorded its fault, so callers just move on without adding another.
std::optional<std::string> SiteReader::secretFrom(const std::string &where, const std::string &key,
                                                  const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty()) {
        fault(where, key + ": not a " + (key.ends_with("_env") ? "variable's name" : "file's name"));
        return std::nullopt;
    }
    const std::string name = value.toString().toStdString();
    std::string error;
    if (key.ends_with("_file")) {
        auto secret = readSecretFile(key, resolved(name), error);
        if (!secret)
            fault(where, error);
        return secret;
    }
    auto secret = m_environment(name);
    if (!secret)
        fault(where, key + ": the environment variable " + quotedArgument(name) + " is not set");
    else if (secret->empty())
        fault(where, key + ": the environment variable " + quotedArgument(name) + " is empty");
    else
        return secret;
    return std::nullopt;
}

// Works in two passes: first the references to secrets, then the remaining keys. `keysFrom` comes
// in holding the source the defaults used and changes only if this object names a key reference. A
// fault skips just the key at hand, so one call can report several.
void SiteReader::readEntry(const std::string &where, const QJsonObject &object, bool isDevice, SiteDevice &d,
                           std::string &keysFrom)
{
    // At most one source for the keys and one for the password at each level; the device's
    // own replaces what the defaults give.
    for (const auto &[references, secretName] :
         {std::pair{std::span<const char *const>(kKeyReferences), "the keys"},
          std::pair{std::span<const char *const>(kPasswordReferences), "the password"}}) {
        std::string chosen;
        // The first reference in table order wins and later ones only add a fault. With key_file
        // and passphrase_env both present, passphrase_env is chosen and the message is about
        // key_file.
        for (const char *reference : references) {
            if (!object.contains(QLatin1String(reference)))
                continue;
            if (!chosen.empty()) {
                fault(where, std::string(reference) + ": not with " + chosen + " (one source for " + secretName + ")");
                continue;
            }
            chosen = reference;
        }
        // No reference in this object leaves the inherited secret as it is.
        if (chosen.empty())
            continue;
        // The span still points at the table it was made from, so comparing addresses tells which
        // of the two is being handled.
        const bool forKeys = references.data() == std::data(kKeyReferences);
        // Inherited values go before the new secret is read. Otherwise a device with key_file over
        // a default passphrase_file would end up with both, and a reference that fails to read
        // would leave the default's secret standing in for it.
        if (forKeys) {
            wipe(d.passphrase);
            wipe(d.key);
            d.keys.reset();
            keysFrom = chosen;
        } else {
            wipe(d.password);
        }
        auto secret = secretFrom(where, chosen, object.value(QLatin1String(chosen.c_str())));
        if (!secret)
            continue;
        std::string error;
        if (chosen.starts_with("key_")) {
            const std::string key = *secret;
            secureWipe(secret->data(), secret->size());
            // The position in the message counts from 1: for "12G4" the search stops at index 2,
            // giving "character 3 of 4".
            if (!isHexText(key))
                // A key is a secret even when mistyped: say where it is wrong, not what it is.
                fault(where,
                      chosen + ": not hexadecimal digits (character " +
                          std::to_string(std::find_if_not(key.begin(), key.end(), isHexDigit) - key.begin() + 1) +
                          " of " + std::to_string(key.size()) + ")");
            else
                d.key = upperCase(key);
            continue;
        }
        // Hexadecimal keys have left the loop by now, so this is a passphrase or a password. The
        // typed original is wiped whether or not its conversion worked.
        auto text = typedDeviceText(*secret, chosen, error);
        secureWipe(secret->data(), secret->size());
        if (!text) {
            fault(where, error);
        } else if (chosen.starts_with("passphrase_") &&
                   checkTypedText(Field::Passphrase, *text) != TypedTextProblem::None) {
            fault(where, chosen + ": longer than " + std::to_string(typedTextLimit(Field::Passphrase)) + " characters");
            secureWipe(text->data(), text->size());
        } else if (forKeys) {
            d.passphrase = std::move(*text);
        } else {
            d.password = std::move(*text);
        }
    }

    // The reference keys are skipped here because the first pass dealt with them; without that
    // they would fall through to "unknown key".
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString qkey = it.key();
        const std::string key = qkey.toStdString();
        const QJsonValue value = it.value();
        if (isOneOf(qkey, kKeyReferences) || isOneOf(qkey, kPasswordReferences))
            continue;
        // read() has already parsed the device's MAC, so only its presence in the defaults matters
        // here.
        if (qkey == QLatin1String("mac")) {
            if (!isDevice)
                fault(where, "mac: only a device has one (not the defaults)");
            continue;
        }
        if (qkey == QLatin1String("secrets_file")) {
            fault(where, "secrets_file: only at the top of the file, beside \"devices\"");
            continue;
        }
        // A secret written in place is recognised by its key so that the message can name the
        // alternatives; its value is neither kept nor shown.
        if (const auto written = kWrittenSecrets.find(key); written != kWrittenSecrets.end()) {
            fault(where, key + ": secrets are never written in a site file; use " + written->second);
            continue;
        }
        if (qkey == QLatin1String("essid") || qkey == QLatin1String("host_name")) {
            const Field field = qkey == QLatin1String("essid") ? Field::Essid : Field::HostName;
            if (!value.isString()) {
                fault(where, key + ": not a text");
                continue;
            }
            std::string error;
            auto text = typedDeviceText(value.toString().toStdString(), key, error);
            if (!text) {
                fault(where, error);
                continue;
            }
            // `continue` inside this switch belongs to the surrounding loop, so a faulty text
            // skips the assignment below, while `break` leaves only the switch and goes on to it.
            switch (checkTypedText(field, *text)) {
            case TypedTextProblem::Empty:
                fault(where, key + ": must not be empty");
                continue;
            case TypedTextProblem::TooLong:
                fault(where, key + ": longer than " + std::to_string(typedTextLimit(field)) + " characters");
                continue;
            case TypedTextProblem::None:
                break;
            }
            (field == Field::Essid ? d.essid : d.hostName) = std::move(*text);
        } else if (qkey == QLatin1String("channel")) {
            // JSON has one number type, so whole numbers are picked out by hand: 6 and 6.0 pass,
            // 6.5 fails the floor test, 0 and 15 fail the range. A value that is no number becomes
            // 0 and is refused too.
            const double number = value.toDouble(0);
            if (!value.isDouble() || number != std::floor(number) || number < 1 || number > 14)
                fault(where, key + ": not a channel from 1 to 14");
            else
                d.channel = static_cast<int>(number);
        } else if (qkey == QLatin1String("dhcp") || qkey == QLatin1String("enciphered")) {
            if (!value.isBool())
                fault(where, key + ": not true or false");
            else
                (qkey == QLatin1String("dhcp") ? d.dhcp : d.enciphered) = value.toBool();
        } else if (qkey == QLatin1String("ip") || qkey == QLatin1String("mask") || qkey == QLatin1String("gateway")) {
            // A value that is no text becomes nullopt and so shares the message of a malformed
            // address.
            const auto address = value.isString() ? parseIpv4Strict(value.toString().toStdString()) : std::nullopt;
            if (!address)
                fault(where, key + ": not a dotted quad of numbers 0 to 255 (like 10.0.0.20)");
            else
                (qkey == QLatin1String("ip") ? d.ip : qkey == QLatin1String("mask") ? d.mask : d.gateway) = *address;
        } else if (qkey == QLatin1String("wep")) {
            const auto mode = value.isString() ? wepModeFromText(value.toString().toStdString()) : std::nullopt;
            if (!mode)
                fault(where, key + ": must be off, 64, 128, 256, Disable, 64Bits, 128Bits or 256Bits");
            else
                d.wep = *mode;
        } else if (isOneOf(qkey, kDescriptiveKeys)) {
            // Stored as UTF-8 without conversion to the device's encoding, because these are only
            // compared with what the device reports.
            if (!value.isString())
                fault(where, key + ": not a text");
            else
                (qkey == QLatin1String("firmware") ? d.firmware
                 : qkey == QLatin1String("domain") ? d.domain
                                                   : d.interfaceName) = value.toString().toStdString();
        } else {
            fault(where, quotedArgument(key) + ": unknown key");
        }
    }
}

// Fills `secrets` by MAC. A fault of the file as a whole ends the reading, while a fault in one
// entry goes on to the next, so several can be reported together.
void SiteReader::readSecretsFile(const QJsonValue &value, std::map<MacAddress, SiteDevice> &secrets)
{
    if (!value.isString() || value.toString().isEmpty()) {
        fault("", "secrets_file: not a file's name");
        return;
    }
    const std::string path = resolved(value.toString().toStdString());
    const std::string shown = quotedArgument(path);
    SmallFile file = readSmallFile(path, kSiteFileLimit);
    // Captures `file` by reference and clears its text; it serves both the refusal over
    // permissions and the normal path.
    const auto done = [&file] { secureWipe(file.text.data(), file.text.size()); };
    if (!file.ok()) {
        fault("", "secrets_file: cannot read " + shown + ": " + file.problem);
        return;
    }
    // Comes before parsing, so a file open to others contributes no secret even though its text
    // has been loaded.
    if (othersMayRead(file.mode) || othersMayWrite(file.mode)) {
        fault("", "secrets_file: others may read or change " + shown + " (mode " + modeText(file.mode) +
                      "); run chmod 600 " + shown);
        return done();
    }
    // The copy allows the loaded text to be wiped at once; the copy itself has to last until
    // fromJson has returned and is wiped right after.
    QByteArray bytes = QByteArray::fromStdString(file.text);
    done();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    secureWipe(bytes.data(), static_cast<std::size_t>(bytes.size()));
    // toObject() gives an empty object for any other kind of value, so this can run before the
    // shape is checked just below.
    const QJsonObject devices = document.object().value(QLatin1String("devices")).toObject();
    if (!document.isObject() || !document.object().value(QLatin1String("devices")).isObject()) {
        fault("", "secrets_file: " + shown + " is not {\"devices\": {MAC: {\"passphrase\": ..., \"keys\": [...]}}}");
        return;
    }
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const std::string where = "secrets_file: " + it.key().toStdString() + ": ";
        const auto mac = readMac(it.key().toStdString());
        const QJsonObject entry = it.value().toObject();
        if (!mac) {
            fault("", where + "not a MAC address like 00-0A-1B-2C-3D-4E");
            continue;
        }
        // operator[] creates the entry or finds the existing one, so the same MAC written once
        // with dashes and once with colons fills a single SiteDevice, the later values replacing
        // the earlier.
        SiteDevice &d = secrets[*mac];
        std::string error;
        const QJsonValue passphrase = entry.value(QLatin1String("passphrase"));
        if (passphrase.isString()) {
            auto text = typedDeviceText(passphrase.toString().toStdString(), "passphrase", error);
            // Measured against the full width of the field, not against typedTextLimit as a
            // passphrase from a reference is.
            if (!text || text->size() > fieldSpec(Field::Passphrase).width)
                fault("", where + (text ? "passphrase: longer than its field" : error));
            else
                d.passphrase = std::move(*text);
        }
        const QJsonArray keys = entry.value(QLatin1String("keys")).toArray();
        if (entry.contains(QLatin1String("keys"))) {
            std::array<std::string, 4> texts;
            // The count is settled before the loop indexes the array, and the loop stops at the
            // first bad key. Each length is compared with the first key's, a rule read() relies on
            // when it measures only that one.
            bool good = keys.size() == 4;
            for (qsizetype k = 0; good && k < 4; ++k) {
                texts[k] = upperCase(keys[k].toString().toStdString());
                good = keys[k].isString() && isHexText(texts[k]) && texts[k].size() == texts[0].size();
            }
            if (!good)
                fault("", where + "keys: not four hexadecimal keys of one length");
            else
                d.keys = std::move(texts);
        }
    }
}

// Returns at once when there is nothing to go on with: no JSON, no object at the top or no list of
// devices. Other faults are collected, and the decision falls at the end.
std::optional<SiteFile> SiteReader::read(const std::string &text)
{
    // The list may already hold messages from elsewhere, so only its growth counts against this
    // file.
    const std::size_t before = m_errors.size();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const auto offset = static_cast<std::size_t>(std::max(0, parseError.offset));
        const auto line = 1 + std::count(text.begin(), text.begin() + std::min(offset, text.size()), '\n');
        fault("", "not JSON (line " + std::to_string(line) + ": " + parseError.errorString().toStdString() + ")");
        return std::nullopt;
    }
    if (!document.isObject()) {
        fault("", "not a JSON object with \"devices\"");
        return std::nullopt;
    }
    const QJsonObject top = document.object();
    for (auto it = top.begin(); it != top.end(); ++it) {
        static const char *const known[] = {"$schema", "defaults", "devices", "secrets_file"};
        if (!isOneOf(it.key(), known))
            fault("", quotedArgument(it.key().toStdString()) +
                          ": unknown key (the top holds \"defaults\", \"devices\", \"secrets_file\" and \"$schema\")");
    }
    if (top.contains(QLatin1String("$schema")) && !top.value(QLatin1String("$schema")).isString())
        fault("", "$schema: not a text");

    // Read once, ahead of the devices, so a fault in the defaults is reported once instead of once
    // per device.
    SiteDevice defaults;
    std::string defaultKeysFrom;
    if (top.contains(QLatin1String("defaults"))) {
        if (!top.value(QLatin1String("defaults")).isObject())
            fault("", "defaults: not an object");
        else
            readEntry("defaults: ", top.value(QLatin1String("defaults")).toObject(), false, defaults, defaultKeysFrom);
    }
    // Looked up by MAC later, so a stored entry for a device the list does not name has no effect.
    std::map<MacAddress, SiteDevice> secrets;
    if (top.contains(QLatin1String("secrets_file")))
        readSecretsFile(top.value(QLatin1String("secrets_file")), secrets);

    SiteFile site;
    site.path = m_path;
    const QJsonValue devices = top.value(QLatin1String("devices"));
    if (!devices.isArray()) {
        fault("", devices.isUndefined() ? "devices: missing (a list of objects, each with \"mac\")"
                                        : "devices: not a list");
        return std::nullopt;
    }
    const QJsonArray list = devices.toArray();
    site.devices.reserve(static_cast<std::size_t>(list.size()));
    // Maps each MAC to the index of the first entry that used it.
    std::map<MacAddress, std::size_t> seen;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::string bare = "devices[" + std::to_string(i) + "]";
        if (!list[i].isObject()) {
            fault(bare + ": ", "not an object");
            continue;
        }
        const QJsonObject object = list[i].toObject();
        const QJsonValue macValue = object.value(QLatin1String("mac"));
        const auto mac = macValue.isString() ? readMac(macValue.toString().toStdString()) : std::nullopt;
        if (!mac) {
            fault(bare + ": ",
                  macValue.isUndefined() ? "mac: missing" : "mac: not a MAC address like 00-0A-1B-2C-3D-4E");
            continue;
        }
        const std::string where = bare + " (" + formatMac(*mac) + "): ";
        // emplace keeps the first index: if entries 0, 2 and 5 share a MAC, the messages for 2 and
        // 5 both point to devices[0].
        if (const auto [at, fresh] = seen.emplace(*mac, i); !fresh) {
            fault(where, "mac: also in devices[" + std::to_string(at->second) + "]");
            continue;
        }
        // Starting from a copy is what makes the defaults work: readEntry overwrites only what the
        // device's object names.
        SiteDevice d = defaults;
        d.mac = *mac;
        d.entry = static_cast<std::size_t>(i);
        std::string keysFrom = defaultKeysFrom;
        readEntry(where, object, true, d, keysFrom);
        // The merged device cannot tell inherited keys from its own, so the object is asked
        // directly. Inherited keys are dropped when WEP is off; the device's own stay and meet the
        // fault further down.
        const bool ownKeys = std::any_of(std::begin(kKeyReferences), std::end(kKeyReferences),
                                         [&object](const char *k) { return object.contains(QLatin1String(k)); });
        if (d.wep == WepMode::Off && !ownKeys) {
            // A device that turns WEP off needs none of the keys the defaults give the others.
            wipe(d.passphrase);
            wipe(d.key);
            d.keys.reset();
            keysFrom.clear();
        }
        // Stored secrets rank below references in the device and in the defaults. A device with
        // WEP off can still receive them, which is why the next check lets "secrets_file" pass.
        if (const auto stored = secrets.find(*mac); stored != secrets.end() && !d.passphrase && !d.key) {
            d.passphrase = stored->second.passphrase;
            d.keys = stored->second.keys;
            keysFrom = "secrets_file";
        }
        if (d.wep == WepMode::Off && (d.passphrase || d.key) && keysFrom != "secrets_file")
            fault(where, keysFrom + ": not with wep off");
        // Two digits make one octet, so a mode with keys of 5 octets needs 10 digits. When the
        // file names no mode, the length cannot be judged yet.
        if (d.wep && *d.wep != WepMode::Off && d.key) {
            const std::size_t digits = 2 * wepKeyOctets(*d.wep);
            if (d.key->size() != digits)
                fault(where, keysFrom + ": a " + std::string(wepModeName(*d.wep)) + " key is " +
                                 std::to_string(digits) + " hex digits, this one has " + std::to_string(d.key->size()));
        }
        // One key stands for all four, since readSecretsFile has refused sets of unequal length.
        if (d.wep && *d.wep != WepMode::Off && d.keys && (*d.keys)[0].size() != 2 * wepKeyOctets(*d.wep))
            fault(where, "secrets_file: its keys are not " + std::string(wepModeName(*d.wep)) + " keys");
        d.keysSource = keysFrom;
        site.devices.push_back(std::move(d));
    }
    defaults.wipeSecrets();
    for (auto &[mac, entry] : secrets)
        entry.wipeSecrets();
    // On a fault the half-filled `site` is dropped here, and its destructor wipes the devices
    // collected so far.
    if (m_errors.size() != before)
        return std::nullopt;
    return site;
}

} // namespace

// wipe() handles a single optional string, so the array of four keys is cleared one by one before
// its reset. Calling this twice does no harm.
void SiteDevice::wipeSecrets()
{
    wipe(passphrase);
    wipe(key);
    wipe(password);
    if (keys) {
        for (std::string &k : *keys)
            secureWipe(k.data(), k.size());
        keys.reset();
    }
}

// A SiteFile that was moved from has an empty list, so only the object that now owns the devices
// wipes them.
SiteFile::~SiteFile()
{
    for (SiteDevice &device : devices)
        device.wipeSecrets();
}

// Has the same form as the prefix read() puts on its messages, so faults found while reading and
// while planning name a device alike.
std::string siteEntryName(const std::string &path, const SiteDevice &device)
{
    return path + ": devices[" + std::to_string(device.entry) + "] (" + formatMac(device.mac) + ")";
}

// The reader exists only for this one statement, so the references it holds need to last no longer
// than the call.
std::optional<SiteFile> parseSiteFile(const std::string &text, const std::string &path,
                                      const EnvironmentReader &environment, std::vector<std::string> &errors)
{
    return SiteReader(path, environment, errors).read(text);
}

// A file that cannot be read gives one message and is not parsed.
std::optional<SiteFile> readSiteFile(const std::string &path, const EnvironmentReader &environment,
                                     std::vector<std::string> &errors)
{
    const SmallFile file = readSmallFile(path, kSiteFileLimit);
    if (!file.ok()) {
        errors.push_back(path + ": cannot read it: " + file.problem);
        return std::nullopt;
    }
    return parseSiteFile(file.text, path, environment, errors);
}

// An unset variable gives nullopt and a variable set to nothing gives an empty text; secretFrom
// reports the two differently. The value comes back as UTF-8.
std::optional<std::string> processEnvironment(const std::string &name)
{
    const char *value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return QString::fromLocal8Bit(value).toStdString();
}

} // namespace ktr90::ctl
