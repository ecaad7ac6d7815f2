// The hex view's cursor and selection as file offsets: where each key takes
// the cursor at the page's and the file's edges, when the page must change,
// and what a click and a Shift+click select.

#include "ByteSelection.h"

#include <QTest>

// Drives moveCursor, placeCursor and the ByteSelection queries from tables of plain offsets, with
// no window or file behind them. Each data function fills rows, and the test function of the same
// name runs once per row, building a fresh selection from an anchor and a cursor, so no state
// passes between rows. An offset of -1 stands for no cursor. Pages are blocks of 384 bytes shown
// in lines of 16, and a move reports how many blocks the view must step as well as the new
// selection. The metatype declaration lets CursorKey be a table column.
Q_DECLARE_METATYPE(CursorKey)

class TestByteSelection : public QObject {
    Q_OBJECT

private slots:
    // Values in a row follow the order of the columns and must have exactly their types, which Qt
    // Test checks at run time. The LL suffix therefore matters: a plain 0 is an int and does not
    // fit a qint64 column.
    void moves_data()
    {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<qint64>("pageOffset");
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<CursorKey>("key");
        QTest::addColumn<bool>("extend");
        QTest::addColumn<qint64>("wantAnchor");
        QTest::addColumn<qint64>("wantCursor");
        QTest::addColumn<qint64>("pageStep");

        using K = CursorKey;
        // Within a page.
        QTest::newRow("right") << 1000LL << 0LL << 5LL << 5LL << K::Right << false << 6LL << 6LL << 0LL;
        QTest::newRow("left") << 1000LL << 0LL << 5LL << 5LL << K::Left << false << 4LL << 4LL << 0LL;
        QTest::newRow("down") << 1000LL << 0LL << 5LL << 5LL << K::Down << false << 21LL << 21LL << 0LL;
        QTest::newRow("up") << 1000LL << 0LL << 21LL << 21LL << K::Up << false << 5LL << 5LL << 0LL;
        // Offset 37 lies in the line of bytes 32 to 47, so Home and End go to those two offsets.
        QTest::newRow("home") << 1000LL << 0LL << 37LL << 37LL << K::LineStart << false << 32LL << 32LL << 0LL;
        QTest::newRow("end") << 1000LL << 0LL << 37LL << 37LL << K::LineEnd << false << 47LL << 47LL << 0LL;
        QTest::newRow("right to the line's next")
            << 1000LL << 0LL << 15LL << 15LL << K::Right << false << 16LL << 16LL << 0LL;

        // Past the page's edges: the neighbouring block is due.
        QTest::newRow("right past the page's last byte")
            << 1000LL << 0LL << 383LL << 383LL << K::Right << false << 384LL << 384LL << 1LL;
        // Byte 384 is the first of block 1 and 383 the last of block 0, so one step left crosses
        // the edge and asks for the block before, -1.
        QTest::newRow("left past the page's first byte")
            << 1000LL << 384LL << 384LL << 384LL << K::Left << false << 383LL << 383LL << -1LL;
        // Down adds a line: 370 + 16 = 386, which is in block 1 while the page shows block 0,
        // hence a page step of 1.
        QTest::newRow("down from the page's last line")
            << 1000LL << 0LL << 370LL << 370LL << K::Down << false << 386LL << 386LL << 1LL;
        QTest::newRow("up from the page's first line")
            << 1000LL << 384LL << 390LL << 390LL << K::Up << false << 374LL << 374LL << -1LL;
        // The page's last line is 368 to 383, so End reaches the last byte of the page without
        // needing the next one.
        QTest::newRow("end on the page's last line stays")
            << 1000LL << 0LL << 370LL << 370LL << K::LineEnd << false << 383LL << 383LL << 0LL;

        // At the file's edges nothing moves.
        QTest::newRow("left at the file's start")
            << 1000LL << 0LL << 0LL << 0LL << K::Left << false << 0LL << 0LL << 0LL;
        QTest::newRow("up on the first line") << 1000LL << 0LL << 5LL << 5LL << K::Up << false << 5LL << 5LL << 0LL;
        QTest::newRow("right at the file's last byte")
            << 1000LL << 768LL << 999LL << 999LL << K::Right << false << 999LL << 999LL << 0LL;
        // With 768 bytes the last offset is 767. Moving to 768 would put the cursor on no byte and
        // ask for an empty third block.
        QTest::newRow("right at the end of a file of whole blocks")
            << 768LL << 384LL << 767LL << 767LL << K::Right << false << 767LL << 767LL << 0LL;
        QTest::newRow("down from the end of a file of whole blocks")
            << 768LL << 384LL << 760LL << 760LL << K::Down << false << 760LL << 760LL << 0LL;
        // The line below holds only 992 to 999. Since 990 + 16 = 1006 is past the end, the cursor
        // takes the last byte instead.
        QTest::newRow("down to a shorter last line")
            << 1000LL << 768LL << 990LL << 990LL << K::Down << false << 999LL << 999LL << 0LL;
        // No line follows here, so Down leaves the cursor at 995. It must not run on to 999, as it
        // does from the line above.
        QTest::newRow("down on the last line")
            << 1000LL << 768LL << 995LL << 995LL << K::Down << false << 995LL << 995LL << 0LL;
        QTest::newRow("end of a short last line")
            << 1000LL << 768LL << 994LL << 994LL << K::LineEnd << false << 999LL << 999LL << 0LL;
        QTest::newRow("one-byte file") << 1LL << 0LL << 0LL << 0LL << K::Right << false << 0LL << 0LL << 0LL;

        // Shift keeps the anchor, also across blocks.
        QTest::newRow("shift+right") << 1000LL << 0LL << 5LL << 5LL << K::Right << true << 5LL << 6LL << 0LL;
        QTest::newRow("shift+left past the page's first byte")
            << 1000LL << 384LL << 390LL << 384LL << K::Left << true << 390LL << 383LL << -1LL;
        // The anchor stays at 100 in block 0 while the cursor goes from 375 to 391 in block 1, so
        // a selection may span more than the page shown.
        QTest::newRow("shift+down past the page's last line")
            << 1000LL << 0LL << 100LL << 375LL << K::Down << true << 100LL << 391LL << 1LL;
        QTest::newRow("shift+home") << 1000LL << 0LL << 40LL << 40LL << K::LineStart << true << 40LL << 32LL << 0LL;
        QTest::newRow("shift+right at the file's end")
            << 1000LL << 768LL << 990LL << 999LL << K::Right << true << 990LL << 999LL << 0LL;

        // Without Shift a selection collapses onto the cursor, moved or not.
        QTest::newRow("right ends a selection")
            << 1000LL << 0LL << 10LL << 20LL << K::Right << false << 21LL << 21LL << 0LL;
        // The cursor cannot move from 0, yet the anchor still comes from 10 to 0. Returning early
        // when the cursor stays put would leave the old selection standing.
        QTest::newRow("left at the file's start ends a selection")
            << 1000LL << 0LL << 10LL << 0LL << K::Left << false << 0LL << 0LL << 0LL;

        // No cursor yet: a key puts it on the page's first byte.
        QTest::newRow("first key") << 1000LL << 384LL << -1LL << -1LL << K::Down << false << 384LL << 384LL << 0LL;
        // With no anchor to keep, Shift makes no difference: both ends land on the page's first
        // byte, and the key's direction is not applied.
        QTest::newRow("first key with shift")
            << 1000LL << 384LL << -1LL << -1LL << K::Left << true << 384LL << 384LL << 0LL;
        // The page starts at 768, which is also the file's size, so it has no first byte to take
        // and the cursor stays absent.
        QTest::newRow("first key on the empty last block")
            << 768LL << 768LL << -1LL << -1LL << K::Left << false << -1LL << -1LL << 0LL;
        QTest::newRow("empty file") << 0LL << 0LL << -1LL << -1LL << K::Right << false << -1LL << -1LL << 0LL;

        // The page was paged away from the cursor: the cursor's block is due.
        QTest::newRow("cursor three blocks back")
            << 2000LL << 1152LL << 10LL << 10LL << K::Right << false << 11LL << 11LL << -3LL;
        // The cursor is first brought back to the last byte, 499, and then moved left to 498. That
        // is in block 1, the page already shown, so no step is due.
        QTest::newRow("cursor beyond a file that shrank")
            << 500LL << 384LL << 900LL << 900LL << K::Left << false << 498LL << 498LL << 0LL;
    }

