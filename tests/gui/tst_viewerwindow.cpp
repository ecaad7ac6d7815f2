// The viewer window: the first page, paging and jumps with their refusals,
// windows without a reader, non-regular files, closing files, and memory that
// does not grow with the file's length.

#include "TestSupport.h"
#include "ViewerWindow.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "StatusPanels.h"
#include "Platform.h"

#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using testsupport::Files;
using testsupport::patternByte;

namespace {

enum class Move { Down, Up, Block, Position };

QByteArray patternBytes(qint64 offset, int count)
{
    QByteArray b(count, '\0');
    for (int i = 0; i < count; ++i)
        b[i] = patternByte(offset + i);
    return b;
}

// Makes the move and waits for its block: true when it was made.
bool apply(ViewerWindow *w, Move move, qint64 arg)
{
    bool moved = false;
    switch (move) {
    case Move::Down:
        moved = w->pageDown();
        break;
    case Move::Up:
        moved = w->pageUp();
        break;
    case Move::Block:
        moved = w->goToBlock(arg);
        break;
    case Move::Position:
        moved = w->goToPosition(arg);
        break;
    }
    testsupport::settle(w);
    return moved;
}

const QString Untouched = QStringLiteral("untouched");

} // namespace

Q_DECLARE_METATYPE(Move)

