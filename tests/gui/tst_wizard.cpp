// The wizard end to end in the real main window: the step table, the waits and their four
// outcomes, discovery with plain and enciphered devices, the password question, the
// settings pages, the summary and the apply request on the wire.

#include "apply.h"
#include "hint.h"
#include "rc4.h"
#include "support/artifacts.h"
#include "support/wizardharness.h"
#include "wepkeys.h"
#include "weppage.h"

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
    TForm1 &f = w.f();
    if (verb == "setup" || verb == "next" || verb == "yes") {
        w.click(f.b_setup);
    } else if (verb == "back") {
        w.click(f.b_back);
    } else if (verb == "exit") {
        w.click(f.b_exit);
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
        f.s_wep->setCurrentIndex(arg.toInt());
        f.s_wepCloseUp();
    } else if (verb == "ack") {
        w.ack();
    } else if (verb == "wait") {
        w.finishWait();
    } else if (verb == "errormsg") {
        w.click(f.errormsg);
    } else {
        qFatal("unknown command %s", qPrintable(command));
    }
}

QStringList script(const char *text)
{
    return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts);
}

const SkinEdit *keyField(TForm1 &f, int i)
{
    const SkinEdit *keys[] = {f.e_64key1, f.e_64key2, f.e_64key3, f.e_64key4};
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
    void portHeldAtSearch();
    void noOnSummaryThenNewSearch();
    void hourglassAcrossWaits();
    void waitProgress();
    void summaryPlacement_data();
    void summaryPlacement();

    void renderPages();
};

