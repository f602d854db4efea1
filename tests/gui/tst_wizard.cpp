// The wizard end to end in the real main window: the step table, and the search with plain
// and enciphered devices, refused, cut and ignored replies and what the pages show of them.

#include "hint.h"
#include "passworddialog.h"
#include "rc4.h"
#include "support/artifacts.h"
#include "support/controls.h"
#include "support/wizarddevices.h"
#include "support/wizardharness.h"
#include "wepkeys.h"
#include "weppagemodel.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>

using namespace ktr90;
using namespace ktr90::test;

// Each test function builds its own harness, and with it a new window and socket, so no search,
// password or device carries over from one row to the next.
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
    void reasonUnderTheErrorDisplay();
    void unknownDomain();
    void channelAgreement_data();
    void channelAgreement();
    void decodedControls();
    void cutReplyOverWholeOne_data();
    void cutReplyOverWholeOne();
};

// Each row: a script of user actions and what the window shows at its end. Commands:
// setup/next/yes (the forward button), back, exit, search:DEVICES (Next, replies, whole wait), pw:TEXT
// (typed into the next password dialog), set:FIELD=TEXT, wep:MODE, ack, wait, errorDisplay.
void TestWizard::stateTable_data()
{
    // The step is the number of the page as text, from 0 for the welcome page to 8 for the final
    // one. The other columns give the error display, the last message box and whether the window
    // has closed.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("box"); // the last box, if any
    QTest::addColumn<bool>("closed");

    // These three scripts end on steps 3, 4 and 5. Commands are parted by blanks, which is why a
    // blank inside a value is written as %20.
    const char *toIdentity = "setup search:plain yes";
    const char *toIp = "setup search:plain yes next";
    const char *toWep = "setup search:plain yes next next";

    QTest::newRow("0 Setup") << script("setup") << "1" << false << "" << false;
    QTest::newRow("0 Exit") << script("exit") << "0" << false << "" << true;
    // Leaving closes the window but does not move the step, so the step expected is the one on
    // which the user left.
    QTest::newRow("1 Exit") << script("setup exit") << "1" << false << "" << true;
    QTest::newRow("1 no device") << script("setup search:") << "1" << true << "" << false;
    QTest::newRow("1 no device, dismissed") << script("setup search: errorDisplay") << "1" << false << "" << false;
    // The error display has to be clicked away before the second search; that click brings back
    // the page from which a search can start.
    QTest::newRow("1 no device, then found")
        << script("setup search: errorDisplay search:plain") << "2" << false << "" << false;
    QTest::newRow("1 found") << script("setup search:plain") << "2" << false << "" << false;
    QTest::newRow("2 No ends the program") << script("setup search:plain exit") << "2" << false << "" << true;
    QTest::newRow("2 no password") << script(toIdentity) << "3" << false << "" << false;
    // The password is given before the "yes", because the dialog that takes it opens during that
    // click.
    QTest::newRow("2 right password") << script("setup search:secret pw:s3cret yes") << "3" << false << "" << false;
    QTest::newRow("2 password differs in case")
        << script("setup search:secret pw:S3CRET yes") << "2" << false << "Wrong password!!" << false;
    QTest::newRow("3 empty ESSID, Next") << script("setup search:plain yes set:essidEdit= next") << "3" << false
                                         << "Wrong ESSID value!" << false;
    // Back checks the field just as Next does, so an empty ESSID holds the user on this page in
    // both directions.
    QTest::newRow("3 empty ESSID, Back") << script("setup search:plain yes set:essidEdit= back") << "3" << false
                                         << "Wrong ESSID value!" << false;
    // A single blank is not an empty ESSID: the check does not trim the text, and the page lets it
    // pass.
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
    // Three digits where 128Bits needs 26. The length is refused before the digits are looked at.
    QTest::newRow("6 short key") << script("setup search:plain yes next next wep:2 next set:keyEdit1=ABC next") << "6"
                                 << false << "Wrong Wep-Key1 Length!" << false;
    // Ten characters, the right length for 64Bits, so the check gets as far as the "G" and reports
    // the word instead of the length.
    QTest::newRow("6 key with G") << script("setup search:plain yes next next wep:1 next set:keyEdit1=00000000G0 next")
                                  << "6" << false << "Wrong Wep-Key1 Word!" << false;
    // No key is typed. Picking the mode emptied the passphrase, leaving the page filled the boxes
    // with zeros, and ten zeros are a valid 64Bits key.
    QTest::newRow("6 Next") << script("setup search:plain yes next next wep:1 next next") << "7" << false << ""
                            << false;
    QTest::newRow("6 Back") << script("setup search:plain yes next next wep:1 next back") << "5" << false << ""
                            << false;
    // On the summary the back button means No. It does not go one page back but returns to step 1,
    // where a new search begins.
    QTest::newRow("7 No") << script("setup search:plain yes next next wep:0 next back") << "1" << false << "" << false;
    // The order matters: "yes" sends the settings, "ack" answers them, and "wait" lets the waiting
    // time run out, after which the final page and its message appear.
    QTest::newRow("7 Yes, acknowledged")
        << script("setup search:plain yes next next wep:0 next yes ack wait") << "8" << false
        << "After settings are saved, it may take 60 seconds for the KTR90 ver. 2.2 to become useful." << false;
    // The same road without the acknowledgement. The wait runs out, the error display appears and
    // the step stays on the summary.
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
    // An empty column means that boxes are not checked in this row, not that none may have
    // appeared.
    if (!box.isEmpty()) {
        QVERIFY(!w.messages.boxes.isEmpty());
        QCOMPARE(w.messages.boxes.last().text, box);
    }
    QCOMPARE(w.f().isVisible(), !closed);

    // What each page shows, whatever road led there.
    MainWindow &f = w.f();
    const QString at = w.step();
    // With the error display up or the window closed, the rules below for a page in normal use do
    // not apply.
    if (closed || error)
        return;
    // isHidden() reads the control's own flag. Each control is tested in both directions: on view
    // on its page and hidden on all others.
    QCOMPARE(!control<QListWidget>(f, "deviceList")->isHidden(), at == "2");
    QCOMPARE(!control<SkinLabel>(f, "deviceMac")->isHidden(), at == "2");
    QCOMPARE(!control<SkinEdit>(f, "essidEdit")->isHidden(), at == "3");
    QCOMPARE(!control<SkinEdit>(f, "maskEdit")->isHidden(), at == "4");
    QCOMPARE(!control<SkinComboBox>(f, "wepModeList")->isHidden(), at == "5");
    QCOMPARE(!control<SkinEdit>(f, "keyEdit1")->isHidden(), at == "6");
    QCOMPARE(!control<SkinEdit>(f, "summaryEssid")->isHidden(), at == "7");
    // These comparisons are between texts. They give the order of the numbers because a step is a
    // single digit.
    QCOMPARE(!control<SkinImage>(f, "backButton")->isHidden(), at >= "3" && at <= "7");
    QCOMPARE(!control<SkinImage>(f, "exitButton")->isHidden(), at <= "2" || at == "8");
    QCOMPARE(!control<SkinImage>(f, "forwardButton")->isHidden(), at != "8");
    // The key page shows one box. The other three stay hidden on each page, though they carry keys
    // as well.
    QVERIFY(control<SkinEdit>(f, "keyEdit2")->isHidden() && control<SkinEdit>(f, "keyEdit3")->isHidden() &&
            control<SkinEdit>(f, "keyEdit4")->isHidden());
    // Indexed by the step, 0 to 8. The last entry is null because the forward button is hidden on
    // the final page and has no face to check.
    const char *faces[] = {"setupFacePlain", "nextFacePlain", "yesFacePlain", "nextFacePlain", "nextFacePlain",
                           "nextFacePlain",  "nextFacePlain", "yesFacePlain", nullptr};
    if (const char *face = faces[at.toInt()])
        QCOMPARE(faceOf(control<SkinImage>(f, "forwardButton")), QString(face));
    // The same button changes its meaning with its picture: on the list page exit bears the No
    // face, and on the summary the back button does.
    if (at == "2")
        QCOMPARE(faceOf(control<SkinImage>(f, "exitButton")), QString("noFacePlain"));
    if (at == "7")
        QCOMPARE(faceOf(control<SkinImage>(f, "backButton")), QString("noFacePlain"));
    if (at >= "3" && at <= "6")
        QCOMPARE(faceOf(control<SkinImage>(f, "backButton")), QString("backFacePlain"));
    const char *pages[] = {"page-welcome", "page-connection", "page-list",    "page-identity", "page-addressing",
                           "page-wep",     "page-key",        "page-summary", "page-final"};
    QCOMPARE(control<SkinImage>(f, "pageImage")->pictureName(), QString(pages[at.toInt()]));
    // No button may be left on view but disabled, as it would be if a search or an apply did not
    // restore it. The back button is exempt.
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
    // The broadcast address of the loopback network, so the datagram of a test run does not leave
    // the machine.
    QCOMPARE(sent.address, QString("127.255.255.255"));
    QCOMPARE(sent.port, 27155);
    // Nine letters of "qvrsearch" and the eight octets of the nonce make 17.
    QCOMPARE(sent.octets.size(), 17);
    QVERIFY(sent.octets.startsWith("qvrsearch"));
    // The nonce begins at octet 9. None of its octets may be 0xFF, so the search is made to start
    // from what follows the fixed word.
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
    // The order of the replies is the order of the list. The enciphered device answers last and
    // therefore comes up selected.
    w.search({plainDevice(), secretDevice()});

    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 2);
    QCOMPARE(control<QListWidget>(f, "deviceList")->item(0)->text(), QString(" old-ap"));
    QCOMPARE(control<QListWidget>(f, "deviceList")->item(1)->text(), QString(" new-ap"));
    // The newest is selected and decoded; it answered enciphered, so no notice.
    QCOMPARE(control<QListWidget>(f, "deviceList")->currentRow(), 1);
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0B"));
    QCOMPARE(w.notices, 0);
    QVERIFY(f.wizard().session().enciphersApply());
    // How a device answered is recorded by its MAC, so it can be asked for both devices whichever
    // one is selected.
    QVERIFY(answeredInClear(f, "02-4B-00-00-00-0A"));
    QVERIFY(!answeredInClear(f, "02-4B-00-00-00-0B"));

    // Selecting a row decodes that device's reply into the controls again. This one answered in
    // clear, so the notice appears and the settings would be sent in clear too.
    w.selectRow(0);
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0A"));
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->text(), QString("192.168.1.30"));
    QCOMPARE(w.notices, 1);
    QVERIFY(!f.wizard().session().enciphersApply());

    // Back to the enciphered device: the count of notices stays at 1, and the session enciphers
    // again. The choice follows the selected row, not the last reply to arrive.
    w.selectRow(1);
    QCOMPARE(w.notices, 1);
    QVERIFY(f.wizard().session().enciphersApply());
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->text(), QString("10.0.0.7"));
}

