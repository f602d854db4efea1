// The wizard in the real main window, from Yes on the summary: the apply request on the wire,
// its acknowledgement, the waits, and the network interfaces a search and an apply use.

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
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>

using namespace ktr90;
using namespace ktr90::test;

// Drives the wizard through a harness whose socket is simulated, so the tests can read each
// request sent, deliver replies by hand and step the waits themselves. The usual path is a search
// from step 1, the device list at step 2, the summary at step 7, then an apply that ends at step 8
// when acknowledged or back at step 7 behind an error picture. That picture must be clicked away
// before the next try. A test builds its own harness, so sockets, message boxes and wizard state
// do not pass from one test to another.
class TestWizardApply : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the slot of the same name plus _data and runs it once per row, so
    // the two names must change together.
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
    void applyCarriesNothingOfAnEarlierOne();
};

// Both rows must yield the same 350-byte record; only the wrapping on the wire differs.
void TestWizardApply::applyRequest_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

// Walks the pages by hand instead of using listToSummary, because it needs its own values typed in
// on the way, then takes the datagram apart byte by byte.
void TestWizardApply::applyRequest()
{
    QFETCH(bool, enciphered);
    SimDevice d = enciphered ? secretDevice() : plainDevice();
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({d});
    // The answer is queued before the click on Next that leaves the device list, so that it is
    // there when a password is asked for.
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "essidEdit")->setText("thirty-two-characters-long-essid"); // 32: no NUL fits
    control<SkinEdit>(f, "hostNameEdit")->setText("renamed");
    w.click(control<SkinImage>(f, "forwardButton"));
    QTest::mouseClick(control<QRadioButton>(f, "staticChoice"), Qt::LeftButton);
    QVERIFY(control<QRadioButton>(f, "staticChoice")->isChecked() &&
            !control<QRadioButton>(f, "dhcpChoice")->isChecked());
    // Four spellings of a byte in one address: 010 is decimal ten and not octal eight, 0x0A is
    // ten, $ff is 255 and 1 is one. The record must then hold 0A 0A FF 01.
    control<SkinEdit>(f, "addressEdit")->setText("010.0x0A.$ff.1");
    w.click(control<SkinImage>(f, "forwardButton"));
    pick(control<SkinComboBox>(f, "wepModeList"), 0);
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "forwardButton"));

    const QByteArray wire = w.lastSent();
    // In clear, 6 bytes of "qvrset" and the 350-byte record make 356. Enciphered, an 8-byte nonce
    // and a 2-byte length stand between them, which makes 366.
    QCOMPARE(wire.size(), enciphered ? 366 : 356);
    QVERIFY(wire.startsWith("qvrset"));
    DeviceRecord rec{};
    if (enciphered) {
        // Bytes 14 and 15 hold the record length, high byte first: 1 * 256 + 94 = 350.
        QCOMPARE(int(std::uint8_t(wire[14])), 1);
        QCOMPARE(int(std::uint8_t(wire[15])), 94);
        // Decipher by hand with the key the nonce on the wire gives.
        SessionNonce nonce{};
        // The nonce follows the six letters of "qvrset", in clear, since the receiver needs it to
        // derive the key. It must also be the one the wizard's session now holds.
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
    // The value read back is 33 bytes long, so a name of the full 32 characters still has one zero
    // byte after it.
    QCOMPARE(asBytes(rec, Field::Essid), QByteArray("thirty-two-characters-long-essid") + QByteArray(1, 0));
    QCOMPARE(asBytes(rec, Field::HostName).left(8), QByteArray("renamed") + QByteArray(1, 0));
    // The device gives its MAC address as hex digits with hyphens; the record holds the raw bytes.
    // This value and the firmware version were not edited on any page, so they must come back as
    // the device reported them.
    QCOMPARE(asBytes(rec, Field::MacAddress), QByteArray::fromHex(QByteArray::fromStdString(d.mac).replace('-', "")));
    QCOMPARE(asBytes(rec, Field::FirmwareVersion).left(int(d.firmware.size())), QByteArray::fromStdString(d.firmware));
    // Domain and channel were left alone on the pages, so the device's own values must go back to
    // it.
    QCOMPARE(int(rec[59]), int(d.domain));
    QCOMPARE(int(rec[60]), int(d.channel));
    QCOMPARE(int(rec[317]), 1);
    QCOMPARE(int(rec[126]), 0);
    // Both fields go out as 16 zero bytes, so the password queued above does not travel in the
    // record, not even in the enciphered one.
    QCOMPARE(asBytes(rec, Field::Name), QByteArray(16, 0));
    QCOMPARE(asBytes(rec, Field::Password), QByteArray(16, 0));
}