// Each row: a script of user actions and what the window shows at its end. Commands:
// setup/next/yes (b_setup), back, exit, search:DEVICES (Next, replies, whole wait), pw:TEXT
// (typed into the next password dialog), set:FIELD=TEXT, wep:MODE, ack, wait, errormsg.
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
    QTest::newRow("1 no device, dismissed") << script("setup search: errormsg") << "1" << false << "" << false;
    QTest::newRow("1 no device, then found")
        << script("setup search: errormsg search:plain") << "2" << false << "" << false;
    QTest::newRow("1 found") << script("setup search:plain") << "2" << false << "" << false;
    QTest::newRow("2 No ends the program") << script("setup search:plain exit") << "2" << false << "" << true;
    QTest::newRow("2 no password") << script(toIdentity) << "3" << false << "" << false;
    QTest::newRow("2 right password") << script("setup search:secret pw:s3cret yes") << "3" << false << "" << false;
    QTest::newRow("2 password differs in case")
        << script("setup search:secret pw:S3CRET yes") << "2" << false << "Wrong password!!" << false;
    QTest::newRow("3 empty ESSID, Next") << script("setup search:plain yes set:e_essid= next") << "3" << false
                                         << "Wrong ESSID value!" << false;
    QTest::newRow("3 empty ESSID, Back") << script("setup search:plain yes set:e_essid= back") << "3" << false
                                         << "Wrong ESSID value!" << false;
    QTest::newRow("3 blank ESSID passes")
        << script("setup search:plain yes set:e_essid=%20 next") << "4" << false << "" << false;
    QTest::newRow("3 Next") << script(toIp) << "4" << false << "" << false;
    QTest::newRow("3 Back") << script("setup search:plain yes back") << "2" << false << "" << false;
    QTest::newRow("4 bad address, Next") << script("setup search:plain yes next set:e_ip=256.0.0.0 next") << "4"
                                         << false << "Wrong IP address value!" << false;
    QTest::newRow("4 bad address, Back") << script("setup search:plain yes next set:e_ip=1.2.3.999 back") << "4"
                                         << false << "Wrong IP address value!" << false;
    QTest::newRow("4 Next") << script(toWep) << "5" << false << "" << false;
    QTest::newRow("4 Back") << script("setup search:plain yes next back") << "3" << false << "" << false;
    QTest::newRow("5 WEP off skips the key page")
        << script("setup search:plain yes next next wep:0 next") << "7" << false << "" << false;
    QTest::newRow("5 WEP on") << script("setup search:plain yes next next wep:1 next") << "6" << false << "" << false;
    QTest::newRow("5 Back") << script("setup search:plain yes next next back") << "4" << false << "" << false;
    QTest::newRow("6 short key") << script("setup search:plain yes next next wep:2 next set:e_64key1=ABC next") << "6"
                                 << false << "Wrong Wep-Key1 Length!" << false;
    QTest::newRow("6 key with G") << script("setup search:plain yes next next wep:1 next set:e_64key1=00000000G0 next")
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
    TForm1 &f = w.f();
    const QString at = w.step();
    if (closed || error)
        return;
    QCOMPARE(!f.ap_list->isHidden(), at == "2");
    QCOMPARE(!f.l_mac->isHidden(), at == "2");
    QCOMPARE(!f.e_essid->isHidden(), at == "3");
    QCOMPARE(!f.e_mask->isHidden(), at == "4");
    QCOMPARE(!f.s_wep->isHidden(), at == "5");
    QCOMPARE(!f.e_64key1->isHidden(), at == "6");
    QCOMPARE(!f.e_ess->isHidden(), at == "7");
    QCOMPARE(!f.b_back->isHidden(), at >= "3" && at <= "7");
    QCOMPARE(!f.b_exit->isHidden(), at <= "2" || at == "8");
    QCOMPARE(!f.b_setup->isHidden(), at != "8");
    QVERIFY(f.e_64key2->isHidden() && f.e_64key3->isHidden() && f.e_64key4->isHidden());
    const char *faces[] = {"b_setup_off", "b_next_off", "b_yes_off", "b_next_off", "b_next_off",
                           "b_next_off",  "b_next_off", "b_yes_off", nullptr};
    if (const char *face = faces[at.toInt()])
        QCOMPARE(hintOf(f.b_setup), QString(face));
    if (at == "2")
        QCOMPARE(hintOf(f.b_exit), QString("b_no_off"));
    if (at == "7")
        QCOMPARE(hintOf(f.b_back), QString("b_no_off"));
    if (at >= "3" && at <= "6")
        QCOMPARE(hintOf(f.b_back), QString("b_back_off"));
    const char *pages[] = {"welcome", "step", "no1", "no2", "no3", "no4", "no5", "no6", "exit1"};
    QCOMPARE(f.welcome->pictureName(), QString(pages[at.toInt()]));
    for (SkinImage *b : {f.b_setup, f.b_exit, f.b_back, f.b_min, f.b_close})
        QVERIFY2(b->isEnabled() || b->isHidden() || b == f.b_back, qPrintable(b->objectName()));
}

void TestWizard::discoveryRequest()
{
    WizardHarness w;
    w.setup();
    w.click(w.f().b_setup);
    QCOMPARE(w.socket.sent.size(), 1u);
    const auto &sent = w.socket.sent.front();
    QCOMPARE(sent.address, QString("127.255.255.255"));
    QCOMPARE(sent.port, 27155);
    QCOMPARE(sent.octets.size(), 17);
    QVERIFY(sent.octets.startsWith("qvrsearch"));
    QVERIFY(!sent.octets.mid(9).contains(char(0xFF)));
    // While the wait runs nothing can change the step.
    for (SkinImage *b : {w.f().b_setup, w.f().b_exit, w.f().b_min, w.f().b_close})
        QVERIFY(!b->isEnabled());
    QVERIFY(!w.f().checklink->isHidden());
    QVERIFY(w.f().Timer->isActive());
}

