// Find Previous (Shift+F3) and the search dialog's Backward box: the last
// match before the one shown or before the current block, what the search
// reports and where it leaves the window; Esc; a read that fails.

#include "FaultyMount.h"
#include "SearchTest.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

using testsupport::Finish;
using testsupport::MessageCatcher;

namespace {
// Drives backward search through the main window as a user would: press Shift+F3 or fill in the
// search dialog, wait for the search to end, then compare the messages caught, the block shown
// and, for a hit, the shown match. The tests make files of dots with a needle at a known offset,
// so a match at offset N has to leave the window on block N / 384. Two tests read through a
// FaultyMount that holds or fails reads, and skip themselves when it cannot be mounted. The search
// text must be set and the window settled on its start block before the key press.
constexpr qint64 Block = 384;
} // namespace

class TestFindPrevious : public SearchTest {
    Q_OBJECT

    // Finds text forward from block, so that its match is the one shown.
    void findForwardFrom(ViewerWindow *w, qint64 block, const QString &text)
    {
        // The forward search starts from the block shown, so the move has to be finished before
        // find() runs.
        QVERIFY(w->goToBlock(block));
        QVERIFY(testsupport::settle(w));
        find(text);
    }

private slots:
    void initTestCase() { testsupport::initApplication(); }
    // Qt Test calls init() and cleanup() around every data row as well as every test function, so
    // each row of results() gets a newly opened main window.
    void init() { openMainWindow(); }
    void cleanup() { closeMainWindow(); }

    void results_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("startBlock");
        QTest::addColumn<bool>("fromMatch"); // a forward Find from startBlock first shows a match
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("endBlock");