// Applies twice to the same device, the first try left without an acknowledgement, and compares
// the two requests with each other and with the search.
void TestWizardApply::newNoncePerApply()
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
    // Entry 0 is the search, 1 the apply that failed and 2 the repeat. The indexes below rely on
    // exactly these three.
    QCOMPARE(w.socket.sent.size(), 3u);
    const QByteArray first = w.socket.sent[1].octets, second = w.socket.sent[2].octets;
    // Bytes 6 to 13 are the nonce. It feeds the session key, so a repeated nonce would encipher
    // two requests with the same RC4 key stream.
    QVERIFY(first.mid(6, 8) != second.mid(6, 8));
    QVERIFY(first.mid(6, 8) != QByteArray(reinterpret_cast<const char *>(discovery.data()), 8));
    // Both carry the same record.
    QCOMPARE(w.lastApply()->record,
             parseApplyRequest({reinterpret_cast<const std::uint8_t *>(first.constData()), std::size_t(first.size())},
                               kDefaultSessionKeyConstant)
                 ->record);
}

// Runs one apply into the error and back, then repeats it with an acknowledgement, checking which
// controls show at each stage.
void TestWizardApply::failedApplyThenSuccess()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    w.click(control<SkinImage>(f, "forwardButton"));
    // With no answer the wait runs its full length: five ticks that fill the progress bar and a
    // sixth that ends it, as waitProgress shows step by step.
    QCOMPARE(w.finishWait(), 6);
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("7"));
    QVERIFY(control<SkinEdit>(f, "addressEdit")->isHidden() && control<SkinEdit>(f, "summaryEssid")->isHidden() &&
            control<SkinEdit>(f, "summaryChannel")->isHidden() && control<SkinEdit>(f, "summaryWep")->isHidden());
    QVERIFY(!control<SkinLabel>(f, "deviceEssid")->isHidden()); // beneath the error picture
    // Next and Back are disabled while the error picture shows, so the user has to dismiss it
    // before trying again or leaving the summary.
    QVERIFY(!control<SkinImage>(f, "forwardButton")->isEnabled() && !control<SkinImage>(f, "backButton")->isEnabled());

    w.click(control<SkinImage>(f, "errorDisplay"));
    QVERIFY(!control<SkinEdit>(f, "addressEdit")->isHidden() && !control<SkinEdit>(f, "summaryEssid")->isHidden() &&
            !control<SkinEdit>(f, "summaryChannel")->isHidden() && !control<SkinEdit>(f, "summaryWep")->isHidden());
    // Dismissing the error brings back only what the summary had shown: this device's address
    // label returns, while the DHCP label stays hidden.
    QVERIFY(!control<SkinLabel>(f, "deviceAddress")->isHidden() && control<SkinLabel>(f, "deviceDhcp")->isHidden());
    QVERIFY(control<SkinImage>(f, "forwardButton")->isEnabled() && control<SkinImage>(f, "backButton")->isEnabled() &&
            !control<SkinImage>(f, "minimizeButton")->isHidden());

    // The count is taken before the click, so the check below proves that one click sends exactly
    // one request.
    const auto before = w.socket.sent.size();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.socket.sent.size(), before + 1);
    w.ack();
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
    // After success only the exit is left: there is no way back to the summary and nothing more to
    // send.
    QVERIFY(control<SkinImage>(f, "forwardButton")->isHidden() && control<SkinImage>(f, "backButton")->isHidden() &&
            !control<SkinImage>(f, "exitButton")->isHidden());
    QCOMPARE(faceOf(control<SkinImage>(f, "exitButton")), QString("exitFacePlain"));
    QVERIFY(control<SkinLabel>(f, "deviceAddress")->isHidden() && control<SkinEdit>(f, "addressEdit")->isHidden() &&
            control<SkinEdit>(f, "summaryEssid")->isHidden());
    QVERIFY(control<SkinImage>(f, "minimizeButton")->isEnabled() && control<SkinImage>(f, "closeButton")->isEnabled());
}

// An acknowledgement counts only if it arrives during the wait of its own try and no other
// datagram follows it before that wait ends.
void TestWizardApply::ackThenAnotherDatagram()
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