void TestWizard::plainAndEncipheredDevices()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.search({plainDevice(), secretDevice()});

    QCOMPARE(f.ap_list->count(), 2);
    QCOMPARE(f.ap_list->item(0)->text(), QString(" old-ap"));
    QCOMPARE(f.ap_list->item(1)->text(), QString(" new-ap"));
    // The newest is selected and decoded; it answered enciphered, so no notice.
    QCOMPARE(f.ap_list->currentRow(), 1);
    QCOMPARE(f.l_mac->text(), QString("02-4B-00-00-00-0B"));
    QCOMPARE(w.notices, 0);
    QVERIFY(f.EncipherApply);
    QCOMPARE(f.PlainReplyMacs, QStringList{"02-4B-00-00-00-0A"});

    w.selectRow(0);
    QCOMPARE(f.l_mac->text(), QString("02-4B-00-00-00-0A"));
    QCOMPARE(f.l_ip->text(), QString("192.168.1.30"));
    QCOMPARE(w.notices, 1);
    QVERIFY(!f.EncipherApply);

    w.selectRow(1);
    QCOMPARE(w.notices, 1);
    QVERIFY(f.EncipherApply);
    QCOMPARE(f.l_ip->text(), QString("10.0.0.7"));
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
        w.click(w.f().errormsg);
    }
    w.click(w.f().b_setup);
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
    QCOMPARE(w.f().ap_list->count(), 0);
    QVERIFY(!w.errorShown());
    w.finishWait();
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("1"));
}

void TestWizard::refusedDomainEndsSearch()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.click(f.b_setup);
    w.f().TimerTimer(); // the hourglass has turned once
    w.deliver(w.replyOf(deviceNamed("zero")));

    QVERIFY(w.errorShown());
    QVERIFY(!f.Timer->isActive());
    QCOMPARE(f.Timer->Tag, 6);
    QVERIFY(f.check01->isHidden() && f.check02->isHidden() && f.check03->isHidden());
    QVERIFY(f.checklink->isHidden() && f.bar->isHidden() && f.b_min->isHidden());
    QCOMPARE(f.ap_list->count(), 0);
    // The MAC of the plain reply is recorded before the refusal.
    QCOMPARE(f.PlainReplyMacs, QStringList{"02-4B-00-00-00-0A"});

    w.click(f.errormsg);
    QCOMPARE(w.step(), QString("1"));
    QVERIFY(f.b_setup->isEnabled() && f.b_exit->isEnabled() && !f.b_min->isHidden());
    QVERIFY(f.b_close->isEnabled());
    w.search({plainDevice()});
    QCOMPARE(w.step(), QString("2"));
}

void TestWizard::shortReplyKeepsWaiting()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.click(f.b_setup);
    w.deliver(w.replyOf(deviceNamed("short")));
    QVERIFY(w.errorShown());
    QVERIFY(f.Timer->isActive());
    // Decoding stopped at the domain: what came before it is in the controls.
    QCOMPARE(f.l_mac->text(), QString("02-4B-00-00-00-0A"));
    QCOMPARE(f.s_ch->count(), 0);

    w.deliver(w.replyOf(secretDevice()));
    QCOMPARE(w.finishWait(), 6);
    // The list page is built beneath the error picture and shows once it is clicked.
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(f.ap_list->count(), 1);
    QVERIFY(w.errorShown());
    w.click(f.errormsg);
    QVERIFY(!w.errorShown());
    QVERIFY(f.b_setup->isEnabled() && f.b_exit->isEnabled());
    QCOMPARE(hintOf(f.b_setup), QString("b_yes_off"));
}

