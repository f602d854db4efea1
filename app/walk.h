#pragma once

#include "services.h"
#include "wepmode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ktr90 {

class MainWindow;

// The values a walk enters, read from a small INI file ([walk] section; every key is
// optional and a missing one keeps what the device reported):
//   device      MAC ("02-4B-.."), host name, or 1-based list position (default: the newest)
//   password    typed into the password dialog (default: the dialog's pre-filled one)
//   essid, channel, host_name
//   dhcp        true / false;  ip, mask, gateway (dotted quads; given ones imply static)
//   wep         Disable, 64Bits, 128Bits, 256Bits (or 0..3)
//   passphrase  typed after picking the WEP mode;  key  typed into key 1 on the key page
//   retries     how often a search or an apply is tried again after the error display (2)
//   hold        seconds the final page stays on screen before the program ends (0), for a
//               look or a screenshot of the whole desktop
struct WalkPlan
{
    QString device, password;
    std::optional<QString> essid, channel, hostName, ip, mask, gateway, passphrase, key;
    std::optional<bool> dhcp;
    std::optional<WepMode> wep;
    int retries = 2;
    int holdSeconds = 0;

    // nullopt with `error` set when the file cannot be read or a value is bad.
    static std::optional<WalkPlan> load(const QString &file, QString &error);
};

// Boxes and dialogs of a walk: every box is written to stderr and answered with OK (or Yes);
// a modal dialog is handed to `onModal`, which acts in it as the user would.
class WalkMessageService : public MessageService
{
public:
    void message(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    bool question(QWidget *parent, const QString &text, const QString &caption, Icon icon) override;
    void runModal(QDialog *dialog) override;

    std::function<void(QDialog *)> onModal;
    QStringList boxes;
};

// Walks the real window from the welcome page to the final page through its handlers, as
// clicks would, with the wait timer really running; writes a PNG of every page it passes
// into `screenshotsDir` (none when empty). Returns 0 on the final page, 1 otherwise, 2 for
// a walk file that cannot be used.
int runWalk(MainWindow &form, WalkMessageService &messages, const QString &walkFile, const QString &screenshotsDir);

} // namespace ktr90
