// The wizard end to end in the real main window: the step table, the waits and their four
// outcomes, discovery with plain and enciphered devices, the password question, the
// settings pages, the summary and the apply request on the wire.

#include "hint.h"
#include "passworddialog.h"
#include "rc4.h"
#include "support/artifacts.h"
#include "support/controls.h"
#include "support/wizardharness.h"
#include "wepkeys.h"
#include "weppagemodel.h"

#include <QTextDocument>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

using namespace ktr90;
using namespace ktr90::test;

namespace {

// A device of an older firmware: answers in clear, no password, static address.
SimDevice plainDevice()
{
    SimDevice d;
    d.answer = SimDevice::Answer::Plain;
    d.mac = "02-4B-00-00-00-0A";
    d.hostName = "old-ap";
    d.ip = "192.168.1.30";
    d.firmware = "1.0";
    return d;
}

// A current device: enciphered, with a password, DHCP, ETSI channel 13, 128-bit WEP.
SimDevice secretDevice()
{
    SimDevice d;
    d.mac = "02-4B-00-00-00-0B";
    d.hostName = "new-ap";
    d.ip = "10.0.0.7";
    d.password = "s3cret";
    d.domain = 0x30;
    d.channel = 13;
    d.essid = "warehouse";
    d.passphrase = "devicephrase";
    d.wepEnabled = 1;
    d.wepKeySize = 2;
    d.keys128 = {"0A0B0C0D0E0F101112131415AB", "", "", ""};
    d.useStaticIp = 0;
    return d;
}

SimDevice deviceNamed(const QString &name)
{
    if (name == "plain")
        return plainDevice();
    if (name == "secret")
        return secretDevice();
    SimDevice d = plainDevice();
    if (name == "zero")
        d.domain = 0x00;
    else if (name == "short")
        d.truncateTo = 24 + 59; // ends before the domain octet
    else if (name == "unknown")
        d.domain = 0x05;
    else
        qFatal("no device %s", qPrintable(name));
    return d;
}

// Runs one command of a script (see stateTable_data).
void run(WizardHarness &w, const QString &command)
{
    const QString verb = command.section(':', 0, 0);
    // "%20" stands for a blank, which would otherwise split the script.
    const QString arg = command.section(':', 1).replace("%20", " ");
    MainWindow &f = w.f();
    if (verb == "setup" || verb == "next" || verb == "yes") {
        w.click(control<SkinImage>(f, "forwardButton"));
    } else if (verb == "back") {
        w.click(control<SkinImage>(f, "backButton"));
    } else if (verb == "exit") {
        w.click(control<SkinImage>(f, "exitButton"));
    } else if (verb == "search") {
        QList<SimDevice> devices;
        for (const QString &name : arg.split(',', Qt::SkipEmptyParts))
            devices << deviceNamed(name);
        w.search(devices);
    } else if (verb == "pw") {
        w.passwords.enqueue(arg);
    } else if (verb == "set") {
        auto *edit = qobject_cast<QLineEdit *>(f.findControl(arg.section('=', 0, 0)));
        QVERIFY(edit);
        edit->setText(arg.section('=', 1));
    } else if (verb == "wep") {
        pick(control<SkinComboBox>(f, "wepModeList"), arg.toInt());
    } else if (verb == "ack") {
        w.ack();
    } else if (verb == "wait") {
        w.finishWait();
    } else if (verb == "errorDisplay") {
        w.click(control<SkinImage>(f, "errorDisplay"));
    } else {
        qFatal("unknown command %s", qPrintable(command));
    }
}

QStringList script(const char *text)
{
    return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts);
}

const SkinEdit *keyField(MainWindow &f, int i)
{
    const SkinEdit *keys[] = {control<SkinEdit>(f, "keyEdit1"), control<SkinEdit>(f, "keyEdit2"),
                              control<SkinEdit>(f, "keyEdit3"), control<SkinEdit>(f, "keyEdit4")};
    return keys[i];
}

QByteArray asBytes(const DeviceRecord &rec, Field field)
{
    const FieldSpec &s = fieldSpec(field);
    return QByteArray(reinterpret_cast<const char *>(rec.data() + s.offset), static_cast<qsizetype>(s.width));
}

} // namespace

class TestWizard : public QObject
{
    Q_OBJECT
private slots:
    void stateTable_data();
    void stateTable();

    void discoveryRequest();
    void plainAndEncipheredDevices();
    void ignoredDatagrams_data();
    void ignoredDatagrams();
    void refusedDomainEndsSearch();
    void shortReplyKeepsWaiting();
    void unknownDomain();
    void channelAgreement_data();
    void channelAgreement();
    void decodedControls();
    void cutReplyOverWholeOne_data();
    void cutReplyOverWholeOne();

    void wrongPasswordThreeTimes();
    void dhcpWithDefaults();
    void disabledFieldStillReported();
    void wepModes_data();
    void wepModes();

    void applyRequest_data();
    void applyRequest();
    void newNoncePerApply();
    void failedApplyThenSuccess();
    void ackThenAnotherDatagram();
    void failedSendStillEnds();
    void searchOnInterfaces_data();
    void searchOnInterfaces();
    void applyThroughGoneInterface_data();
    void applyThroughGoneInterface();
    void searchFollowsAdaptersOfTheMoment();
    void portHeldAtSearch();
    void noOnSummaryThenNewSearch();
    void hourglassAcrossWaits();
    void waitProgress();
    void summaryPlacement_data();
    void summaryPlacement();

    void currentEntryDecides_data();
    void currentEntryDecides();
    void clickOnCurrentEntrySelectsItAgain();
    void fullWidthTextsSentWhole();
    void typedTextsKeepTheBoxLimit_data();
    void typedTextsKeepTheBoxLimit();
    void oneFirmwareNoticePerSelection();
    void textsOutsideLatin1Refused_data();
    void textsOutsideLatin1Refused();
    void applyCarriesNothingOfAnEarlierOne();

    void renderPages();
};