// A send that fails is treated differently in the two places: a search still runs its wait, an
// apply stops at once.
void TestWizardApply::failedSendStillEnds()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    // The port is open but every send returns -1, as with no interface that can broadcast.
    w.socket.failSend = true;
    w.click(control<SkinImage>(f, "forwardButton"));
    QVERIFY(w.socket.sent.empty());
    // The search waits its full six ticks although nothing was sent, then ends in the usual error
    // picture and not in a message box.
    QCOMPARE(w.finishWait(), 6);
    QVERIFY(w.errorShown());
    QVERIFY(w.messages.boxes.isEmpty());

    // Sending has to work again for a moment, because the summary can be reached only with a
    // device that answered a search.
    w.socket.failSend = false;
    w.click(control<SkinImage>(f, "errorDisplay"));
    w.search({plainDevice()});
    w.listToSummary();
    w.socket.failSend = true;
    w.click(control<SkinImage>(f, "forwardButton"));
    // Nothing went out, so no acknowledgement can come: the error shows without a wait.
    QVERIFY(w.errorShown());
    // Zero ticks: no wait was running any more when the harness came to finish it.
    QCOMPARE(w.finishWait(), 0);
    QCOMPARE(w.step(), QString("7"));
}

// With the limited broadcast address the search goes out of each interface by itself, each
// reply remembers where it came in, and the settings go back out of that interface alone.
void TestWizardApply::searchOnInterfaces_data()
{
    // The numbers are interface indexes: 2 is eth0 and 3 is wlan1. An empty narrowing list means
    // no restriction, yet the loopback interface in the adapter list is still not searched.
    QTest::addColumn<std::vector<std::string>>("narrowedTo");
    QTest::addColumn<std::vector<int>>("searchThrough");
    QTest::addColumn<QStringList>("listed"); // entry text, then the tool tip shown, per entry
    QTest::newRow("every interface") << std::vector<std::string>{} << std::vector<int>{2, 3}
                                     << QStringList{" old-ap", "Heard on wlan1", " new-ap", "Heard on eth0"};
    // Replies that come in on eth0 must be ignored here, so of the three delivered by the test
    // only the first leads to an entry.
    QTest::newRow("narrowed to wlan1") << std::vector<std::string>{"wlan1"} << std::vector<int>{3}
                                       << QStringList{" old-ap", "Heard on wlan1"};
}

// Delivers the same three replies for both rows and checks the list, then applies to the first
// entry.
void TestWizardApply::searchOnInterfaces()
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
    // Each entry takes two strings in the expected list, so row 1 is checked against items 2 and
    // 3.
    QCOMPARE(list->count(), listed.size() / 2);
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(list->item(row)->text(), listed[2 * row]);
        QCOMPARE(shownText(list->item(row)->toolTip()), listed[2 * row + 1]);
    }

    // Row 0 is the device first heard on interface 3. With two entries in the list the choice has
    // to be made explicitly.
    w.selectRow(0);
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    // The search requests are dropped here so that the check below sees only what the apply sent.
    w.socket.sent.clear();
    w.click(control<SkinImage>(f, "forwardButton"));
    // The device was heard on interface 2 as well, but the settings follow the first reply, so
    // they go out through 3 alone.
    QCOMPARE(sentThrough(w.socket), std::vector<int>{3});
    QVERIFY(!w.lastApply()->enciphered); // to the old-firmware device, in clear
    w.deliver("qvrack", 3);
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
}

// Between the search and the apply the device's interface went away, went down or lost
// its address: the error display shows at once, nothing is sent, and once the interface is
// back the apply goes through it.
void TestWizardApply::applyThroughGoneInterface_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("gone") << "gone";
    QTest::newRow("down") << "down";
    QTest::newRow("lost its address") << "address";
    QTest::newRow("still up, named with markup") << "markup";
}

