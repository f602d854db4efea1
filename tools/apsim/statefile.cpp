/*
 * Keeps the simulated devices in a JSON file: one object per device, read into memory and written
 * back whole. Loading checks who owns the open file and who may change it before parsing a single
 * octet, then turns each object into a device through small typed readers. Those readers report a
 * bad value by throwing, and parseState turns the throw into an error text, so no exception of
 * theirs leaves this code. Saving serializes all devices into a temporary file and renames it over
 * the target, so a failed write leaves the previous state in place.
 */
#include "statefile.h"

#include "hex.h"
#include "ipv4text.h"
#include "smallfile.h"
#include "textescape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>

namespace ktr90::apsim {

namespace {

// Thrown by the field readers below and caught in parseState, which puts the device's number in
// front: a missing address in the third object reads "device 3: mac is missing".
struct Bad
{
    std::string reason;
};

std::string str(const QString &s)
{
    return s.toStdString();
}

// An absent key gives an undefined value, which is not a string either, so it is refused with the
// same message as a value of the wrong type.
QString textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        throw Bad{std::string(key) + " must be a text"};
    return v.toString();
}

// Record texts are single octets per character: Latin-1 keeps every octet value.
std::string recordText(const QJsonObject &o, const char *key, std::size_t width)
{
    const QString text = textOf(o, key);
    for (const QChar c : text) {
        if (c.unicode() > 0xFF || c.unicode() == 0)
            throw Bad{std::string(key) + " holds a character that is not one octet"};
    }
    // After the loop above each UTF-16 unit stands for exactly one octet, so the text's size is
    // its width in the record and the Latin-1 conversion below loses nothing.
    if (static_cast<std::size_t>(text.size()) > width)
        throw Bad{std::string(key) + " is longer than " + std::to_string(width) + " characters"};
    return text.toLatin1().toStdString();
}

Ipv4Address quad(const QJsonObject &o, const char *key)
{
    const QString text = textOf(o, key);
    const auto value = parseIpv4Strict(str(text));
    if (!value)
        throw Bad{std::string(key) + " is not a dotted quad: \"" + escapeArgument(str(text)) + "\""};
    return *value;
}

// Both limits are allowed values. For a channel (0 to 255), 6 and 6.0 pass, while 6.5, 256, "6"
// and an absent key are refused. The negated range test also turns away a NaN, for which both
// comparisons are false.
int integer(const QJsonObject &o, const char *key, int low, int high)
{
    const QJsonValue v = o.value(QLatin1String(key));
    const double d = v.toDouble(-1);
    // The range first: converting a number like 1e10 to int is undefined.
    if (!v.isDouble() || !(d >= low && d <= high) || d != std::floor(d))
        throw Bad{std::string(key) + " must be a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high)};
    return static_cast<int>(d);
}

// Nothing is coerced: 1, 0 and "true" are refused, so a mistyped flag cannot quietly become false.
bool boolean(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool())
        throw Bad{std::string(key) + " must be true or false"};
    return v.toBool();
}

// Accepts a label or a plain number. The number form is needed for codes that have no label, which
// domainValue writes as numbers when saving.
std::uint8_t domainCode(const QJsonObject &o)
{
    const QJsonValue v = o.value(QLatin1String("domain"));
    if (v.isString()) {
        const std::string label = str(v.toString());
        if (const DomainInfo *info = findDomainByLabel(label))
            return info->code;
        throw Bad{"domain \"" + escapeArgument(label) +
                  "\" is not one of FCC, Canada, ETSI, Spain, France, Japan, Japan(All)"};
    }
    return static_cast<std::uint8_t>(integer(o, "domain", 0, 255));
}

WepMode wepMode(const QJsonObject &o)
{
    const QJsonValue v = o.value(QLatin1String("wep"));
    if (v.isString()) {
        if (const auto mode = wepModeNamed(str(v.toString())))
            return *mode;
        throw Bad{"wep \"" + escapeArgument(str(v.toString())) + "\" is not one of Disable, 64Bits, 128Bits, 256Bits"};
    }
    // The accepted range of 0 to 3 is what keeps this index within the table of modes.
    return kWepModes[static_cast<std::size_t>(integer(o, "wep", 0, 3))];
}

// Fills all four keys of one size, decoding straight into the slots of that size. A failure part
// way leaves earlier keys already written, which does no harm because the throw discards the whole
// device being read.
void readKeyGroup(const QJsonValue &v, WepMode mode, WepKeyGroups &keys)
{
    const std::string where = "keys for " + std::string(wepModeName(mode));
    if (!v.isArray() || v.toArray().size() != 4)
        throw Bad{where + " must be an array of 4 hex texts"};
    const std::size_t octets = wepKeyOctets(mode);
    for (std::size_t k = 0; k < 4; ++k) {
        const QJsonValue key = v.toArray().at(static_cast<qsizetype>(k));
        // A key that is not a string becomes an empty text and is then refused by the length test,
        // so it needs no message of its own.
        const std::string hex = key.isString() ? str(key.toString()) : std::string();
        if (hex.size() != 2 * octets)
            throw Bad{where + ": key " + std::to_string(k + 1) + " must be " + std::to_string(2 * octets) +
                      " hex digits"};
        if (!readHexPairs(hex, keys.key(mode, k)))
            throw Bad{where + ": key " + std::to_string(k + 1) + " is not hexadecimal"};
    }
}

// Takes either the bare array, whose key size follows from the device's WEP mode, or an object
// naming the sizes, which is the form serializeState writes. Sizes that the object leaves out keep
// the keys the device already has.
void readKeys(const QJsonValue &v, SimDevice &d)
{
    if (v.isArray()) {
        // Keys for the active size only; with WEP off the device shows its 64-bit keys.
        const WepMode mode = d.wepMode().value_or(WepMode::Off);
        readKeyGroup(v, mode == WepMode::Off ? WepMode::Bits64 : mode, d.keys);
        return;
    }
    if (!v.isObject())
        throw Bad{"keys must be an object of groups or an array of 4 hex texts"};
    const QJsonObject groups = v.toObject();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        if (it.key() == QLatin1String("64"))
            readKeyGroup(it.value(), WepMode::Bits64, d.keys);
        else if (it.key() == QLatin1String("128"))
            readKeyGroup(it.value(), WepMode::Bits128, d.keys);
        else if (it.key() == QLatin1String("256"))
            readKeyGroup(it.value(), WepMode::Bits256, d.keys);
        else
            throw Bad{"keys has an unknown group \"" + escapeArgument(str(it.key())) + "\" (64, 128 or 256)"};
    }
}