// Each row: a script of user actions and what the window shows at its end. Commands:
// setup/next/yes (the forward button), back, exit, search:DEVICES (Next, replies, whole wait), pw:TEXT
// (typed into the next password dialog), set:FIELD=TEXT, wep:MODE, ack, wait, errorDisplay.
void TestWizard::stateTable_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("box"); // the last box, if any
    QTest::addColumn<bool>("closed");

    const char *toIdentity = "setup search:plain yes";
    const char *toIp = "setup search:plain yes next";
    const char *toWep = "setup search:plain yes next next";

    QTest::newRow("0 Setup") << script("setup") << "1" << false << "" << false;
    QTest::newRow("0 Exit") << script("exit") << "0" << false << "" << true;
    QTest::newRow("1 Exit") << script("setup exit") << "1" << false << "" << true;
    QTest::newRow("1 no device") << script("setup search:") << "1" << true << "" << false;
    QTest::newRow("1 no device, dismissed") << script("setup search: errorDisplay") << "1" << false << "" << false;
    QTest::newRow("1 no device, then found")
        << script("setup search: errorDisplay search:plain") << "2" << false << "" << false;
    QTest::newRow("1 found") << script("setup search:plain") << "2" << false << "" << false;
    QTest::newRow("2 No ends the program") << script("setup search:plain exit") << "2" << false << "" << true;
    QTest::newRow("2 no password") << script(toIdentity) << "3" << false << "" << false;
    QTest::newRow("2 right password") << script("setup search:secret pw:s3cret yes") << "3" << false << "" << false;
    QTest::newRow("2 password differs in case")
        << script("setup search:secret pw:S3CRET yes") << "2" << false << "Wrong password!!" << false;
    QTest::newRow("3 empty ESSID, Next") << script("setup search:plain yes set:essidEdit= next") << "3" << false
                                         << "Wrong ESSID value!" << false;
    QTest::newRow("3 empty ESSID, Back") << script("setup search:plain yes set:essidEdit= back") << "3" << false
                                         << "Wrong ESSID value!" << false;
    QTest::newRow("3 blank ESSID passes")
        << script("setup search:plain yes set:essidEdit=%20 next") << "4" << false << "" << false;
    QTest::newRow("3 Next") << script(toIp) << "4" << false << "" << false;
    QTest::newRow("3 Back") << script("setup search:plain yes back") << "2" << false << "" << false;
    QTest::newRow("4 bad address, Next") << script("setup search:plain yes next set:addressEdit=256.0.0.0 next") << "4"
                                         << false << "Wrong IP address value!" << false;
    QTest::newRow("4 bad address, Back") << script("setup search:plain yes next set:addressEdit=1.2.3.999 back") << "4"
                                         << false << "Wrong IP address value!" << false;
    QTest::newRow("4 Next") << script(toWep) << "5" << false << "" << false;
    QTest::newRow("4 Back") << script("setup search:plain yes next back") << "3" << false << "" << false;
    QTest::newRow("5 WEP off skips the key page")
        << script("setup search:plain yes next next wep:0 next") << "7" << false << "" << false;
    QTest::newRow("5 WEP on") << script("setup search:plain yes next next wep:1 next") << "6" << false << "" << false;
    QTest::newRow("5 Back") << script("setup search:plain yes next next back") << "4" << false << "" << false;
    QTest::newRow("6 short key") << script("setup search:plain yes next next wep:2 next set:keyEdit1=ABC next") << "6"
                                 << false << "Wrong Wep-Key1 Length!" << false;
    QTest::newRow("6 key with G") << script("setup search:plain yes next next wep:1 next set:keyEdit1=00000000G0 next")
                                  << "6" << false << "Wrong Wep-Key1 Word!" << false;
    QTest::newRow("6 Next") << script("setup search:plain yes next next wep:1 next next") << "7" << false << ""
                            << false;
    QTest::newRow("6 Back") << script("setup search:plain yes next next wep:1 next back") << "5" << false << ""
                            << false;
    QTest::newRow("7 No") << script("setup search:plain yes next next wep:0 next back") << "1" << false << "" << false;
    QTest::newRow("7 Yes, acknowledged")
        << script("setup search:plain yes next next wep:0 next yes ack wait") << "8" << false
        << "After settings are saved, it may take 60 seconds for the KTR90 ver. 2.2 to become useful." << false;
    QTest::newRow("7 Yes, no acknowledgement")
        << script("setup search:plain yes next next wep:0 next yes wait") << "7" << true << "" << false;
    QTest::newRow("8 Exit") << script("setup search:plain yes next next wep:0 next yes ack wait exit") << "8" << false
                            << "" << true;
    QTest::newRow("refused device") << script("setup search:zero") << "1" << true << "" << false;
}

void TestWizard::stateTable()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, step);
    QFETCH(bool, error);
    QFETCH(QString, box);
    QFETCH(bool, closed);

    WizardHarness w;
    for (const QString &action : actions)
        run(w, action);
    QCOMPARE(w.step(), step);
    QCOMPARE(w.errorShown(), error);
    if (!box.isEmpty()) {
        QVERIFY(!w.messages.boxes.isEmpty());
        QCOMPARE(w.messages.boxes.last().text, box);
    }
    QCOMPARE(w.f().isVisible(), !closed);

    // What each page shows, whatever road led there.
    MainWindow &f = w.f();
    const QString at = w.step();
    if (closed || error)
        return;
    QCOMPARE(!control<QListWidget>(f, "deviceList")->isHidden(), at == "2");
    QCOMPARE(!control<SkinLabel>(f, "deviceMac")->isHidden(), at == "2");
    QCOMPARE(!control<SkinEdit>(f, "essidEdit")->isHidden(), at == "3");
    QCOMPARE(!control<SkinEdit>(f, "maskEdit")->isHidden(), at == "4");
    QCOMPARE(!control<SkinComboBox>(f, "wepModeList")->isHidden(), at == "5");
    QCOMPARE(!control<SkinEdit>(f, "keyEdit1")->isHidden(), at == "6");
    QCOMPARE(!control<SkinEdit>(f, "summaryEssid")->isHidden(), at == "7");
    QCOMPARE(!control<SkinImage>(f, "backButton")->isHidden(), at >= "3" && at <= "7");
    QCOMPARE(!control<SkinImage>(f, "exitButton")->isHidden(), at <= "2" || at == "8");
    QCOMPARE(!control<SkinImage>(f, "forwardButton")->isHidden(), at != "8");
    QVERIFY(control<SkinEdit>(f, "keyEdit2")->isHidden() && control<SkinEdit>(f, "keyEdit3")->isHidden() &&
            control<SkinEdit>(f, "keyEdit4")->isHidden());
    const char *faces[] = {"setupFacePlain", "nextFacePlain", "yesFacePlain", "nextFacePlain", "nextFacePlain",
                           "nextFacePlain",  "nextFacePlain", "yesFacePlain", nullptr};
    if (const char *face = faces[at.toInt()])
        QCOMPARE(faceOf(control<SkinImage>(f, "forwardButton")), QString(face));
    if (at == "2")
        QCOMPARE(faceOf(control<SkinImage>(f, "exitButton")), QString("noFacePlain"));
    if (at == "7")
        QCOMPARE(faceOf(control<SkinImage>(f, "backButton")), QString("noFacePlain"));
    if (at >= "3" && at <= "6")
        QCOMPARE(faceOf(control<SkinImage>(f, "backButton")), QString("backFacePlain"));
    const char *pages[] = {"page-welcome", "page-connection", "page-list",    "page-identity", "page-addressing",
                           "page-wep",     "page-key",        "page-summary", "page-final"};
    QCOMPARE(control<SkinImage>(f, "pageImage")->pictureName(), QString(pages[at.toInt()]));
    for (SkinImage *b : {control<SkinImage>(f, "forwardButton"), control<SkinImage>(f, "exitButton"),
                         control<SkinImage>(f, "backButton"), control<SkinImage>(f, "minimizeButton"),
                         control<SkinImage>(f, "closeButton")})
        QVERIFY2(b->isEnabled() || b->isHidden() || b == control<SkinImage>(f, "backButton"),
                 qPrintable(b->objectName()));
}

void TestWizard::discoveryRequest()
{
    WizardHarness w;
    w.setup();
    w.click(control<SkinImage>(w.f(), "forwardButton"));
    QCOMPARE(w.socket.sent.size(), 1u);
    const auto &sent = w.socket.sent.front();
    QCOMPARE(sent.address, QString("127.255.255.255"));
    QCOMPARE(sent.port, 27155);
    QCOMPARE(sent.octets.size(), 17);
    QVERIFY(sent.octets.startsWith("qvrsearch"));
    QVERIFY(!sent.octets.mid(9).contains(char(0xFF)));
    // While the wait runs nothing can change the step.
    for (SkinImage *b : {control<SkinImage>(w.f(), "forwardButton"), control<SkinImage>(w.f(), "exitButton"),
                         control<SkinImage>(w.f(), "minimizeButton"), control<SkinImage>(w.f(), "closeButton")})
        QVERIFY(!b->isEnabled());
    QVERIFY(!control<SkinImage>(w.f(), "waitNotice")->isHidden());
    QVERIFY(w.f().wizard().waiting());
}

void TestWizard::plainAndEncipheredDevices()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice(), secretDevice()});

    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 2);
    QCOMPARE(control<QListWidget>(f, "deviceList")->item(0)->text(), QString(" old-ap"));
    QCOMPARE(control<QListWidget>(f, "deviceList")->item(1)->text(), QString(" new-ap"));
    // The newest is selected and decoded; it answered enciphered, so no notice.
    QCOMPARE(control<QListWidget>(f, "deviceList")->currentRow(), 1);
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0B"));
    QCOMPARE(w.notices, 0);
    QVERIFY(f.wizard().session().enciphersApply());
    QVERIFY(answeredInClear(f, "02-4B-00-00-00-0A"));
    QVERIFY(!answeredInClear(f, "02-4B-00-00-00-0B"));

    w.selectRow(0);
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0A"));
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->text(), QString("192.168.1.30"));
    QCOMPARE(w.notices, 1);
    QVERIFY(!f.wizard().session().enciphersApply());

    w.selectRow(1);
    QCOMPARE(w.notices, 1);
    QVERIFY(f.wizard().session().enciphersApply());
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->text(), QString("10.0.0.7"));
}

