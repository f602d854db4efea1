// Bad and broken datagrams reaching the real main window at every step, during and outside
// the waits. Whatever arrives, the window must not crash, list garbage or lose what it had:
// the device list, the selected device's values, the step and the typed fields stay as they
// were, except where the wizard's design says a datagram changes them. Outside a wait no
// datagram changes anything (after a failed search too). During the waits:
//  - at step "1" a reply whose record is cut raises the error display and its decoded
//    fields overwrite the controls; a whole reply is listed, and so is one cut in the texts
//    that end the record (they are read as far as the body goes); a plain reply carrying
//    the MAC of a device that answered enciphered is not, nor is a refused record (domain
//    0), which ends nothing; device texts with markup or control characters are listed and
//    shown as plain text;
//  - at step "7" the device's datagrams decide whether the apply was acknowledged.
// Each datagram arrives on interface 0 (not known) and on another one.

#include "controls.h"
#include "rc4.h"
#include "support/controls.h"
#include "support/wizardharness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace ktr90;
using namespace ktr90::test;

namespace {

SimDevice plainDevice()
{
    SimDevice d;
    d.answer = SimDevice::Answer::Plain;
    d.mac = "02-4B-00-00-00-0A";
    d.hostName = "old-ap";
    d.ip = "192.168.1.30";
    return d;
}

// Device texts as a hostile device would report them: markup, and control characters.
SimDevice deviceWithText(const char *mac, const std::string &hostName, const std::string &essid)
{
    SimDevice d;
    d.answer = SimDevice::Answer::Plain;
    d.mac = mac;
    d.hostName = hostName;
    d.essid = essid;
    return d;
}

const std::string kMarkupHost = "<b>x</b><i>ap</i>";
const std::string kControlHost = "\x1b[31m\x07\x08\x7f\r\nap\t";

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
    d.useStaticIp = 0;
    return d;
}

QByteArray bytes(const Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), static_cast<qsizetype>(b.size()));
}

// What a datagram may change, by the design.
enum class Effect {
    None,
    CutRecord, // at step "1": the error display; the controls take what was decoded
    Listed,    // at step "1": one more list entry
    Ack,       // at step "7": the apply counts as acknowledged
};

struct Kind
{
    const char *name;
    Effect atStep1;
    Effect atStep7;
    // The datagrams, made against what the window holds now (its nonce and key).
    std::function<QList<QByteArray>(const MainWindow &)> make;
    // The list entry each of them makes where it is listed, and the MAC they all carry.
    const char *listedAs = "";
    std::string mac = {};
};

QByteArray enciphered(const Bytes &body, const MainWindow &f)
{
    return bytes(buildEncipheredReply(body, f.wizard().session().nonce(), f.wizard().session().key()));
}

// A body cut where each field begins and just before each field ends. Text fields are
// read as far as the body goes, so a cut in the texts at the end of the record (name,
// password) still makes a whole record: those cuts are a kind of their own.
QList<Bytes> cutBodies(bool inTrailingTexts)
{
    // Those that still list a device carry a MAC of their own: the listed device with the
    // secret answers enciphered, and a plain reply in its name is never listed.
    SimDevice device = secretDevice();
    if (inTrailingTexts) {
        device.mac = "02-4B-00-00-00-0C";
        device.hostName = "cut-ap";
    }
    const Bytes whole = device.body();
    QList<Bytes> out;
    const auto cut = [&](std::size_t len) {
        out << Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len));
    };
    if (!inTrailingTexts) {
        for (const std::size_t len : {std::size_t(10), kReplyHeadSize - 1, kReplyHeadSize})
            cut(len);
    }
    for (const FieldSpec &entry : kRecordFields) {
        const bool trailing = entry.offset > fieldSpec(Field::UseStaticIp).offset;
        if (trailing != inTrailingTexts)
            continue;
        for (const std::size_t end : {entry.offset, entry.offset + entry.width - 1})
            cut(kReplyHeadSize + end);
    }
    return out;
}

QList<QByteArray> randomDatagrams(quint32 seed, int count, int maxLength)
{
    QRandomGenerator random(seed);
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QByteArray d(random.bounded(maxLength + 1), Qt::Uninitialized);
        for (char &c : d)
            c = static_cast<char>(random.bounded(256));
        out << d;
    }
    return out;
}