void TestWizard::unknownDomain()
{
    SimDevice unknown = deviceNamed("unknown");
    unknown.mac = "02-4B-00-00-00-0C";
    unknown.answer = SimDevice::Answer::Enciphered;
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.search({unknown, plainDevice()});
    QCOMPARE(f.ap_list->count(), 2); // still listed

    w.selectRow(0);
    QCOMPARE(f.l_domain->text(), QString("Error"));
    QCOMPARE(f.s_ch->count(), 0);
    QCOMPARE(f.s_ch->currentIndex(), -1);
    QCOMPARE(f.s_ch->placeholderText(), QString("Error"));
    QCOMPARE(f.l_ch->text(), QString("6"));

    // A device of a known domain shows its channels and no "Error".
    w.selectRow(1);
    QCOMPARE(f.s_ch->count(), 11);
    QCOMPARE(f.s_ch->currentText(), QString("6"));
    QVERIFY(f.s_ch->placeholderText().isEmpty());

    // The apply writes an unknown domain as FCC, and no channel.
    w.selectRow(0);
    w.listToSummary();
    w.click(f.b_setup);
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
    TForm1 &f = w.f();
    w.setup();
    w.search({d});
    QStringList shown;
    for (int i = 0; i < f.s_ch->count(); ++i)
        shown << f.s_ch->itemText(i);
    QCOMPARE(shown, entries);
    QCOMPARE(f.s_ch->currentIndex(), selected);
    QCOMPARE(f.l_ch->text(), QString::number(channel));

    f.e_ch->setText("before");
    w.listToSummary();
    QCOMPARE(f.e_ch->text(), selected < 0 ? QString("before") : QString::number(channel));
    w.click(f.b_setup);
    QCOMPARE(int(w.lastApply()->record[60]), selected < 0 ? 0 : channel);
}

void TestWizard::decodedControls()
{
    SimDevice d = secretDevice();
    d.essid = "a-very-long-essid-name";
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.search({d});
    QCOMPARE(f.l_domain->text(), QString("ETSI"));
    QCOMPARE(f.l_fw->text(), QString("1.1"));
    QCOMPARE(f.l_essid->text(), QString("a-very-long-..."));
    QCOMPARE(hintOf(f.l_essid), QString("a-very-long-essid-name"));
    QCOMPARE(f.l_wep->text(), QString("128Bits"));
    QCOMPARE(f.s_wep->currentIndex(), 2);
    QVERIFY(f.e_pas->isEnabled());
    QCOMPARE(f.e_pas->text(), QString("devicephrase"));
    QCOMPARE(f.wep_tmp->text(), QString("devicephrase"));
    QCOMPARE(f.e_64key1->text(), QString("0A0B0C0D0E0F101112131415AB"));
    QCOMPARE(f.e_64key1->maxLength(), 26);
    QCOMPARE(hintOf(f.e_64key1), f.e_64key1->text());
    QCOMPARE(f.e_64key2->text(), QString(26, '0'));
    QVERIFY(f.ip_dhcp->isChecked());
    QCOMPARE(hintOf(f.l_dhcp), QString("on"));
    QCOMPARE(f.l_pw->text(), QString("s3cret"));
    QCOMPARE(f.e_ap->text(), QString("new-ap"));
    QCOMPARE(f.e_gateway->text(), QString("192.168.1.1"));
    // Octets above 127 are shown as Latin-1 characters.
    d.hostName = "caf\xe9";
    w.click(f.b_exit); // No ends the program; the fixture still holds the window
    WizardHarness w2;
    w2.setup();
    w2.search({d});
    QCOMPARE(w2.f().e_ap->text(), QString::fromLatin1("caf\xe9"));
    QCOMPARE(w2.f().ap_list->item(0)->text(), QString::fromLatin1(" caf\xe9"));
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
    TForm1 &f = w.f();
    w.setup();
    w.click(f.b_setup);
    w.deliver(w.replyOf(secretDevice()));
    QCOMPARE(f.e_ip->text(), QString("10.0.0.7"));
    QCOMPARE(f.e_64key1->text(), QString("0A0B0C0D0E0F101112131415AB"));

    SimDevice second = secretDevice();
    second.mac = "02-4B-00-00-00-0C";
    second.ip = "10.0.0.99";
    second.passphrase = "otherphrase";
    second.keys128[0] = "AABBCCDDEEFF00112233445566";
    second.truncateTo = static_cast<std::size_t>(cutAt);
    w.deliver(w.replyOf(second));

    QCOMPARE(w.errorShown(), cutAt != 0);
    QCOMPARE(f.e_ip->text(), ip);
    // The summary's address label is written only with a decoded address.
    QCOMPARE(f.l_ip->text(), ip.isEmpty() ? QString("10.0.0.7") : ip);
    QCOMPARE(f.e_pas->text(), passphrase);
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        shown << keyField(f, i)->text();
        QCOMPARE(keyField(f, i)->maxLength(), 26);
    }
    QCOMPARE(shown, keys);
    QCOMPARE(f.l_wep->text(), QString("128Bits"));
}