// Starts from a factory-fresh device and overwrites just the fields that are present, so a
// hand-written file needs no more than the MAC.
SimDevice readDevice(const QJsonObject &o)
{
    static const std::set<QString> known = {"mac",    "ip",       "mask",  "gateway",    "host_name",  "firmware",
                                            "domain", "channel",  "essid", "passphrase", "wep",        "keys",
                                            "dhcp",   "password", "name",  "enciphered", "domain_zero"};
    // Since absent fields fall back to defaults, a misspelt name would otherwise pass unnoticed:
    // "chanel" is reported here instead of leaving the device on channel 6.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!known.count(it.key()))
            throw Bad{"unknown field \"" + escapeArgument(str(it.key())) + "\""};
    }
    SimDevice d;
    if (!o.contains(QLatin1String("mac")))
        throw Bad{"mac is missing"};
    const auto mac = parseMac(str(textOf(o, "mac")));
    if (!mac)
        throw Bad{"mac is not six hex octets joined by \"-\": \"" + escapeArgument(str(textOf(o, "mac"))) + "\""};
    d.mac = *mac;
    const auto has = [&o](const char *key) { return o.contains(QLatin1String(key)); };
    if (has("ip"))
        d.ip = quad(o, "ip");
    if (has("mask"))
        d.mask = quad(o, "mask");
    if (has("gateway"))
        d.gateway = quad(o, "gateway");
    if (has("host_name"))
        d.hostName = recordText(o, "host_name", fieldSpec(Field::HostName).width);
    if (has("firmware"))
        d.firmware = recordText(o, "firmware", fieldSpec(Field::FirmwareVersion).width);
    if (has("domain"))
        d.domainCode = domainCode(o);
    if (has("channel"))
        d.channel = static_cast<std::uint8_t>(integer(o, "channel", 0, 255));
    if (has("essid"))
        d.essid = recordText(o, "essid", fieldSpec(Field::Essid).width);
    if (has("passphrase"))
        d.passphrase = recordText(o, "passphrase", fieldSpec(Field::Passphrase).width);
    if (has("wep"))
        d.setWepMode(wepMode(o));
    // Has to follow the WEP field: the bare array form looks up the mode set there to know which
    // key size it holds.
    if (has("keys"))
        readKeys(o.value(QLatin1String("keys")), d);
    if (has("dhcp"))
        d.setDhcp(boolean(o, "dhcp"));
    if (has("password"))
        d.password = recordText(o, "password", fieldSpec(Field::Password).width);
    if (has("name"))
        d.name = recordText(o, "name", fieldSpec(Field::Name).width);
    if (has("enciphered"))
        d.enciphered = boolean(o, "enciphered");
    if (has("domain_zero"))
        d.domainZero = boolean(o, "domain_zero");
    return d;
}

