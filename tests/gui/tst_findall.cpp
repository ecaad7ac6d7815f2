// Find all through the main window: every match listed in the results pane
// against the offsets computed from the fixture, the count as it grows and
// at the end, Esc, a failing disk, a growing file, two windows, and a row
// opened with Enter.

#include "FaultyMount.h"
#include "FindAllDock.h"
#include "FindAllResults.h"
#include "HexPageView.h"
#include "SearchTest.h"

#include "MatchTable.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>

namespace {

// Runs Find all on files of known content and compares the offsets in the results pane with those
// a plain byte search finds, or with offsets written out. The usual course is to open a fixture,
// let the window settle, start the scan with findAll() and wait for its end with waitForFindAll().
// results() gives the list the pane shows, which follows the active window, so the test with two
// windows keeps a pointer to each list. Slow, failing and growing files are read through a
// FaultyMount, and those tests are skipped where it cannot be mounted.
constexpr qint64 MiB = 1 << 20;

// Every place text begins in data, overlapping ones too, at multiples of step.
QList<qint64> everyPlace(
    const QByteArray &data, const QByteArray &text, Qt::CaseSensitivity cs = Qt::CaseSensitive, int step = 1)
{
    QList<qint64> all;
    const QByteArray hay = cs == Qt::CaseSensitive ? data : data.toLower();
    const QByteArray needle = cs == Qt::CaseSensitive ? text : text.toLower();
    // Going on from at + 1, not from the match's end, keeps overlapping places: "aaa" in six
    // letters a from offset 5 is found at 5, 6, 7 and 8. The step only drops places already found,
    // so one at an odd offset cannot hide the next at an even one.
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1))
        if (at % step == 0)
            all.append(at);
    return all;
}

// The offsets in row order, so a comparison with everyPlace() checks the order of the rows as well
// as their content.
QList<qint64> listed(const FindAllResults *results)
{
    QList<qint64> all;
    for (int row = 0; row < results->rowCount(); ++row)
        all.append(results->offsetAt(row));
    return all;
}

} // namespace

class TestFindAll : public SearchTest {
    Q_OBJECT

    FindAllResults *results() const { return form->findAllDock()->results(); }