void TestWizard::ignoredDatagrams_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("own request echoed") << 0;
    QTest::newRow("nonce echoed, body not a reply") << 1;
    QTest::newRow("reply to an earlier search's nonce") << 2;
    QTest::newRow("acknowledgement during a search") << 3;
    QTest::newRow("empty datagram") << 4;
}

void TestWizard::ignoredDatagrams()
{
    QFETCH(int, kind);
    WizardHarness w;
    w.setup();
    QByteArray stale;
    if (kind == 2) {
        w.search({});
        stale = w.replyOf(secretDevice());
        w.click(control<SkinImage>(w.f(), "errorDisplay"));
    }
    w.click(control<SkinImage>(w.f(), "forwardButton"));
    QByteArray datagram;
    switch (kind) {
    case 0:
        datagram = w.lastSent();
        break;
    case 1: {
        const SessionNonce n = w.discoveryNonce();
        datagram = QByteArray(reinterpret_cast<const char *>(n.data()), 8) + QByteArray(2, 0) + QByteArray(374, 'x');
        break;
    }
    case 2:
        datagram = stale;
        break;
    case 3:
        datagram = "qvrack";
        break;
    default:
        break;
    }
    w.deliver(datagram);
    QCOMPARE(control<QListWidget>(w.f(), "deviceList")->count(), 0);
    QVERIFY(!w.errorShown());
    w.finishWait();
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("1"));
}

void TestWizard::refusedDomainEndsSearch()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    w.f().wizard().tick(); // the hourglass has turned once
    w.deliver(w.replyOf(deviceNamed("zero")));

    QVERIFY(w.errorShown());
    QVERIFY(!f.wizard().waiting());
    QCOMPARE(f.wizard().ticksLeft(), 0);
    QVERIFY(control<SkinImage>(f, "hourglassFrame1")->isHidden() &&
            control<SkinImage>(f, "hourglassFrame2")->isHidden() &&
            control<SkinImage>(f, "hourglassFrame3")->isHidden());
    QVERIFY(control<SkinImage>(f, "waitNotice")->isHidden() && control<SkinProgressBar>(f, "progressBar")->isHidden() &&
            control<SkinImage>(f, "minimizeButton")->isHidden());
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 0);
    // The MAC of the plain reply is recorded before the refusal.
    QVERIFY(answeredInClear(f, "02-4B-00-00-00-0A"));

    w.click(control<SkinImage>(f, "errorDisplay"));
    QCOMPARE(w.step(), QString("1"));
    QVERIFY(control<SkinImage>(f, "forwardButton")->isEnabled() && control<SkinImage>(f, "exitButton")->isEnabled() &&
            !control<SkinImage>(f, "minimizeButton")->isHidden());
    QVERIFY(control<SkinImage>(f, "closeButton")->isEnabled());
    w.search({plainDevice()});
    QCOMPARE(w.step(), QString("2"));
}

void TestWizard::shortReplyKeepsWaiting()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    w.deliver(w.replyOf(deviceNamed("short")));
    QVERIFY(w.errorShown());
    QVERIFY(f.wizard().waiting());
    // Decoding stopped at the domain: what came before it is in the controls.
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0A"));
    QCOMPARE(control<SkinComboBox>(f, "channelList")->count(), 0);

    w.deliver(w.replyOf(secretDevice()));
    QCOMPARE(w.finishWait(), 6);
    // The list page is built beneath the error picture and shows once it is clicked.
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 1);
    QVERIFY(w.errorShown());
    w.click(control<SkinImage>(f, "errorDisplay"));
    QVERIFY(!w.errorShown());
    QVERIFY(control<SkinImage>(f, "forwardButton")->isEnabled() && control<SkinImage>(f, "exitButton")->isEnabled());
    QCOMPARE(faceOf(control<SkinImage>(f, "forwardButton")), QString("yesFacePlain"));
}

void TestWizard::unknownDomain()
{
    SimDevice unknown = deviceNamed("unknown");
    unknown.mac = "02-4B-00-00-00-0C";
    unknown.answer = SimDevice::Answer::Enciphered;
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({unknown, plainDevice()});
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 2); // still listed

    w.selectRow(0);
    QCOMPARE(control<SkinLabel>(f, "deviceDomain")->text(), QString("Error"));
    QCOMPARE(control<SkinComboBox>(f, "channelList")->count(), 0);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->currentIndex(), -1);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->placeholderText(), QString("Error"));
    QCOMPARE(control<SkinLabel>(f, "deviceChannel")->text(), QString("6"));

    // A device of a known domain shows its channels and no "Error".
    w.selectRow(1);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->count(), 11);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->currentText(), QString("6"));
    QVERIFY(control<SkinComboBox>(f, "channelList")->placeholderText().isEmpty());

    // The apply writes an unknown domain as FCC, and no channel.
    w.selectRow(0);
    w.listToSummary();
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto sent = w.lastApply();
    QVERIFY(sent);
    QCOMPARE(sent->record[59], std::uint8_t(0x10));
    QCOMPARE(sent->record[60], std::uint8_t(0));
}

// The list holds channel numbers; the selection, the summary and the record agree on them.
void TestWizard::channelAgreement_data()
{
    QTest::addColumn<int>("domain");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected"); // -1: none

    QTest::newRow("FCC 6") << 0x10 << 6 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"} << 5;
    QTest::newRow("Spain 11") << 0x31 << 11 << QStringList{"10", "11"} << 1;
    QTest::newRow("France 10") << 0x32 << 10 << QStringList{"10", "11", "12", "13"} << 0;
    QTest::newRow("Japan 14") << 0x40 << 14 << QStringList{"14"} << 0;
    QTest::newRow("FCC 13: not in the list")
        << 0x10 << 13 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"} << -1;
}

void TestWizard::channelAgreement()
{
    QFETCH(int, domain);
    QFETCH(int, channel);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);

    SimDevice d = plainDevice();
    d.domain = static_cast<std::uint8_t>(domain);
    d.channel = static_cast<std::uint8_t>(channel);
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({d});
    QStringList shown;
    for (int i = 0; i < control<SkinComboBox>(f, "channelList")->count(); ++i)
        shown << control<SkinComboBox>(f, "channelList")->itemText(i);
    QCOMPARE(shown, entries);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->currentIndex(), selected);
    QCOMPARE(control<SkinLabel>(f, "deviceChannel")->text(), QString::number(channel));

    control<SkinEdit>(f, "summaryChannel")->setText("before");
    w.listToSummary();
    QCOMPARE(control<SkinEdit>(f, "summaryChannel")->text(),
             selected < 0 ? QString("before") : QString::number(channel));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(int(w.lastApply()->record[60]), selected < 0 ? 0 : channel);
}