// The reverse of recordText: octet 0xE9 becomes the character U+00E9 in the file and turns back
// into 0xE9 when read. Passing the size explicitly avoids relying on a terminating zero.
QString latin1(const std::string &text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString ipText(const Ipv4Address &octets)
{
    return latin1(formatIpv4(octets));
}

QJsonArray keyTexts(const WepKeyGroups &keys, WepMode mode)
{
    QJsonArray texts;
    for (std::size_t k = 0; k < 4; ++k)
        texts.append(latin1(hexText(keys.key(mode, k))));
    return texts;
}

// Gives a label where the code has one and the number otherwise, the same two forms domainCode
// reads back.
QJsonValue domainValue(std::uint8_t code)
{
    if (const DomainInfo *info = findDomain(code))
        return latin1(std::string(info->label));
    return int(code);
}

} // namespace

// All or nothing: the first bad device ends the parse with its reason in the error text, and the
// devices read before it are dropped. An empty array is a valid state and gives an empty list,
// which differs from the null result of a failure.
std::optional<std::vector<SimDevice>> parseState(const QByteArray &json, std::string &error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = "not JSON at offset " + std::to_string(parseError.offset) + ": " + str(parseError.errorString());
        return std::nullopt;
    }
    if (!doc.isArray()) {
        error = "expected an array of devices";
        return std::nullopt;
    }
    std::vector<SimDevice> devices;
    const QJsonArray array = doc.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::string where = "device " + std::to_string(i + 1) + ": ";
        if (!array.at(i).isObject()) {
            error = where + "not an object";
            return std::nullopt;
        }
        try {
            devices.push_back(readDevice(array.at(i).toObject()));
        } catch (const Bad &bad) {
            error = where + bad.reason;
            return std::nullopt;
        }
        const auto &mac = devices.back().mac;
        // The device just added counts itself once, so a count above one means an earlier one has
        // the same MAC. The simulator picks the first device matching a request's MAC, so a second
        // one could never be configured.
        if (std::count_if(devices.begin(), devices.end(), [&](const SimDevice &d) { return d.mac == mac; }) > 1) {
            error = where + "mac " + formatMac(mac) + " appears twice";
            return std::nullopt;
        }
    }
    return devices;
}