void TestWizard::ignoredDatagrams_data()
{
    // The number picks a branch of the switch in the test below. Kind 4 has no branch of its own:
    // the default leaves the datagram empty.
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
    // Needs two searches. The reply is built between them, so that it answers the first, and is
    // delivered during the second. The click on the error display makes the second search
    // possible.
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
        // The right nonce, two zero octets and 374 times "x": 384 octets in all. The nonce alone
        // must not be enough to have a datagram taken as a reply.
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
    // An ignored datagram leaves no trace, neither a list entry nor an error. The error comes only
    // when the wait is over, just as if nothing had arrived.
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

    // A refused domain ends the wait at once, with the error display up and no ticks left, instead
    // of waiting for other devices.
    QVERIFY(w.errorShown());
    QVERIFY(!f.wizard().waiting());
    QCOMPARE(f.wizard().ticksLeft(), 0);
    // The tick before the reply had an hourglass frame on view, so this shows that the refusal
    // takes down whichever frame is up.
    QVERIFY(control<SkinImage>(f, "hourglassFrame1")->isHidden() &&
            control<SkinImage>(f, "hourglassFrame2")->isHidden() &&
            control<SkinImage>(f, "hourglassFrame3")->isHidden());
    QVERIFY(control<SkinImage>(f, "waitNotice")->isHidden() && control<SkinProgressBar>(f, "progressBar")->isHidden() &&
            control<SkinImage>(f, "minimizeButton")->isHidden());
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 0);
    // The MAC of the plain reply is recorded before the refusal.
    QVERIFY(answeredInClear(f, "02-4B-00-00-00-0A"));

    // Clicking the error away must restore all that the refusal hid or locked. The search after it
    // proves that nothing of the refused one remains.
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
    // Unlike a refused domain, a reply that is too short shows the error but lets the wait go on,
    // so another device can still answer.
    QVERIFY(w.errorShown());
    QVERIFY(f.wizard().waiting());
    // Decoding stopped at the domain: what came before it is in the controls.
    QCOMPARE(control<SkinLabel>(f, "deviceMac")->text(), QString("02-4B-00-00-00-0A"));
    // The channels depend on the domain, which this reply did not deliver, so the list has nothing
    // to offer.
    QCOMPARE(control<SkinComboBox>(f, "channelList")->count(), 0);

    // A whole reply within the same wait, while the error display is still up.
    w.deliver(w.replyOf(secretDevice()));
    QCOMPARE(w.finishWait(), 6);
    // The list page is built beneath the error picture and shows once it is clicked.
    QCOMPARE(w.step(), QString("2"));
    // One entry, the enciphered device: the short reply was decoded in part but never listed.
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 1);
    QVERIFY(w.errorShown());
    w.click(control<SkinImage>(f, "errorDisplay"));
    QVERIFY(!w.errorShown());
    QVERIFY(control<SkinImage>(f, "forwardButton")->isEnabled() && control<SkinImage>(f, "exitButton")->isEnabled());
    QCOMPARE(faceOf(control<SkinImage>(f, "forwardButton")), QString("yesFacePlain"));
}