    // Find all (Ctrl+Shift+F) through the dialog.
    void findAll(const QString &text, bool matchCase = true, bool regex = false)
    {
        // Set up before the key press below, which opens the dialog. The handler runs once a modal
        // window is up, works on its own copies of the arguments, and leaves a window of another
        // kind alone.
        testsupport::onNextModal([text, matchCase, regex](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            d->matchCaseBox()->setChecked(matchCase);
            d->regexBox()->setChecked(regex);
            d->edit()->setText(text);
            QTest::keyClick(d->edit(), Qt::Key_Return);
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    }

    // The list is asked for anew at each try, and a null pointer counts as not finished, so this
    // may be called before the active window has a list.
    void waitForFindAll() { QTRY_VERIFY_WITH_TIMEOUT(results() && !results()->isRunning(), testsupport::SettleMs); }

private slots:
    void init()
    {
        // QtTest calls init() before each test function and each data row, so each one has a main
        // window of its own.
        form = testsupport::newMainWindow();
        testsupport::activate(form);
    }
    void cleanup()
    {
        delete form;
        // Cleared so that form does not point at a deleted window until the next init().
        form = nullptr;
    }

    void listsEveryMatch_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QList<qint64>>("expected");

        QByteArray edges = dots(int(3 * MiB));
        // Apart from the file's two ends, these places straddle a border of 384-byte blocks or of
        // a MiB. Where two overlap, the later one overwrites the earlier: 383 that at 381, and MiB
        // - 1 that at MiB - 3. The expected offsets are read from the finished bytes and so are 0,
        // 383, 766, MiB - 1, 2 MiB - 5 and 3 MiB - 6.
        for (qint64 at :
            { qint64(0), qint64(381), qint64(383), qint64(766), MiB - 3, MiB - 1, 2 * MiB - 5, 3 * MiB - 6 })
            edges = placed(edges, at, "needle");
        QTest::newRow("across blocks and chunks")
            << edges << "needle" << true << int(TextEncoding::Latin1) << everyPlace(edges, "needle");
        // The six letters from 5 hold "aaa" at 5, 6, 7 and 8. The four from MiB - 2 hold it at MiB
        // - 2 and MiB - 1, both times across the MiB border.
        const QByteArray runs = placed(placed(dots(int(MiB + 100)), 5, "aaaaaa"), MiB - 2, "aaaa");
        QTest::newRow("self-overlapping")
            << runs << "aaa" << true << int(TextEncoding::Latin1) << everyPlace(runs, "aaa");
        const QByteArray mixed = placed(placed(dots(2000), 10, "NeEdLe"), 400, "needle");
        QTest::newRow("caseless") << mixed << "needle" << false << int(TextEncoding::Latin1)
                                  << everyPlace(mixed, "needle", Qt::CaseInsensitive);
        // "ab" in UTF-16LE; the same bytes at odd offsets are no match.
        const QByteArray wide
            = placed(placed(placed(dots(1000), 10, QByteArray("a\0b\0", 4)), 383, QByteArray("a\0b\0", 4)), 600,
                QByteArray("a\0b\0", 4));
        // The text at 383 begins at an odd offset, so the step of 2 drops it and 10 and 600
        // remain.
        QTest::newRow("UTF-16LE: even offsets only") << wide << "ab" << true << int(TextEncoding::Utf16LE)
                                                     << everyPlace(wide, QByteArray("a\0b\0", 4), Qt::CaseSensitive, 2);
    }

    void listsEveryMatch()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(int, encoding);
        QFETCH(QList<qint64>, expected);
        ViewerWindow *v = testsupport::openAndActivate(form, files.make("fixture.bin", content));
        QVERIFY(testsupport::settle(v));
        v->setEncoding(static_cast<TextEncoding>(encoding));
        findAll(text, matchCase);
        waitForFindAll();
        QVERIFY(form->findAllDock()->isVisible());
        QCOMPARE(listed(results()), expected);
        // The data rows expect 6, 6, 2 and 2 matches, so the plural below fits each of them.
        const QString count = QLocale(QLocale::English).toString(expected.size());
        QCOMPARE(form->findAllDock()->countLabel()->text(), count + QStringLiteral(" matches"));
        // The rows drawn say where and what.
        const QModelIndex first = results()->index(0, FindAllResults::OffsetColumn);
        QCOMPARE(first.data().toString(), QString::number(expected.first()));
        // Only the digits are put in capitals, not the prefix: offset 10 reads 0xA.
        QCOMPARE(first.siblingAtColumn(FindAllResults::HexColumn).data().toString(),
            QStringLiteral("0x") + QString::number(expected.first(), 16).toUpper());
        const QModelIndex context = first.siblingAtColumn(FindAllResults::ContextColumn);
        // The context may arrive after the row itself, so it is waited for. The span holds the
        // match's start in the shown text as x and its length as y.
        QTRY_VERIFY(context.data(FindAllResults::MatchSpanRole).isValid());
        const QPoint span = context.data(FindAllResults::MatchSpanRole).toPoint();
        // Both sides are put in small letters because the caseless search finds "NeEdLe" first.
        QCOMPARE(context.data().toString().mid(span.x(), span.y()).toLower(), text.toLower());
    }

    // An expression's match may run to the file's end: its row reads and
    // shows the start of it, on its line.
    void expressionRowsShowTheirLines()
    {
        const QByteArray content
            = placed(placed(dots(5000), 100, "\nERROR 503 user=kim\n"), 4000, "\nERROR 404 user=bo\n");
        ViewerWindow *v = testsupport::openAndActivate(form, files.make("log.txt", content));
        QVERIFY(testsupport::settle(v));
        findAll(QStringLiteral("ERROR [0-9]{3} user=[a-z]+"), true, true);
        waitForFindAll();
        // The texts placed at 100 and 4000 begin with a line break, so each match starts one byte
        // later.
        QCOMPARE(listed(results()), (QList<qint64> { 101, 4001 }));
        for (const auto &[row, line] : { std::pair(0, "ERROR 503 user=kim"), std::pair(1, "ERROR 404 user=bo") }) {
            const QModelIndex context = results()->index(row, FindAllResults::ContextColumn);
            QTRY_VERIFY(context.data(FindAllResults::MatchSpanRole).isValid());
            QCOMPARE(context.data().toString(), QString::fromLatin1(line));
            // The context is the line alone, without the dots before its line break, so a match
            // that starts the line starts the shown text too.
            QCOMPARE(context.data(FindAllResults::MatchSpanRole).toPoint().x(), 0);
        }
    }