QByteArray serializeState(const std::vector<SimDevice> &devices)
{
    QJsonArray array;
    for (const auto &d : devices) {
        QJsonObject o;
        o.insert("mac", latin1(formatMac(d.mac)));
        o.insert("ip", ipText(d.ip));
        o.insert("mask", ipText(d.mask));
        o.insert("gateway", ipText(d.gateway));
        o.insert("host_name", latin1(d.hostName));
        o.insert("firmware", latin1(d.firmware));
        o.insert("domain", domainValue(d.domainCode));
        o.insert("channel", int(d.channel));
        o.insert("essid", latin1(d.essid));
        o.insert("passphrase", latin1(d.passphrase));
        // A simulated device takes over checked records only, so its WEP state always has a name.
        o.insert("wep", latin1(std::string(wepModeName(d.wepMode().value_or(WepMode::Off)))));
        // All three sizes are saved, not just the active one, so keys stored for another size are
        // still there after a reload and a change of mode.
        QJsonObject keys;
        keys.insert("64", keyTexts(d.keys, WepMode::Bits64));
        keys.insert("128", keyTexts(d.keys, WepMode::Bits128));
        keys.insert("256", keyTexts(d.keys, WepMode::Bits256));
        o.insert("keys", keys);
        o.insert("dhcp", d.dhcp().value_or(false));
        o.insert("password", latin1(d.password));
        o.insert("name", latin1(d.name));
        o.insert("enciphered", d.enciphered);
        // Written just when set, since an absent field reads back as false.
        if (d.domainZero)
            o.insert("domain_zero", true);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

std::optional<std::vector<SimDevice>> loadStateFile(const QString &path, std::string &error)
{
    const std::string shown = escapeArgument(str(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = shown + ": " + str(file.errorString());
        return std::nullopt;
    }
    // The devices' passwords and keys come from this file, and what they answer: a file
    // someone else may change could make the simulated devices say anything. Checked on
    // the descriptor that is read, so the file cannot be swapped in between.
    struct stat status = {};
    if (::fstat(file.handle(), &status) != 0) {
        error = shown + ": " + std::strerror(errno);
        return std::nullopt;
    }
    const std::string privatePlace = "; keep the state in a place of your own, such as "
                                     "$XDG_RUNTIME_DIR/ktr90-apsim.json or ~/.local/state/ktr90-apsim.json";
    // Files owned by root are accepted besides the user's own.
    if (status.st_uid != ::geteuid() && status.st_uid != 0) {
        error = shown + ": belongs to another user" + privatePlace;
        return std::nullopt;
    }
    if (othersMayWrite(status.st_mode)) {
        // The mask drops the file type and keeps the permission bits: a regular file's 0100664 is
        // shown as mode 0664.
        error = shown + ": others may change it (mode " + modeText(status.st_mode & 07777) + "); run chmod go-w " +
                shown + privatePlace;
        return std::nullopt;
    }
    std::string reason;
    // The parser's reason gets the path in front, giving "path: device 3: mac is missing".
    auto devices = parseState(file.readAll(), reason);
    if (!devices)
        error = shown + ": " + reason;
    return devices;
}

bool saveStateFile(const QString &path, const std::vector<SimDevice> &devices, std::string &error)
{
    // The state holds device passwords, passphrases and keys: the file is the owner's alone
    // from the moment it exists. mkstemp creates the temporary file beside the target with
    // mode 0600 whatever the umask; it is written, synced to disk and renamed over the
    // target, so the target takes that mode too, even where an older one was readable by all.
    const QByteArray target = QFile::encodeName(path);
    // The six X characters are replaced in place, so afterwards this buffer holds the real name
    // that the rename and the clean-up use. Being in the target's directory keeps the rename
    // within one file system.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = str(path) + ": " + std::strerror(errno);
        return false;
    }
    const QByteArray text = serializeState(devices);
    qsizetype written = 0;
    // A write may take fewer octets than offered, so the loop resumes after those already stored.
    // An interrupted call is retried; another error, or no progress, leaves the total short, which
    // the check below detects.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.constData() + written, static_cast<std::size_t>(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    // The data is synced before the rename, so that a crash cannot leave the target's name on
    // contents that never reached the disk.
    const bool stored = written == text.size() && ::fsync(fd) == 0;
    // Closing the descriptor may change errno, so the cause of a failed write or sync is kept
    // first.
    const int savedErrno = errno;
    ::close(fd);
    // The rename runs just when the data was stored, so the message takes the saved error for a
    // failed write or sync and the current errno for a failed rename. Either way the temporary
    // file is removed and the old target stays as it was.
    if (!stored || ::rename(temporary.constData(), target.constData()) != 0) {
        error = str(path) + ": " + std::strerror(stored ? errno : savedErrno);
        ::unlink(temporary.constData());
        return false;
    }
    // The rename itself lives in the directory; sync it too, so that after a crash the
    // directory names the new file rather than a vanished temporary.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new state is in place, so failing to open or sync the directory does not turn the
    // save into a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace ktr90::apsim
