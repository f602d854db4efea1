// A control's hint on its own: the tool tip of a control marked to show it, kept up for 40
// seconds; an unmarked control ignores hints. No hint is kept anywhere else.

#include "controls.h"
#include "hint.h"

#include <QLineEdit>
#include <QTest>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>

using namespace ktr90;

using MakeControl = std::function<std::unique_ptr<QWidget>()>;
Q_DECLARE_METATYPE(MakeControl)

class TestHint : public QObject
{
    Q_OBJECT
private slots:
    void unmarkedIgnoresHints_data();
    void unmarkedIgnoresHints();
    void toolTipFollowsHintWhenMarked_data();
    void toolTipFollowsHintWhenMarked();
    void controlMadeWhereAnotherWentStartsWithoutHint();
};

namespace {

template<class Control> MakeControl maker()
{
    return [] { return std::make_unique<Control>(); };
}

// The kinds that carry a hint in the window (pictures, labels, edit boxes) and the plain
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

void TestHint::unmarkedIgnoresHints_data()
{
    addWidgetRows();
}

void TestHint::unmarkedIgnoresHints()
{
    QFETCH(MakeControl, make);
    const auto control = make();
    setHint(control.get(), "a hint");
    QCOMPARE(control->toolTip(), QString());
    QCOMPARE(hintOf(control.get()), QString());
    QCOMPARE(control->toolTipDuration(), -1);
}

void TestHint::toolTipFollowsHintWhenMarked_data()
{
    addWidgetRows();
}

void TestHint::toolTipFollowsHintWhenMarked()
{
    QFETCH(MakeControl, make);
    const auto owner = make();
    QWidget *control = owner.get();

    setShowsHint(control, true);
    QCOMPARE(control->toolTipDuration(), kHintShowMs);
    QCOMPARE(control->toolTip(), QString());
    setHint(control, "a-very-long-essid-name");
    QCOMPARE(control->toolTip(), QString("a-very-long-essid-name"));
    QCOMPARE(hintOf(control), QString("a-very-long-essid-name"));
    setHint(control, QString());
    QCOMPARE(control->toolTip(), QString());
    setHint(control, "0A0B0C0D0E");
    QCOMPARE(control->toolTip(), QString("0A0B0C0D0E"));
    // A tool tip set from elsewhere is replaced by the next hint, even an equal one.
    control->setToolTip("other");
    setHint(control, "0A0B0C0D0E");
    QCOMPARE(control->toolTip(), QString("0A0B0C0D0E"));

    setShowsHint(control, false);
    QCOMPARE(control->toolTip(), QString());
    QCOMPARE(control->toolTipDuration(), -1);
    setHint(control, "unmarked again");
    QCOMPARE(control->toolTip(), QString());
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
    second->~SkinLabel();
}

QTEST_MAIN(TestHint)
#include "tst_hint.moc"