void TestWizard::decodedControls()
{
    SimDevice d = secretDevice();
    d.essid = "a-very-long-essid-name";
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({d});
    QCOMPARE(control<SkinLabel>(f, "deviceDomain")->text(), QString("ETSI"));
    QCOMPARE(control<SkinLabel>(f, "deviceFirmware")->text(), QString("1.1"));
    QCOMPARE(control<SkinLabel>(f, "deviceEssid")->text(), QString("a-very-long-..."));
    QCOMPARE(hintOf(control<SkinLabel>(f, "deviceEssid")), QString("a-very-long-essid-name"));
    QCOMPARE(control<SkinLabel>(f, "deviceWep")->text(), QString("128Bits"));
    QCOMPARE(control<SkinComboBox>(f, "wepModeList")->currentIndex(), 2);
    QVERIFY(control<SkinEdit>(f, "passphraseEdit")->isEnabled());
    QCOMPARE(control<SkinEdit>(f, "passphraseEdit")->text(), QString("devicephrase"));
    QCOMPARE(control<SkinEdit>(f, "keyEdit1")->text(), QString("0A0B0C0D0E0F101112131415AB"));
    QCOMPARE(control<SkinEdit>(f, "keyEdit1")->maxLength(), 26);
    QCOMPARE(hintOf(control<SkinEdit>(f, "keyEdit1")), control<SkinEdit>(f, "keyEdit1")->text());
    QCOMPARE(control<SkinEdit>(f, "keyEdit2")->text(), QString(26, '0'));
    QVERIFY(control<QRadioButton>(f, "dhcpChoice")->isChecked());
    QCOMPARE(f.wizard().deviceAddressing(), DeviceAddressing::Dhcp);
    // The device's password and passphrase are the session's: no control holds them but
    // the passphrase field, where the user may change it.
    for (const QLabel *label : f.findChildren<QLabel *>()) {
        QVERIFY2(!label->text().contains("s3cret"), qPrintable(label->objectName()));
        QVERIFY2(!label->text().contains("devicephrase"), qPrintable(label->objectName()));
    }
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString("new-ap"));
    QCOMPARE(control<SkinEdit>(f, "gatewayEdit")->text(), QString("192.168.1.1"));
    // Octets above 127 are shown as Latin-1 characters.
    d.hostName = "caf\xe9";
    w.click(control<SkinImage>(f, "exitButton")); // No ends the program; the fixture still holds the window
    WizardHarness w2;
    w2.setup();
    w2.search({d});
    QCOMPARE(control<SkinEdit>(w2.f(), "hostNameEdit")->text(), QString::fromLatin1("caf\xe9"));
    QCOMPARE(control<QListWidget>(w2.f(), "deviceList")->item(0)->text(), QString::fromLatin1(" caf\xe9"));
}

// A reply cut short writes what it decoded before the cut over the controls of the reply
// before it and empties the boxes its last step empties; the rest stays as it was.
void TestWizard::cutReplyOverWholeOne_data()
{
    QTest::addColumn<int>("cutAt"); // octets of the second body; 0: whole
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QStringList>("keys");

    const QStringList firstKeys = {"0A0B0C0D0E0F101112131415AB", QString(26, '0'), QString(26, '0'), QString(26, '0')};
    const auto at = [](Field f, std::size_t into) { return int(kReplyHeadSize + fieldSpec(f).offset + into); };
    QTest::newRow("cut in the address") << at(Field::IpAddress, 2) << ""
                                        << "devicephrase" << firstKeys;
    QTest::newRow("cut in the key group") << at(Field::WepKeys128, 5) << "10.0.0.99"
                                          << "otherphrase" << QStringList(4, QString());
    QTest::newRow("whole") << 0 << "10.0.0.99"
                           << "otherphrase"
                           << QStringList{"AABBCCDDEEFF00112233445566", QString(26, '0'), QString(26, '0'),
                                          QString(26, '0')};
}

void TestWizard::cutReplyOverWholeOne()
{
    QFETCH(int, cutAt);
    QFETCH(QString, ip);
    QFETCH(QString, passphrase);
    QFETCH(QStringList, keys);

    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    w.deliver(w.replyOf(secretDevice()));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->text(), QString("10.0.0.7"));
    QCOMPARE(control<SkinEdit>(f, "keyEdit1")->text(), QString("0A0B0C0D0E0F101112131415AB"));

    SimDevice second = secretDevice();
    second.mac = "02-4B-00-00-00-0C";
    second.ip = "10.0.0.99";
    second.passphrase = "otherphrase";
    second.keys128[0] = "AABBCCDDEEFF00112233445566";
    second.truncateTo = static_cast<std::size_t>(cutAt);
    w.deliver(w.replyOf(second));

    QCOMPARE(w.errorShown(), cutAt != 0);
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->text(), ip);
    // The summary's address label is written only with a decoded address.
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->text(), ip.isEmpty() ? QString("10.0.0.7") : ip);
    QCOMPARE(control<SkinEdit>(f, "passphraseEdit")->text(), passphrase);
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        shown << keyField(f, i)->text();
        QCOMPARE(keyField(f, i)->maxLength(), 26);
    }
    QCOMPARE(shown, keys);
    QCOMPARE(control<SkinLabel>(f, "deviceWep")->text(), QString("128Bits"));
}

void TestWizard::wrongPasswordThreeTimes()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice()});
    // The dialog stays open after a refusal; the harness presses OK once per opening, so
    // each Yes here is one press in a dialog that is still counting.
    for (int i = 0; i < 3; ++i) {
        w.passwords.enqueue("wrong");
        w.click(control<SkinImage>(f, "forwardButton"));
        QCOMPARE(w.step(), QString("2"));
    }
    QCOMPARE(w.boxTexts(), QStringList(3, "Wrong password!!"));
    QCOMPARE(f.wizard().passwordCheck().refusals(), 0);
    QCOMPARE(w.passwordDialogs, 3);
    // One dialog, made at the first Yes and kept for the run.
    QCOMPARE(f.findChildren<PasswordDialog *>().size(), 1);
    // The count has gone round: the right password now passes.
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("3"));
    QCOMPARE(f.findChild<PasswordDialog *>()->windowTitle(), QString("Connect to 10.0.0.7"));
    QVERIFY(f.findChild<PasswordDialog *>()->isHidden());
}

void TestWizard::dhcpWithDefaults()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice()});
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton")); // to the IP page
    QVERIFY(control<QRadioButton>(f, "dhcpChoice")->isChecked());
    QVERIFY(!control<SkinEdit>(f, "addressEdit")->isEnabled() && !control<SkinEdit>(f, "maskEdit")->isEnabled() &&
            !control<SkinEdit>(f, "gatewayEdit")->isEnabled());
    for (SkinEdit *e :
         {control<SkinEdit>(f, "addressEdit"), control<SkinEdit>(f, "maskEdit"), control<SkinEdit>(f, "gatewayEdit")})
        e->clear();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("5"));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->text(), QString("192.168.1.251"));
    QCOMPARE(control<SkinEdit>(f, "maskEdit")->text(), QString("255.255.255.0"));
    QCOMPARE(control<SkinEdit>(f, "gatewayEdit")->text(), QString("0.0.0.0"));

    pick(control<SkinComboBox>(f, "wepModeList"), 0);
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("7"));
    // Both columns say DHCP: the device's and the new choice.
    QVERIFY(!control<SkinLabel>(f, "deviceDhcp")->isHidden() && control<SkinLabel>(f, "deviceAddress")->isHidden());
    QVERIFY(!control<SkinEdit>(f, "summaryDhcp")->isHidden() && control<SkinEdit>(f, "addressEdit")->isHidden());
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto sent = w.lastApply();
    QVERIFY(sent);
    QCOMPARE(sent->record[317], std::uint8_t(0));
    QCOMPARE(asBytes(sent->record, Field::IpAddress), QByteArray("\xC0\xA8\x01\xFB"));
    QCOMPARE(asBytes(sent->record, Field::SubnetMask), QByteArray("\xFF\xFF\xFF\x00", 4));
    QCOMPARE(asBytes(sent->record, Field::Gateway), QByteArray(4, 0));
}

// With DHCP chosen the address fields are disabled, yet a bad one is still reported and
// the user can get at it through the manual choice.
void TestWizard::disabledFieldStillReported()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice()});
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "maskEdit")->setText("255.255.255.256");
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("4"));
    QCOMPARE(w.boxTexts().last(), QString("Wrong NetMask IP address value!"));
    QVERIFY(control<QRadioButton>(f, "staticChoice")->hasFocus() ||
            QApplication::focusWidget() == control<QRadioButton>(f, "staticChoice"));
    QTest::mouseClick(control<QRadioButton>(f, "staticChoice"), Qt::LeftButton);
    QVERIFY(control<QRadioButton>(f, "staticChoice")->isChecked() && control<SkinEdit>(f, "maskEdit")->isEnabled());
    control<SkinEdit>(f, "maskEdit")->setText("255.255.255.0");
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("5"));
}

void TestWizard::wepModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<bool>("keyPage");

    for (int mode = 0; mode <= 3; ++mode) {
        const QByteArray name = QByteArray(wepModeName(kWepModes[std::size_t(mode)]).data());
        QTest::newRow(name + ", no passphrase") << mode << QString() << (mode != 0);
        // With WEP off the passphrase field is disabled: nothing can be typed.
        if (mode != 0)
            QTest::newRow(name + ", passphrase") << mode << QString("correct horse") << true;
    }
}