void TestWizardApply::applyThroughGoneInterface()
{
    QFETCH(QString, change);
    // Position 2 in this list is wlan1, whose interface index is 3; the edits below use the
    // position, the socket checks use the index.
    QList<NetworkInterfaceInfo> system = twoAdapters();
    if (change == "markup")
        system[2].name = "<b>lab</b>";
    WizardHarness w([](Settings &s) { s.broadcastAddress = "255.255.255.255"; });
    MainWindow &f = w.f();
    // The list is captured by reference, so a later change to it is what the wizard sees the next
    // time it asks. It must outlive every such call.
    f.wizard().setInterfaceSource([&system] { return system; });
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    w.deliver(w.replyOf(secretDevice()), 3);
    w.finishWait();
    QListWidget *list = control<QListWidget>(f, "deviceList");
    QCOMPARE(list->count(), 1);
    // The tool tip must show the name letter for letter. For the markup row that means the tags
    // themselves are visible; taken as rich text, the name would read just "lab".
    QCOMPARE(shownText(list->item(0)->toolTip()), "Heard on " + system[2].name);
    w.listToSummary("s3cret");
    QCOMPARE(w.step(), QString("7"));

    const QList<NetworkInterfaceInfo> before = system;
    if (change == "gone")
        system.removeAt(2);
    else if (change == "down")
        system[2].up = false;
    else if (change == "address")
        system[2].ipv4 = system[2].broadcast = std::nullopt;
    w.socket.sent.clear();
    w.click(control<SkinImage>(f, "forwardButton"));
    // The counter-case: nothing about the interface changed after the search, so the apply goes
    // out as usual and the steps for a missing interface do not apply.
    if (change == "markup") {
        QCOMPARE(sentThrough(w.socket), std::vector<int>{3});
        return;
    }
    QVERIFY(w.socket.sent.empty());
    QVERIFY(w.errorShown());
    // No tick has run since the click, so the wizard must have refused the apply by itself instead
    // of waiting for an answer that cannot come.
    QVERIFY(!f.wizard().waiting());
    QCOMPARE(w.step(), QString("7"));

    // With the interface back, the same summary can be applied again without a new search: the
    // device is still tied to interface 3.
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
void TestWizardApply::searchFollowsAdaptersOfTheMoment()
{
    QList<NetworkInterfaceInfo> system = twoAdapters().mid(0, 2); // lo and eth0
    WizardHarness w([](Settings &s) { s.broadcastAddress = "255.255.255.255"; });
    MainWindow &f = w.f();
    f.wizard().setInterfaceSource([&system] { return system; });
    w.setup();
    // Starts a search and returns the interfaces it used, but leaves the wait running. The caller
    // has to finish it before searching again.
    const auto search = [&] {
        w.socket.sent.clear();
        w.click(control<SkinImage>(f, "forwardButton"));
        return sentThrough(w.socket);
    };
    // Ends a search without replies and dismisses the error, which leaves the wizard at step 1,
    // ready for the next call of search.
    const auto nobodyAnswered = [&] {
        w.finishWait();
        QVERIFY(w.errorShown());
        w.click(control<SkinImage>(f, "errorDisplay"));
        QCOMPARE(w.step(), QString("1"));
    };

    QCOMPARE(search(), std::vector<int>{2});
    nobodyAnswered();

    system.append(lan(4, "usb0", "172.16.0.5", "172.16.0.255"));
    // The new adapter joins the one already there; loopback, still first in the list, is left out
    // again.
    QCOMPARE(search(), (std::vector<int>{2, 4}));
    nobodyAnswered();

    system.removeAt(1); // eth0's adapter unplugged
    // The list is now loopback and usb0, so only index 4 remains.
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
void TestWizardApply::portHeldAtSearch()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    // Setup has already opened the port. It is closed here and made to refuse opening, so that the
    // click on Next has to try again and fails.
    w.socket.failOpen = true;
    w.socket.close();
    const int opens = w.socket.openCalls;
    w.click(control<SkinImage>(f, "forwardButton"));
    // One click makes one attempt to open the port, with no silent retries.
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
    // No wait began, so none of the buttons may be left disabled; the user can try again, minimize
    // or leave.
    for (SkinImage *b : {control<SkinImage>(f, "forwardButton"), control<SkinImage>(f, "exitButton"),
                         control<SkinImage>(f, "minimizeButton"), control<SkinImage>(f, "closeButton")})
        QVERIFY(b->isEnabled());

    // Each try tells again: the user asked for a search each time.
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(w.messages.boxes.size(), 2);

    // Once opening works, the next search opens the port by itself and adds no further message.
    w.socket.failOpen = false;
    w.search({plainDevice()});
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(w.messages.boxes.size(), 2);
}

// Back on the summary means No and leads to step 1, not to the page before. The page and the next
// search must then look as if the summary had never been shown.
void TestWizardApply::noOnSummaryThenNewSearch()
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
    // The address edit and the device labels serve more than one page, so leaving the summary must
    // also restore their places, enabled state and editing, not just hide them.
    QVERIFY(control<SkinLabel>(f, "deviceAddress")->isEnabled() && control<SkinLabel>(f, "deviceEssid")->isEnabled());
    QCOMPARE(control<SkinLabel>(f, "deviceAddress")->pos(), QPoint(314, 302));
    QCOMPARE(control<SkinLabel>(f, "deviceEssid")->pos(), QPoint(314, 316));
    QCOMPARE(control<SkinEdit>(f, "addressEdit")->pos(), QPoint(89, 269));
    QVERIFY(!control<SkinEdit>(f, "addressEdit")->isReadOnly());
    QCOMPARE(faceOf(control<SkinImage>(f, "exitButton")), QString("exitFacePlain"));
    QVERIFY(control<SkinImage>(f, "backButton")->isHidden());

    // The nonce of the first search is kept to show that the second one does not reuse it.
    const SessionNonce old = w.discoveryNonce();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 0); // emptied before any reply
    QVERIFY(w.discoveryNonce() != old);
    w.deliver(w.replyOf(secretDevice()));
    w.finishWait();
    // Two devices were listed before and only one answered now, so a count of one proves that no
    // old entry survived.
    QCOMPARE(control<QListWidget>(f, "deviceList")->count(), 1);
    QCOMPARE(w.step(), QString("2"));
    QVERIFY(!control<SkinLabel>(f, "deviceAddress")->isHidden());
}