    void moves()
    {
        QFETCH(qint64, fileSize);
        QFETCH(qint64, pageOffset);
        QFETCH(qint64, anchor);
        QFETCH(qint64, cursor);
        QFETCH(CursorKey, key);
        QFETCH(bool, extend);
        QFETCH(qint64, wantAnchor);
        QFETCH(qint64, wantCursor);
        QFETCH(qint64, pageStep);

        // The step is the cursor's block less the page's block. For a cursor at 11 and a page at
        // 1152 that is 0 - 3 = -3, so it can be more than one block.
        const CursorMove move = moveCursor({ anchor, cursor }, key, extend, { fileSize, pageOffset, 384 });
        QCOMPARE(move.selection.anchor, wantAnchor);
        QCOMPARE(move.selection.cursor, wantCursor);
        QCOMPARE(move.pageStep, pageStep);
    }

    void clicks_data()
    {
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("extend");
        QTest::addColumn<qint64>("wantAnchor");
        QTest::addColumn<qint64>("wantCursor");
        QTest::newRow("click") << 10LL << 20LL << 500LL << false << 500LL << 500LL;
        QTest::newRow("first click") << -1LL << -1LL << 7LL << false << 7LL << 7LL;
        QTest::newRow("shift+click forward") << 10LL << 10LL << 500LL << true << 10LL << 500LL;
        QTest::newRow("shift+click back") << 400LL << 410LL << 3LL << true << 400LL << 3LL;
        // Shift has no anchor to extend from, so the click sets both ends like a plain one.
        QTest::newRow("shift+click with no cursor") << -1LL << -1LL << 7LL << true << 7LL << 7LL;
        // A click that hits no byte comes as offset -1 and leaves the selection as it was, even
        // without Shift.
        QTest::newRow("nowhere") << 10LL << 20LL << -1LL << false << 10LL << 20LL;
    }