    // Enter on a row takes the window to the match's block, the match
    // highlighted; F3 goes on to the next result.
    void enterOpensTheMatch()
    {
        const QByteArray content = placed(placed(dots(5000), 100, "needle"), 4000, "needle");
        ViewerWindow *v = testsupport::openAndActivate(form, files.make("open.bin", content));
        QVERIFY(testsupport::settle(v));
        findAll(QStringLiteral("needle"));
        waitForFindAll();
        MatchTable *table = form->findAllDock()->table();
        table->setFocus();
        table->setCurrentIndex(results()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Return);
        // Whole-number division gives block 10, which covers offsets 3840 to 4223.
        QTRY_COMPARE(v->reader()->blockIndex(), qint64(4000 / 384));
        QVERIFY(testsupport::settle(v));
        // The pair is the match's start and the offset just past its last byte, 4000 + 6.
        QCOMPARE(v->shownMatch(), std::make_pair(int64_t(4000), int64_t(4006)));
        QVERIFY(!v->hexPage()->highlightRect().isEmpty());

        // With no row current, F3 is left to the window. The match at 4000 is the last, so the
        // search comes round to the one at 100, on block 0.
        table->setCurrentIndex(QModelIndex());
        testsupport::press(form, Qt::Key_F3);
        QTRY_COMPARE(v->reader()->blockIndex(), qint64(0));
        QVERIFY(testsupport::settle(v));
        QCOMPARE(v->shownMatch(), std::make_pair(int64_t(100), int64_t(106)));
    }

    // End and Home in the list go to the last and the first result, Page
    // Down and Page Up a page of them; the File column names the file, its
    // tool tip the whole name; a match on the selected row is drawn in its
    // own colour, not the selection's.
    void listKeysNameAndMark()
    {
        QByteArray content = dots(5000);
        for (int at : {100, 2000, 4500})
            content = placed(content, at, "needle");
        ViewerWindow *v = testsupport::openAndActivate(form, files.make("keys.bin", content));
        QVERIFY(testsupport::settle(v));
        findAll(QStringLiteral("needle"));
        waitForFindAll();
        MatchTable *table = form->findAllDock()->table();
        table->setFocus();
        // Starting on the middle one of three rows gives both End and Home a move to make.
        table->setCurrentIndex(results()->index(1, FindAllList::ContextColumn));
        QTest::keyClick(table, Qt::Key_End);
        QCOMPARE(table->currentIndex().row(), 2);
        QTest::keyClick(table, Qt::Key_Home);
        QCOMPARE(table->currentIndex().row(), 0);
        // Page Down and Page Up page the list that has the focus, not the window.
        QTest::keyClick(table, Qt::Key_PageDown);
        // Three rows are less than a page, so one Page Down stops on the last of them.
        QCOMPARE(table->currentIndex().row(), 2);
        QTest::keyClick(table, Qt::Key_PageUp);
        QCOMPARE(table->currentIndex().row(), 0);
        QCOMPARE(v->reader()->blockIndex(), qint64(0));

        const QModelIndex file = results()->index(0, FindAllList::FileColumn);
        QCOMPARE(file.data().toString(), QStringLiteral("keys.bin"));
        QVERIFY(file.data(Qt::ToolTipRole).toString().endsWith(QStringLiteral("/keys.bin")));
        QVERIFY(file.data(Qt::ToolTipRole).toString().size() > file.data().toString().size());

        // A long line is shown from a little before its match.
        const QModelIndex line = results()->index(1, FindAllList::ContextColumn);
        QTRY_VERIFY(line.data(FindAllList::MatchSpanRole).isValid());
        // The ellipsis stands for the text cut off and 24 dots follow it, so the match begins at 1
        // + 24 = 25 and is 6 characters long.
        QCOMPARE(line.data().toString().left(26), QChar(0x2026) + QString(24, QLatin1Char('.')) + QLatin1Char('n'));
        QCOMPARE(line.data(FindAllList::MatchSpanRole).toPoint(), QPoint(25, 6));

        // The match's colour shows on the selected row.
        QTRY_VERIFY(!results()->index(0, FindAllList::ContextColumn).data(FindAllList::MatchSpanRole).isNull());
        table->setCurrentIndex(results()->index(0, FindAllList::OffsetColumn));
        // visualRect() answers in the viewport's coordinates, so the viewport is grabbed, not the
        // table with its header.
        const QRect cell = table->visualRect(results()->index(0, FindAllList::ContextColumn));
        const QImage shot = table->viewport()->grab(cell).toImage();
        bool marked = false;
        // One pixel of exactly this colour at half the cell's height is enough, so the test does
        // not depend on the font or on how far along the line the match is drawn.
        for (int x = 0; x < shot.width() && !marked; ++x)
            marked = shot.pixelColor(x, shot.height() / 2) == QColor(255, 222, 0);
        QVERIFY(marked);
    }

