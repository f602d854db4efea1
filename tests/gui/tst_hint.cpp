// A control's Hint on its own: state the logic reads and writes on the control kinds that
// carry one, shown as a tool tip only by the controls marked to show it.

#include "controls.h"
#include "hint.h"

#include <QLineEdit>
#include <QTest>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>

using namespace ktr90;

using MakeControl = std::function<std::unique_ptr<QObject>()>;
Q_DECLARE_METATYPE(MakeControl)

class TestHint : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void toolTipOnlyWhenMarked_data();
    void toolTipOnlyWhenMarked();
    void controlMadeWhereAnotherWentStartsWithoutHint();
};

namespace {

template<class Control> MakeControl maker()
{
    return [] { return std::make_unique<Control>(); };
}

// The kinds that carry a Hint in the window (pictures, labels, edit boxes) and the plain
// edit boxes the settings pages are written against.
void addWidgetRows()
{
    QTest::addColumn<MakeControl>("make");
    QTest::newRow("picture") << maker<SkinImage>();
    QTest::newRow("label") << maker<SkinLabel>();
    QTest::newRow("edit box") << maker<SkinEdit>();
    QTest::newRow("plain edit box") << maker<QLineEdit>();
}

} // namespace

void TestHint::roundTrip_data()
{
    addWidgetRows();
    QTest::newRow("timer, not a widget") << maker<SkinTimer>();
}

void TestHint::roundTrip()
{
    QFETCH(MakeControl, make);
    const auto control = make();
    const auto other = make();
    QCOMPARE(hintOf(control.get()), QString());

    setHint(control.get(), "b_setup_off");
    QCOMPARE(hintOf(control.get()), QString("b_setup_off"));
    QCOMPARE(hintOf(other.get()), QString());
    setHint(other.get(), "1");
    setHint(control.get(), "b_setup_on");
    QCOMPARE(hintOf(control.get()), QString("b_setup_on"));
    QCOMPARE(hintOf(other.get()), QString("1"));
    setHint(control.get(), QString());
    QCOMPARE(hintOf(control.get()), QString());
    QCOMPARE(hintOf(other.get()), QString("1"));
    if (auto *w = qobject_cast<QWidget *>(control.get()))
        QCOMPARE(w->toolTip(), QString());
}

void TestHint::toolTipOnlyWhenMarked_data()
{
    addWidgetRows();
}

void TestHint::toolTipOnlyWhenMarked()
{
    QFETCH(MakeControl, make);
    const auto owner = make();
    auto *control = qobject_cast<QWidget *>(owner.get());
    QVERIFY(control);

    setHint(control, "set before marking");
    QCOMPARE(control->toolTip(), QString());
    QCOMPARE(control->toolTipDuration(), -1);

    setShowsHint(control, true);
    QCOMPARE(control->toolTip(), QString("set before marking"));
    QCOMPARE(control->toolTipDuration(), kHintShowMs);
    setHint(control, "a-very-long-essid-name");
    QCOMPARE(control->toolTip(), QString("a-very-long-essid-name"));
    setHint(control, QString());
    QCOMPARE(control->toolTip(), QString());
    setHint(control, "0A0B0C0D0E");
    QCOMPARE(control->toolTip(), QString("0A0B0C0D0E"));
    // A tool tip set from elsewhere is replaced by the next Hint, even an equal one.
    control->setToolTip("other");
    setHint(control, "0A0B0C0D0E");
    QCOMPARE(control->toolTip(), QString("0A0B0C0D0E"));

    setShowsHint(control, false);
    QCOMPARE(control->toolTip(), QString());
    QCOMPARE(control->toolTipDuration(), -1);
    QCOMPARE(hintOf(control), QString("0A0B0C0D0E"));
    setHint(control, "unmarked again");
    QCOMPARE(control->toolTip(), QString());
    QCOMPARE(hintOf(control), QString("unmarked again"));
}

void TestHint::controlMadeWhereAnotherWentStartsWithoutHint()
{
    // The same storage twice, so the second control surely has the first one's address.
    alignas(SkinLabel) std::byte storage[sizeof(SkinLabel)];
    auto *first = new (storage) SkinLabel;
    setShowsHint(first, true);
    setHint(first, "old device");
    first->~SkinLabel();

    auto *second = new (storage) SkinLabel;
    QCOMPARE(hintOf(second), QString());
    setHint(second, "new device");
    QCOMPARE(second->toolTip(), QString());
    QCOMPARE(hintOf(second), QString("new device"));
    second->~SkinLabel();
}

QTEST_MAIN(TestHint)
#include "tst_hint.moc"
