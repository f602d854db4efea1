/*
 * Drives the wizard's window from a plan in an INI file, with nobody at the screen. runWalk loads
 * the plan, readies the screenshot folder and hands both to a Walker, whose run goes page by page:
 * fill the fields the plan names, take a picture, press the button, check which page the window is
 * on. Message boxes and dialogs go to WalkMessageService, which answers them within the call that
 * raised them, so a press returns with its dialogs already dealt with. Progress goes to stderr and
 * the outcome into the return value.
 */
#include "walk.h"

#include "textescape.h"

#include "controls.h"
#include "datagramportbase.h"
#include "firmwarenotice.h"
#include "mainwindow.h"
#include "passworddialog.h"
#include "textescape.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace ktr90 {

namespace {

// Every line may quote a device's text (a host name in the list, a box naming a value), so
// it goes through the escaper: no text can move the terminal's cursor or forge a line.
void say(const QString &line)
{
    const std::string shown = escapeArgument(line.toStdString());
    std::fprintf(stderr, "walk: %s\n", QString::fromStdString(shown).toLocal8Bit().constData());
}

// Takes a position in kWepModes or a mode's name in any letter case. "1" is kWepModes[1]; "64Bits"
// fails toInt because of its letters and goes on to the names. A number out of range gives nullopt
// at once and is not tried as a name.
std::optional<WepMode> wepModeOf(const QString &text)
{
    bool number = false;
    const int n = text.toInt(&number);
    if (number)
        return n >= 0 && n < int(kWepModes.size()) ? std::optional(kWepModes[std::size_t(n)]) : std::nullopt;
    for (const WepMode mode : kWepModes) {
        const std::string_view name = wepModeName(mode);
        if (text.compare(QLatin1String(name.data(), qsizetype(name.size())), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

// The controls a walk acts in, found by their ids as a user finds them by sight. The pages'
// controls exist once Setup was pressed: take them again then.
struct WalkControls
{
    explicit WalkControls(const QObject &window) { take(window); }

    // Gives nullptr both when the window has no such control yet and when the control is of
    // another type than T.
    template<typename T> static T *find(const QObject &window, ControlId id)
    {
        return qobject_cast<T *>(findControl(&window, id));
    }
    // Looks up every control afresh, so it may be called again at any time. Pointers to controls
    // of pages not yet made stay null until a later call finds them.
    void take(const QObject &window)
    {
        forwardButton = find<SkinImage>(window, ControlId::ForwardButton);
        backButton = find<SkinImage>(window, ControlId::BackButton);
        errorDisplay = find<SkinImage>(window, ControlId::ErrorDisplay);
        deviceList = find<QListWidget>(window, ControlId::DeviceList);
        deviceMac = find<SkinLabel>(window, ControlId::DeviceMac);
        deviceDomain = find<SkinLabel>(window, ControlId::DeviceDomain);
        essidEdit = find<SkinEdit>(window, ControlId::EssidEdit);
        channelList = find<SkinComboBox>(window, ControlId::ChannelList);
        hostNameEdit = find<SkinEdit>(window, ControlId::HostNameEdit);
        dhcpChoice = find<QRadioButton>(window, ControlId::DhcpChoice);
        staticChoice = find<QRadioButton>(window, ControlId::StaticChoice);
        addressEdit = find<SkinEdit>(window, ControlId::AddressEdit);
        maskEdit = find<SkinEdit>(window, ControlId::MaskEdit);
        gatewayEdit = find<SkinEdit>(window, ControlId::GatewayEdit);
        wepModeList = find<SkinComboBox>(window, ControlId::WepModeList);
        passphraseEdit = find<SkinEdit>(window, ControlId::PassphraseEdit);
        keyEdit1 = find<SkinEdit>(window, ControlId::KeyEdit1);
    }

    SkinImage *forwardButton = nullptr;
    SkinImage *backButton = nullptr;
    SkinImage *errorDisplay = nullptr;
    QListWidget *deviceList = nullptr;
    SkinLabel *deviceMac = nullptr;
    SkinLabel *deviceDomain = nullptr;
    SkinEdit *essidEdit = nullptr;
    SkinComboBox *channelList = nullptr;
    SkinEdit *hostNameEdit = nullptr;
    QRadioButton *dhcpChoice = nullptr;
    QRadioButton *staticChoice = nullptr;
    SkinEdit *addressEdit = nullptr;
    SkinEdit *maskEdit = nullptr;
    SkinEdit *gatewayEdit = nullptr;
    SkinComboBox *wepModeList = nullptr;
    SkinEdit *passphraseEdit = nullptr;
    SkinEdit *keyEdit1 = nullptr;
};

class Walker
{
public:
    Walker(MainWindow &form, WalkMessageService &messages, const WalkPlan &plan, const QString &dir)
        : f(form), c(form), m(messages), p(plan), m_dir(dir)
    {
        // Every dialog the message service is asked to run from here on comes to actIn.
        m.onModal = [this](QDialog *dialog) { actIn(dialog); };
    }

    int run();

private:
    void shot(const QString &name, QWidget *widget = nullptr);
    void actIn(QDialog *dialog);
    bool press(SkinImage *button, const char *what);
    bool waitForWaitEnd();
    bool expectStep(WizardStep step, const QString &where);
    bool selectDevice();

    MainWindow &f;
    WalkControls c;
    WalkMessageService &m;
    WalkPlan p;
    QString m_dir;
    int m_shots = 0;
};

// Saves `widget`, or the whole window when none is given, under a running number that keeps the
// pictures in walk order: the first is 01-welcome.png. An empty folder name turns pictures off. A
// picture that cannot be written is reported, and the walk goes on.
void Walker::shot(const QString &name, QWidget *widget)
{
    if (m_dir.isEmpty())
        return;
    // Lets pending layout and paint events run first, so the picture shows the page as it now
    // stands.
    QCoreApplication::processEvents();
    const QString path =
        QDir(m_dir).filePath(QStringLiteral("%1-%2.png").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name));
    // A picture shows what the page shows, keys and passphrase among it: the owner's alone.
    QFile file(path);
    // The permissions given to open apply only to a file it creates; setPermissions covers one
    // left by an earlier walk. Both come before any pixel is written.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || !file.setPermissions(ownerOnly) ||
        !(widget ? widget : &f)->grab().save(&file, "PNG"))
        say(QStringLiteral("cannot write %1").arg(path));
}

// Runs inside the window's own call to runModal, in place of the dialog's event loop: what it
// enters and clicks here is what the window finds when that call returns. A dialog of another kind
// is left as it is.
void Walker::actIn(QDialog *dialog)
{
    if (auto *password = qobject_cast<PasswordDialog *>(dialog)) {
        // This message service never shows the dialog, so its activation step has to be called by
        // hand, and before the password is filled in.
        password->onActivated();
        // A null password means the plan has none; the field then keeps what the dialog put there.
        if (!p.password.isNull())
            password->findChild<QLineEdit *>(QStringLiteral("passwordEdit"))->setText(p.password);
        shot(QStringLiteral("password"), password);
        password->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    } else if (auto *notice = qobject_cast<FirmwareNotice *>(dialog)) {
        shot(QStringLiteral("firmware-notice"), notice);
        notice->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    }
}

// Does what a click would, by calling the window's own handlers, but refuses a hidden or disabled
// button as a user would have to. True means only that the press was made; whether the page
// changed is for expectStep to tell.
bool Walker::press(SkinImage *button, const char *what)
{
    if (button->isHidden() || !button->isEnabled()) {
        say(QStringLiteral("%1 cannot be pressed on the %2 page").arg(QLatin1String(what), stepName(f.step())));
        return false;
    }
    // The count tells a box raised by this press from older ones. If the press raises several,
    // only the last is quoted.
    const qsizetype boxesBefore = m.boxes.size();
    if (button == c.forwardButton)
        f.forward();
    else if (button == c.backButton)
        f.back();
    else if (button == c.errorDisplay)
        f.wizard().errorDisplayClicked();
    if (m.boxes.size() > boxesBefore)
        say(QStringLiteral("after %1: \"%2\"").arg(QLatin1String(what), m.boxes.last()));
    return true;
}

// Runs a local event loop so that the window's timers and datagrams are still handled during the
// wait. The state is polled every 20 ms, and the loop ends when the wizard stops waiting or after
// 15 seconds. False means that it was still waiting at that limit.
bool Walker::waitForWaitEnd()
{
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!f.wizard().waiting() || clock.elapsed() > 15000)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    return !f.wizard().waiting();
}

// Checks the page without changing it; on a mismatch it reports the page reached and takes a
// picture of it.
bool Walker::expectStep(WizardStep step, const QString &where)
{
    if (f.step() == step)
        return true;
    say(QStringLiteral("stuck on %1 (now on the %2 page)").arg(where, stepName(f.step())));
    shot(QStringLiteral("stuck"));
    return false;
}

// An empty device in the plan keeps the entry already selected. Otherwise the rows are selected
// one after another, because the MAC label is read for the row selected at that moment.
bool Walker::selectDevice()
{
    if (p.device.isEmpty())
        return true;
    for (int row = 0; row < c.deviceList->count(); ++row) {
        // A change of the current entry selects that device; the current one already is.
        c.deviceList->setCurrentRow(row);
        // A row matches by MAC in any letter case, by its exact trimmed text, or by its position
        // counted from 1. The first row to match in any of these ways wins: "2" picks the second
        // row unless the first one's text is "2".
        if (c.deviceMac->text().compare(p.device, Qt::CaseInsensitive) == 0 ||
            c.deviceList->item(row)->text().trimmed() == p.device || QString::number(row + 1) == p.device) {
            say(QStringLiteral("selected %1 (%2)").arg(c.deviceList->item(row)->text().trimmed(), c.deviceMac->text()));
            return true;
        }
    }
    say(QStringLiteral("no listed device matches \"%1\"").arg(p.device));
    return false;
}

// Returns 0 once the final page is reached and 1 as soon as a step fails. Fields the plan leaves
// out keep what the wizard put in them.
int Walker::run()
{
    f.activateWindow();
    QCoreApplication::processEvents();
    f.activate();

    shot(QStringLiteral("welcome"));
    if (!press(c.forwardButton, "Setup") || !expectStep(WizardStep::Connection, QStringLiteral("the welcome page")))
        return 1;
    // Needed before any page control is used: the set taken by the constructor may hold nulls for
    // controls that the Setup press has only now made.
    c.take(f);
    shot(QStringLiteral("connection"));

    // Retries are counted on top of the first try: retries = 2 allows three searches, 0 just one.
    for (int attempt = 0; attempt <= p.retries; ++attempt) {
        if (!press(c.forwardButton, "Next"))
            return 1;
        shot(QStringLiteral("searching"));
        if (!waitForWaitEnd())
            return 1;
        // Being on the list page is not enough; the error display must be down as well.
        if (f.step() == WizardStep::DeviceList && c.errorDisplay->isHidden())
            break;
        shot(QStringLiteral("search-error"));
        // Clears the error before the next search. The result is ignored, since the step check
        // after the loop decides whether the walk goes on.
        press(c.errorDisplay, "the error display");
    }
    if (!expectStep(WizardStep::DeviceList, QStringLiteral("the connection page: no access point listed")))
        return 1;
    say(QStringLiteral("%1 device(s) listed").arg(c.deviceList->count()));
    if (!selectDevice())
        return 1;
    shot(QStringLiteral("list"));

    if (!press(c.forwardButton, "Yes") ||
        !expectStep(WizardStep::Identity, QStringLiteral("the list page (password refused?)")))
        return 1;
    if (p.essid)
        c.essidEdit->setText(*p.essid);
    // A channel that is not in the list stops the walk here, before anything is sent to the
    // device; selecting index -1 would leave the list with no choice.
    if (p.channel) {
        const int index = c.channelList->findText(*p.channel);
        if (index < 0) {
            say(QStringLiteral("channel %1 is not offered for %2").arg(*p.channel, c.deviceDomain->text()));
            return 1;
        }
        c.channelList->setCurrentIndex(index);
    }
    if (p.hostName)
        c.hostNameEdit->setText(*p.hostName);
    shot(QStringLiteral("identity"));
    if (!press(c.forwardButton, "Next") || !expectStep(WizardStep::Addressing, QStringLiteral("the identity page")))
        return 1;

    // An explicit dhcp setting wins. Without one, any of ip, mask or gateway implies a static
    // address: a plan with only a gateway picks the static choice. With none of the four, the
    // page's own choice stays.
    const bool staticAddress = p.dhcp ? !*p.dhcp : (p.ip || p.mask || p.gateway);
    if (p.dhcp || staticAddress)
        (staticAddress ? c.staticChoice : c.dhcpChoice)->setChecked(true);
    if (p.ip)
        c.addressEdit->setText(*p.ip);
    if (p.mask)
        c.maskEdit->setText(*p.mask);
    if (p.gateway)
        c.gatewayEdit->setText(*p.gateway);
    shot(QStringLiteral("ip"));
    if (!press(c.forwardButton, "Next") || !expectStep(WizardStep::Wep, QStringLiteral("the IP page")))
        return 1;

    if (p.wep) {
        // As a pick in the list, whose entries are the modes in order: the list closes
        // with the item chosen.
        c.wepModeList->setCurrentIndex(int(*p.wep));
        // setCurrentIndex does not emit activated, which a combo box keeps for picks by the user,
        // so the signal is sent by hand for the handlers that wait for it.
        emit c.wepModeList->activated(int(*p.wep));
    }
    // Asked only after the mode is set. A passphrase for a disabled field is passed over without a
    // message.
    if (p.passphrase && c.passphraseEdit->isEnabled())
        c.passphraseEdit->setText(*p.passphrase);
    shot(QStringLiteral("wep"));
    if (!press(c.forwardButton, "Next"))
        return 1;
    // The key page does not come up in every walk, so the step is asked rather than expected. When
    // it is skipped, a key in the plan goes unused.
    if (f.step() == WizardStep::Keys) {
        if (p.key)
            c.keyEdit1->setText(*p.key);
        shot(QStringLiteral("key"));
        if (!press(c.forwardButton, "Next"))
            return 1;
    }
    if (!expectStep(WizardStep::Summary, QStringLiteral("the WEP or key page")))
        return 1;
    shot(QStringLiteral("summary"));

    // Same scheme as the search: one try plus the retries, clearing the error display after each
    // failure. Only the final page counts as success.
    for (int attempt = 0; attempt <= p.retries; ++attempt) {
        if (!press(c.forwardButton, "Yes"))
            return 1;
        shot(QStringLiteral("saving"));
        if (!waitForWaitEnd())
            return 1;
        if (f.step() == WizardStep::Final)
            break;
        shot(QStringLiteral("apply-error"));
        press(c.errorDisplay, "the error display");
    }
    if (!expectStep(WizardStep::Final, QStringLiteral("the summary page: no acknowledgement")))
        return 1;
    shot(QStringLiteral("final"));
    say(QStringLiteral("done: the device acknowledged its new settings"));
    if (p.holdSeconds > 0) {
        say(QStringLiteral("final page held on screen for %1 s").arg(p.holdSeconds));
        // An event loop instead of a sleep, so the window keeps repainting while it is held.
        QEventLoop hold;
        QTimer::singleShot(p.holdSeconds * 1000, &hold, &QEventLoop::quit);
        hold.exec();
    }
    return 0;
}

} // namespace

// Reads the [walk] group. Absent keys stay unset, which run takes as "leave the control alone".
// The first bad value ends the load with nullopt and a message in `error` that names the file.
std::optional<WalkPlan> WalkPlan::load(const QString &file, QString &error)
{
    if (!QFileInfo(file).isReadable()) {
        error = QStringLiteral("%1: cannot be read").arg(file);
        return std::nullopt;
    }
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("walk"));
    WalkPlan plan;
    // Gives nullopt for a key that is absent, which keeps it distinct from one that is present
    // with a value.
    const auto text = [&ini](const char *key) -> std::optional<QString> {
        const QVariant v = ini.value(QLatin1String(key));
        if (!v.isValid())
            return std::nullopt;
        // A value with a comma reads as a list; the walk takes it as written.
        return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    };
    plan.device = text("device").value_or(QString());
    plan.password = text("password").value_or(QString());
    plan.essid = text("essid");
    plan.channel = text("channel");
    plan.hostName = text("host_name");
    plan.ip = text("ip");
    plan.mask = text("mask");
    plan.gateway = text("gateway");
    plan.passphrase = text("passphrase");
    plan.key = text("key");
    if (const auto dhcp = text("dhcp")) {
        // The comparison is exact: "True" or "1" is refused rather than read as false.
        if (*dhcp != QLatin1String("true") && *dhcp != QLatin1String("false")) {
            error = QStringLiteral("%1: dhcp must be true or false, not \"%2\"").arg(file, *dhcp);
            return std::nullopt;
        }
        plan.dhcp = *dhcp == QLatin1String("true");
    }
    if (const auto wep = text("wep")) {
        plan.wep = wepModeOf(*wep);
        if (!plan.wep) {
            error = QStringLiteral("%1: wep must be Disable, 64Bits, 128Bits or 256Bits, not \"%2\"").arg(file, *wep);
            return std::nullopt;
        }
    }
    if (const auto hold = text("hold")) {
        bool ok = false;
        plan.holdSeconds = hold->toInt(&ok);
        // The upper limit also keeps the later conversion to milliseconds small: 600 s is 600000
        // ms, well within an int.
        if (!ok || plan.holdSeconds < 0 || plan.holdSeconds > 600) {
            error = QStringLiteral("%1: hold must be a whole number of seconds from 0 to 600").arg(file);
            return std::nullopt;
        }
    }
    if (const auto retries = text("retries")) {
        bool ok = false;
        plan.retries = retries->toInt(&ok);
        if (!ok || plan.retries < 0) {
            error = QStringLiteral("%1: retries must be a whole number of 0 or more").arg(file);
            return std::nullopt;
        }
    }
    // A file that does not parse shows up here and not in value(), where its keys would merely
    // look absent. Without this check such a file could pass for a plan that asks for little.
    if (ini.status() != QSettings::NoError) {
        error = QStringLiteral("%1: not a readable INI file").arg(file);
        return std::nullopt;
    }
    return plan;
}