    // Esc stops the scan, held in a read of the disk, and keeps what was found.
    void escapeKeepsWhatWasFound()
    {
        const QString folder = QFile::decodeName(files.path("served"));
        QVERIFY(QDir().mkpath(folder));
        QByteArray content = dots(int(8 * MiB));
        // One text in each half MiB, from offset 7 on, makes 16 in all, so a scan stopped early
        // still has some left to find.
        for (qint64 at = 0; at < 8 * MiB; at += MiB / 2)
            content = placed(content, at + 7, "needle");
        files.make("served/log", content);
        const QByteArray hold = files.path("hold");
        FaultyMount mount(folder, { "--delay", "log=5", "--hold", "log=" + QFile::decodeName(hold) });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *v = testsupport::openAndActivate(form, mount.path("log"));
        QVERIFY(testsupport::settle(v));
        findAll(QStringLiteral("needle"));
        // Something has to be found before the reads are held, or there would be nothing for Esc
        // to keep.
        QTRY_VERIFY(results() && results()->count() > 0);
        // It is enough that the file exists. The temporary QFile closes it at the end of this
        // statement, and it stays on disk until it is removed below.
        QVERIFY(QFile(QFile::decodeName(hold)).open(QIODevice::WriteOnly)); // reads wait from now on
        QTRY_VERIFY(form->controls().stopSearch->isEnabled());
        QVERIFY(results()->isRunning());
        const qint64 found = results()->count();
        testsupport::press(form, Qt::Key_Escape);
        // Checked without waiting: the scan has to count as stopped once the key is handled,
        // although the hold file is still there.
        QVERIFY(!results()->isRunning());
        QVERIFY(form->findAllDock()->countLabel()->text().contains(QStringLiteral(", stopped at ")));
        // Lets the reads go on, which the window needs in order to settle.
        QFile::remove(QFile::decodeName(hold));
        QVERIFY(testsupport::settle(v));
        QVERIFY(results()->count() >= found);
        // How many matches are found before Esc depends on timing, so the list is compared with
        // the first that many of the 16 places. This shows that none was skipped, repeated or put
        // out of order.
        QCOMPARE(listed(results()), everyPlace(content, "needle").mid(0, results()->count()));
    }

    // A disk that fails: the matches before the failure, and where it failed.
    void readError()
    {
        const QString folder = QFile::decodeName(files.path("failing"));
        QVERIFY(QDir().mkpath(folder));
        QByteArray content = dots(int(3 * MiB));
        // The third text lies 10 bytes past the offset where reads fail, so only 10 and 5000 may
        // be listed.
        for (qint64 at : { qint64(10), qint64(5000), 2 * MiB + 10 })
            content = placed(content, at, "needle");
        files.make("failing/disk", content);
        FaultyMount mount(folder, { "--fail", "disk=" + QString::number(2 * MiB) });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *v = testsupport::openAndActivate(form, mount.path("disk"));
        QVERIFY(testsupport::settle(v));
        findAll(QStringLiteral("needle"));
        waitForFindAll();
        QCOMPARE(listed(results()), (QList<qint64> { 10, 5000 }));
        // The offset is written without separators, as 2097152, and the matches found before the
        // failure still count.
        QCOMPARE(form->findAllDock()->countLabel()->text(),
            QStringLiteral("2 matches; Read error at %1: Input/output error").arg(2 * MiB));
    }