const QList<Kind> &kinds()
{
    static const QList<Kind> table = {
        {"empty", Effect::None, Effect::None, [](const MainWindow &) { return QList<QByteArray>{QByteArray()}; }},
        {"1 to 5 octets of the signature", Effect::None, Effect::None,
         [](const MainWindow &) {
             QList<QByteArray> out;
             for (int n = 1; n <= 5; ++n)
                 out << QByteArray("MZ4417").left(n);
             return out;
         }},
        {"1 to 5 octets of the nonce", Effect::None, Effect::None,
         [](const MainWindow &f) {
             QList<QByteArray> out;
             for (int n = 1; n <= 5; ++n)
                 out << QByteArray(reinterpret_cast<const char *>(f.wizard().session().nonce().data()), n);
             return out;
         }},
        {"the signature alone", Effect::CutRecord, Effect::None,
         [](const MainWindow &) { return QList<QByteArray>{QByteArray("MZ4417")}; }},
        {"plain body cut at every field", Effect::CutRecord, Effect::None,
         [](const MainWindow &) {
             QList<QByteArray> out;
             for (const Bytes &b : cutBodies(false))
                 out << bytes(b);
             return out;
         }},
        {"plain body cut in the name or password", Effect::Listed, Effect::None,
         [](const MainWindow &) {
             QList<QByteArray> out;
             for (const Bytes &b : cutBodies(true))
                 out << bytes(b);
             return out;
         },
         " cut-ap", "02-4B-00-00-00-0C"},
        {"enciphered body cut at every field", Effect::CutRecord, Effect::None,
         [](const MainWindow &f) {
             QList<QByteArray> out;
             for (const Bytes &b : cutBodies(false))
                 out << enciphered(b, f);
             return out;
         }},
        {"enciphered reply under the wrong key", Effect::None, Effect::None,
         [](const MainWindow &f) {
             SessionKeyConstant other = kDefaultSessionKeyConstant;
             other[0] ^= 0x01;
             return QList<QByteArray>{
                 bytes(buildEncipheredReply(secretDevice().body(), f.wizard().session().nonce(),
                                            deriveSessionKey(f.wizard().session().nonce(), other)))};
         }},
        {"enciphered reply to another nonce", Effect::None, Effect::None,
         [](const MainWindow &f) {
             SessionNonce stale = f.wizard().session().nonce();
             stale[7] ^= 0x5A;
             return QList<QByteArray>{bytes(buildEncipheredReply(secretDevice().body(), stale,
                                                                 deriveSessionKey(stale, kDefaultSessionKeyConstant)))};
         }},
        {"nonce echoed, garbage after it", Effect::None, Effect::None,
         [](const MainWindow &f) {
             QList<QByteArray> out;
             for (const QByteArray &tail : randomDatagrams(7, 8, 400))
                 out << QByteArray(reinterpret_cast<const char *>(f.wizard().session().nonce().data()), 8) + tail;
             return out;
         }},
        {"whole enciphered reply padded to 2059 octets", Effect::None, Effect::None,
         [](const MainWindow &f) {
             Bytes body = secretDevice().body();
             body.resize(kMaxEncipheredReply + 1 - kEncipheredReplyOffset, 0);
             return QList<QByteArray>{enciphered(body, f)};
         }},
        {"largest datagram, all 0xFF", Effect::None, Effect::None,
         [](const MainWindow &) { return QList<QByteArray>{QByteArray(65507, char(0xFF))}; }},
        {"a record's size of zeros", Effect::None, Effect::None,
         [](const MainWindow &) { return QList<QByteArray>{QByteArray(int(kReplyBodySize), 0)}; }},
        {"own discovery request echoed", Effect::None, Effect::None,
         [](const MainWindow &f) {
             const auto request = buildDiscoveryRequest(f.wizard().session().nonce());
             return QList<QByteArray>{QByteArray(reinterpret_cast<const char *>(request.data()), request.size())};
         }},
        {"own apply requests echoed", Effect::None, Effect::None,
         [](const MainWindow &f) {
             const DeviceRecord rec = secretDevice().record();
             return QList<QByteArray>{
                 bytes(buildPlainApply(rec)),
                 bytes(buildEncipheredApply(rec, f.wizard().session().nonce(), kDefaultSessionKeyConstant))};
         }},
        {"acknowledgement", Effect::None, Effect::Ack,
         [](const MainWindow &) { return QList<QByteArray>{QByteArray("qvrack")}; }},
        {"acknowledgement with octets after it", Effect::None, Effect::Ack,
         [](const MainWindow &) { return QList<QByteArray>{QByteArray("qvrack\0\xFF garbage", 15)}; }},
        {"acknowledgement cut short", Effect::None, Effect::None,
         [](const MainWindow &) { return QList<QByteArray>{QByteArray("qvrac")}; }},
        {"random octets (seeded)", Effect::None, Effect::None,
         [](const MainWindow &) { return randomDatagrams(20240611, 64, 2100); }},
        {"plain reply with the MAC of the enciphering listed device", Effect::None, Effect::None,
         [](const MainWindow &) {
             SimDevice twin = plainDevice();
             twin.mac = secretDevice().mac;
             twin.hostName = "twin-ap";
             return QList<QByteArray>{bytes(twin.body())};
         }},
        {"markup in the host name and ESSID", Effect::Listed, Effect::None,
         [](const MainWindow &) {
             return QList<QByteArray>{
                 bytes(deviceWithText("02-4B-00-00-00-0D", kMarkupHost, "<img src=\"x\"><br>").body())};
         },
         " <b>x</b><i>ap</i>", "02-4B-00-00-00-0D"},
        {"control characters in the host name and ESSID", Effect::Listed, Effect::None,
         [](const MainWindow &) {
             return QList<QByteArray>{bytes(deviceWithText("02-4B-00-00-00-0E", kControlHost, "\x1b]0;t\x07").body())};
         },
         " \x1b[31m\x07\x08\x7f\r\nap\t", "02-4B-00-00-00-0E"},
        {"refused record (domain 0)", Effect::None, Effect::None,
         [](const MainWindow &) {
             SimDevice zero = plainDevice();
             zero.mac = "02-4B-00-00-00-0F";
             zero.domain = 0;
             return QList<QByteArray>{bytes(zero.body())};
         }},
        {"whole reply, late", Effect::Listed, Effect::None,
         [](const MainWindow &) { return QList<QByteArray>{bytes(plainDevice().body())}; }, " old-ap",
         plainDevice().mac},
    };
    return table;
}

