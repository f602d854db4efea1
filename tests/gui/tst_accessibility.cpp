// The main window as assistive technology reads it, through Qt's accessibility interfaces:
// roles, names, descriptions and actions. The events that announce changes reach no
// listener under the offscreen platform; the AT-SPI walk (tests/e2e/test_atspi.sh) hears
// them on the real bus.

#include "support/controls.h"
#include "support/wizarddevices.h"
#include "support/wizardharness.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QTest>

using namespace ktr90;
using namespace ktr90::test;

namespace {

QAccessibleInterface *of(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(object->objectName()));
    return iface;
}

QString nameOf(QObject *object)
{
    return of(object)->text(QAccessible::Name);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowNamedByCaptionAndDescribedByPage();
    void buttonsArePushButtonsNamedByTheirFaces();
    void pressActionPressesTheButton();
    void fieldsNamedByTheirCaptions_data();
    void fieldsNamedByTheirCaptions();
    void listAndValueLabels();
    void dropDownListsNamedByCaptionValuedByChoice_data();
    void dropDownListsNamedByCaptionValuedByChoice();
    void dropDownListOpensByItsAction();
    void maskedKeysAreProtected();
    void noAccessibleObjectHoldsASecret();
    void waitNoticeIsStatusErrorDisplayIsAlert();
};

void TestAccessibility::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("KTR90 Utility"));
}

void TestAccessibility::windowNamedByCaptionAndDescribedByPage()
{
    WizardHarness w;
    MainWindow &f = w.f();
    QAccessibleInterface *window = of(&f);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QString("KTR90 Utility"));

    // The window's description and the page picture's name both give the page's headline.
    QAccessibleInterface *picture = of(control<SkinImage>(f, ControlId::PageImage));
    const auto description = [&] {
        const QString pictureName = picture->text(QAccessible::Name);
        const QString windowDescription = window->text(QAccessible::Description);
        return pictureName == windowDescription
                   ? windowDescription
                   : QString("window \"%1\", picture \"%2\"").arg(windowDescription, pictureName);
    };
    QCOMPARE(description(), QString("Welcome to the KTR90 ver. 2.2 Setup Wizard"));
    w.setup();
    QCOMPARE(description(), QString("How will the access point be connected?"));
    w.search({SimDevice{}});
    QCOMPARE(description(), QString("Access Points Found"));
    const QStringList onward = {"Wireless Identity", "IP Settings", "WEP Security", "Confirm NEW Settings"};
    for (const QString &headline : onward) {
        w.click(control<SkinImage>(f, "forwardButton"));
        QCOMPARE(description(), headline);
    }
    w.click(control<SkinImage>(f, "forwardButton"));
    w.ack();
    w.finishWait();
    QCOMPARE(description(), QString("Setup Complete"));
}

void TestAccessibility::buttonsArePushButtonsNamedByTheirFaces()
{
    WizardHarness w;
    MainWindow &f = w.f();
    // Per page: each shown button and the words on its face.
    using Faces = QList<std::pair<const char *, QString>>;
    const auto check = [&](const char *page, const Faces &faces) {
        for (const auto &[name, face] : faces) {
            auto *button = control<SkinImage>(f, name);
            QVERIFY2(button->isVisible(), name);
            QAccessibleInterface *iface = of(button);
            QVERIFY2(iface->role() == QAccessible::Button, name);
            QVERIFY2(iface->text(QAccessible::Name) == face,
                     qPrintable(QString("%1 %2: %3").arg(page, name, iface->text(QAccessible::Name))));
            QVERIFY2(iface->text(QAccessible::Description).isEmpty(), name);
        }
    };
    check("welcome", {{"forwardButton", "Setup"},
                      {"helpButton", "User Guide"},
                      {"webButton", "Support Web"},
                      {"exitButton", "Exit"},
                      {"minimizeButton", "Minimize"},
                      {"closeButton", "Close"}});
    w.setup();
    check("connection", {{"forwardButton", "Next"}, {"exitButton", "Exit"}});
    w.search({SimDevice{}});
    check("list", {{"forwardButton", "Yes"}, {"exitButton", "No"}});
    w.click(control<SkinImage>(f, "forwardButton"));
    check("identity", {{"forwardButton", "Next"}, {"backButton", "Back"}});
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    w.click(control<SkinImage>(f, "forwardButton"));
    check("summary", {{"forwardButton", "Yes"}, {"backButton", "No"}});
    // The lit face under the pointer says the same.
    QTest::mouseMove(control(f, "backButton"), QPoint(5, 5));
    check("summary, No lit", {{"backButton", "No"}});

    // Pictures that are no buttons are not buttons to assistive technology.
    for (const char *picture : {"pageImage", "listPage", "nextFacePlain"})
        QVERIFY2(of(control(f, picture))->role() == QAccessible::Graphic, picture);
}

void TestAccessibility::pressActionPressesTheButton()
{
    WizardHarness w;
    MainWindow &f = w.f();
    QAccessibleInterface *setup = of(control(f, "forwardButton"));
    QAccessibleActionInterface *actions = setup->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w.step(), QString("1"));

    // A disabled button takes no press.
    auto *next = control<SkinImage>(f, "forwardButton");
    next->setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(20);
    QCOMPARE(w.step(), QString("1"));
    QVERIFY(!setup->state().focusable);
    QVERIFY(setup->state().disabled);
}

