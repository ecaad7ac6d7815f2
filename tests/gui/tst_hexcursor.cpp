// The hex page's cursor and selection on a page of its own, fed block by
// block as a viewer window feeds it: the cursor keys at the page's and the
// file's edges, the blocks they ask for, clicks, Shift+clicks and drags, and
// selections across blocks as copied in hex and as text.

#include "BlockText.h"
#include "HexFormat.h"
#include "HexPageView.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

constexpr int Block = 384;

QByteArray patternData(qint64 size)
{
    QByteArray data(static_cast<qsizetype>(size), '\0');
    for (qint64 i = 0; i < size; ++i)
        data[i] = testsupport::patternByte(i);
    return data;
}

// Where the page draws byte b: the middle of its hex text or its character.
QPoint hexCell(int b)
{
    return { 20 + 20 * (b % 16) + 8, 15 + 15 * (b / 16) + 7 };
}
QPoint charCell(int b)
{
    return { 380 + 10 * (b % 16) + 4, 15 + 15 * (b / 16) + 7 };
}

} // namespace

class TestHexCursor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HexPageView> page;
    QByteArray file;
    int blocksShown = 0;

    // Shows the block that holds offset, as the window does with a block
    // that arrives later.
    void showBlock(qint64 offset)
    {
        const qint64 start = offset - offset % Block;
        ++blocksShown;
        page->clearPage();
        page->setPageOffset(start);
        const QByteArray bytes = file.mid(start, Block);
        for (int at = 0; at < bytes.size(); at += 16)
            page->setLine(at / 16, reinterpret_cast<const unsigned char *>(bytes.constData()) + at,
                int(qMin<qsizetype>(16, bytes.size() - at)));
    }

    void openFile(qint64 size, qint64 block)
    {
        file = patternData(size);
        page->setSelection({});
        page->setFileSize(size);
        showBlock(block * Block);
    }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        page = std::make_unique<HexPageView>(nullptr);
        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(10);
        page->setFont(font);
        page->resize(page->sizeHint());
        // The page asks; the block comes later, as from a reading thread.
        connect(
            page.get(), &HexPageView::pageRequested, this, [this](qint64 offset) { showBlock(offset); },
            Qt::QueuedConnection);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }

    void cleanupTestCase() { page.reset(); }

    void keys_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("block");
        QTest::addColumn<qint64>("anchor");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<qint64>("wantAnchor");
        QTest::addColumn<qint64>("wantCursor");
        QTest::addColumn<qint64>("wantPage");

        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        QTest::newRow("right") << 1000LL << 0LL << 5LL << 5LL << int(Qt::Key_Right) << none << 6LL << 6LL << 0LL;
        QTest::newRow("home") << 1000LL << 0LL << 37LL << 37LL << int(Qt::Key_Home) << none << 32LL << 32LL << 0LL;
        QTest::newRow("end") << 1000LL << 1LL << 400LL << 400LL << int(Qt::Key_End) << none << 415LL << 415LL << 384LL;
        QTest::newRow("right past the page's last byte")
            << 1000LL << 0LL << 383LL << 383LL << int(Qt::Key_Right) << none << 384LL << 384LL << 384LL;
        QTest::newRow("left past the page's first byte")
            << 1000LL << 1LL << 384LL << 384LL << int(Qt::Key_Left) << none << 383LL << 383LL << 0LL;
        QTest::newRow("down from the page's last line")
            << 1000LL << 0LL << 370LL << 370LL << int(Qt::Key_Down) << none << 386LL << 386LL << 384LL;
        QTest::newRow("up from the page's first line")
            << 1000LL << 1LL << 390LL << 390LL << int(Qt::Key_Up) << none << 374LL << 374LL << 0LL;
        QTest::newRow("shift+right across blocks")
            << 1000LL << 0LL << 380LL << 383LL << int(Qt::Key_Right) << shift << 380LL << 384LL << 384LL;
        QTest::newRow("shift+up across blocks")
            << 1000LL << 1LL << 400LL << 390LL << int(Qt::Key_Up) << shift << 400LL << 374LL << 0LL;
        QTest::newRow("right at the file's end")
            << 1000LL << 2LL << 999LL << 999LL << int(Qt::Key_Right) << none << 999LL << 999LL << 768LL;
        QTest::newRow("down at the end of whole blocks")
            << 768LL << 1LL << 760LL << 760LL << int(Qt::Key_Down) << none << 760LL << 760LL << 384LL;
        QTest::newRow("left at the file's start")
            << 1000LL << 0LL << 0LL << 0LL << int(Qt::Key_Left) << none << 0LL << 0LL << 0LL;
        QTest::newRow("end of a short last line")
            << 1000LL << 2LL << 994LL << 994LL << int(Qt::Key_End) << none << 999LL << 999LL << 768LL;
        QTest::newRow("first key") << 1000LL << 1LL << -1LL << -1LL << int(Qt::Key_Down) << none << 384LL << 384LL
                                   << 384LL;
        QTest::newRow("cursor on a page paged away from")
            << 1000LL << 2LL << 10LL << 10LL << int(Qt::Key_Right) << none << 11LL << 11LL << 0LL;
        QTest::newRow("ctrl+right is no cursor key") << 1000LL << 0LL << 5LL << 5LL << int(Qt::Key_Right)
                                                     << Qt::KeyboardModifiers(Qt::ControlModifier) << 5LL << 5LL << 0LL;
    }

    // Each key moves the cursor by the file's offsets and, off the page,
    // brings the block it went to; the cursor is then drawn there.
    void keys()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, block);
        QFETCH(qint64, anchor);
        QFETCH(qint64, cursor);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(qint64, wantAnchor);
        QFETCH(qint64, wantCursor);
        QFETCH(qint64, wantPage);
        openFile(size, block);
        page->setSelection({ anchor, cursor });
        QSignalSpy changes(page.get(), &HexPageView::selectionChanged);
        QSignalSpy asked(page.get(), &HexPageView::pageRequested);

        QTest::keyClick(page.get(), Qt::Key(key), modifiers);
        QCOMPARE(page->selection().anchor, wantAnchor);
        QCOMPARE(page->selection().cursor, wantCursor);
        const bool moved = wantAnchor != anchor || wantCursor != cursor;
        QCOMPARE(changes.count(), moved ? 1 : 0);
        if (moved)
            QCOMPARE(changes.first(), (QVariantList { wantAnchor, wantCursor }));
        QCOMPARE(asked.count(), wantPage == block * Block ? 0 : 1);
        QTRY_COMPARE(page->pageOffset(), wantPage);
        QCOMPARE(page->cursorByte(), int(wantCursor - wantPage));
    }

    // Keys that run on while the next block is on its way ask for it once;
    // coming back before it arrives asks for the page the cursor is on.
    void blockAskedOnce()
    {
        openFile(2000, 0);
        page->setSelection(ByteSelection::at(380));
        QSignalSpy asked(page.get(), &HexPageView::pageRequested);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(page.get(), Qt::Key_Right);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toLongLong(), 384);
        QTRY_COMPARE(page->pageOffset(), 384);
        QCOMPARE(page->cursorByte(), 2);

        asked.clear();
        page->setSelection(ByteSelection::at(767));
        const int before = blocksShown;
        QTest::keyClick(page.get(), Qt::Key_Right); // to block 2
        QTest::keyClick(page.get(), Qt::Key_Left); // and back before it came
        QCOMPARE(asked.count(), 2);
        QTRY_COMPARE(blocksShown, before + 2);
        QCOMPARE(page->pageOffset(), 384);
        QCOMPARE(page->cursorByte(), 383);
    }

    void clicks_data()
    {
        QTest::addColumn<QPoint>("first");
        QTest::addColumn<QPoint>("second"); // clicked with Shift; null: none
        QTest::addColumn<qint64>("wantAnchor");
        QTest::addColumn<qint64>("wantCursor");
        QTest::newRow("hex cell") << hexCell(20) << QPoint() << 404LL << 404LL;
        QTest::newRow("character") << charCell(47) << QPoint() << 431LL << 431LL;
        QTest::newRow("hex cell's right edge") << QPoint(20 + 20 * 3 + 19, 15 + 1) << QPoint() << 387LL << 387LL;
        QTest::newRow("between the columns") << QPoint(360, 20) << QPoint() << -1LL << -1LL;
        QTest::newRow("above the first line") << QPoint(30, 5) << QPoint() << -1LL << -1LL;
        QTest::newRow("shift+click forward") << hexCell(20) << charCell(100) << 404LL << 484LL;
        QTest::newRow("shift+click back") << charCell(100) << hexCell(3) << 484LL << 387LL;
    }

    // A click puts the cursor on the byte under it, in either column; a
    // Shift+click selects from there.
    void clicks()
    {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(qint64, wantAnchor);
        QFETCH(qint64, wantCursor);
        openFile(1000, 1);
        QTest::mouseClick(page.get(), Qt::LeftButton, Qt::NoModifier, first);
        if (!second.isNull())
            QTest::mouseClick(page.get(), Qt::LeftButton, Qt::ShiftModifier, second);
        QCOMPARE(page->selection().anchor, wantAnchor);
        QCOMPARE(page->selection().cursor, wantCursor);
        if (wantCursor >= 0)
            QCOMPARE(QApplication::focusWidget(), page.get());
    }

    // A drag selects from the byte pressed to the one under the pointer, and
    // to the page's nearest byte when the pointer leaves the cells.
    void drag()
    {
        openFile(1000, 2); // 232 bytes: the last line holds 8
        QSignalSpy changes(page.get(), &HexPageView::selectionChanged);
        QTest::mousePress(page.get(), Qt::LeftButton, Qt::NoModifier, hexCell(40));
        QTest::mouseMove(page.get(), charCell(45));
        QCOMPARE(page->selection(), (ByteSelection { 808, 813 }));
        QTest::mouseMove(page.get(), QPoint(560, 400)); // past the last line's end
        QCOMPARE(page->selection(), (ByteSelection { 808, 999 }));
        QTest::mouseMove(page.get(), QPoint(2, 2)); // above the first byte
        QCOMPARE(page->selection(), (ByteSelection { 808, 768 }));
        QTest::mouseRelease(page.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseMove(page.get(), charCell(50));
        QCOMPARE(page->selection(), (ByteSelection { 808, 768 }));
        QCOMPARE(changes.count(), 4);
        QCOMPARE(page->selectedBytes(), std::make_pair(0, 41));
    }

    // A selection made on two pages and kept while paging on: copied, it is
    // the file's bytes from its first to its last, in hex and as text.
    void selectionAcrossBlocks()
    {
        openFile(2000, 0);
        QTest::mouseClick(page.get(), Qt::LeftButton, Qt::NoModifier, hexCell(370));
        QTest::keyClick(page.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(page.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTRY_COMPARE(page->pageOffset(), 384);
        QCOMPARE(page->selection(), (ByteSelection { 370, 402 }));
        QCOMPARE(page->selectedBytes(), std::make_pair(0, 19));

        // Paged on, a Shift+click reaches from the same anchor.
        showBlock(1152);
        QCOMPARE(page->selectedBytes(), std::make_pair(0, 0));
        QTest::mouseClick(page.get(), Qt::LeftButton, Qt::ShiftModifier, charCell(5));
        const ByteSelection s = page->selection();
        QCOMPARE(s, (ByteSelection { 370, 1157 }));
        QCOMPARE(page->selectedBytes(), std::make_pair(0, 6));

        const QByteArray bytes = file.mid(s.first(), s.length());
        QCOMPARE(bytes.size(), 788);
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        QCOMPARE(QByteArray::fromStdString(hexpage::bytesAsHex(data, std::size_t(bytes.size()))), bytes.toHex(' '));
        const std::u16string text = decodeBytes(data, std::size_t(bytes.size()), TextEncoding::Latin1);
        QCOMPARE(
            QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size())), QString::fromLatin1(bytes));
    }

    // A file that shrank below the cursor takes the cursor away.
    void fileShrinks()
    {
        openFile(1000, 2);
        page->setSelection({ 900, 990 });
        QSignalSpy changes(page.get(), &HexPageView::selectionChanged);
        page->setFileSize(995);
        QCOMPARE(changes.count(), 0);
        page->setFileSize(950);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first(), (QVariantList { -1LL, -1LL }));
        QVERIFY(!page->selection().hasCursor());
        QCOMPARE(page->cursorByte(), -1);
    }
};

QTEST_MAIN(TestHexCursor)
#include "tst_hexcursor.moc"
