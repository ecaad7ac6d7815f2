// Find all's results table over many rows: rows added while the list is
// scrolled, the keys that move the current row, clicks, the pixels of a row
// where the view says it is, scrolling across to the Context column.

#include "CountedRows.h"
#include "FindAllDock.h"
#include "MatchTable.h"
#include "TestSupport.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

constexpr int ManyRows = 100'000;

} // namespace

class TestFindAllTable : public QObject {
    Q_OBJECT

    FindAllDock *dock = nullptr;
    CountedRows *rows = nullptr;

    MatchTable *table() const { return dock->table(); }
    int firstShownRow() const { return table()->indexAt(QPoint(1, 1)).row(); }
    bool shown(const QModelIndex &index) const
    {
        return table()->viewport()->rect().contains(table()->visualRect(index));
    }
    // The rows that fit whole in the viewport, as the view places them.
    int wholeRowsShown() const
    {
        int n = 0;
        while (shown(rows->index(firstShownRow() + n, 0)))
            ++n;
        return n;
    }
    void makeCurrent(int row, int column = 0) { table()->setCurrentIndex(rows->index(row, column)); }

private slots:
    void initTestCase() { testsupport::initApplication(); }

    void init()
    {
        dock = new FindAllDock(nullptr);
        rows = new CountedRows(ManyRows);
        dock->showResults(rows);
        dock->resize(600, 300);
        dock->show();
        QVERIFY(QTest::qWaitForWindowExposed(dock));
        dock->activateWindow();
        table()->setFocus();
        QTRY_VERIFY(table()->hasFocus());
    }
    void cleanup()
    {
        delete dock;
        delete rows;
    }