void TestWizard::wrongPasswordThreeTimes()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.search({secretDevice()});
    // The dialog stays open after a refusal; the harness presses OK once per opening, so
    // each Yes here is one press in a dialog that is still counting.
    for (int i = 0; i < 3; ++i) {
        w.passwords.enqueue("wrong");
        w.click(f.b_setup);
        QCOMPARE(w.step(), QString("2"));
    }
    QCOMPARE(w.boxTexts(), QStringList(3, "Wrong password!!"));
    QCOMPARE(f.Form2->wrongPasswordCount(), 0);
    QCOMPARE(w.passwordDialogs, 3);
    // The count has gone round: the right password now passes.
    w.passwords.enqueue("s3cret");
    w.click(f.b_setup);
    QCOMPARE(w.step(), QString("3"));
    QCOMPARE(f.Form2->windowTitle(), QString("Connect to 10.0.0.7"));
}

void TestWizard::dhcpWithDefaults()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.search({secretDevice()});
    w.passwords.enqueue("s3cret");
    w.click(f.b_setup);
    w.click(f.b_setup); // to the IP page
    QVERIFY(f.ip_dhcp->isChecked());
    QVERIFY(!f.e_ip->isEnabled() && !f.e_mask->isEnabled() && !f.e_gateway->isEnabled());
    for (SkinEdit *e : {f.e_ip, f.e_mask, f.e_gateway})
        e->clear();
    w.click(f.b_setup);
    QCOMPARE(w.step(), QString("5"));
    QCOMPARE(f.e_ip->text(), QString("192.168.1.251"));
    QCOMPARE(f.e_mask->text(), QString("255.255.255.0"));
    QCOMPARE(f.e_gateway->text(), QString("0.0.0.0"));

    f.s_wep->setCurrentIndex(0);
    f.s_wepCloseUp();
    w.click(f.b_setup);
    QCOMPARE(w.step(), QString("7"));
    // Both columns say DHCP: the device's and the new choice.
    QVERIFY(!f.l_dhcp->isHidden() && f.l_ip->isHidden());
    QVERIFY(!f.e_dhcp->isHidden() && f.e_ip->isHidden());
    w.click(f.b_setup);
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
    TForm1 &f = w.f();
    w.setup();
    w.search({secretDevice()});
    w.passwords.enqueue("s3cret");
    w.click(f.b_setup);
    w.click(f.b_setup);
    f.e_mask->setText("255.255.255.256");
    w.click(f.b_setup);
    QCOMPARE(w.step(), QString("4"));
    QCOMPARE(w.boxTexts().last(), QString("Wrong NetMask IP address value!"));
    QVERIFY(f.ip_ip->hasFocus() || QApplication::focusWidget() == f.ip_ip);
    QTest::mouseClick(f.ip_ip, Qt::LeftButton);
    QVERIFY(f.ip_ip->isChecked() && f.e_mask->isEnabled());
    f.e_mask->setText("255.255.255.0");
    w.click(f.b_setup);
    QCOMPARE(w.step(), QString("5"));
}