    // The file grows while it is scanned: the size it had as the scan
    // started is covered.
    void growingFile()
    {
        const QString folder = QFile::decodeName(files.path("growing"));
        QVERIFY(QDir().mkpath(folder));
        // The second text ends exactly where the file ends at first, so it is listed only if the
        // scan reads up to the last of those bytes.
        const QByteArray content = placed(placed(dots(int(2 * MiB)), 50, "needle"), 2 * MiB - 6, "needle");
        // The file's own path, through which the test makes it grow, while the window reads the
        // same file through the mount.
        const QByteArray real = files.make("growing/log", content);
        const QByteArray hold = files.path("holdgrow");
        FaultyMount mount(folder, { "--hold", "log=" + QFile::decodeName(hold) });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *v = testsupport::openAndActivate(form, mount.path("log"));
        QVERIFY(testsupport::settle(v));
        // The hold comes before the scan starts, so the scan cannot finish before the file has
        // grown.
        QVERIFY(QFile(QFile::decodeName(hold)).open(QIODevice::WriteOnly));
        findAll(QStringLiteral("needle"));
        QVERIFY(results()->isRunning());
        QFile grow(QFile::decodeName(real));
        QVERIFY(grow.open(QIODevice::Append));
        grow.write(placed(dots(1000), 10, "needle"));
        grow.close();
        QFile::remove(QFile::decodeName(hold));
        waitForFindAll();
        const QList<qint64> all = listed(results());
        QCOMPARE(all.mid(0, 2), (QList<qint64> { 50, 2 * MiB - 6 }));
        // The added text begins at 2 MiB + 10. Whether the scan reaches it is left open: the two
        // first matches alone pass, and so do these three, but no other list does.
        QVERIFY(all.size() == 2 || all == (QList<qint64> { 50, 2 * MiB - 6, 2 * MiB + 10 }));
    }

    // Two windows' Find all at once: each keeps its own list; the pane shows
    // the active window's.
    void twoWindows()
    {
        const QByteArray one = placed(dots(int(2 * MiB)), 3, "needle");
        const QByteArray two = placed(placed(dots(int(2 * MiB)), 7, "needle"), MiB, "needle");
        ViewerWindow *first = testsupport::openAndActivate(form, files.make("one.bin", one));
        QVERIFY(testsupport::settle(first));
        findAll(QStringLiteral("needle"));
        // Taken while the first window is active, since after the second one opens results() gives
        // that window's list.
        FindAllResults *firstResults = results();
        ViewerWindow *second = testsupport::openAndActivate(form, files.make("two.bin", two));
        QVERIFY(testsupport::settle(second));
        findAll(QStringLiteral("needle"));
        FindAllResults *secondResults = results();
        QVERIFY(firstResults != secondResults);
        // The first scan may still be running when the second starts, so both are waited for
        // together.
        QTRY_VERIFY(!firstResults->isRunning() && !secondResults->isRunning());
        QCOMPARE(listed(secondResults), (QList<qint64> { 7, MiB }));
        QCOMPARE(listed(firstResults), (QList<qint64> { 3 }));
        QCOMPARE(form->findAllDock()->countLabel()->text(), QStringLiteral("2 matches"));
        // Activating the first window brings its list and count back to the pane without a new
        // scan. A single match is counted in the singular.
        form->mdiArea()->setActiveSubWindow(first);
        QCOMPARE(results(), firstResults);
        QCOMPARE(form->findAllDock()->countLabel()->text(), QStringLiteral("1 match"));
    }

    // The command as menus, hints and screen readers name it.
    void command()
    {
        QAction *a = form->controls().findAll;
        // The ampersand marks A as the letter that picks the command in an open menu; it is not
        // shown as a character.
        QCOMPARE(a->text(), QStringLiteral("Find &All"));
        // The same keys that findAll() presses, so a change of shortcut has to be made in both
        // places.
        QCOMPARE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        QVERIFY(!a->statusTip().isEmpty());
        QVERIFY(form->controls().editMenu->actions().contains(a));
        QCOMPARE(form->findAllDock()->accessibleName(), QStringLiteral("Find all results"));
        QCOMPARE(form->findAllDock()->table()->accessibleName(), QStringLiteral("Matches"));
    }
};

QTEST_MAIN(TestFindAll)
#include "tst_findall.moc"