class TestViewerWindow : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;

    QByteArray patternFile(qint64 size) { return files.pattern("p" + QByteArray::number(size), size); }

    // Marks the position panel so a test can tell whether a move wrote it.
    void markPositionPanel() { form->statusPanels()->setPanelText(2, Untouched); }

    // Every move a window without an open file must refuse.
    static void verifyAllMovesRefused(ViewerWindow *w)
    {
        QVERIFY(!w->pageDown());
        QVERIFY(!w->pageUp());
        QVERIFY(!w->goToBlock(0));
        QVERIFY(!w->goToBlock(1));
        QVERIFY(!w->goToPosition(0));
        QVERIFY(!w->goToPosition(500));
        QCOMPARE(w->blockOffset(), qint64(0));
    }

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        form = testsupport::newMainWindow();
        QVERIFY(form);
    }

    void cleanupTestCase() { delete form; }

    void cleanup()
    {
        form->mdiArea()->closeAllSubWindows();
        QTRY_COMPARE(form->viewerCount(), 0);
        QTRY_VERIFY(form->findChildren<ViewerWindow *>().isEmpty());
    }

    // A new window shows block 0 of its file in the hex view and the status
    // bar shows its offset.
    void opensAtBlockZero()
    {
        ViewerWindow *w = testsupport::openSettled(form, patternFile(1000));
        QVERIFY(w->reader());
        QCOMPARE(form->activeViewer(), w);
        QVERIFY(!w->isTextMode());
        QVERIFY(w->hexPage());
        QVERIFY(!w->textPage());
        QCOMPARE(w->reader()->blockIndex(), qint64(0));
        QCOMPARE(w->hexPage()->lineCount(), 24);
        QCOMPARE(testsupport::shownBytes(w), patternBytes(0, 384));
        QCOMPARE(w->blockOffset(), qint64(0));
        QCOMPARE(form->panelText(2), QStringLiteral("0"));
        QCOMPARE(form->panelText(3), QStringLiteral("1000"));
    }

    void moves_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("startBlock");
        QTest::addColumn<Move>("move");
        QTest::addColumn<qint64>("arg");
        QTest::addColumn<qint64>("block"); // expected block; -1: refused

        // 1000 bytes: blocks of 384, 384 and 232.
        QTest::newRow("1000 down 0->1") << qint64(1000) << qint64(0) << Move::Down << qint64(0) << qint64(1);
        QTest::newRow("1000 down 1->2") << qint64(1000) << qint64(1) << Move::Down << qint64(0) << qint64(2);
        QTest::newRow("1000 down at last") << qint64(1000) << qint64(2) << Move::Down << qint64(0) << qint64(-1);
        QTest::newRow("1000 up 2->1") << qint64(1000) << qint64(2) << Move::Up << qint64(0) << qint64(1);
        QTest::newRow("1000 up at first") << qint64(1000) << qint64(0) << Move::Up << qint64(0) << qint64(-1);
        QTest::newRow("1000 block 2") << qint64(1000) << qint64(0) << Move::Block << qint64(2) << qint64(2);
        QTest::newRow("1000 block 0 from 2") << qint64(1000) << qint64(2) << Move::Block << qint64(0) << qint64(0);
        QTest::newRow("1000 block 1 again") << qint64(1000) << qint64(1) << Move::Block << qint64(1) << qint64(1);
        QTest::newRow("1000 block 3") << qint64(1000) << qint64(1) << Move::Block << qint64(3) << qint64(-1);
        QTest::newRow("1000 block -1") << qint64(1000) << qint64(1) << Move::Block << qint64(-1) << qint64(-1);
        QTest::newRow("1000 position 383") << qint64(1000) << qint64(2) << Move::Position << qint64(383) << qint64(0);
        QTest::newRow("1000 position 384") << qint64(1000) << qint64(0) << Move::Position << qint64(384) << qint64(1);
        QTest::newRow("1000 position 767") << qint64(1000) << qint64(0) << Move::Position << qint64(767) << qint64(1);
        QTest::newRow("1000 position size") << qint64(1000) << qint64(0) << Move::Position << qint64(1000) << qint64(2);
        QTest::newRow("1000 position 1152")
            << qint64(1000) << qint64(1) << Move::Position << qint64(1152) << qint64(-1);
        // 768 bytes: two full blocks and an empty block 2.
        QTest::newRow("768 down 1->2") << qint64(768) << qint64(1) << Move::Down << qint64(0) << qint64(2);
        QTest::newRow("768 down at empty last") << qint64(768) << qint64(2) << Move::Down << qint64(0) << qint64(-1);
        QTest::newRow("768 up from empty") << qint64(768) << qint64(2) << Move::Up << qint64(0) << qint64(1);
        QTest::newRow("768 position size") << qint64(768) << qint64(0) << Move::Position << qint64(768) << qint64(2);
        QTest::newRow("768 block 3") << qint64(768) << qint64(2) << Move::Block << qint64(3) << qint64(-1);
        // An empty file has only the empty block 0.
        QTest::newRow("empty down") << qint64(0) << qint64(0) << Move::Down << qint64(0) << qint64(-1);
        QTest::newRow("empty up") << qint64(0) << qint64(0) << Move::Up << qint64(0) << qint64(-1);
        QTest::newRow("empty block 0") << qint64(0) << qint64(0) << Move::Block << qint64(0) << qint64(0);
        QTest::newRow("empty block 1") << qint64(0) << qint64(0) << Move::Block << qint64(1) << qint64(-1);
        QTest::newRow("empty position 0") << qint64(0) << qint64(0) << Move::Position << qint64(0) << qint64(0);
        QTest::newRow("empty position 384") << qint64(0) << qint64(0) << Move::Position << qint64(384) << qint64(-1);
    }

    // A move shows the new block and its offset; a refused move returns none
    // and leaves the block, the page and the status bar as they were.
    void moves()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, startBlock);
        QFETCH(Move, move);
        QFETCH(qint64, arg);
        QFETCH(qint64, block);

        ViewerWindow *w = testsupport::openSettled(form, patternFile(size));
        QVERIFY(w->reader());
        if (startBlock != 0)
            QVERIFY(apply(w, Move::Block, startBlock));
        QCOMPARE(w->reader()->blockIndex(), startBlock);
        const QByteArray before = testsupport::shownBytes(w);
        const HexPageView *image = w->hexPage();
        const int bytesBefore = w->reader()->bytesRead();
        const int beeps = testsupport::desktop().beeps();
        markPositionPanel();

        const bool moved = apply(w, move, arg);

        QCOMPARE(testsupport::desktop().beeps(), beeps); // refusals are silent too

        QCOMPARE(w->hexPage(), image);
        QVERIFY(!w->textPage());
        if (block < 0) {
            QVERIFY(!moved);
            QCOMPARE(w->reader()->blockIndex(), startBlock);
            QCOMPARE(w->reader()->bytesRead(), bytesBefore);
            QCOMPARE(w->blockOffset(), startBlock * 384);
            QCOMPARE(testsupport::shownBytes(w), before);
            QCOMPARE(form->panelText(2), Untouched);
            return;
        }
        const qint64 offset = block * 384;
        const int count = static_cast<int>(qBound(qint64(0), size - offset, qint64(384)));
        QVERIFY(moved);
        QCOMPARE(w->reader()->blockIndex(), block);
        QCOMPARE(w->blockOffset(), offset);
        QCOMPARE(w->hexPage()->lineCount(), (count + 15) / 16);
        QCOMPARE(testsupport::shownBytes(w), patternBytes(offset, count));
        QCOMPARE(form->panelText(2), QString::number(offset));
    }

    // Page Down walks a file to its end and Page Up walks back, each page
    // right, and both stop at the ends.
    void walkBothWays()
    {
        const qint64 size = 5 * 384 + 100;
        ViewerWindow *w = testsupport::openSettled(form, patternFile(size));
        for (qint64 n = 1; n <= 5; ++n) {
            QVERIFY(w->pageDown());
            QVERIFY(testsupport::settle(w));
            QCOMPARE(testsupport::shownBytes(w), patternBytes(n * 384, static_cast<int>(qMin<qint64>(384, size - n * 384))));
        }
        QVERIFY(!w->pageDown());
        for (qint64 n = 4; n >= 0; --n) {
            QVERIFY(w->pageUp());
            QVERIFY(testsupport::settle(w));
            QCOMPARE(testsupport::shownBytes(w), patternBytes(n * 384, 384));
        }
        QVERIFY(!w->pageUp());
        QCOMPARE(w->blockOffset(), qint64(0));
    }

    void withoutFile_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("missing") << QByteArray("missing");
        QTest::newRow("fifo without writer") << QByteArray("fifo");
        QTest::newRow("/dev/zero") << QByteArray("device");
        QTest::newRow("directory") << QByteArray("directory");
    }

    // A name that names no regular file opens an empty window without a
    // reader, at once, and every move is refused without touching anything.
    void withoutFile()
    {
        QFETCH(QByteArray, kind);
        QByteArray name;
        if (kind == "missing") {
            name = files.path("no such file");
        } else if (kind == "fifo") {
            name = files.path("fifo");
            QFile::remove(QFile::decodeName(name));
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == "device") {
            name = "/dev/zero";
        } else {
            name = files.path("");
        }

        ViewerWindow *w = testsupport::openSettled(form, name);
        QVERIFY(w);
        QCOMPARE(form->viewerCount(), 1);
        QVERIFY(!w->reader());
        QVERIFY(!w->hexPage());
        QVERIFY(!w->textPage());
        QVERIFY(w->isVisible());
        QCOMPARE(w->widget()->size(), QSize(379, 278)); // as designed
        markPositionPanel();
        verifyAllMovesRefused(w);
        QVERIFY(!w->hexPage());
        QCOMPARE(form->panelText(2), Untouched);
    }

    // A reader that cannot open its file (here a FIFO nobody writes to,
    // which must not block the open) leaves an empty hex page that no move
    // leaves. The viewer stands alone here: it needs no main window.
    void readerNotOpen()
    {
        const QByteArray name = files.path("fifo2");
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        auto w = std::make_unique<ViewerWindow>(testsupport::desktop(), name);
        QSignalSpy moved(w.get(), &ViewerWindow::blockMoved);
        w->open();
        QTRY_COMPARE(moved.count(), 1); // to block 0, with nothing in it
        QCOMPARE(w->caption(), name);
        QVERIFY(w->reader());
        QVERIFY(!w->reader()->isOpen());
        QCOMPARE(w->reader()->fileSize(), qint64(0));
        QVERIFY(w->hexPage());
        QCOMPARE(w->hexPage()->lineCount(), 0);
        QCOMPARE(w->size(), QSize(570, 420));
        QVERIFY(!w->pageDown());
        QVERIFY(!w->pageUp());
        QVERIFY(!w->goToBlock(1));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(w->blockOffset(), qint64(0));
        QCOMPARE(w->hexPage()->lineCount(), 0);
    }

    void closingClosesTheFile_data()
    {
        QTest::addColumn<bool>("viaClose");
        QTest::newRow("closed") << true;
        QTest::newRow("deleted") << false;
    }

    // The file stays open while its window exists and closes with it.
    void closingClosesTheFile()
    {
        QFETCH(bool, viaClose);
        const QByteArray name = patternFile(1000);
        const int before = testsupport::openDescriptors();
        QPointer<ViewerWindow> w = testsupport::openSettled(form, name);
        QCOMPARE(testsupport::openDescriptors(), before + 1);
        QVERIFY(w->pageDown()); // still readable
        if (viaClose)
            QVERIFY(w->close());
        else
            delete w.data();
        QTRY_VERIFY(w.isNull());
        QTRY_COMPARE(form->viewerCount(), 0);
        QTRY_COMPARE(testsupport::openDescriptors(), before);
    }

    // Opening and closing many windows, on several files and on one file
    // at once, leaves no file open.
    void manyWindowsLeaveNoFileOpen()
    {
        const QByteArray shared = patternFile(1000);
        const int before = testsupport::openDescriptors();
        for (int round = 0; round < 3; ++round) {
            QList<QPointer<ViewerWindow>> windows;
            for (int i = 0; i < 20; ++i) {
                const QByteArray name = i % 2 ? shared : files.pattern("many" + QByteArray::number(i), i * 100);
                windows << QPointer<ViewerWindow>(testsupport::openSettled(form, name));
            }
            QCOMPARE(testsupport::openDescriptors(), before + 20);
            // Windows on one file keep their own place.
            QVERIFY(windows[1]->goToBlock(2));
            QCOMPARE(windows[3]->reader()->blockIndex(), qint64(0));
            for (const auto &w : windows)
                w->close();
            QTRY_COMPARE(form->viewerCount(), 0);
            for (const auto &w : windows)
                QTRY_VERIFY(w.isNull());
            // The readers close their files on their own threads.
            QTRY_COMPARE(testsupport::openDescriptors(), before);
        }
    }

    // A window on a sparse 5 GiB file shows its last block right and holds a
    // buffer no larger than a window on a 1 KiB file does.
    void hugeFile()
    {
        const qint64 size = qint64(5) << 30;
        const QByteArray tail("end-of-big");
        const QByteArray name = files.path("huge");
        {
            QFile f(QFile::decodeName(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
            QVERIFY(f.seek(size - tail.size()));
            QCOMPARE(f.write(tail), qint64(tail.size()));
        }
        ViewerWindow *small = testsupport::openSettled(form, patternFile(1024));
        ViewerWindow *big = testsupport::openSettled(form, name);
        QCOMPARE(big->reader()->fileSize(), size);
        QCOMPARE(form->panelText(3), QString::number(size));

        const qint64 last = size / 384;
        const qint64 lastOffset = last * 384;
        const int lastCount = static_cast<int>(size - lastOffset);
        QVERIFY(lastOffset > (qint64(1) << 32));
        QVERIFY(big->goToPosition(size));
        QVERIFY(testsupport::settle(big));
        QCOMPARE(big->reader()->blockIndex(), last);
        QCOMPARE(big->blockOffset(), lastOffset);
        QCOMPARE(form->panelText(2), QString::number(lastOffset));
        QCOMPARE(testsupport::shownBytes(big), QByteArray(lastCount - tail.size(), '\0') + tail);

        markPositionPanel();
        QVERIFY(!big->pageDown());
        QVERIFY(!big->goToBlock(last + 1));
        QCOMPARE(form->panelText(2), Untouched);
        QVERIFY(big->pageUp());
        QVERIFY(testsupport::settle(big));
        QCOMPARE(big->blockOffset(), lastOffset - 384);
        QCOMPARE(testsupport::shownBytes(big), QByteArray(384, '\0'));

        // The window holds one block, whatever the length.
        const qsizetype bigBuffer = big->reader()->blockCapacity();
        const qsizetype smallBuffer = small->reader()->blockCapacity();
        QCOMPARE(bigBuffer, smallBuffer);
        QVERIFY(bigBuffer >= 384);
        QVERIFY(bigBuffer < 4096);
        QCOMPARE(big->hexPage()->lineCount(), 24);
    }
};

QTEST_MAIN(TestViewerWindow)
#include "tst_viewerwindow.moc"