void TestWizard::wepModes()
{
    QFETCH(int, mode);
    QFETCH(QString, passphrase);
    QFETCH(bool, keyPage);

    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("5"));
    pick(control<SkinComboBox>(f, "wepModeList"), mode);
    if (mode != 0)
        control<SkinEdit>(f, "passphraseEdit")->setText(passphrase);
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), keyPage ? QString("6") : QString("7"));

    QStringList expected;
    if (mode == 0) {
        expected = QStringList(4, "0000000000");
    } else {
        const auto keys = makeWepKeyTexts(kWepModes[std::size_t(mode)], passphrase.toStdString());
        for (const std::string &k : *keys)
            expected << QString::fromStdString(k).toUpper();
    }
    for (int i = 0; i < 4; ++i)
        QCOMPARE(keyField(f, i)->text(), expected[i]);
    if (keyPage) {
        // A new passphrase, or none: keys shown in clear.
        QCOMPARE(control<SkinEdit>(f, "keyEdit1")->echoMode(), QLineEdit::Normal);
        w.click(control<SkinImage>(f, "forwardButton"));
        QCOMPARE(w.step(), QString("7"));
    }
    QCOMPARE(control<SkinEdit>(f, "summaryWep")->text(), QString(wepModeName(kWepModes[std::size_t(mode)]).data()));

    w.click(control<SkinImage>(f, "forwardButton"));
    const auto sent = w.lastApply();
    QVERIFY(sent);
    QVERIFY(!sent->enciphered);
    const DeviceRecord &rec = sent->record;
    QCOMPARE(int(rec[126]), mode == 0 ? 0 : 1);
    QCOMPARE(int(rec[127]), mode == 0 ? 0 : mode); // not written with WEP off
    QCOMPARE(int(rec[128]), 0);
    const Field groups[] = {Field::WepKeys64, Field::WepKeys64, Field::WepKeys128, Field::WepKeys256};
    for (Field g : {Field::WepKeys64, Field::WepKeys128, Field::WepKeys256}) {
        const QByteArray octets = asBytes(rec, g);
        if (mode != 0 && g == groups[mode])
            QCOMPARE(octets, QByteArray::fromHex(expected.join("").toLatin1()));
        else
            QCOMPARE(octets, QByteArray(octets.size(), 0));
    }
    QCOMPARE(asBytes(rec, Field::Passphrase).left(passphrase.size()), passphrase.toLatin1());
}

void TestWizard::applyRequest_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

void TestWizard::applyRequest()
{
    QFETCH(bool, enciphered);
    SimDevice d = enciphered ? secretDevice() : plainDevice();
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({d});
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "essidEdit")->setText("thirty-two-characters-long-essid"); // 32: no NUL fits
    control<SkinEdit>(f, "hostNameEdit")->setText("renamed");
    w.click(control<SkinImage>(f, "forwardButton"));
    QTest::mouseClick(control<QRadioButton>(f, "staticChoice"), Qt::LeftButton);
    QVERIFY(control<QRadioButton>(f, "staticChoice")->isChecked() &&
            !control<QRadioButton>(f, "dhcpChoice")->isChecked());
    control<SkinEdit>(f, "addressEdit")->setText("010.0x0A.$ff.1");
    w.click(control<SkinImage>(f, "forwardButton"));
    pick(control<SkinComboBox>(f, "wepModeList"), 0);
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "forwardButton"));

    const QByteArray wire = w.lastSent();
    QCOMPARE(wire.size(), enciphered ? 366 : 356);
    QVERIFY(wire.startsWith("qvrset"));
    DeviceRecord rec{};
    if (enciphered) {
        QCOMPARE(int(std::uint8_t(wire[14])), 1);
        QCOMPARE(int(std::uint8_t(wire[15])), 94);
        // Decipher by hand with the key the nonce on the wire gives.
        SessionNonce nonce{};
        std::copy_n(wire.constData() + 6, 8, nonce.begin());
        QCOMPARE(nonce, f.wizard().session().nonce());
        const SessionKey key = deriveSessionKey(nonce, kDefaultSessionKeyConstant);
        const Bytes plain =
            rc4Apply(key, {reinterpret_cast<const std::uint8_t *>(wire.constData()) + 16, std::size_t(350)});
        std::copy_n(plain.begin(), 350, rec.begin());
    } else {
        std::copy_n(wire.constData() + 6, 350, rec.begin());
    }
    QCOMPARE(asBytes(rec, Field::IpAddress), QByteArray("\x0A\x0A\xFF\x01"));
    QCOMPARE(asBytes(rec, Field::Essid), QByteArray("thirty-two-characters-long-essid") + QByteArray(1, 0));
    QCOMPARE(asBytes(rec, Field::HostName).left(8), QByteArray("renamed") + QByteArray(1, 0));
    QCOMPARE(asBytes(rec, Field::MacAddress), QByteArray::fromHex(QByteArray::fromStdString(d.mac).replace('-', "")));
    QCOMPARE(asBytes(rec, Field::FirmwareVersion).left(int(d.firmware.size())), QByteArray::fromStdString(d.firmware));
    QCOMPARE(int(rec[59]), int(d.domain));
    QCOMPARE(int(rec[60]), int(d.channel));
    QCOMPARE(int(rec[317]), 1);
    QCOMPARE(int(rec[126]), 0);
    QCOMPARE(asBytes(rec, Field::Name), QByteArray(16, 0));
    QCOMPARE(asBytes(rec, Field::Password), QByteArray(16, 0));
}

void TestWizard::newNoncePerApply()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice()});
    const SessionNonce discovery = w.discoveryNonce();
    w.listToSummary("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    w.finishWait();
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.socket.sent.size(), 3u);
    const QByteArray first = w.socket.sent[1].octets, second = w.socket.sent[2].octets;
    QVERIFY(first.mid(6, 8) != second.mid(6, 8));
    QVERIFY(first.mid(6, 8) != QByteArray(reinterpret_cast<const char *>(discovery.data()), 8));
    // Both carry the same record.
    QCOMPARE(w.lastApply()->record,
             parseApplyRequest({reinterpret_cast<const std::uint8_t *>(first.constData()), std::size_t(first.size())},
                               kDefaultSessionKeyConstant)
                 ->record);
}

void TestWizard::failedApplyThenSuccess()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.finishWait(), 6);
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("7"));
    QVERIFY(control<SkinEdit>(f, "addressEdit")->isHidden() && control<SkinEdit>(f, "summaryEssid")->isHidden() &&
            control<SkinEdit>(f, "summaryChannel")->isHidden() && control<SkinEdit>(f, "summaryWep")->isHidden());
    QVERIFY(!control<SkinLabel>(f, "deviceEssid")->isHidden()); // beneath the error picture
    QVERIFY(!control<SkinImage>(f, "forwardButton")->isEnabled() && !control<SkinImage>(f, "backButton")->isEnabled());

    w.click(control<SkinImage>(f, "errorDisplay"));
    QVERIFY(!control<SkinEdit>(f, "addressEdit")->isHidden() && !control<SkinEdit>(f, "summaryEssid")->isHidden() &&
            !control<SkinEdit>(f, "summaryChannel")->isHidden() && !control<SkinEdit>(f, "summaryWep")->isHidden());
    QVERIFY(!control<SkinLabel>(f, "deviceAddress")->isHidden() && control<SkinLabel>(f, "deviceDhcp")->isHidden());
    QVERIFY(control<SkinImage>(f, "forwardButton")->isEnabled() && control<SkinImage>(f, "backButton")->isEnabled() &&
            !control<SkinImage>(f, "minimizeButton")->isHidden());

    const auto before = w.socket.sent.size();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.socket.sent.size(), before + 1);
    w.ack();
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
    QVERIFY(control<SkinImage>(f, "forwardButton")->isHidden() && control<SkinImage>(f, "backButton")->isHidden() &&
            !control<SkinImage>(f, "exitButton")->isHidden());
    QCOMPARE(faceOf(control<SkinImage>(f, "exitButton")), QString("exitFacePlain"));
    QVERIFY(control<SkinLabel>(f, "deviceAddress")->isHidden() && control<SkinEdit>(f, "addressEdit")->isHidden() &&
            control<SkinEdit>(f, "summaryEssid")->isHidden());
    QVERIFY(control<SkinImage>(f, "minimizeButton")->isEnabled() && control<SkinImage>(f, "closeButton")->isEnabled());
}