// Everything a user could see or the wizard will act on, one "name=value" line each.
QStringList windowState(const WizardHarness &w)
{
    const MainWindow &f = *w.form;
    QStringList out;
    out << "step=" + stepNumber(f) << "page=" + control<SkinImage>(f, "pageImage")->pictureName();
    QStringList list;
    for (int i = 0; i < control<QListWidget>(f, "deviceList")->count(); ++i)
        list << control<QListWidget>(f, "deviceList")->item(i)->text();
    out << "list=" + list.join('|') << "row=" + QString::number(control<QListWidget>(f, "deviceList")->currentRow())
        << "records=" + QString::number(f.wizard().session().deviceCount());
    const auto children = f.findChildren<QWidget *>();
    for (const QWidget *c : children) {
        const QString name = c->objectName();
        if (name.isEmpty())
            continue;
        out << name + ".shown=" + QString::number(!c->isHidden()) + " enabled=" + QString::number(c->isEnabled()) +
                   " tip=" + c->toolTip();
        if (auto *image = qobject_cast<const SkinImage *>(c))
            out << name + ".face=" + faceOf(image);
        if (auto *e = qobject_cast<const QLineEdit *>(c))
            out << name + ".text=" + e->text() + " max=" + QString::number(e->maxLength());
        else if (auto *l = qobject_cast<const QLabel *>(c))
            out << name + ".text=" + l->text();
        else if (auto *b = qobject_cast<const QComboBox *>(c)) {
            QStringList items;
            for (int i = 0; i < b->count(); ++i)
                items << b->itemText(i);
            out << name + ".items=" + items.join('|') + " current=" + QString::number(b->currentIndex()) +
                       " placeholder=" + b->placeholderText();
        } else if (auto *r = qobject_cast<const QRadioButton *>(c))
            out << name + ".checked=" + QString::number(r->isChecked());
        else if (auto *p = qobject_cast<const QProgressBar *>(c))
            out << name + ".value=" + QString::number(p->value());
    }
    QStringList inClear;
    for (std::size_t i = 0; i < f.wizard().session().deviceCount(); ++i)
        inClear << QString::number(f.wizard().session().device(i).answeredInClear);
    out << "inClear=" + inClear.join('|') << "encipherApply=" + QString::number(f.wizard().session().enciphersApply())
        << "ack=" + QString::number(f.wizard().session().acknowledged())
        << "timer=" + QString::number(f.wizard().waiting()) << "ticksLeft=" + QString::number(f.wizard().ticksLeft())
        << "hourglass=" + QString::number(int(f.wizard().hourglass()))
        << "deviceAddressing=" + QString::number(int(f.wizard().deviceAddressing()))
        << "boxes=" + QString::number(w.messages.boxes.size()) << "sent=" + QString::number(w.socket.sent.size());
    return out;
}

