#pragma once

#include "pageproblem.h"
#include "wepmode.h"

#include <QString>

#include <array>
#include <optional>

namespace ktr90 {

// The mode list's entries are kWepModes by their names (wepModeName): entry i is kWepModes[i].
std::optional<WepMode> wepModeAt(int position);
int positionOf(std::optional<WepMode> mode); // -1 for none
// The mode's name in the list and on the summary page: wepModeName as a QString.
QString wepModeText(WepMode mode);
// The summary's mode; with none chosen the summary keeps the text it had (`previous`).
QString summaryWepMode(std::optional<WepMode> mode, const QString &previous);
// Hexadecimal digits of a key: 10, 26, 58. With WEP off the key fields hold 10 digits.
int keyDigits(WepMode mode);

using WepKeyFieldTexts = std::array<QString, 4>;

// What the view does after the WEP page: the key page for a WEP mode (or none chosen),
// straight to the summary with WEP off.
enum class AfterWepPage { KeyPage, Summary };

// The WEP page (mode and passphrase) and the key page (key 1 shown; keys 2 to 4 ride
// along to the apply). Keys are hexadecimal texts, kept in upper case.
struct WepPageModel
{
    std::optional<WepMode> mode; // nullopt: no entry of the list chosen
    QString passphrase;
    // The passphrase is still the one the selected device reported (the device session
    // says so; no page holds the device's own): it, and the keys made from it, are as
    // secret as the device's settings and never shown in clear.
    bool passphraseIsDevicesOwn = false;
    bool passphraseEnabled = true;
    bool passphraseMasked = false;
    WepKeyFieldTexts keys;
    WepKeyFieldTexts keyHints;
    int keyLength = 10; // what each key field takes
    bool keysMasked = true;

    // A pick in the mode list, also of the mode already chosen. Off: the passphrase is
    // disabled and the keys become ten zeros. A WEP mode: the passphrase is emptied,
    // shown in clear and enabled, and the keys take the mode's length (a longer key is
    // cut, as leaving the page rewrites them anyway). nullopt: nothing changes.
    void pickMode(std::optional<WepMode> picked);

    // Coming from the addressing page: the passphrase is masked while it is still the
    // device's own.
    void maskPassphraseOnEntry();

    // Next on the WEP page. A mode must be chosen: a device that reported WEP on with a key
    // size no mode names leaves the list without one, and the apply would carry WEP on
    // with no key size. The passphrase must fit Latin-1 before keys are made from it and
    // it is sent; while WEP is disabled the passphrase cannot be edited, and the refusal
    // sends the user to the mode list instead.
    std::optional<PageProblem> checkPage() const;

    // A WEP mode: the four keys made from the passphrase, or zero keys when it is empty,
    // at the mode's length. Off or none chosen: the keys stay as they are.
    void makeKeys();

    // Next on the WEP page: makes the keys, hints them with their texts, and when the key
    // page follows masks them (and empties their hints) exactly when they were made from
    // the device's own non-empty passphrase.
    AfterWepPage leave();

    // Next on the key page: key 1 must have the full length and hexadecimal digits only,
    // either case; it passes in upper case. Keys 2 to 4 are never shown, so never checked.
    std::optional<PageProblem> checkKeyPage();

    // The apply was acknowledged: nothing needs the passphrase or the keys any more, so
    // they are overwritten and emptied (the fields showing them empty with them).
    void forgetSecrets();
};

} // namespace ktr90