void TestWizard::ackThenAnotherDatagram()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.listToSummary();
    w.click(control<SkinImage>(f, "forwardButton"));
    w.ack();
    w.deliver(w.lastSent()); // our own request coming back
    w.finishWait();
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("7"));

    // An acknowledgement that comes late answers the try before; the next try needs its own.
    w.ack();
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.finishWait();
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.ack();
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
}

void TestWizard::failedSendStillEnds()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    // The port is open but every send returns -1, as with no interface that can broadcast.
    w.socket.failSend = true;
    w.click(control<SkinImage>(f, "forwardButton"));
    QVERIFY(w.socket.sent.empty());
    QCOMPARE(w.finishWait(), 6);
    QVERIFY(w.errorShown());
    QVERIFY(w.messages.boxes.isEmpty());

    w.socket.failSend = false;
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.search({plainDevice()});
    w.listToSummary();
    w.socket.failSend = true;
    w.click(control<SkinImage>(f, "forwardButton"));
    // Nothing went out, so no acknowledgement can come: the error shows without a wait.
    QVERIFY(w.errorShown());
    QCOMPARE(w.finishWait(), 0);
    QCOMPARE(w.step(), QString("7"));
}

namespace {

NetworkInterfaceInfo lan(int index, const QString &name, const QString &address, const QString &broadcast)
{
    return {index, name, true, false, QHostAddress(address), QHostAddress(broadcast)};
}

// Two adapters on two segments, and the loopback interface no search goes out of.
QList<NetworkInterfaceInfo> twoAdapters()
{
    return {{1, "lo", true, true, QHostAddress("127.0.0.1"), QHostAddress()},
            lan(2, "eth0", "192.168.1.5", "192.168.1.255"),
            lan(3, "wlan1", "10.0.0.5", "10.0.0.255")};
}

std::vector<int> sentThrough(const FakeDatagramPort &socket)
{
    std::vector<int> out;
    for (const auto &sent : socket.sent)
        out.push_back(sent.interfaceIndex);
    return out;
}

// What a tool tip shows the user: rich text as rendered, plain text as it is.
QString shownText(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

// With the limited broadcast address the search goes out of each interface by itself, each
// reply remembers where it came in, and the settings go back out of that interface alone.
void TestWizard::searchOnInterfaces_data()
{
    QTest::addColumn<std::vector<std::string>>("narrowedTo");
    QTest::addColumn<std::vector<int>>("searchThrough");
    QTest::addColumn<QStringList>("listed"); // entry text, then the tool tip shown, per entry
    QTest::newRow("every interface") << std::vector<std::string>{} << std::vector<int>{2, 3}
                                     << QStringList{" old-ap", "Heard on wlan1", " new-ap", "Heard on eth0"};
    QTest::newRow("narrowed to wlan1") << std::vector<std::string>{"wlan1"} << std::vector<int>{3}
                                       << QStringList{" old-ap", "Heard on wlan1"};
}

void TestWizard::searchOnInterfaces()
{
    QFETCH(std::vector<std::string>, narrowedTo);
    QFETCH(std::vector<int>, searchThrough);
    QFETCH(QStringList, listed);
    WizardHarness w([&](Settings &s) {
        s.broadcastAddress = "255.255.255.255";
        s.interfaces = narrowedTo;
    });
    MainWindow &f = w.f();
    f.wizard().setInterfaceSource(twoAdapters);
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(sentThrough(w.socket), searchThrough);
    w.deliver(w.replyOf(plainDevice()), 3);
    w.deliver(w.replyOf(secretDevice()), 2);
    w.deliver(w.replyOf(plainDevice()), 2); // heard again elsewhere: still listed once, where first heard
    w.finishWait();

    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->count(), listed.size() / 2);
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(list->item(row)->text(), listed[2 * row]);
        QCOMPARE(shownText(list->item(row)->toolTip()), listed[2 * row + 1]);
    }

    w.selectRow(0);
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    w.socket.sent.clear();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(sentThrough(w.socket), std::vector<int>{3});
    QVERIFY(!w.lastApply()->enciphered); // to the old-firmware device, in clear
    w.deliver("qvrack", 3);
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
}

// Between the search and the apply the device's interface went away, went down or lost
// its address: the error display shows at once, nothing is sent, and once the interface is
// back the apply goes through it.
void TestWizard::applyThroughGoneInterface_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("gone") << "gone";
    QTest::newRow("down") << "down";
    QTest::newRow("lost its address") << "address";
    QTest::newRow("still up, named with markup") << "markup";
}

void TestWizard::applyThroughGoneInterface()
{
    QFETCH(QString, change);
    QList<NetworkInterfaceInfo> system = twoAdapters();
    if (change == "markup")
        system[2].name = "<b>lab</b>";
    WizardHarness w([](Settings &s) { s.broadcastAddress = "255.255.255.255"; });
    MainWindow &f = w.f();
    f.wizard().setInterfaceSource([&system] { return system; });
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    w.deliver(w.replyOf(secretDevice()), 3);
    w.finishWait();
    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->count(), 1);
    QCOMPARE(shownText(list->item(0)->toolTip()), "Heard on " + system[2].name);
    w.listToSummary("s3cret");
    QCOMPARE(w.step(), QString("7"));

    const QList<NetworkInterfaceInfo> before = system;
    if (change == "gone")
        system.removeAt(2);
    else if (change == "down")
        system[2].up = false;
    else if (change == "address")
        system[2].ipv4 = system[2].broadcast = QHostAddress();
    w.socket.sent.clear();
    w.click(control<SkinImage>(f, "forwardButton"));
    if (change == "markup") {
        QCOMPARE(sentThrough(w.socket), std::vector<int>{3});
        return;
    }
    QVERIFY(w.socket.sent.empty());
    QVERIFY(w.errorShown());
    QVERIFY(!f.wizard().waiting());
    QCOMPARE(w.step(), QString("7"));

    system = before;
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(sentThrough(w.socket), std::vector<int>{3});
    w.deliver("qvrack", 3);
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
}

// The interfaces are looked at again for every search: an adapter plugged in after the
// program started gets the request, one unplugged since the last search is not sent to,
// and a device heard on the new one is listed with its name and set through it.
void TestWizard::searchFollowsAdaptersOfTheMoment()
{
    QList<NetworkInterfaceInfo> system = twoAdapters().mid(0, 2); // lo and eth0
    WizardHarness w([](Settings &s) { s.broadcastAddress = "255.255.255.255"; });
    MainWindow &f = w.f();
    f.wizard().setInterfaceSource([&system] { return system; });
    w.setup();
    const auto search = [&] {
        w.socket.sent.clear();
        w.click(control<SkinImage>(f, "forwardButton"));
        return sentThrough(w.socket);
    };
    const auto nobodyAnswered = [&] {
        w.finishWait();
        QVERIFY(w.errorShown());
        w.click(control<SkinImage>(f, "errorDisplay"));
        QCOMPARE(w.step(), QString("1"));
    };

    QCOMPARE(search(), std::vector<int>{2});
    nobodyAnswered();

    system.append(lan(4, "usb0", "172.16.0.5", "172.16.0.255"));
    QCOMPARE(search(), (std::vector<int>{2, 4}));
    nobodyAnswered();

    system.removeAt(1); // eth0's adapter unplugged
    QCOMPARE(search(), std::vector<int>{4});
    w.deliver(w.replyOf(plainDevice()), 4);
    w.finishWait();
    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->count(), 1);
    QCOMPARE(shownText(list->item(0)->toolTip()), QString("Heard on usb0"));

    w.selectRow(0);
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    w.socket.sent.clear();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(sentThrough(w.socket), std::vector<int>{4});
}