    // Rows found while the list is read in the middle neither move what is
    // shown nor the current row, and can be scrolled to.
    void rowsAddedKeepTheViewStill()
    {
        makeCurrent(50'000);
        table()->scrollTo(rows->index(50'000, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(firstShownRow(), 50'000);
        const QImage before = table()->viewport()->grab().toImage();
        rows->append(2'000'000);
        QCOMPARE(firstShownRow(), 50'000);
        QCOMPARE(table()->currentIndex().row(), 50'000);
        QVERIFY(shown(table()->currentIndex()));
        QCOMPARE(table()->viewport()->grab().toImage(), before);
        QTest::keyClick(table(), Qt::Key_End);
        QCOMPARE(table()->currentIndex().row(), ManyRows + 2'000'000 - 1);
        QVERIFY(shown(table()->currentIndex()));
    }

    // Rows added or taken away above those in sight (a file's group
    // growing, or closed, above the one read) leave the same rows in
    // sight, the current one among them.
    void rowsAboveKeepTheRowsInSight_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("change"); // rows added, or taken away when negative
        QTest::addColumn<int>("firstAfter");

        QTest::newRow("added above") << 10 << 1000 << 51'000;
        QTest::newRow("added just above") << 50'000 << 7 << 50'007;
        QTest::newRow("added below the current row") << 50'003 << 1000 << 50'000;
        QTest::newRow("taken above") << 10 << -1000 << 49'000;
        QTest::newRow("taken up to the first in sight") << 49'990 << -11 << 49'990;
    }

    void rowsAboveKeepTheRowsInSight()
    {
        QFETCH(int, at);
        QFETCH(int, change);
        QFETCH(int, firstAfter);
        table()->scrollTo(rows->index(50'000, 0), QAbstractItemView::PositionAtTop);
        makeCurrent(50'002);
        QCOMPARE(firstShownRow(), 50'000);
        if (change > 0)
            rows->insertAt(at, change);
        else
            rows->removeAt(at, -change);
        QCOMPARE(firstShownRow(), firstAfter);
        const QModelIndex current = table()->currentIndex();
        QCOMPARE(current.row(), 50'002 + (at <= 50'002 ? change : 0));
        QVERIFY(shown(current));
        QCOMPARE(table()->viewport()->grab().toImage().pixelColor(QPoint(2, 2) * table()->devicePixelRatio()),
            CountedRows::colourOf(firstAfter));
    }

    void keysMoveTheCurrentRow_data()
    {
        QTest::addColumn<bool>("fromLast");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("toLast");
        QTest::addColumn<int>("pages"); // whole pages of rows from there

        QTest::newRow("End") << false << int(Qt::Key_End) << true << 0;
        QTest::newRow("Home") << true << int(Qt::Key_Home) << false << 0;
        QTest::newRow("Page Down from the first") << false << int(Qt::Key_PageDown) << false << 1;
        QTest::newRow("Page Up from the last") << true << int(Qt::Key_PageUp) << true << -1;
        QTest::newRow("Page Down on the last") << true << int(Qt::Key_PageDown) << true << 0;
        QTest::newRow("Page Up on the first") << false << int(Qt::Key_PageUp) << false << 0;
        QTest::newRow("Down") << false << int(Qt::Key_Down) << false << 0;
    }

    void keysMoveTheCurrentRow()
    {
        QFETCH(bool, fromLast);
        QFETCH(int, key);
        QFETCH(bool, toLast);
        QFETCH(int, pages);
        const int last = ManyRows - 1;
        makeCurrent(fromLast ? last : 0, FindAllList::FileColumn);
        QVERIFY(shown(table()->currentIndex()));
        const int page = wholeRowsShown();
        QVERIFY(page > 2);
        QTest::keyClick(table(), Qt::Key(key));
        const int expected = (toLast ? last : 0) + pages * page + (key == Qt::Key_Down ? 1 : 0);
        QCOMPARE(table()->currentIndex().row(), expected);
        QCOMPARE(table()->currentIndex().column(), int(FindAllList::FileColumn));
        QVERIFY(shown(table()->currentIndex()));
        QVERIFY(table()->selectionModel()->isRowSelected(expected, QModelIndex()));
    }

    // A click makes the row under it current; a double click opens it.
    void clicks()
    {
        table()->scrollTo(rows->index(70'000, 0), QAbstractItemView::PositionAtTop);
        const QModelIndex target = rows->index(70'003, FindAllList::HexColumn);
        const QPoint at = table()->visualRect(target).center();
        QCOMPARE(table()->indexAt(at), target);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(table()->currentIndex(), target);
        QVERIFY(table()->selectionModel()->isRowSelected(70'003, QModelIndex()));

        QSignalSpy opened(table(), &QAbstractItemView::activated);
        const QModelIndex other = rows->index(70'005, FindAllList::OffsetColumn);
        const QPoint there = table()->visualRect(other).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, there);
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, there);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).value<QModelIndex>(), other);
        QTest::keyClick(table(), Qt::Key_Return);
        QCOMPARE(opened.size(), 2);
    }

    // The File column's tip names the file of the row under the pointer.
    void fileToolTip()
    {
        table()->scrollTo(rows->index(30'000, 0), QAbstractItemView::PositionAtTop);
        const QPoint at = table()->visualRect(rows->index(30'002, FindAllList::FileColumn)).center();
        QHelpEvent tip(QEvent::ToolTip, at, table()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(table()->viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), CountedRows::nameOf(30'002));
        QToolTip::hideText();
    }

    // The pixels at a point are those of the row the view says is there.
    void pixelsWhereTheViewSays()
    {
        table()->scrollTo(rows->index(40'000, 0), QAbstractItemView::PositionAtTop);
        const QImage shot = table()->viewport()->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        for (int k = 0; k < 5; ++k) {
            const QModelIndex file = rows->index(40'000 + k, FindAllList::FileColumn);
            const QRect cell = table()->visualRect(file);
            // Right of the row's short text, clear of the grid.
            const QPoint at(cell.right() - 3, cell.center().y());
            QCOMPARE(table()->indexAt(at), file);
            QCOMPARE(shot.pixelColor(at * scale), CountedRows::colourOf(40'000 + k));
        }
    }

    // Columns wider than the pane scroll across; the header and the rows
    // move together, and the Context column with its marked match shows.
    void scrollsAcrossToTheContext()
    {
        for (int c = 0; c < FindAllList::ContextColumn; ++c)
            table()->header()->resizeSection(c, 400);
        const QModelIndex context = rows->index(10, FindAllList::ContextColumn);
        QVERIFY(!table()->viewport()->rect().intersects(table()->visualRect(context)));
        QScrollBar *across = table()->horizontalScrollBar();
        QVERIFY(across->maximum() > 0);
        across->setValue(across->maximum());
        const QRect cell = table()->visualRect(context);
        QVERIFY(table()->viewport()->rect().intersects(cell));
        QCOMPARE(table()->header()->sectionViewportPosition(FindAllList::ContextColumn), cell.left());
        QCOMPARE(table()->indexAt(cell.center()), context);
        const QImage shot = table()->viewport()->grab(cell).toImage();
        bool marked = false;
        for (int x = 0; x < shot.width() && !marked; ++x)
            marked = shot.pixelColor(x, shot.height() / 2) == QColor(255, 222, 0);
        QVERIFY(marked);

        // Left again with the keys: the current cell is brought into sight.
        makeCurrent(10, FindAllList::ContextColumn);
        for (int c = 0; c < FindAllList::ContextColumn; ++c)
            QTest::keyClick(table(), Qt::Key_Left);
        QCOMPARE(table()->currentIndex().column(), int(FindAllList::OffsetColumn));
        QCOMPARE(across->value(), 0);
    }
};

QTEST_MAIN(TestFindAllTable)
#include "tst_findalltable.moc"