void TestAccessibility::fieldsNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    const std::tuple<const char *, const char *, QAccessible::Role> rows[] = {
        {"essidEdit", "SSID", QAccessible::EditableText},
        {"hostNameEdit", "AP Name", QAccessible::EditableText},
        {"staticChoice", "Set IP configuration manually", QAccessible::RadioButton},
        {"dhcpChoice", "Obtain automatically (DHCP)", QAccessible::RadioButton},
        {"addressEdit", "IP Address", QAccessible::EditableText},
        {"maskEdit", "IP Mask", QAccessible::EditableText},
        {"gatewayEdit", "Gateway", QAccessible::EditableText},
        {"passphraseEdit", "Passphrase", QAccessible::EditableText},
        {"keyEdit1", "Key 1", QAccessible::EditableText},
        {"summaryEssid", "SSID", QAccessible::EditableText},
        {"summaryChannel", "Channel", QAccessible::EditableText},
        {"summaryWep", "WEP (Security)", QAccessible::EditableText},
        {"summaryDhcp", "IP Address", QAccessible::EditableText},
        {"deviceList", "Selection", QAccessible::List},
    };
    for (const auto &[control, name, role] : rows)
        QTest::newRow(control) << control << name << int(role);
}

void TestAccessibility::fieldsNamedByTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    WizardHarness w;
    QObject *field = ktr90::findControl(&w.f(), control);
    QVERIFY(field);
    QCOMPARE(nameOf(field), name);
    QCOMPARE(int(of(field)->role()), role);
}

void TestAccessibility::listAndValueLabels()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    SimDevice first, second;
    second.mac = "02-4B-00-00-00-02";
    second.ip = "192.168.1.21";
    second.hostName = "ap-two";
    second.channel = 11;
    w.search({first, second});
    // The list's entries are its items, in order.
    QAccessibleInterface *list = of(control(f, "deviceList"));
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QString(" ap-one"));
    QCOMPARE(list->child(1)->text(QAccessible::Name), QString(" ap-two"));
    QVERIFY(list->child(1)->state().selected);

    // The value labels: the caption as name, the selected device's value as description.
    const std::tuple<const char *, const char *, QString> labels[] = {
        {"deviceAddress", "IP Address", "192.168.1.21"},
        {"deviceMac", "MAC Address", "02-4B-00-00-00-02"},
        {"deviceChannel", "Channel", "11"},
        {"deviceEssid", "ESSID", "office"},
        {"deviceFirmware", "Firmware Version", "1.1"},
    };
    for (const auto &[name, caption, value] : labels) {
        QAccessibleInterface *label = of(control(f, name));
        QVERIFY2(label->role() == QAccessible::StaticText, name);
        QCOMPARE(label->text(QAccessible::Name), QString(caption));
        QCOMPARE(label->text(QAccessible::Description), value);
    }
    QVERIFY(!of(control(f, "deviceWep"))->text(QAccessible::Description).isEmpty());
}

void TestAccessibility::dropDownListsNamedByCaptionValuedByChoice_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("nextPresses"); // from the list page to the page showing the list
    QTest::addColumn<int>("domain");
    QTest::addColumn<int>("wepEnabled");
    QTest::addColumn<int>("pick"); // the item the user picks; -1: as the device reported
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // Channels run 1..11 for the FCC's code 0x10 and 1..13 for ETSI's 0x30; 0x05 is no
    // domain, for which the channel list shows "Error". The WEP list reads "Disable",
    // "64Bits", "128Bits", "256Bits".
    QTest::newRow("channel as reported") << "channelList" << 1 << 0x10 << 0 << -1 << "Channel"
                                         << "6";
    QTest::newRow("channel picked") << "channelList" << 1 << 0x30 << 0 << 12 << "Channel"
                                    << "13";
    QTest::newRow("channel of no domain") << "channelList" << 1 << 0x05 << 0 << -1 << "Channel"
                                          << "Error";
    QTest::newRow("WEP as reported") << "wepModeList" << 3 << 0x10 << 0 << -1 << "WEP"
                                     << "Disable";
    QTest::newRow("WEP picked") << "wepModeList" << 3 << 0x10 << 0 << 2 << "WEP"
                                << "128Bits";
}

