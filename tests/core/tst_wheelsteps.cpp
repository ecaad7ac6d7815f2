// Wheel movement to whole steps: notches, the small deltas of touchpads
// summed, turns the other way, and deltas of any size.

#include "WheelSteps.h"

#include <QTest>

#include <climits>
#include <vector>

using Deltas = std::vector<int>;
// QFETCH and addColumn pass values through QVariant, so the vector must be a metatype.
Q_DECLARE_METATYPE(Deltas)

class TestWheelSteps : public QObject {
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<Deltas>("deltas");
        QTest::addColumn<Deltas>("steps"); // one per delta

        QTest::newRow("one notch down") << Deltas{-120} << Deltas{-1};
        QTest::newRow("one notch up") << Deltas{120} << Deltas{1};
        QTest::newRow("two notches in one event") << Deltas{-240} << Deltas{-2};
        QTest::newRow("notch by notch") << Deltas{-120, -120, -120} << Deltas{-1, -1, -1};
        QTest::newRow("touchpad eighths")
            << Deltas{15, 15, 15, 15, 15, 15, 15, 15, 15} << Deltas{0, 0, 0, 0, 0, 0, 0, 1, 0};
        // The sums run -50, -100, -150 (one step, -30 left), -80, -130 (one step, -10 left).
        QTest::newRow("touchpad uneven") << Deltas{-50, -50, -50, -50, -50} << Deltas{0, 0, -1, 0, -1};
        QTest::newRow("over a notch keeps the rest") << Deltas{-130, -110} << Deltas{-1, -1};
        // Had the -100 been kept, 30 and 90 would only reach 20 and give no step.
        QTest::newRow("turn back drops the rest") << Deltas{-100, 30, 90} << Deltas{0, 0, 1};
        QTest::newRow("turn back after steps") << Deltas{-170, 100, 20} << Deltas{-1, 0, 1};
        QTest::newRow("zero changes nothing") << Deltas{-60, 0, -60} << Deltas{0, 0, -1};
        // INT_MAX leaves a rest of 7, so adding the second delta to it in int would overflow.
        QTest::newRow("largest delta") << Deltas{INT_MAX, INT_MAX} << Deltas{INT_MAX / 120, INT_MAX / 120};
        QTest::newRow("smallest delta") << Deltas{INT_MIN, INT_MIN} << Deltas{INT_MIN / 120, INT_MIN / 120};
    }

    void steps()
    {
        QFETCH(Deltas, deltas);
        QFETCH(Deltas, steps);
        WheelSteps wheel;
        Deltas got;
        for (int d : deltas) {
            got.push_back(wheel.add(d));
            // Checked after each delta, since a rest of a whole notch would be a step not yet
            // reported.
            QVERIFY(wheel.rest() > -WheelSteps::UnitsPerNotch && wheel.rest() < WheelSteps::UnitsPerNotch);
        }
        QCOMPARE(got, steps);
    }

    void resetForgetsTheRest()
    {
        WheelSteps wheel;
        QCOMPARE(wheel.add(-100), 0);
        wheel.reset();
        // Without the reset this would reach -200 and give a step; the -20 after it shows that
        // summing starts afresh, at -100.
        QCOMPARE(wheel.add(-100), 0);
        QCOMPARE(wheel.add(-20), -1);
    }
};

QTEST_APPLESS_MAIN(TestWheelSteps)
#include "tst_wheelsteps.moc"
