// Next Data (Ctrl+Down) and Previous Data (Ctrl+Up): the nearest block after
// or before the current one that holds a byte other than 0, over holes and
// written zeros, at the file's ends; none: a beep, a word in the hint panel,
// and the window stays.

#include "SearchTest.h"

#include <QAction>
#include <QMenu>

#include <fcntl.h>
#include <unistd.h>

using testsupport::MessageCatcher;

namespace {
constexpr qint64 Block = 384;
constexpr qint64 MiB = 1 << 20;
const QString NoneAfter = QStringLiteral("No data after this block");
const QString NoneBefore = QStringLiteral("No data before this block");

struct Piece {
    qint64 at;
    QByteArray bytes;
};
} // namespace

class TestNextData : public SearchTest {
    Q_OBJECT

    // A sparse file of size bytes: holes, some written zeros, and these pieces.
    QByteArray makeSparse(qint64 size, const QList<Piece> &pieces)
    {
        const QByteArray p = files.path("sparse.bin");
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        for (const Piece &piece : pieces)
            ok = ok
                && ::pwrite(fd, piece.bytes.constData(), size_t(piece.bytes.size()), off_t(piece.at))
                    == piece.bytes.size();
        if (fd >= 0)
            ::close(fd);
        return ok ? p : QByteArray();
    }

private slots:
    void initTestCase() { testsupport::initApplication(); }
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void moves_data()
    {
        QTest::addColumn<qint64>("startBlock");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<qint64>("endBlock"); // -1: none, the window stays
        QTest::addColumn<QString>("notice");

        // Data: "a" at 100 (block 0), "b" at 5 MiB + 1000 after a MiB of
        // written zeros, "c" at the last byte of block 20000; holes between.
        const qint64 b = (5 * MiB + 1000) / Block, c = 20000;
        QTest::newRow("next from the start: over a hole and written zeros") << qint64(0) << true << b << QString();
        QTest::newRow("next from the data's own block: the next one") << b << true << c << QString();
        QTest::newRow("next from a hole") << qint64(100) << true << b << QString();
        QTest::newRow("next from the last data: none") << c << true << qint64(-1) << NoneAfter;
        QTest::newRow("next from past the data: none, to the end") << c + 5 << true << qint64(-1) << NoneAfter;
        QTest::newRow("previous from the end") << c + 10 << false << c << QString();
        QTest::newRow("previous from the data's own block: the one before") << c << false << b << QString();
        QTest::newRow("previous over written zeros and a hole") << b - 1 << false << qint64(0) << QString();
        QTest::newRow("previous from block 0: none") << qint64(0) << false << qint64(-1) << NoneBefore;
        QTest::newRow("previous from block 1: block 0") << qint64(1) << false << qint64(0) << QString();
    }

    void moves()
    {
        QFETCH(qint64, startBlock);
        QFETCH(bool, forward);
        QFETCH(qint64, endBlock);
        QFETCH(QString, notice);
        const qint64 size = 20011 * Block;
        const QByteArray path = makeSparse(size,
            { { 100, "a" }, { 4 * MiB, QByteArray(MiB, '\0') }, { 5 * MiB + 1000, "b" }, { 20001 * Block - 1, "c" } });
        QVERIFY(!path.isEmpty());
        ViewerWindow *w = testsupport::openAndActivate(form, path);
        QVERIFY(w->goToBlock(startBlock));
        QVERIFY(testsupport::settle(w));
        MessageCatcher catcher;
        const int beeps = testsupport::desktop().beeps();

        testsupport::press(form, forward ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
        waitForSearches();
        QCOMPARE(w->reader()->blockIndex(), endBlock >= 0 ? endBlock : startBlock);
        QCOMPARE(form->panelText(2), QString::number((endBlock >= 0 ? endBlock : startBlock) * Block));
        QCOMPARE(testsupport::desktop().beeps(), beeps + (endBlock >= 0 ? 0 : 1));
        if (!notice.isEmpty())
            QCOMPARE(form->panelText(0), notice);
        QCOMPARE(catcher.messages(), QStringList()); // no message box either way
    }

    void fileEnds_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("at"); // the one byte of data
        QTest::addColumn<bool>("forward");

        // A hole up to the byte, or from it to the other end.
        const qint64 whole = 27307 * Block, ragged = 10 * MiB + 5;
        QTest::newRow("next: the last byte of a short last block") << ragged << ragged - 1 << true;
        QTest::newRow("next: the last byte of a whole last block") << whole << whole - 1 << true;
        QTest::newRow("previous: the first byte, from a short last block") << ragged << qint64(0) << false;
        QTest::newRow("previous: the first byte, from a whole last block") << whole << qint64(0) << false;
    }

    // From the far end to a byte at the file's very first or last place.
    void fileEnds()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, at);
        QFETCH(bool, forward);
        const QByteArray path = makeSparse(size, { { at, "d" } });
        QVERIFY(!path.isEmpty());
        ViewerWindow *w = testsupport::openAndActivate(form, path);
        const qint64 last = (size - 1) / Block;
        QVERIFY(w->goToBlock(forward ? 0 : last));
        QVERIFY(testsupport::settle(w));
        const int beeps = testsupport::desktop().beeps();
        testsupport::press(form, forward ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
        waitForSearches();
        QCOMPARE(w->reader()->blockIndex(), at / Block);
        QCOMPARE(form->panelText(2), QString::number(at / Block * Block));
        QCOMPARE(testsupport::shownBytes(w).at(int(at % Block)), 'd');
        QCOMPARE(testsupport::desktop().beeps(), beeps);
    }

    // Over a file of written zeros only, both ways: none.
    void writtenZerosOnly()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("zeros", QByteArray(2 * MiB, '\0')));
        QVERIFY(w->goToBlock(3000));
        QVERIFY(testsupport::settle(w));
        const int beeps = testsupport::desktop().beeps();
        testsupport::press(form, Qt::Key_Down, Qt::ControlModifier);
        waitForSearches();
        QCOMPARE(form->panelText(0), NoneAfter);
        testsupport::press(form, Qt::Key_Up, Qt::ControlModifier);
        waitForSearches();
        QCOMPARE(form->panelText(0), NoneBefore);
        QCOMPARE(testsupport::desktop().beeps(), beeps + 2);
        QCOMPARE(w->reader()->blockIndex(), qint64(3000));
    }

    // The keys work from the text view too.
    void fromTheTextView()
    {
        const QByteArray content = placed(QByteArray(4000, '\0'), 3000, "x");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("text", content));
        w->setTextMode(true);
        QVERIFY(testsupport::settle(w));
        testsupport::press(form, Qt::Key_Down, Qt::ControlModifier);
        waitForSearches();
        QCOMPARE(w->reader()->blockIndex(), qint64(3000 / Block));
    }

    void commands()
    {
        const MainControls &c = form->controls();
        QCOMPARE(c.nextData->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Down));
        QCOMPARE(c.previousData->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Up));
        QVERIFY(!c.nextData->statusTip().isEmpty() && !c.previousData->statusTip().isEmpty());
        QVERIFY(c.viewMenu->actions().contains(c.nextData) && c.viewMenu->actions().contains(c.previousData));
        QVERIFY(!c.nextData->isEnabled()); // no file open
    }
};

QTEST_MAIN(TestNextData)
#include "tst_nextdata.moc"