// Under the error display one line of plain text says why the search found nothing: over
// the footer band, below the card, wide enough to cover the footer's own words.
void TestWizard::reasonUnderTheErrorDisplay()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    w.finishWait();
    QVERIFY(w.errorShown());
    auto *reason = control<SkinLabel>(f, "errorReason");
    QVERIFY(reason->isVisible());
    QCOMPARE(reason->text(), QString("Nothing answered the search."));
    QCOMPARE(reason->textFormat(), Qt::PlainText);
    // The position is checked by limits, not exact values, except for the left edge. On failure
    // the message prints the rectangle found.
    const QRect place = reason->geometry();
    QVERIFY2(place.top() >= 400 && place.bottom() < f.height() && place.left() == 22 && place.width() >= 400,
             qPrintable(QString("the line lies at %1,%2 %3x%4")
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height())));
    // The picture goes to the directory named by KTR90_ARTIFACTS or, without it, to one under the
    // temporary directory. The path is made first because saving a picture does not create
    // directories.
    const QString dir = qEnvironmentVariable("KTR90_ARTIFACTS", QDir::tempPath() + "/ktr90-artifacts") + "/pages";
    QDir().mkpath(dir);
    QVERIFY(f.grab().save(dir + "/error-display-reason.png"));

    w.click(control<SkinImage>(f, "errorDisplay"));
    QVERIFY(reason->isHidden());
}

