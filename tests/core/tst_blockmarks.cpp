// A window's marks: marking and unmarking, the order they list in, and the
// next and previous mark from any place, wrapping around at the ends.

#include "BlockMarks.h"

#include <QTest>

#include <climits>
#include <vector>

using Offsets = std::vector<int64_t>;
// Drives BlockMarks through tables of cases: one test builds a set by toggling offsets and
// compares its listing, the other asks for the neighbouring marks of a place. Qt Test calls each
// _data slot first, then runs the slot of the same name once per row, where QFETCH picks the
// columns by name. The metatype declaration is what lets a vector of offsets be a column. Each row
// fills a new BlockMarks, so no marks pass from row to row.
Q_DECLARE_METATYPE(Offsets)

class TestBlockMarks : public QObject {
    Q_OBJECT

private slots:
    void toggle_data()
    {
        QTest::addColumn<Offsets>("toggled");
        QTest::addColumn<Offsets>("listed");

        QTest::newRow("none") << Offsets {} << Offsets {};
        QTest::newRow("one") << Offsets { 768 } << Offsets { 768 };
        QTest::newRow("listed in order") << Offsets { 1152, 0, 384 } << Offsets { 0, 384, 1152 };
        QTest::newRow("twice unmarks") << Offsets { 384, 768, 384 } << Offsets { 768 };
        QTest::newRow("three times marks") << Offsets { 384, 384, 384 } << Offsets { 384 };
        QTest::newRow("past 4 GiB") << Offsets { int64_t(1) << 40, 384 } << Offsets { 384, int64_t(1) << 40 };
    }

    void toggle()
    {
        QFETCH(Offsets, toggled);
        QFETCH(Offsets, listed);
        BlockMarks marks;
        for (int64_t offset : toggled) {
            // Reading the state before toggling lets a repeated offset be judged by its own
            // history: in 384, 768, 384 the third call finds 384 marked and must return false.
            const bool was = marks.contains(offset);
            QCOMPARE(marks.toggle(offset), !was);
            QCOMPARE(marks.contains(offset), !was);
        }
        QCOMPARE(marks.list(), listed);
        QCOMPARE(marks.empty(), listed.empty());
    }

    void steps_data()
    {
        QTest::addColumn<Offsets>("marks");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("reach"); // the last block the file holds
        QTest::addColumn<qint64>("next"); // -1: none
        QTest::addColumn<qint64>("previous");

        const Offsets three { 384, 1152, 3840 };
        const qint64 Unlimited = INT64_MAX;
        QTest::newRow("no marks") << Offsets {} << qint64(0) << Unlimited << qint64(-1) << qint64(-1);
        QTest::newRow("before the first") << three << qint64(0) << Unlimited << qint64(384) << qint64(3840);
        QTest::newRow("on the first") << three << qint64(384) << Unlimited << qint64(1152) << qint64(3840);
        QTest::newRow("between") << three << qint64(768) << Unlimited << qint64(1152) << qint64(384);
        QTest::newRow("on a middle one") << three << qint64(1152) << Unlimited << qint64(3840) << qint64(384);
        QTest::newRow("on the last") << three << qint64(3840) << Unlimited << qint64(384) << qint64(1152);
        QTest::newRow("after the last") << three << qint64(7680) << Unlimited << qint64(384) << qint64(3840);
        // A lone mark is its own neighbour both ways, as the search wraps round to where it began.
        QTest::newRow("lone mark, on it") << Offsets { 768 } << qint64(768) << Unlimited << qint64(768) << qint64(768);
        QTest::newRow("past the end skipped") << three << qint64(768) << qint64(1536) << qint64(1152) << qint64(384);
        // The mark after 1152 is 3840, beyond the reach of 1536, so next wraps to 384 instead of
        // stopping.
        QTest::newRow("past the end, on the last within")
            << three << qint64(1152) << qint64(1536) << qint64(384) << qint64(384);
        // Going back from 7680 must pass over 3840 and land on 1152, the highest mark within 1536.
        QTest::newRow("past the end, from beyond")
            << three << qint64(7680) << qint64(1536) << qint64(384) << qint64(1152);
        QTest::newRow("all past the end") << three << qint64(0) << qint64(0) << qint64(-1) << qint64(-1);
        QTest::newRow("lone mark, away") << Offsets { 768 } << qint64(0) << Unlimited << qint64(768) << qint64(768);
    }

    void steps()
    {
        QFETCH(Offsets, marks);
        QFETCH(qint64, from);
        QFETCH(qint64, reach);
        QFETCH(qint64, next);
        QFETCH(qint64, previous);
        BlockMarks m;
        for (int64_t offset : marks)
            m.toggle(offset);
        // No row has a negative mark, so -1 can stand for an absent result.
        QCOMPARE(m.next(from, reach).value_or(-1), next);
        QCOMPARE(m.previous(from, reach).value_or(-1), previous);
    }
};

QTEST_APPLESS_MAIN(TestBlockMarks)
#include "tst_blockmarks.moc"
