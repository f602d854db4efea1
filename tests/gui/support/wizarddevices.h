#pragma once

// The devices, scripts and small readers the wizard's window tests share.

#include "networkinterfaces.h"
#include "record.h"
#include "support/controls.h"
#include "support/wizardharness.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextDocument>

#include <vector>

namespace ktr90::test {

// A device of an older firmware: answers in clear, no password, static address.
inline SimDevice plainDevice()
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
inline SimDevice secretDevice()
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

inline SimDevice deviceNamed(const QString &name)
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
inline void run(WizardHarness &w, const QString &command)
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

inline QStringList script(const char *text)
{
    return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts);
}

const SkinEdit *keyField(MainWindow &f, int i)
{
    const SkinEdit *keys[] = {control<SkinEdit>(f, "keyEdit1"), control<SkinEdit>(f, "keyEdit2"),
                              control<SkinEdit>(f, "keyEdit3"), control<SkinEdit>(f, "keyEdit4")};
    return keys[i];
}

inline QByteArray asBytes(const DeviceRecord &rec, Field field)
{
    const FieldSpec &s = fieldSpec(field);
    return QByteArray(reinterpret_cast<const char *>(rec.data() + s.offset), static_cast<qsizetype>(s.width));
}

inline NetworkInterfaceInfo lan(int index, const QString &name, const QString &address, const QString &broadcast)
{
    return {index, name, true, false, parseIpv4Strict(address.toStdString()), parseIpv4Strict(broadcast.toStdString())};
}

// Two adapters on two segments, and the loopback interface no search goes out of.
inline QList<NetworkInterfaceInfo> twoAdapters()
{
    return {{1, "lo", true, true, parseIpv4Strict("127.0.0.1"), std::nullopt},
            lan(2, "eth0", "192.168.1.5", "192.168.1.255"),
            lan(3, "wlan1", "10.0.0.5", "10.0.0.255")};
}

inline std::vector<int> sentThrough(const FakeDatagramPort &socket)
{
    std::vector<int> out;
    for (const auto &sent : socket.sent)
        out.push_back(sent.interfaceIndex);
    return out;
}

// What a tool tip shows the user: rich text as rendered, plain text as it is.
inline QString shownText(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace ktr90::test