void TestWizard::unknownDomain()
{
    // The MAC differs from the one of plainDevice, 02-4B-00-00-00-0A, so the two replies count as
    // two devices and each has its own row.
    SimDevice unknown = deviceNamed("unknown");
    unknown.mac = "02-4B-00-00-00-0C";
    unknown.answer = SimDevice::Answer::Enciphered;
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    // The unknown device answers first and so is row 0. The other one comes up selected, and
    // choosing row 0 is a real change.
    w.search({unknown, plainDevice()});
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 2); // still listed

    w.selectRow(0);
    QCOMPARE(control<SkinLabel>(f, "deviceDomain")->text(), QString("Error"));
    QCOMPARE(control<SkinComboBox>(f, "channelList")->count(), 0);
    // A combo box shows its placeholder while nothing is selected. The word "Error" is therefore
    // not an entry that could be picked or sent as a channel.
    QCOMPARE(control<SkinComboBox>(f, "channelList")->currentIndex(), -1);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->placeholderText(), QString("Error"));
    // The label still shows the number the device reported; it does not depend on the list of
    // channels.
    QCOMPARE(control<SkinLabel>(f, "deviceChannel")->text(), QString("6"));

    // A device of a known domain shows its channels and no "Error".
    w.selectRow(1);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->count(), 11);
    QCOMPARE(control<SkinComboBox>(f, "channelList")->currentText(), QString("6"));
    // The placeholder has to be cleared on the way to a known domain, or it would stay behind from
    // the row before.
    QVERIFY(control<SkinComboBox>(f, "channelList")->placeholderText().isEmpty());

    // The apply writes an unknown domain as FCC, and no channel.
    w.selectRow(0);
    // Row 0 is chosen again first, because the apply takes its values from the device selected
    // last.
    w.listToSummary();
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto sent = w.lastApply();
    QVERIFY(sent);
    // Octet 59 of the record is the domain and octet 60 the channel. 0x10 is the FCC value also
    // used in the channel table below, and 0 stands for no channel.
    QCOMPARE(sent->record[59], std::uint8_t(0x10));
    QCOMPARE(sent->record[60], std::uint8_t(0));
}