// The hourglass goes through four phases, one per tick: frame 1, frame 2, frame 3, then none. A
// new wait carries on where the last one stopped.
void TestWizardApply::hourglassAcrossWaits()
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
    // Four ticks complete one round; the fifth shows frame 1 again and the sixth, which ends the
    // wait, frame 2. Hence the second phase here.
    QCOMPARE(f.wizard().hourglass(), HourglassPhase::Second);

    w.click(control<SkinImage>(f, "errorDisplay"));
    w.click(control<SkinImage>(f, "forwardButton"));
    // The first tick of the new wait moves on from the second phase to frame 3; a restart would
    // have shown frame 1.
    f.wizard().tick();
    QVERIFY(!control<SkinImage>(f, "hourglassFrame3")->isHidden() &&
            control<SkinImage>(f, "hourglassFrame1")->isHidden());
    QCOMPARE(f.wizard().hourglass(), HourglassPhase::Third);
}

// Follows a single wait tick by tick, with a reply already in, to fix its length and the values of
// the bar.
void TestWizardApply::waitProgress()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(control<SkinProgressBar>(f, "progressBar")->value(), 0);
    QVERIFY(!control<SkinProgressBar>(f, "progressBar")->isHidden());
    // A reply in the first tick does not end the wait early.
    w.deliver(w.replyOf(plainDevice()));
    // Each tick adds 20. The bar is full after the fifth, but the wizard is still waiting at step
    // 1.
    for (int expected : {20, 40, 60, 80, 100}) {
        f.wizard().tick();
        QCOMPARE(control<SkinProgressBar>(f, "progressBar")->value(), expected);
        QCOMPARE(w.step(), QString("1"));
        QVERIFY(f.wizard().waiting());
    }
    // The sixth tick ends the wait. Only now does the reply take the wizard to the device list.
    f.wizard().tick();
    QCOMPARE(w.step(), QString("2"));
    QVERIFY(!f.wizard().waiting());
    QCOMPARE(f.wizard().ticksLeft(), 0);
    QVERIFY(control<SkinProgressBar>(f, "progressBar")->isHidden() && control<SkinImage>(f, "waitNotice")->isHidden());
}

// After a failed apply and a new search, the next apply carries nothing of the first
// device's settings: its record is the one a fresh run makes for the same choices.
void TestWizardApply::applyCarriesNothingOfAnEarlierOne()
{
    // The two devices are made as different as possible: the first is enciphered, needs a password
    // and has a 26-character network name, this one is plain with a name of 4, so leftovers of the
    // first would show.
    SimDevice later = plainDevice();
    later.essid = "hall";
    // Filled by a harness of its own, destroyed at the end of the block, so the reference record
    // comes from a wizard that has seen no other device.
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
    // Going back from the summary keeps the same wizard for the second search, which is what gives
    // old settings a chance to linger.
    w.click(control<SkinImage>(f, "backButton"));
    QCOMPARE(w.step(), QString("1"));
    w.search({later});
    w.listToSummary();
    w.click(control<SkinImage>(f, "forwardButton"));
    const auto apply = w.lastApply();
    QVERIFY(apply);
    // The enciphering chosen for the first device must not stick to the plain one.
    QVERIFY(!apply->enciphered);
    // All 350 bytes are compared, so a tail of the longer name behind "hall" would fail the test
    // as well.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(apply->record.data()), qsizetype(apply->record.size())), fresh);
}

// Creates the application object and runs the private slots. The moc output is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWizardApply)
#include "tst_wizard_apply.moc"