// A port another program holds: Next says so, as activation did, and starts no search
// that could only fail; once the port is free the search runs.
void TestWizard::portHeldAtSearch()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.socket.failOpen = true;
    w.socket.close();
    const int opens = w.socket.openCalls;
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.socket.openCalls, opens + 1);
    QCOMPARE(w.messages.boxes.size(), 1);
    const auto box = w.messages.boxes.last();
    QVERIFY2(box.text.startsWith("UDP port 27155 on 127.0.0.1 cannot be opened: The bound address is already in use"),
             qPrintable(box.text));
    QVERIFY(box.text.contains("If another program uses this port, close it"));
    QCOMPARE(box.icon, MessageService::Icon::Warning);
    QVERIFY(w.socket.sent.empty());
    QVERIFY(!f.wizard().waiting());
    QVERIFY(!w.errorShown());
    QVERIFY(control<SkinImage>(f, "waitNotice")->isHidden());
    QCOMPARE(w.step(), QString("1"));
    for (SkinImage *b : {control<SkinImage>(f, "forwardButton"), control<SkinImage>(f, "exitButton"),
                         control<SkinImage>(f, "minimizeButton"), control<SkinImage>(f, "closeButton")})
        QVERIFY(b->isEnabled());

    // Each try tells again: the user asked for a search each time.
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.messages.boxes.size(), 2);

    w.socket.failOpen = false;
    w.search({plainDevice()});
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(w.messages.boxes.size(), 2);
}

void TestWizard::noOnSummaryThenNewSearch()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice(), secretDevice()});
    w.selectRow(0);
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "backButton"));
    QCOMPARE(w.step(), QString("1"));
    QCOMPARE(control<SkinImage>(f, "pageImage")->pictureName(), QString("page-connection"));
    QVERIFY(control<SkinLabel>(f, "deviceAddress")->isHidden() && control<SkinLabel>(f, "deviceEssid")->isHidden() &&
            control<SkinEdit>(f, "addressEdit")->isHidden() && control<SkinEdit>(f, "summaryEssid")->isHidden());
    QVERIFY(control<SkinLabel>(f, "deviceAddress")->isEnabled() && control<SkinLabel>(f, "deviceEssid")->isEnabled());
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->pos(), QPoint(314, 302));
    QCOMPARE(control<SkinLabel>(f, "deviceEssid")->pos(), QPoint(314, 316));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->pos(), QPoint(89, 269));
    QVERIFY(!control<SkinEdit>(f, "addressEdit")->isReadOnly());
    QCOMPARE(faceOf(control<SkinImage>(f, "exitButton")), QString("exitFacePlain"));
    QVERIFY(control<SkinImage>(f, "backButton")->isHidden());

    const SessionNonce old = w.discoveryNonce();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 0); // emptied before any reply
    QVERIFY(w.discoveryNonce() != old);
    w.deliver(w.replyOf(secretDevice()));
    w.finishWait();
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 1);
    QCOMPARE(w.step(), QString("2"));
    QVERIFY(!control<SkinLabel>(f, "deviceAddress")->isHidden());
}

void TestWizard::hourglassAcrossWaits()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    f.wizard().tick();
    QVERIFY(!control<SkinImage>(f, "hourglassFrame1")->isHidden());
    f.wizard().tick();
    QVERIFY(control<SkinImage>(f, "hourglassFrame1")->isHidden() &&
            !control<SkinImage>(f, "hourglassFrame2")->isHidden());
    f.wizard().tick();
    QVERIFY(control<SkinImage>(f, "hourglassFrame2")->isHidden() &&
            !control<SkinImage>(f, "hourglassFrame3")->isHidden());
    f.wizard().tick();
    QVERIFY(control<SkinImage>(f, "hourglassFrame3")->isHidden());
    w.finishWait();
    QCOMPARE(f.wizard().hourglass(), HourglassPhase::Second);

    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    f.wizard().tick();
    QVERIFY(!control<SkinImage>(f, "hourglassFrame3")->isHidden() &&
            control<SkinImage>(f, "hourglassFrame1")->isHidden());
    QCOMPARE(f.wizard().hourglass(), HourglassPhase::Third);
}

void TestWizard::waitProgress()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(control<SkinProgressBar>(f, "progressBar")->value(), 0);
    QVERIFY(!control<SkinProgressBar>(f, "progressBar")->isHidden());
    // A reply in the first tick does not end the wait early.
    w.deliver(w.replyOf(plainDevice()));
    for (int expected : {20, 40, 60, 80, 100}) {
        f.wizard().tick();
        QCOMPARE(control<SkinProgressBar>(f, "progressBar")->value(), expected);
        QCOMPARE(w.step(), QString("1"));
        QVERIFY(f.wizard().waiting());
    }
    f.wizard().tick();
    QCOMPARE(w.step(), QString("2"));
    QVERIFY(!f.wizard().waiting());
    QCOMPARE(f.wizard().ticksLeft(), 0);
    QVERIFY(control<SkinProgressBar>(f, "progressBar")->isHidden() && control<SkinImage>(f, "waitNotice")->isHidden());
}

void TestWizard::summaryPlacement_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<bool>("fromWepPage");
    QTest::addColumn<QPoint>("lIp");
    QTest::addColumn<QPoint>("eIp");
    QTest::addColumn<QPoint>("lEssid");

    QTest::newRow("96, from the key page") << 96 << false << QPoint(128, 257) << QPoint(336, 257) << QPoint(128, 273);
    QTest::newRow("96, from the WEP page") << 96 << true << QPoint(128, 257) << QPoint(336, 258) << QPoint(128, 273);
    QTest::newRow("120, from the key page") << 120 << false << QPoint(160, 316) << QPoint(414, 316) << QPoint(160, 336);
    QTest::newRow("120, from the WEP page") << 120 << true << QPoint(160, 316) << QPoint(414, 317) << QPoint(160, 336);
}

void TestWizard::summaryPlacement()
{
    QFETCH(int, ppi);
    QFETCH(bool, fromWepPage);
    QFETCH(QPoint, lIp);
    QFETCH(QPoint, eIp);
    QFETCH(QPoint, lEssid);

    WizardHarness w(ppi);
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    pick(control<SkinComboBox>(f, "wepModeList"), fromWepPage ? 0 : 1);
    w.click(control<SkinImage>(f, "forwardButton"));
    if (!fromWepPage)
        w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("7"));
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->pos(), lIp);
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->pos(), eIp);
    QCOMPARE(control<SkinLabel>(f, "deviceEssid")->pos(), lEssid);
    QVERIFY(!control<SkinLabel>(f, "deviceAddress")->isEnabled() && control<SkinEdit>(f, "addressEdit")->isEnabled() &&
            control<SkinEdit>(f, "addressEdit")->isReadOnly());

    w.click(control<SkinImage>(f, "backButton"));
    const auto back = [ppi](int x, int y) {
        return ppi % 96 ? QPoint(x * ppi / 96 - 6, y * ppi / 96 - 5) : QPoint(x, y);
    };
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->pos(), back(314, 302));
    QCOMPARE(control<SkinLabel>(f, "deviceWep")->pos(), back(314, 352));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->pos(), back(89, 269));
}

// Any change of the list's current entry (a click, an arrow key, a drag) decides which
// device the details, the password check, the firmware notice and the apply are for.
void TestWizard::currentEntryDecides_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("arrow key") << "key";
    QTest::newRow("click") << "click";
    QTest::newRow("drag") << "drag";
}

void TestWizard::currentEntryDecides()
{
    QFETCH(QString, how);
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice(), secretDevice()});
    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(w.notices, 0);

    if (how == "key") {
        QTest::keyClick(list, Qt::Key_Up);
    } else if (how == "click") {
        w.selectRow(0);
    } else {
        // Pressed on the newest entry, released on the oldest.
        const QPoint from = list->visualItemRect(list->item(1)).center();
        const QPoint to = list->visualItemRect(list->item(0)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(list->viewport()->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    }
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0A"));
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString("old-ap"));
    QCOMPARE(w.notices, 1);

    // The older device has no password, so Yes asks for none; its apply goes in clear
    // with its own MAC.
    w.listToSummary();
    QCOMPARE(w.passwordDialogs, 0);
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto apply = w.lastApply();
    QVERIFY(apply);
    QVERIFY(!apply->enciphered);
    QCOMPARE(asBytes(apply->record, Field::MacAddress), QByteArray("\x02\x4B\x00\x00\x00\x0A", 6));
}