        // Offset 1000 lies in block 2 (768 to 1151) and offset 100 in block 0, so the end block
        // tells which of the two needles was found.
        const QByteArray two = placed(placed(dots(3000), 100, "needle"), 1000, "needle");
        QTest::newRow("the last before the current block") << two << qint64(5) << false << found(1000) << qint64(2);
        QTest::newRow("from the match shown, the one before") << two << qint64(2) << true << found(100) << qint64(0);
        // The forward Find stops at 100, and no needle begins before it; a search that wrapped
        // round the file would report 1000 instead.
        QTest::newRow("from the first match shown: not found") << two << qint64(0) << true << NotFound << qint64(0);
        // Block 2 starts at 768, so the needle at 800 lies after the point where the backward
        // search begins.
        QTest::newRow("a match in the current block is not before it")
            << placed(dots(3000), 800, "needle") << qint64(2) << false << NotFound << qint64(0);
        // The needle covers 382 to 387 and so straddles the edge at 384; this row fails if blocks
        // are searched one by one without joining their ends. The end block is the one where the
        // match begins.
        QTest::newRow("across a block edge, from a later block")
            << placed(dots(3000), 382, "needle") << qint64(3) << false << found(382) << qint64(0);
        // The needle covers 766 to 771: it begins in block 1 but ends inside block 2, the current
        // one. Only the start of a match has to lie before the current block.
        QTest::newRow("begun in the block before the current one")
            << placed(dots(3000), 766, "needle") << qint64(2) << false << found(766) << qint64(1);
        QTest::newRow("at offset 0") << placed(dots(3000), 0, "needle") << qint64(7) << false << found(0) << qint64(0);
        // Block 7, starting at 2688, is the last block of 3000 bytes, so this search passes over
        // the whole file before it gives up.
        QTest::newRow("not found ends on block 0") << dots(3000) << qint64(7) << false << NotFound << qint64(0);
        QTest::newRow("from block 0: nothing before")
            << placed(dots(3000), 10, "needle") << qint64(0) << false << NotFound << qint64(0);
    }

    // Shift+F3: one message, and the window on the match's block, or on
    // block 0 when there is none.
    void results()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, startBlock);
        QFETCH(bool, fromMatch);
        QFETCH(QString, message);
        QFETCH(qint64, endBlock);
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("data", content));
        MessageCatcher catcher;
        if (fromMatch)
            findForwardFrom(w, startBlock, QStringLiteral("needle"));
        else
            find(QStringLiteral("needle"), Finish::ClickCancel); // the text for Shift+F3, nothing searched
        if (!fromMatch)
            form->setLastSearchText("needle");
        // After a forward Find this goes to the block already shown, so the window stays with the
        // match; the other rows move to startBlock here.
        QVERIFY(w->goToBlock(fromMatch ? w->reader()->blockIndex() : startBlock));
        QVERIFY(testsupport::settle(w));
        // A forward Find has already reported its own match, so only messages after this count
        // belong to Shift+F3.
        const qsizetype before = catcher.messages().size();
        const int beeps = testsupport::desktop().beeps();

        testsupport::press(form, Qt::Key_F3, Qt::ShiftModifier);
        waitForSearches();
        QCOMPARE(catcher.messages().mid(before), QStringList { message });
        // A backward search makes no beep, even when nothing is found.
        QCOMPARE(testsupport::desktop().beeps(), beeps);
        verifyOnBlock(w, content, endBlock);
        // The offset is read back from the message after its first ten characters, so this depends
        // on the wording that found() builds. The shown match is a half-open range: a needle at
        // 1000 gives 1000 and 1006.
        if (message != NotFound)
            QCOMPARE(w->shownMatch(),
                std::make_pair(int64_t(message.mid(10).toLongLong()), int64_t(message.mid(10).toLongLong() + 6)));
    }

    // Shift+F3 again and again walks back through overlapping matches,
    // each found once; F3 then finds forward again.
    void walkBack()
    {
        // "aa" begins at 500, 501 and 502 within "aaaa". Each step back may move the start by one
        // byte only; skipping a whole match length would go from 502 to 500 and miss 501.
        const QByteArray content = placed(dots(2000), 500, "aaaa");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("aaaa", content));
        form->setLastSearchText("aa");
        QVERIFY(w->goToBlock(4));
        QVERIFY(testsupport::settle(w));
        MessageCatcher catcher;
        for (int i = 0; i < 4; ++i) {
            testsupport::press(form, Qt::Key_F3, Qt::ShiftModifier);
            waitForSearches();
        }
        QCOMPARE(catcher.messages(), (QStringList { found(502), found(501), found(500), NotFound }));
        verifyOnBlock(w, content, 0);
        // The failed fourth search left the window on block 0, so the forward search meets the
        // match at 500 first.
        testsupport::press(form, Qt::Key_F3);
        waitForSearches();
        QCOMPARE(catcher.messages().last(), found(500));
    }

    // The dialog's Backward box searches toward the start, and is offered
    // checked the next time.
    void backwardBox()
    {
        // Block 4 starts at 1536, between the two needles: a forward search would report 2000, a
        // backward one 100.
        const QByteArray content = placed(placed(dots(3000), 100, "needle"), 2000, "needle");
        ViewerWindow *w = testsupport::openAndActivate(form, files.make("box", content));
        QVERIFY(w->goToBlock(4));
        QVERIFY(testsupport::settle(w));
        MessageCatcher catcher;
        // Starts as true so that the check for an unchecked box also fails if the search dialog
        // never appeared.
        bool offered = true;
        // The handler has to be registered before Ctrl+F, because the modal dialog keeps control
        // until it is finished.
        testsupport::onNextModal([&offered](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            offered = d->backwardBox()->isChecked();
            d->backwardBox()->setChecked(true);
            typeText(d->edit(), QStringLiteral("needle"));
            testsupport::finishDialog(d, d->edit(), d->acceptButton(), d->cancelButton(), Finish::Enter);
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        waitForSearches();
        QVERIFY(!offered);
        QCOMPARE(catcher.messages(), QStringList { found(100) });
        verifyOnBlock(w, content, 0);
        QVERIFY(form->lastSearch().backward);

        // offered is false by now, so it can only become true if this second dialog opens with its
        // box checked.
        testsupport::onNextModal([&offered](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            offered = d->backwardBox()->isChecked();
            testsupport::finishDialog(d, d->edit(), d->acceptButton(), d->cancelButton(), Finish::ClickCancel);
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(offered);
    }

    // Esc stops a backward search stuck in a read: it says where it had
    // come (the place it started from) and moves nothing.
    void escape()
    {
        // The file is written and closed before the mount serves its folder. The hold file stays
        // outside that folder, so it can be created and removed while the mount is up.
        QTemporaryDir dir;
        const QString served = dir.filePath(QStringLiteral("served"));
        const QString hold = dir.filePath(QStringLiteral("hold"));
        QDir().mkpath(served);
        const QByteArray content = placed(dots(10 * Block), 100, "needle");
        QFile file(served + QStringLiteral("/held.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        FaultyMount mount(served, { "--hold", "held.bin=" + hold });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, mount.path(QStringLiteral("held.bin")));
        QVERIFY(w->goToBlock(5));
        QVERIFY(testsupport::settle(w));
        form->setLastSearchText("needle");
        QFile flag(hold);
        // Creating the hold file makes reads of held.bin wait. It comes after the window has
        // settled on block 5, so that the search's read is the one held and not the move's.
        QVERIFY(flag.open(QIODevice::WriteOnly));
        MessageCatcher catcher;
        testsupport::press(form, Qt::Key_F3, Qt::ShiftModifier);
        QVERIFY(w->isSearching());
        QVERIFY(form->controls().stopSearch->isEnabled());

        QSignalSpy stopped(w, &ViewerWindow::searchStopped);
        testsupport::press(form, Qt::Key_Escape);
        QVERIFY(!w->isSearching());
        QCOMPARE(stopped.count(), 1);
        // Block 5 starts at 1920, so the panel must read "Search stopped at 1920".
        QCOMPARE(form->panelText(0), QStringLiteral("Search stopped at %1").arg(5 * Block));
        // Releasing the read lets the stopped search's work run out; only after settling can the
        // checks below show that a late result neither moves the window nor raises a message.
        QFile::remove(hold);
        QVERIFY(testsupport::settle(w));
        QCOMPARE(w->reader()->blockIndex(), qint64(5));
        QCOMPARE(catcher.messages(), QStringList());
    }

    void readError_data()
    {
        QTest::addColumn<qint64>("failAt");
        QTest::addColumn<qint64>("needleAt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("startBlock");
        QTest::addColumn<qint64>("block");
        const QString eio = QStringLiteral("Input/output error");
        // The search starts at 4608 (block 12) and meets the failure at 2000 before it can reach
        // the needle at 100. Offset 2000 lies in block 5, which covers 1920 to 2303.
        QTest::newRow("met before the match")
            << qint64(2000) << qint64(100) << QStringLiteral("Read error at 2000: ") + eio << qint64(12) << qint64(5);
        // Going back from 768, the search has no need of offset 3000, so the failure there must
        // not show.
        QTest::newRow("past the start: not met") << qint64(3000) << qint64(100) << found(100) << qint64(2) << qint64(0);
    }

    // A backward search that meets a failing read says where, and leaves the
    // window on the block where reading failed.
    void readError()
    {
        QFETCH(qint64, failAt);
        QFETCH(qint64, needleAt);
        QFETCH(QString, message);
        QFETCH(qint64, startBlock);
        QFETCH(qint64, block);
        const QByteArray path = files.make("disk.bin", placed(dots(5000), needleAt, "needle"));
        // The mount takes a folder, so the file name is cut off the path: "/a/b/disk.bin" becomes
        // "/a/b".
        QString folder = QFile::decodeName(path);
        folder.truncate(folder.lastIndexOf(QLatin1Char('/')));
        FaultyMount mount(folder, { "--fail", "disk.bin=" + QString::number(failAt) });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *w = testsupport::openAndActivate(form, mount.path(QStringLiteral("disk.bin")));
        QVERIFY(w->goToBlock(startBlock));
        // The start block has to be on screen before the key press, as the search begins from
        // there.
        QTRY_COMPARE(w->reader()->blockIndex(), startBlock);
        form->setLastSearchText("needle");
        MessageCatcher catcher;
        testsupport::press(form, Qt::Key_F3, Qt::ShiftModifier);
        QTRY_VERIFY(!w->isSearching());
        QCOMPARE(catcher.messages(), QStringList { message });
        QCOMPARE(w->reader()->blockIndex(), block);
    }

    // The command's menu item, key and hints.
    void command()
    {
        QAction *a = form->controls().findPrevious;
        QCOMPARE(a->text(), QStringLiteral("Find &Previous"));
        QCOMPARE(a->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
        QVERIFY(!a->statusTip().isEmpty());
        QVERIFY(form->controls().editMenu->actions().contains(a));
    }
};

// The class is declared in a .cpp file, so the moc output is included after it; without that the
// Q_OBJECT class would not link.
QTEST_MAIN(TestFindPrevious)
#include "tst_findprevious.moc"