void TestAccessibility::dropDownListsNamedByCaptionValuedByChoice()
{
    QFETCH(QString, list);
    QFETCH(int, nextPresses);
    QFETCH(int, domain);
    QFETCH(int, wepEnabled);
    QFETCH(int, pick);
    QFETCH(QString, name);
    QFETCH(QString, value);
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    SimDevice device;
    device.domain = std::uint8_t(domain);
    device.wepEnabled = std::uint8_t(wepEnabled);
    w.search({device});
    for (int i = 0; i < nextPresses; ++i)
        w.click(control<SkinImage>(f, "forwardButton"));
    auto *box = control<SkinComboBox>(f, qPrintable(list));
    QVERIFY2(box->isVisible(), "not on the page the test meant");
    if (pick >= 0)
        ktr90::test::pick(box, pick);

    QAccessibleInterface *iface = of(box);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), value);
    // A screen reader on Linux reads the choice as the selected entry of the list's one
    // child, the list of items: the shown item, or none while the list shows its
    // placeholder.
    QCOMPARE(iface->childCount(), 1);
    QAccessibleInterface *items = iface->child(0);
    QVERIFY(items);
    QStringList selected;
    for (int i = 0; i < items->childCount(); ++i) {
        if (items->child(i)->state().selected)
            selected << items->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(selected, box->currentIndex() >= 0 ? QStringList{value} : QStringList{});
}

void TestAccessibility::dropDownListOpensByItsAction()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({SimDevice{}});
    w.click(control<SkinImage>(f, "forwardButton"));
    auto *box = control<SkinComboBox>(f, "channelList");
    QAccessibleInterface *iface = of(box);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    QVERIFY(!iface->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(box->view()->isVisible());
    QVERIFY(iface->state().expanded);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!box->view()->isVisible());
    // Opening and closing the list is no pick: the channel stays.
    QCOMPARE(iface->text(QAccessible::Value), QString("6"));
}

void TestAccessibility::maskedKeysAreProtected()
{
    // The device's own keys, masked from the moment its reply is read: name, description
    // (a tool tip would be read as one) and value give none of them.
    const SimDevice device = secretDevice();
    const QString key = QString::fromStdString(device.keys128[0]);
    WizardHarness w;
    w.setup();
    w.search({device});
    auto *edit = control<SkinEdit>(w.f(), "keyEdit1");
    QCOMPARE(edit->text(), key);
    QAccessibleInterface *iface = of(edit);
    QVERIFY(iface->state().passwordEdit);
    for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        QVERIFY2(!iface->text(text).contains(key), qPrintable(iface->text(text)));
    QVERIFY(!iface->textInterface() || !iface->textInterface()->text(0, int(key.size())).contains(key));

    // Shown in clear, the box reads its key as its value.
    edit->setPasswordChar(false);
    QVERIFY(!iface->state().passwordEdit);
    QCOMPARE(iface->text(QAccessible::Value), key);
}

namespace {

// What assistive technology can read of `iface` and everything below it.
void collectTexts(QAccessibleInterface *iface, int depth, QStringList &out)
{
    if (!iface || !iface->isValid() || depth > 8)
        return;
    const QString who = iface->object() ? iface->object()->objectName() : QStringLiteral("(item)");
    for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        out << who + QStringLiteral(": ") + iface->text(text);
    if (QAccessibleTextInterface *t = iface->textInterface())
        out << who + QStringLiteral(" text: ") + t->text(0, t->characterCount());
    // Widgets are read each on their own; items of lists and the like are not widgets.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (child && !qobject_cast<QWidget *>(child->object()))
            collectTexts(child, depth + 1, out);
    }
}

} // namespace

// No object of the window, shown or hidden, gives away the device's password, its
// passphrase or its keys while they are masked, on any page of a setup that keeps them.
void TestAccessibility::noAccessibleObjectHoldsASecret()
{
    const SimDevice device = secretDevice();
    const QStringList secrets = {QString::fromStdString(device.password), QString::fromStdString(device.passphrase),
                                 QString::fromStdString(device.keys128[0])};
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    w.search({device});
    const auto check = [&](const char *page) {
        QStringList texts;
        collectTexts(of(&f), 0, texts);
        for (QWidget *widget : f.findChildren<QWidget *>())
            collectTexts(QAccessible::queryAccessibleInterface(widget), 0, texts);
        for (const QString &text : std::as_const(texts)) {
            for (const QString &secret : secrets)
                QVERIFY2(!text.contains(secret), qPrintable(QString("%1: %2").arg(page, text)));
        }
    };
    check("list");
    w.passwords.enqueue(QString::fromStdString(device.password));
    const char *pages[] = {"identity", "addressing", "WEP", "key", "summary"};
    for (const char *page : pages) {
        w.click(control<SkinImage>(f, "forwardButton"));
        check(page);
    }
    QCOMPARE(w.step(), QString("7"));
}

void TestAccessibility::waitNoticeIsStatusErrorDisplayIsAlert()
{
    WizardHarness w;
    MainWindow &f = w.f();
    w.setup();
    QObject *notice = control(f, "waitNotice");
    QObject *error = control(f, "errorDisplay");
    w.click(control<SkinImage>(f, "forwardButton"));
    QCOMPARE(of(notice)->role(), QAccessible::StatusBar);
    QCOMPARE(nameOf(notice), QString("Checking the network connection"));
    w.finishWait(); // nobody answered
    QCOMPARE(of(error)->role(), QAccessible::AlertMessage);
    QCOMPARE(nameOf(error), QString("No Access Point Found"));
    QCOMPARE(of(error)->text(QAccessible::Description),
             QString("The wizard could not locate an access point on your network."));
    // The alert is dismissed by its press action, as by a click.
    QAccessibleActionInterface *actions = of(error)->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!w.errorShown());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