// Records and logs the box instead of showing it, so nothing blocks the walk. press compares the
// size of `boxes` to see whether its action raised one.
void WalkMessageService::message(QWidget *, const QString &text, const QString &caption, Icon)
{
    boxes << text;
    say(QStringLiteral("box \"%1\": %2").arg(caption, text));
}

// Logged like any other box, then answered with yes, whatever the question.
bool WalkMessageService::question(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    message(parent, text, caption, icon);
    return true;
}

// Returns as soon as the handler has acted. With no handler set, the dialog is neither shown nor
// answered.
void WalkMessageService::runModal(QDialog *dialog)
{
    if (onModal)
        onModal(dialog);
}

// Returns 2 when the plan or the picture folder is unusable, before the window is touched;
// otherwise the result of the walk itself, 0 or 1.
int runWalk(MainWindow &form, WalkMessageService &messages, const QString &walkFile, const QString &screenshotsDir)
{
    QString error;
    const auto plan = WalkPlan::load(walkFile, error);
    if (!plan) {
        say(error);
        return 2;
    }
    if (!screenshotsDir.isEmpty()) {
        // The folder is made for the owner alone (0700), as the pictures in it are.
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        // Has to be asked before mkpath, after which the folder exists in either case. A folder
        // that was already there keeps its permissions.
        const bool existed = QFileInfo(screenshotsDir).isDir();
        if (!QDir().mkpath(screenshotsDir) || (!existed && !QFile::setPermissions(screenshotsDir, ownerOnly))) {
            say(QStringLiteral("cannot create %1").arg(screenshotsDir));
            return 2;
        }
    }
    return Walker(form, messages, *plan, screenshotsDir).run();
}

} // namespace ktr90