void TestWizard::wepModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<bool>("keyPage");

    for (int mode = 0; mode <= 3; ++mode) {
        const QByteArray name = QByteArray(kWepModeLabels[std::size_t(mode)].data());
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
    TForm1 &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(f.b_setup);
    w.click(f.b_setup);
    w.click(f.b_setup);
    QCOMPARE(w.step(), QString("5"));
    f.s_wep->setCurrentIndex(mode);
    f.s_wepCloseUp();
    if (mode != 0)
        f.e_pas->setText(passphrase);
    w.click(f.b_setup);
    QCOMPARE(w.step(), keyPage ? QString("6") : QString("7"));

    QStringList expected;
    if (mode == 0) {
        expected = QStringList(4, "0000000000");
    } else {
        const auto keys = makeWepKeyTexts(mode, passphrase.toStdString());
        for (const std::string &k : *keys)
            expected << QString::fromStdString(k).toUpper();
    }
    for (int i = 0; i < 4; ++i)
        QCOMPARE(keyField(f, i)->text(), expected[i]);
    if (keyPage) {
        // A new passphrase, or none: keys shown in clear.
        QCOMPARE(f.e_64key1->echoMode(), QLineEdit::Normal);
        w.click(f.b_setup);
        QCOMPARE(w.step(), QString("7"));
    }
    QCOMPARE(f.e_wep->text(), QString(kWepModeLabels[std::size_t(mode)].data()));

    w.click(f.b_setup);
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
    TForm1 &f = w.f();
    w.setup();
    w.search({d});
    w.passwords.enqueue("s3cret");
    w.click(f.b_setup);
    f.e_essid->setText("thirty-two-characters-long-essid"); // 32: no NUL fits
    f.e_ap->setText("renamed");
    w.click(f.b_setup);
    QTest::mouseClick(f.ip_ip, Qt::LeftButton);
    QVERIFY(f.ip_ip->isChecked() && !f.ip_dhcp->isChecked());
    // The hidden key-format choice is a group of its own.
    QVERIFY(f.wep_hex->isChecked());
    f.e_ip->setText("010.0x0A.$ff.1");
    w.click(f.b_setup);
    f.s_wep->setCurrentIndex(0);
    f.s_wepCloseUp();
    w.click(f.b_setup);
    QCOMPARE(w.step(), QString("7"));
    w.click(f.b_setup);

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
        QCOMPARE(nonce, f.Nonce);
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
    TForm1 &f = w.f();
    w.setup();
    w.search({secretDevice()});
    const SessionNonce discovery = w.discoveryNonce();
    w.listToSummary("s3cret");
    w.click(f.b_setup);
    w.finishWait();
    w.click(f.errormsg);
    w.click(f.b_setup);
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
    TForm1 &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    w.click(f.b_setup);
    QCOMPARE(w.finishWait(), 6);
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("7"));
    QVERIFY(f.e_ip->isHidden() && f.e_ess->isHidden() && f.e_ch->isHidden() && f.e_wep->isHidden());
    QVERIFY(!f.l_essid->isHidden()); // beneath the error picture
    QVERIFY(!f.b_setup->isEnabled() && !f.b_back->isEnabled());

    w.click(f.errormsg);
    QVERIFY(!f.e_ip->isHidden() && !f.e_ess->isHidden() && !f.e_ch->isHidden() && !f.e_wep->isHidden());
    QVERIFY(!f.l_ip->isHidden() && f.l_dhcp->isHidden());
    QVERIFY(f.b_setup->isEnabled() && f.b_back->isEnabled() && !f.b_min->isHidden());

    const auto before = w.socket.sent.size();
    w.click(f.b_setup);
    QCOMPARE(w.socket.sent.size(), before + 1);
    w.ack();
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
    QVERIFY(f.b_setup->isHidden() && f.b_back->isHidden() && !f.b_exit->isHidden());
    QCOMPARE(hintOf(f.b_exit), QString("b_exit_off"));
    QVERIFY(f.l_ip->isHidden() && f.e_ip->isHidden() && f.e_ess->isHidden());
    QVERIFY(f.b_min->isEnabled() && f.b_close->isEnabled());
}

void TestWizard::ackThenAnotherDatagram()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.listToSummary();
    w.click(f.b_setup);
    w.ack();
    w.deliver(w.lastSent()); // our own request coming back
    w.finishWait();
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("7"));

    // An acknowledgement that comes late still counts for the next try.
    w.ack();
    w.click(f.errormsg);
    w.click(f.b_setup);
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
}

