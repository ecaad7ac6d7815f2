// The block reader: numbering, clamping, the terminator, failures, and files
// beyond 2 GiB.

#include "TestFiles.h"
#include "BlockReader.h"

#include <QTest>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::Files;
using testsupport::patternByte;

class TestBlockReader : public QObject {
    Q_OBJECT

private:
    Files files;

    static QByteArray block(const BlockReader &r) { return QByteArray(reinterpret_cast<const char *>(r.data()), r.bytesRead()); }

    static QByteArray expected(qint64 offset, int count)
    {
        QByteArray b(count, '\0');
        for (int i = 0; i < count; ++i)
            b[i] = patternByte(offset + i);
        return b;
    }

private slots:
    void sizes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("lastBlock");
        QTest::addColumn<int>("lastCount");
        QTest::newRow("empty") << qint64(0) << qint64(0) << 0;
        QTest::newRow("384") << qint64(384) << qint64(1) << 0;
        QTest::newRow("385") << qint64(385) << qint64(1) << 1;
        QTest::newRow("768") << qint64(768) << qint64(2) << 0;
        QTest::newRow("1000") << qint64(1000) << qint64(2) << 232;
    }

    // Every block reads the right bytes, the terminator follows them, and
    // moves past either end are clamped without reading.
    void sizes()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, lastBlock);
        QFETCH(int, lastCount);
        BlockReader r(files.pattern("f" + QByteArray::number(size), size).toStdString());
        QVERIFY(r.isOpen());
        QCOMPARE(r.fileSize(), size);
        QCOMPARE(r.blockSize(), 384);
        QCOMPARE(r.blockIndex(), qint64(0));
        QCOMPARE(r.lastBlock(), lastBlock);

        for (qint64 n = 0; n <= lastBlock; ++n) {
            const unsigned char *data = n == 0 ? r.goToBlock(0) : r.nextBlock();
            QVERIFY(data);
            QCOMPARE(data, r.data());
            const int count = n == lastBlock ? lastCount : 384;
            QCOMPARE(r.bytesRead(), count);
            QCOMPARE(block(r), expected(n * 384, count));
            QCOMPARE(int(r.data()[count]), 0);
        }
        // At the last block: nextBlock returns none, keeps the index and the block.
        const QByteArray before = block(r);
        QVERIFY(!r.nextBlock());
        QCOMPARE(r.blockIndex(), lastBlock);
        QCOMPARE(block(r), before);
        // Above the last block: clamped to it, nothing read.
        QVERIFY(!r.goToBlock(lastBlock + 5));
        QCOMPARE(r.blockIndex(), lastBlock);
        QCOMPARE(block(r), before);
        // Below block 0: clamped to 0, nothing read.
        QVERIFY(!r.goToBlock(-5));
        QCOMPARE(r.blockIndex(), qint64(0));
        QCOMPARE(block(r), before);
        // previousBlock at block 0.
        QVERIFY(r.goToBlock(0));
        const QByteArray first = block(r);
        QVERIFY(!r.previousBlock());
        QCOMPARE(r.blockIndex(), qint64(0));
        QCOMPARE(block(r), first);
    }

    // A short block leaves older bytes behind its terminator.
    void shortBlockKeepsOlderBytesBehindTerminator()
    {
        BlockReader r(files.pattern("f385b", 385).toStdString());
        QVERIFY(r.goToBlock(1));
        QCOMPARE(r.bytesRead(), 1);
        QCOMPARE(int(r.data()[1]), 0);
        QCOMPARE(char(r.data()[2]), patternByte(2));
        QCOMPARE(int(r.data()[384]), 0); // the full block's terminator
    }

    void cannotOpen_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("missing") << files.path("does-not-exist");
        QTest::newRow("empty name") << QByteArray();
        QTest::newRow("folder") << files.path("");
        QTest::newRow("fifo") << files.path("fifo");
        QTest::newRow("char device") << QByteArray("/dev/zero");
    }

    // A name that cannot be opened (or is not a regular file) gives a reader
    // that behaves as an empty file and never blocks.
    void cannotOpen()
    {
        QFETCH(QByteArray, name);
        if (name.endsWith("fifo"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        const int fds = testsupport::openDescriptors();
        {
            BlockReader r(name.toStdString());
            QVERIFY(!r.isOpen());
            QCOMPARE(r.fileSize(), qint64(0));
            QVERIFY(!r.data());
            QCOMPARE(r.bytesRead(), 0);
            QVERIFY(!r.goToBlock(0));
            QCOMPARE(r.bytesRead(), 0);
            QVERIFY(!r.goToBlock(3));
            QCOMPARE(r.blockIndex(), qint64(0));
            QVERIFY(!r.nextBlock());
            QCOMPARE(testsupport::openDescriptors(), fds);
        }
        QCOMPARE(testsupport::openDescriptors(), fds);
    }

    void destroyingClosesTheFile()
    {
        const QByteArray name = files.pattern("closing", 1000);
        const int fds = testsupport::openDescriptors();
        {
            BlockReader r(name.toStdString());
            QCOMPARE(testsupport::openDescriptors(), fds + 1);
        }
        QCOMPARE(testsupport::openDescriptors(), fds);
    }

    void twoReadersKeepTheirOwnPlace()
    {
        const QByteArray name = files.pattern("two", 3000);
        BlockReader a(name.toStdString());
        BlockReader b(name.toStdString());
        QVERIFY(a.goToBlock(3));
        QCOMPARE(block(b), expected(0, 384));
        QVERIFY(b.nextBlock());
        QCOMPARE(a.blockIndex(), qint64(3));
        QCOMPARE(block(a), expected(3 * 384, 384));
        QCOMPARE(block(b), expected(384, 384));
        QVERIFY(a.nextBlock());
        QCOMPARE(block(a), expected(4 * 384, 384));
    }

    // Reads past a shrunken end give short or empty blocks; a file that grew
    // keeps its measured block count but reads the new bytes.
    void fileChangesWhileOpen()
    {
        const QByteArray name = files.pattern("changing", 1000);
        BlockReader r(name.toStdString());
        QVERIFY(::truncate(name.constData(), 500) == 0);
        QVERIFY(r.goToBlock(1));
        QCOMPARE(r.bytesRead(), 500 - 384);
        QVERIFY(r.goToBlock(2));
        QCOMPARE(r.bytesRead(), 0);
        QCOMPARE(int(r.data()[0]), 0);
        QVERIFY(::truncate(name.constData(), 2000) == 0);
        QCOMPARE(r.lastBlock(), qint64(2));
        QVERIFY(r.goToBlock(2));
        QCOMPARE(r.bytesRead(), 384); // the grown file's bytes (zeros past 500)
        QVERIFY(!r.nextBlock());
    }

    // The size is taken anew on request and the block count follows it; the
    // current block stays until the caller moves.
    void sizeTakenAnew()
    {
        const QByteArray name = files.pattern("refreshed", 1000);
        BlockReader r(name.toStdString());
        QVERIFY(!r.refreshSize());
        QVERIFY(r.goToBlock(2));
        for (const qint64 size : {qint64(5000), qint64(100), qint64(0), qint64(1000)}) {
            QCOMPARE(::truncate(name.constData(), size), 0);
            QVERIFY(r.refreshSize());
            QCOMPARE(r.fileSize(), size);
            QCOMPARE(r.lastBlock(), size / 384);
            QCOMPARE(r.blockIndex(), qint64(2));
        }
        QVERIFY(!r.refreshSize());
        QCOMPARE(r.nameState(), NameState::Same);
        QCOMPARE(::unlink(name.constData()), 0);
        QCOMPARE(r.nameState(), NameState::Gone);
    }

    // A walk reads through a buffered stream of its own: the bytes are the
    // file's as they are when the walk starts, moves in any direction during
    // the walk stay right, and after the walk reads are exact again.
    void walkSeesTheFileAsItIs()
    {
        const QByteArray name = files.pattern("walk", 5000);
        BlockReader r(name.toStdString());
        QVERIFY(r.goToBlock(1));
        {
            QFile f(QFile::decodeName(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(384));
            QCOMPARE(f.write("CHANGED"), qint64(7));
        }
        r.setSequential(true);
        QVERIFY(r.goToBlock(1));
        QVERIFY(block(r).startsWith("CHANGED"));
        for (qint64 n = 2; n <= r.lastBlock(); ++n) {
            QVERIFY(r.nextBlock());
            QCOMPARE(block(r), expected(n * 384, n == r.lastBlock() ? 5000 % 384 : 384));
        }
        QVERIFY(r.goToBlock(3));
        QCOMPARE(block(r), expected(3 * 384, 384));
        QVERIFY(r.previousBlock());
        QCOMPARE(block(r), expected(2 * 384, 384));
        r.setSequential(false);
        {
            QFile f(QFile::decodeName(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(3 * 384));
            QCOMPARE(f.write("AGAIN"), qint64(5));
        }
        QVERIFY(r.nextBlock());
        QVERIFY(block(r).startsWith("AGAIN"));
    }

    // A sparse file far beyond 2 GiB: the last blocks' offsets, sizes and bytes.
    void beyondTwoGigabytes()
    {
        const QByteArray name = files.path("sparse");
        const qint64 size = 5 * (qint64(1) << 30) + 1000;
        {
            QFile f(QFile::decodeName(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
            QVERIFY(f.seek(size - 10));
            QCOMPARE(f.write("0123456789"), qint64(10));
        }
        BlockReader r(name.toStdString());
        QCOMPARE(r.fileSize(), size);
        const qint64 last = size / 384;
        QCOMPARE(r.lastBlock(), last);
        QVERIFY(r.goToBlock(last));
        QCOMPARE(r.bytesRead(), int(size % 384));
        QCOMPARE(r.blockIndex() * r.blockSize(), last * 384);
        const QByteArray tail = block(r).right(10);
        QCOMPARE(tail, QByteArray("0123456789"));
        QVERIFY(r.previousBlock());
        QCOMPARE(r.bytesRead(), 384);
        QCOMPARE(block(r), QByteArray(384, '\0'));
    }
};

QTEST_APPLESS_MAIN(TestBlockReader)
#include "tst_blockreader.moc"