// Lines of `before` missing from `after` and the reverse, for a readable failure.
QString difference(const QStringList &before, const QStringList &after)
{
    QStringList d;
    for (const QString &l : before)
        if (!after.contains(l))
            d << "- " + l;
    for (const QString &l : after)
        if (!before.contains(l))
            d << "+ " + l;
    return d.join('\n');
}

QString lineOf(const QStringList &state, const QString &prefix)
{
    for (const QString &l : state)
        if (l.startsWith(prefix + '='))
            return l;
    return {};
}

// Brings the window to `state` along the usual road with the password-protected device.
void reach(WizardHarness &w, const QString &state)
{
    MainWindow &f = w.f();
    if (state == "0")
        return;
    w.setup();
    if (state == "1")
        return;
    if (state == "1 waiting") {
        w.click(control<SkinImage>(f, "forwardButton"));
        w.deliver(w.replyOf(secretDevice()));
        return;
    }
    if (state == "1 after a failed search") {
        w.search({});
        return;
    }
    w.search({plainDevice(), secretDevice()});
    if (state == "2")
        return;
    w.passwords.enqueue("s3cret");
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "essidEdit")->setText("typed-essid");
    if (state == "3")
        return;
    w.click(control<SkinImage>(f, "forwardButton"));
    control<SkinEdit>(f, "maskEdit")->setText("255.255.0.0");
    if (state == "4")
        return;
    w.click(control<SkinImage>(f, "forwardButton"));
    pick(control<SkinComboBox>(f, "wepModeList"), 1);
    if (state == "5")
        return;
    w.click(control<SkinImage>(f, "forwardButton"));
    if (state == "6")
        return;
    w.click(control<SkinImage>(f, "forwardButton"));
    if (state == "7")
        return;
    w.click(control<SkinImage>(f, "forwardButton"));
    if (state == "7 waiting")
        return;
    w.ack();
    w.finishWait();
    QCOMPARE(w.step(), QString("8"));
}

const QStringList kStates = {"0", "1",         "1 waiting", "1 after a failed search", "2", "3", "4", "5", "6",
                             "7", "7 waiting", "8"};

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT
private slots:
    void badDatagrams_data();
    void badDatagrams();
    void fullListToldOncePerRun_data();
    void fullListToldOncePerRun();
};

void TestHostileInput::badDatagrams_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("interfaceIndex"); // where the datagrams arrive (0: not known)
    for (const QString &state : kStates) {
        for (int k = 0; k < kinds().size(); ++k) {
            for (const int interfaceIndex : {0, 3})
                QTest::addRow("%s: %s, interface %d", qPrintable(state), kinds()[k].name, interfaceIndex)
                    << state << k << interfaceIndex;
        }
    }
}