// The list holds channel numbers; the selection, the summary and the record agree on them.
void TestWizard::channelAgreement_data()
{
    // Expected are the entries of the list and the index selected in it, which is a position and
    // not a channel number.
    QTest::addColumn<int>("domain");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected"); // -1: none

    QTest::newRow("FCC 6") << 0x10 << 6 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"} << 5;
    // Channel 11 is at index 1, as the list starts with 10. Code that took the index for the
    // channel less one would go wrong here, while the FCC row would not show it.
    QTest::newRow("Spain 11") << 0x31 << 11 << QStringList{"10", "11"} << 1;
    QTest::newRow("France 10") << 0x32 << 10 << QStringList{"10", "11", "12", "13"} << 0;
    QTest::newRow("Japan 14") << 0x40 << 14 << QStringList{"14"} << 0;
    // The domain has no channel 13, so nothing is selected, and the row checks what becomes of the
    // summary and the record in that case.
    QTest::newRow("FCC 13: not in the list")
        << 0x10 << 13 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"} << -1;
}

void TestWizard::channelAgreement()
{
    QFETCH(int, domain);
    QFETCH(int, channel);
    QFETCH(QStringList, entries);
    QFETCH(int, selected);

    // The plain device serves as a base, and just its domain and channel are replaced.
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
    // The reported channel is shown even when the list does not hold it, as with 13 under FCC.
    QCOMPARE(control<SkinLabel>(f, "deviceChannel")->text(), QString::number(channel));

    // A mark that no channel could produce. If it is still there afterwards, the summary was not
    // written, which is expected when no channel is selected.
    control<SkinEdit>(f, "summaryChannel")->setText("before");
    w.listToSummary();
    QCOMPARE(control<SkinEdit>(f, "summaryChannel")->text(),
             selected < 0 ? QString("before") : QString::number(channel));
    w.click(control<SkinImage>(f, "forwardButton"));
    // The record carries the channel number itself: 11 for Spain although its index is 1, and 0
    // when nothing is selected.
    QCOMPARE(int(w.lastApply()->record[60]), selected < 0 ? 0 : channel);
}