void TestWizard::failedSendStillEnds()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    // The port is open but every send returns -1, as with no interface that can broadcast.
    w.socket.failSend = true;
    w.click(f.b_setup);
    QVERIFY(w.socket.sent.empty());
    QCOMPARE(w.finishWait(), 6);
    QVERIFY(w.errorShown());
    QVERIFY(w.messages.boxes.isEmpty());

    w.socket.failSend = false;
    w.click(f.errormsg);
    w.search({plainDevice()});
    w.listToSummary();
    w.socket.failSend = true;
    w.click(f.b_setup);
    QCOMPARE(w.finishWait(), 6);
    QVERIFY(w.errorShown());
    QCOMPARE(w.step(), QString("7"));
}

// A port another program holds: Next says so, as activation did, and starts no search
// that could only fail; once the port is free the search runs.
void TestWizard::portHeldAtSearch()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.socket.failOpen = true;
    w.socket.UdpClose();
    const int opens = w.socket.openCalls;
    w.click(f.b_setup);
    QCOMPARE(w.socket.openCalls, opens + 1);
    QCOMPARE(w.messages.boxes.size(), 1);
    const auto box = w.messages.boxes.last();
    QVERIFY2(box.text.startsWith("UDP port 27155 on 127.0.0.1 cannot be opened: The bound address is already in use"),
             qPrintable(box.text));
    QVERIFY(box.text.contains("If another program uses this port, close it"));
    QCOMPARE(box.icon, MessageService::Icon::Warning);
    QVERIFY(w.socket.sent.empty());
    QVERIFY(!f.Timer->isActive());
    QVERIFY(!w.errorShown());
    QVERIFY(f.checklink->isHidden());
    QCOMPARE(w.step(), QString("1"));
    for (SkinImage *b : {f.b_setup, f.b_exit, f.b_min, f.b_close})
        QVERIFY(b->isEnabled());

    // Each try tells again: the user asked for a search each time.
    w.click(f.b_setup);
    QCOMPARE(w.messages.boxes.size(), 2);

    w.socket.failOpen = false;
    w.search({plainDevice()});
    QCOMPARE(w.step(), QString("2"));
    QCOMPARE(w.messages.boxes.size(), 2);
}

void TestWizard::noOnSummaryThenNewSearch()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.search({plainDevice(), secretDevice()});
    w.selectRow(0);
    w.listToSummary();
    QCOMPARE(w.step(), QString("7"));
    w.click(f.b_back);
    QCOMPARE(w.step(), QString("1"));
    QCOMPARE(f.welcome->pictureName(), QString("step"));
    QVERIFY(f.l_ip->isHidden() && f.l_essid->isHidden() && f.e_ip->isHidden() && f.e_ess->isHidden());
    QVERIFY(f.l_ip->isEnabled() && f.l_essid->isEnabled());
    QCOMPARE(f.l_ip->pos(), QPoint(314, 302));
    QCOMPARE(f.l_essid->pos(), QPoint(314, 316));
    QCOMPARE(f.e_ip->pos(), QPoint(89, 269));
    QVERIFY(!f.e_ip->isReadOnly());
    QCOMPARE(hintOf(f.b_exit), QString("b_exit_off"));
    QVERIFY(f.b_back->isHidden());

    const SessionNonce old = w.discoveryNonce();
    w.click(f.b_setup);
    QCOMPARE(f.ap_list->count(), 0); // emptied before any reply
    QVERIFY(w.discoveryNonce() != old);
    w.deliver(w.replyOf(secretDevice()));
    w.finishWait();
    QCOMPARE(f.ap_list->count(), 1);
    QCOMPARE(w.step(), QString("2"));
    QVERIFY(!f.l_ip->isHidden());
}

void TestWizard::hourglassAcrossWaits()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.click(f.b_setup);
    f.TimerTimer();
    QVERIFY(!f.check01->isHidden());
    f.TimerTimer();
    QVERIFY(f.check01->isHidden() && !f.check02->isHidden());
    f.TimerTimer();
    QVERIFY(f.check02->isHidden() && !f.check03->isHidden());
    f.TimerTimer();
    QVERIFY(f.check03->isHidden());
    w.finishWait();
    QCOMPARE(hintOf(f.checklink), QString("2"));

    w.click(f.errormsg);
    w.click(f.b_setup);
    f.TimerTimer();
    QVERIFY(!f.check03->isHidden() && f.check01->isHidden());
    QCOMPARE(hintOf(f.checklink), QString("3"));
}