// Back on the list page after editing the identity, a click on the device's entry (already
// the current one) brings its own values back and shows its firmware notice again; a click
// that moves to another entry selects once, not twice.
void TestWizard::clickOnCurrentEntrySelectsItAgain()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({secretDevice(), plainDevice()});
    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(w.notices, 1); // the newest, older-firmware device selected at the end of the wait

    w.click(control<SkinImage>(f, "forwardButton")); // Yes: identity page
    QCOMPARE(w.step(), QString("3"));
    control<SkinEdit>(f, "hostNameEdit")->setText("edited");
    w.click(control<SkinImage>(f, "backButton"));
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString("edited"));

    w.selectRow(1);
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString("old-ap"));
    QCOMPARE(w.notices, 2);

    w.selectRow(0); // another entry: the enciphered device, no notice
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString::fromStdString(secretDevice().mac));
    w.selectRow(1);
    QCOMPARE(w.notices, 3);
}

// The older device with a host name and an ESSID that fill their fields' whole width.
SimDevice fullWidthDevice()
{
    SimDevice d = plainDevice();
    d.hostName = std::string(32, 'h');
    d.essid = std::string(33, 'e');
    return d;
}

// Texts filling the record's whole width (no closing NUL) are shown and sent back whole,
// although the boxes let a user type one character less.
void TestWizard::fullWidthTextsSentWhole()
{
    WizardHarness w;
    MainWindow &f = w.f();
    const SimDevice d = fullWidthDevice();
    w.setup();
    w.search({d});
    QCOMPARE(control<SkinEdit>(f, "hostNameEdit")->text(), QString(32, 'h'));
    QCOMPARE(control<SkinEdit>(f, "essidEdit")->text(), QString(33, 'e'));
    w.listToSummary();
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto apply = w.lastApply();
    QVERIFY(apply);
    QCOMPARE(asBytes(apply->record, Field::HostName), QByteArray(32, 'h'));
    QCOMPARE(asBytes(apply->record, Field::Essid), QByteArray(33, 'e'));
}

void TestWizard::typedTextsKeepTheBoxLimit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("typedLimit");
    QTest::newRow("host name") << "hostNameEdit" << 32 << 31;
    QTest::newRow("ESSID") << "essidEdit" << 33 << 32;
}

void TestWizard::typedTextsKeepTheBoxLimit()
{
    QFETCH(QString, field);
    QFETCH(int, reported);
    QFETCH(int, typedLimit);
    WizardHarness w;
    MainWindow &f = w.f();
    const SimDevice d = fullWidthDevice();
    w.setup();
    w.search({d});
    w.click(control<SkinImage>(f, "forwardButton")); // Yes: the identity page
    QCOMPARE(w.step(), QString("3"));
    SkinEdit *edit = control<SkinEdit>(f, qPrintable(field));
    QCOMPARE(edit->text().size(), reported);

    // One character off the reported value, then another typed in its place: the typed
    // text would be longer than the box allows.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text().size(), reported - 1);
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(edit->text().size(), typedLimit);
    QVERIFY(!edit->text().contains('x'));

    edit->selectAll();
    QTest::keyClicks(edit, QString(40, 'n'));
    QCOMPARE(edit->text(), QString(typedLimit, 'n'));
}

// A device that answered in clear in two searches, the second time a thousand times,
// shows the firmware notice once for each time it is selected.
void TestWizard::oneFirmwareNoticePerSelection()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    QCOMPARE(w.notices, 1);
    w.listToSummary();
    w.click(control<SkinImage>(f, "backButton")); // No: a new search
    QCOMPARE(w.step(), QString("1"));

    w.click(control<SkinImage>(f, "forwardButton"));
    const QByteArray reply = w.replyOf(plainDevice());
    for (int i = 0; i < 1000; ++i)
        w.deliver(reply);
    w.finishWait();
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 1);
    QCOMPARE(w.notices, 2);
}

// A character a device cannot hold is refused with a box naming the field, and the focus
// goes back there; the same text in Latin-1 passes.
void TestWizard::textsOutsideLatin1Refused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QString tail = QString::fromUtf8(": the character U+20AC (\u20ac) is not in Latin-1, the character set of "
                                           "the device's texts");
    QTest::newRow("ESSID") << "essidEdit"
                           << "ESSID" + tail;
    QTest::newRow("host name") << "hostNameEdit"
                               << "Host name" + tail;
    QTest::newRow("passphrase") << "passphraseEdit"
                                << "Passphrase" + tail;
}

void TestWizard::textsOutsideLatin1Refused()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(control<SkinImage>(f, "forwardButton")); // Yes: the identity page
    if (field == "passphraseEdit") {
        w.click(control<SkinImage>(f, "forwardButton"));
        w.click(control<SkinImage>(f, "forwardButton"));
        QCOMPARE(w.step(), QString("5"));
        pick(control<SkinComboBox>(f, "wepModeList"), 1);
    }
    SkinEdit *edit = control<SkinEdit>(f, qPrintable(field));
    const QString step = w.step();
    edit->setText(QString::fromUtf8("caf\u00e9 \u20ac5"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), step);
    QCOMPARE(w.boxTexts().value(w.boxTexts().size() - 1), expected);
    QCOMPARE(QApplication::focusWidget(), edit);

    edit->setText(QString::fromUtf8("caf\u00e9 5"));
    w.click(control<SkinImage>(f, "forwardButton"));
    QVERIFY(w.step() != step);
}

// After a failed apply and a new search, the next apply carries nothing of the first
// device's settings: its record is the one a fresh run makes for the same choices.
void TestWizard::applyCarriesNothingOfAnEarlierOne()
{
    SimDevice later = plainDevice();
    later.essid = "hall";
    QByteArray fresh;
    {
        WizardHarness w;
        w.setup();
        w.search({later});
        w.listToSummary();
        w.click(control<SkinImage>(w.f(), "forwardButton"));
        const auto apply = w.lastApply();
        QVERIFY(apply);
        fresh = QByteArray(reinterpret_cast<const char *>(apply->record.data()), qsizetype(apply->record.size()));
    }

    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    SimDevice first = secretDevice();
    first.essid = "a-much-longer-network-name";
    w.search({first});
    w.listToSummary("s3cret");
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.finishWait();
    QVERIFY(w.errorShown());
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "backButton"));
    QCOMPARE(w.step(), QString("1"));
    w.search({later});
    w.listToSummary();
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto apply = w.lastApply();
    QVERIFY(apply);
    QVERIFY(!apply->enciphered);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(apply->record.data()), qsizetype(apply->record.size())), fresh);
}

// Every page and display as the user meets it, written to PNG for a person to look at.
void TestWizard::renderPages()
{
    WizardHarness w;
    MainWindow &f = w.f();
    SimDevice d = secretDevice();
    d.useStaticIp = 1;
    const auto shot = [&](const char *name) { saveArtifact(&f, QStringLiteral("wizard-%1").arg(name)); };
    shot("0-welcome");
    w.setup();
    shot("1-connection");
    w.click(control<SkinImage>(f, "forwardButton"));
    f.wizard().tick();
    f.wizard().tick();
    shot("1-wait");
    w.finishWait();
    shot("1-error");
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.deliver(w.replyOf(plainDevice()));
    w.deliver(w.replyOf(d));
    w.finishWait();
    shot("2-list");
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("3-identity");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("4-ip");
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "passphraseEdit")->setText("new phrase");
    shot("5-wep");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("6-key");
    w.click(control<SkinImage>(f, "forwardButton"));
    shot("7-summary");
    w.click(control<SkinImage>(f, "forwardButton"));
    w.finishWait();
    shot("7-error");
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.ack();
    w.finishWait();
    shot("8-final");
    QCOMPARE(w.step(), QString("8"));
}

QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