    void clicks()
    {
        QFETCH(qint64, anchor);
        QFETCH(qint64, cursor);
        QFETCH(qint64, offset);
        QFETCH(bool, extend);
        QFETCH(qint64, wantAnchor);
        QFETCH(qint64, wantCursor);
        const ByteSelection s = placeCursor({ anchor, cursor }, offset, extend);
        QCOMPARE(s.anchor, wantAnchor);
        QCOMPARE(s.cursor, wantCursor);
    }

    // Both ends count, so 380 to 390 is 390 - 380 + 1 = 11 bytes in either direction. A lone
    // cursor has length 1 but is not a range.
    void lengths_data()
    {
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<bool>("range");
        QTest::newRow("none") << -1LL << -1LL << -1LL << 0LL << false;
        QTest::newRow("the cursor's byte") << 9LL << 9LL << 9LL << 1LL << false;
        QTest::newRow("forward") << 380LL << 390LL << 380LL << 11LL << true;
        QTest::newRow("backward") << 390LL << 380LL << 380LL << 11LL << true;
    }

    void lengths()
    {
        QFETCH(qint64, anchor);
        QFETCH(qint64, cursor);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        QFETCH(bool, range);
        const ByteSelection s { anchor, cursor };
        QCOMPARE(s.length(), length);
        QCOMPARE(s.isRange(), range);
        // The first byte is compared only where a cursor exists; the -1 in the row without one is
        // just a filler.
        if (s.hasCursor())
            QCOMPARE(s.first(), first);
    }
};

// Runs the tests without creating an application object. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestByteSelection)
#include "tst_byteselection.moc"