void TestWizard::waitProgress()
{
    WizardHarness w;
    TForm1 &f = w.f();
    w.setup();
    w.click(f.b_setup);
    QCOMPARE(f.bar->value(), 0);
    QVERIFY(!f.bar->isHidden());
    // A reply in the first tick does not end the wait early.
    w.deliver(w.replyOf(plainDevice()));
    for (int expected : {20, 40, 60, 80, 100}) {
        f.TimerTimer();
        QCOMPARE(f.bar->value(), expected);
        QCOMPARE(w.step(), QString("1"));
        QVERIFY(f.Timer->isActive());
    }
    f.TimerTimer();
    QCOMPARE(w.step(), QString("2"));
    QVERIFY(!f.Timer->isActive());
    QCOMPARE(f.Timer->Tag, 6);
    QVERIFY(f.bar->isHidden() && f.checklink->isHidden());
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
    TForm1 &f = w.f();
    w.setup();
    w.search({plainDevice()});
    w.click(f.b_setup);
    w.click(f.b_setup);
    w.click(f.b_setup);
    f.s_wep->setCurrentIndex(fromWepPage ? 0 : 1);
    f.s_wepCloseUp();
    w.click(f.b_setup);
    if (!fromWepPage)
        w.click(f.b_setup);
    QCOMPARE(w.step(), QString("7"));
    QCOMPARE(f.l_ip->pos(), lIp);
    QCOMPARE(f.e_ip->pos(), eIp);
    QCOMPARE(f.l_essid->pos(), lEssid);
    QVERIFY(!f.l_ip->isEnabled() && f.e_ip->isEnabled() && f.e_ip->isReadOnly());

    w.click(f.b_back);
    const auto back = [ppi](int x, int y) {
        return ppi % 96 ? QPoint(x * ppi / 96 - 6, y * ppi / 96 - 5) : QPoint(x, y);
    };
    QCOMPARE(f.l_ip->pos(), back(314, 302));
    QCOMPARE(f.l_wep->pos(), back(314, 352));
    QCOMPARE(f.e_ip->pos(), back(89, 269));
}

// Every page and display as the user meets it, written to PNG for a person to look at.
void TestWizard::renderPages()
{
    WizardHarness w;
    TForm1 &f = w.f();
    SimDevice d = secretDevice();
    d.useStaticIp = 1;
    const auto shot = [&](const char *name) { saveArtifact(&f, QStringLiteral("wizard-%1").arg(name)); };
    shot("0-welcome");
    w.setup();
    shot("1-connection");
    w.click(f.b_setup);
    f.TimerTimer();
    f.TimerTimer();
    shot("1-wait");
    w.finishWait();
    shot("1-error");
    w.click(f.errormsg);
    w.click(f.b_setup);
    w.deliver(w.replyOf(plainDevice()));
    w.deliver(w.replyOf(d));
    w.finishWait();
    shot("2-list");
    w.passwords.enqueue("s3cret");
    w.click(f.b_setup);
    shot("3-identity");
    w.click(f.b_setup);
    shot("4-ip");
    w.click(f.b_setup);
    f.e_pas->setText("new phrase");
    shot("5-wep");
    w.click(f.b_setup);
    shot("6-key");
    w.click(f.b_setup);
    shot("7-summary");
    w.click(f.b_setup);
    w.finishWait();
    shot("7-error");
    w.click(f.errormsg);
    w.click(f.b_setup);
    w.ack();
    w.finishWait();
    shot("8-final");
    QCOMPARE(w.step(), QString("8"));
}

QTEST_MAIN(TestWizard)
#include "tst_wizard.moc"