void TestHostileInput::badDatagrams()
{
    QFETCH(QString, state);
    QFETCH(int, kind);
    QFETCH(int, interfaceIndex);
    const Kind &k = kinds()[kind];

    WizardHarness w;
    MainWindow &f = w.f();
    reach(w, state);
    if (QTest::currentTestFailed())
        return;
    const QString step = w.step();
    // Outside a wait nothing listens: before the first search, after a failed one, on the
    // summary before Yes.
    Effect effect = step == "1" ? k.atStep1 : step == "7" ? k.atStep7 : Effect::None;
    if (!f.wizard().waiting())
        effect = Effect::None;

    const QStringList before = windowState(w);
    // A listed kind's MAC makes a new entry only when no entry holds it yet.
    bool newDevice = effect == Effect::Listed;
    for (std::size_t i = 0; i < f.wizard().session().deviceCount(); ++i)
        newDevice = newDevice && formatMac(f.wizard().session().device(i).settings.mac) != k.mac;
    const QList<QByteArray> datagrams = k.make(f);
    for (const QByteArray &d : datagrams)
        w.deliver(d, interfaceIndex);
    const QStringList after = windowState(w);
    // A device's texts reach no label as markup.
    for (const QLabel *label : f.findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1Char('<')) || label->text().contains(QLatin1Char('\x1b')))
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName() + ": " + label->text()));
    }

    switch (effect) {
    case Effect::None:
        QVERIFY2(before == after, qPrintable(difference(before, after)));
        break;
    case Effect::Ack:
        QCOMPARE(lineOf(after, "ack"), QString("ack=1"));
        QCOMPARE(lineOf(before, "ack"), QString("ack=0"));
        for (const char *kept : {"step", "list", "row", "records", "timer", "essidEdit.text", "maskEdit.text"})
            QCOMPARE(lineOf(after, kept), lineOf(before, kept));
        break;
    case Effect::CutRecord:
    case Effect::Listed: {
        QVERIFY(w.errorShown() ==
                (effect != Effect::Listed || lineOf(before, "errorDisplay.shown").contains("shown=1")));
        QCOMPARE(w.step(), QString("1"));
        QStringList expected;
        for (const QString &l : {lineOf(before, "list"), lineOf(before, "records")})
            expected << l;
        if (effect == Effect::Listed) {
            // One entry per MAC: a listed device's entry is rewritten, a new one appended;
            // the entry of the latest reply is selected and named after its host.
            const int had = int(lineOf(before, "records").mid(8).toInt());
            QListWidget *list = control<QListWidget>(f, "deviceList");
            QCOMPARE(list->count(), had + (newDevice ? 1 : 0));
            QVERIFY(list->currentItem());
            QCOMPARE(list->currentItem()->text(), QString(k.listedAs));
            QCOMPARE(int(f.wizard().session().deviceCount()), control<QListWidget>(f, "deviceList")->count());
        } else {
            QCOMPARE(lineOf(after, "list"), lineOf(before, "list"));
            QCOMPARE(lineOf(after, "records"), lineOf(before, "records"));
        }
        QCOMPARE(lineOf(after, "timer"), lineOf(before, "timer"));
        break;
    }
    }

    // A wait still ends as the real replies decide, whatever came in between.
    if (state == "1 waiting") {
        w.finishWait();
        QCOMPARE(w.step(), QString("2"));
        // The real device keeps its entry and its values.
        const QListWidget *list = control<QListWidget>(f, "deviceList");
        QCOMPARE(list->count(), newDevice ? 2 : 1);
        QCOMPARE(list->item(0)->text(), QString(" new-ap"));
    } else if (state == "7 waiting") {
        w.finishWait();
        QCOMPARE(w.step(), effect == Effect::Ack ? QString("8") : QString("7"));
        QCOMPARE(w.errorShown(), effect != Effect::Ack);
    }
}

void TestHostileInput::fullListToldOncePerRun_data()
{
    QTest::addColumn<int>("answering");   // devices that answer each of two searches
    QTest::addColumn<QStringList>("box"); // the one box of the run, if any
    const QStringList none;
    const QStringList told = {"More than 3 devices answered. The list shows the first 3; the others were left out."};
    QTest::newRow("fewer than the cap") << 2 << none;
    QTest::newRow("exactly the cap: nobody left out") << 3 << none;
    QTest::newRow("one over") << 4 << told;
    QTest::newRow("two over") << 5 << told;
}

// The list holds 3 devices here. A search with devices left out says so once the wait is
// over, once in the run, in plain words; the first devices to answer are the ones listed.
void TestHostileInput::fullListToldOncePerRun()
{
    QFETCH(int, answering);
    QFETCH(QStringList, box);

    WizardHarness w([](Settings &s) { s.maxListedDevices = 3; });
    QList<SimDevice> devices;
    for (int i = 0; i < answering; ++i) {
        SimDevice d = plainDevice();
        d.mac = "02-4B-00-00-01-0" + std::to_string(i);
        d.hostName = "ap-" + std::to_string(i);
        devices << d;
    }
    QStringList listed;
    for (int i = 0; i < std::min(answering, 3); ++i)
        listed << QStringLiteral(" ap-%1").arg(i);

    w.setup();
    for (int search = 1; search <= 2; ++search) {
        if (search == 2) {
            // To the summary and No: back to a new search.
            w.listToSummary();
            QCOMPARE(w.step(), QString("7"));
            w.click(control<SkinImage>(w.f(), "backButton"));
            QCOMPARE(w.step(), QString("1"));
        }
        const QStringList earlier = w.boxTexts();
        w.click(control<SkinImage>(w.f(), "forwardButton"));
        for (const SimDevice &d : devices)
            w.deliver(w.replyOf(d));
        // Nothing interrupts the wait.
        QCOMPARE(w.boxTexts(), earlier);
        QCOMPARE(w.finishWait(), 6);
        QCOMPARE(w.step(), QString("2"));
        // The whole run's boxes: the second search tells nothing again.
        QCOMPARE(w.boxTexts(), box);
        for (const QString &text : w.boxTexts())
            QVERIFY2(!Qt::mightBeRichText(text), qPrintable(text));
        const QListWidget *list = control<QListWidget>(w.f(), "deviceList");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        QCOMPARE(shown, listed);
    }
}

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