void TestWizard::decodedControls()
{
    SimDevice d = secretDevice();
    // Twenty-two characters, too long for the label, so that the shortening and the tool tip can
    // be seen.
    d.essid = "a-very-long-essid-name";
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({d});
    QCOMPARE(control<SkinLabel>(f, "deviceDomain")->text(), QString("ETSI"));
    QCOMPARE(control<SkinLabel>(f, "deviceFirmware")->text(), QString("1.1"));
    // The first 12 of the 22 characters and three dots. The tool tip keeps the whole name.
    QCOMPARE(control<SkinLabel>(f, "deviceEssid")->text(), QString("a-very-long-..."));
    QCOMPARE(hintOf(control<SkinLabel>(f, "deviceEssid")), QString("a-very-long-essid-name"));
    QCOMPARE(control<SkinLabel>(f, "deviceWep")->text(), QString("128Bits"));
    QCOMPARE(control<SkinComboBox>(f, "wepModeList")->currentIndex(), 2);
    QVERIFY(control<SkinEdit>(f, "passphraseEdit")->isEnabled());
    QCOMPARE(control<SkinEdit>(f, "passphraseEdit")->text(), QString("devicephrase"));
    QCOMPARE(control<SkinEdit>(f, "keyEdit1")->text(), QString("0A0B0C0D0E0F101112131415AB"));
    QCOMPARE(control<SkinEdit>(f, "keyEdit1")->maxLength(), 26);
    // The device's key is masked, and a masked key box has no tool tip to read it out.
    QCOMPARE(control<SkinEdit>(f, "keyEdit1")->echoMode(), QLineEdit::Password);
    QCOMPARE(hintOf(control<SkinEdit>(f, "keyEdit1")), QString());
    // The device sets one key; the others arrive as 26 zeros and are shown in full length, not as
    // empty boxes.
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
    // A second harness gives the changed device a window of its own, with nothing in the controls
    // from the first search.
    WizardHarness w2;
    w2.setup();
    w2.search({d});
    QCOMPARE(control<SkinEdit>(w2.f(), "hostNameEdit")->text(), QString::fromLatin1("caf\xe9"));
    // The list puts one blank before each name, so the expected text starts with one.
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

    // The keys of the first reply. They must survive when the second reply is cut before its own
    // keys are reached.
    const QStringList firstKeys = {"0A0B0C0D0E0F101112131415AB", QString(26, '0'), QString(26, '0'), QString(26, '0')};
    // Gives the length at which the reply is cut: the head, the offset of the field and a few
    // octets of the field itself. The cut falls inside the field, so that field is incomplete
    // while those before it are whole.
    const auto at = [](Field f, std::size_t into) { return int(kReplyHeadSize + fieldSpec(f).offset + into); };
    // Two octets of the address arrive, so it cannot be decoded and its box is emptied. The
    // passphrase and the keys come later in the decoding and still show the first reply.
    QTest::newRow("cut in the address") << at(Field::IpAddress, 2) << ""
                                        << "devicephrase" << firstKeys;
    // The address and the passphrase are already taken over from the second reply. The key group
    // is incomplete, and all four boxes are emptied, so no key of the first device stays beside
    // the second one's passphrase.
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
    // Both replies arrive within this one search, so the second is decoded over controls the first
    // has just filled.
    w.click(control<SkinImage>(f, "forwardButton"));
    w.deliver(w.replyOf(secretDevice()));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->text(), QString("10.0.0.7"));
    QCOMPARE(control<SkinEdit>(f, "keyEdit1")->text(), QString("0A0B0C0D0E0F101112131415AB"));

    // MAC, address, passphrase and first key all differ from the first reply, so each control
    // tells which of the two wrote it.
    SimDevice second = secretDevice();
    second.mac = "02-4B-00-00-00-0C";
    second.ip = "10.0.0.99";
    second.passphrase = "otherphrase";
    second.keys128[0] = "AABBCCDDEEFF00112233445566";
    // Zero leaves the reply whole, which is the row that shows the second reply replacing the
    // first completely.
    second.truncateTo = static_cast<std::size_t>(cutAt);
    w.deliver(w.replyOf(second));

    QCOMPARE(w.errorShown(), cutAt != 0);
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->text(), ip);
    // The summary's address label is written only with a decoded address.
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->text(), ip.isEmpty() ? QString("10.0.0.7") : ip);
    QCOMPARE(control<SkinEdit>(f, "passphraseEdit")->text(), passphrase);
    QStringList shown;
    // The length limit is checked together with the text: an emptied box must still take 26
    // digits, as both replies have the mode 128Bits.
    for (int i = 0; i < 4; ++i) {
        shown << keyField(f, i)->text();
        QCOMPARE(keyField(f, i)->maxLength(), 26);
    }
    QCOMPARE(shown, keys);
    QCOMPARE(control<SkinLabel>(f, "deviceWep")->text(), QString("128Bits"));
}

QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
