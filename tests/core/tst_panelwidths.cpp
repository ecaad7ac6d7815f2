// The status bar's panel widths: as given while the texts fit; a number
// that needs more room takes it from the panels that may give it.

#include "PanelWidths.h"

#include <QTest>

#include <numeric>
#include <vector>

using Widths = std::vector<int>;
// Test columns carry their values in a QVariant, which needs the vector known as a meta type.
Q_DECLARE_METATYPE(Widths)

class TestPanelWidths : public QObject {
    Q_OBJECT

private slots:
    void fit_data()
    {
        QTest::addColumn<Widths>("wanted");
        QTest::addColumn<Widths>("least");
        QTest::addColumn<int>("total");
        QTest::addColumn<Widths>("placed");

        // These add up to 589, which is 15 more than the 574 of most rows. In the first row the
        // last panel absorbs that: 88 - 15 = 73.
        const Widths designed{295, 118, 88, 88};
        QTest::newRow("texts fit: as given, last to the end")
            << designed << Widths{0, 0, 20, 20} << 574 << Widths{295, 118, 88, 73};
        // The last panel cannot go below 84, so 295 + 118 + 88 + 84 = 585 is 11 too many, and the
        // first panel drops to 284.
        QTest::newRow("a 10-digit size in the last panel")
            << designed << Widths{0, 0, 20, 84} << 574 << Widths{284, 118, 88, 84};
        QTest::newRow("19-digit offset and size")
            << designed << Widths{0, 0, 140, 140} << 574 << Widths{176, 118, 140, 140};
        // Here 295 + 118 + 250 + 250 = 913 is 339 too many: the first panel gives its 295 and the
        // second the other 44, ending at its least width of 74.
        QTest::newRow("the hint panel gives all, then the name")
            << designed << Widths{0, 0, 250, 250} << 574 << Widths{0, 74, 250, 250};
        QTest::newRow("too narrow for the numbers: they stay whole")
            << designed << Widths{0, 0, 200, 250} << 300 << Widths{0, 0, 200, 250};
        QTest::newRow("wider row: last panel takes the rest")
            << designed << Widths{0, 0, 20, 84} << 1000 << Widths{295, 118, 88, 499};
        QTest::newRow("the first three overrun the row: the hint panel gives")
            << designed << Widths{0, 0, 20, 40} << 497 << Widths{251, 118, 88, 40};
        // The third panel keeps its 88 although its least width is 0, because it is not among
        // those that may give.
        QTest::newRow("no row at all: the panels that give are gone")
            << designed << Widths{0, 0, 0, 0} << 0 << Widths{0, 0, 88, 0};
    }

    void fit()
    {
        QFETCH(Widths, wanted);
        QFETCH(Widths, least);
        QFETCH(int, total);
        QFETCH(Widths, placed);
        // The list holds the indices of the panels that may give room, in the order in which they
        // are asked.
        const Widths got = fitPanelWidths(wanted, least, {0, 1}, total);
        QCOMPARE(got, placed);
        // Holds for every row whatever its expected widths, so a new row with a slip in them is
        // caught too.
        for (size_t i = 0; i < got.size(); ++i)
            QVERIFY2(got[i] >= least[i], "a panel is narrower than its text");
        // Past the row's end only once the panels that give have given all.
        if (std::accumulate(got.begin(), got.end(), 0) > total)
            for (size_t i : {0, 1})
                QCOMPARE(got[i], least[i]);
    }
};

QTEST_APPLESS_MAIN(TestPanelWidths)
#include "tst_panelwidths.moc"
