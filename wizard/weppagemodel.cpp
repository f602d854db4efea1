/*
 * Applies the WEP rules to the plain fields of WepPageModel, with no widget involved. A picked
 * mode sets the key length, checkPage() vets the passphrase, leave() turns it into four keys and
 * settles their hints and masking, and checkKeyPage() vets key 1. checkPage() has to pass before
 * leave(), and passphraseIsDevicesOwn must be current for the passphrase whenever masking is
 * decided.
 */
#include "weppagemodel.h"

#include "hex.h"
#include "wepkeys.h"

#include <QByteArray>

namespace ktr90 {

namespace {

// The range test comes first because the cast to char drops the high byte: U+0141 would become
// 0x41, 'A', and pass as a digit.
bool isKeyDigit(QChar c)
{
    return c.unicode() < 0x80 && isHexDigit(char(c.unicode()));
}

} // namespace

std::optional<WepMode> wepModeAt(int position)
{
    // A combo box with nothing selected reports -1, which becomes no mode here.
    if (position < 0 || position >= int(kWepModes.size()))
        return std::nullopt;
    return kWepModes[std::size_t(position)];
}

int positionOf(std::optional<WepMode> mode)
{
    // The enumerator's value serves as the list position, so the enum must keep the order of
    // kWepModes.
    return mode ? int(*mode) : -1;
}

QString wepModeText(WepMode mode)
{
    const std::string_view name = wepModeName(mode);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString summaryWepMode(std::optional<WepMode> mode, const QString &previous)
{
    return mode ? wepModeText(*mode) : previous;
}

int keyDigits(WepMode mode)
{
    // Two digits per octet: 5 octets give 10 digits. Off borrows the 64-bit size.
    return int(2 * wepKeyOctets(mode == WepMode::Off ? WepMode::Bits64 : mode));
}

void WepPageModel::pickMode(std::optional<WepMode> picked)
{
    if (!picked)
        return;
    mode = picked;
    if (*picked == WepMode::Off) {
        passphraseEnabled = false;
        keyLength = keyDigits(WepMode::Off);
        keys.fill(QString(keyLength, u'0'));
        return;
    }
    passphrase.clear();
    passphraseMasked = false;
    passphraseEnabled = true;
    keyLength = keyDigits(*picked);
    // This only cuts: from 26 to 10 digits the first 10 stay, while a longer mode leaves short
    // keys as they are until makeKeys() replaces them.
    for (QString &key : keys)
        key.truncate(keyLength);
}

void WepPageModel::maskPassphraseOnEntry()
{
    passphraseMasked = passphraseIsDevicesOwn;
}

std::optional<PageProblem> WepPageModel::checkPage() const
{
    if (!mode)
        return inputProblem(PageField::WepMode, QStringLiteral("Select the WEP mode."));
    std::optional<PageProblem> problem =
        checkDeviceText(passphrase, PageField::Passphrase, QStringLiteral("Passphrase"));
    if (problem && !passphraseEnabled)
        problem->focus = PageField::WepMode;
    return problem;
}

void WepPageModel::makeKeys()
{
    if (!mode || *mode == WepMode::Off)
        return;
    // One octet per character, the 8-bit reading every station's generator uses;
    // checkPage has refused anything Latin-1 cannot hold.
    const QByteArray octets = passphrase.toLatin1();
    const auto texts = makeWepKeyTexts(*mode, std::string_view(octets.constData(), std::size_t(octets.size())));
    if (!texts)
        return;
    keyLength = keyDigits(*mode);
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = QString::fromStdString((*texts)[i]).toUpper();
}

AfterWepPage WepPageModel::leave()
{
    makeKeys();
    // Copied after makeKeys(), so that the hints match the new keys.
    keyHints = keys;
    if (mode == WepMode::Off)
        return AfterWepPage::Summary;
    // Keys made from the passphrase the device already has are as secret as that
    // passphrase; new or typed keys are the user's own and shown.
    keysMasked = !passphrase.isEmpty() && passphraseIsDevicesOwn;
    if (keysMasked)
        keyHints.fill(QString());
    return AfterWepPage::KeyPage;
}

std::optional<PageProblem> WepPageModel::checkKeyPage()
{
    const QString key = keys[0].toUpper();
    // The length test also keeps at(i) in range below; a refusal returns before keys[0] is
    // written.
    if (key.size() < keyLength)
        return inputProblem(PageField::Key1, QStringLiteral("Wrong Wep-Key1 Length!"));
    for (int i = 0; i < keyLength; ++i) {
        if (!isKeyDigit(key.at(i)))
            return inputProblem(PageField::Key1, QStringLiteral("Wrong Wep-Key1 Word!"));
    }
    // The apply sends what the field shows: upper case.
    keys[0] = key;
    return std::nullopt;
}

namespace {

void overwrite(QString &text)
{
    // clear() alone would drop the text without writing over its characters.
    text.fill(QChar(0));
    text.clear();
}

} // namespace

void WepPageModel::forgetSecrets()
{
    overwrite(passphrase);
    for (QString &key : keys)
        overwrite(key);
    for (QString &hint : keyHints)
        overwrite(hint);
}

} // namespace ktr90
