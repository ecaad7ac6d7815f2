// Find all over all open files: every window's file scanned in its own
// encoding, the matches grouped by file under headings with their counts,
// against offsets placed in the fixtures; a file whose encoding cannot hold
// the text skipped with a note; Enter and F3 opening matches in windows
// that are not active; Esc stopping every scan; a window closed while its
// scan waits on the disk; and the box left off listing the active window
// alone.

#include "FaultyMount.h"
#include "FindAllDock.h"
#include "FindAllGroups.h"
#include "FindAllResults.h"
#include "HexPageView.h"
#include "SearchTest.h"

#include "MatchTable.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>

namespace {

constexpr qint64 MiB = 1 << 20;

// "needle" as UTF-16LE writes it.
const QByteArray WideNeedle("n\0e\0e\0d\0l\0e\0", 12);

// One group as the pane lists it: the heading's file and text, and the
// offsets of the rows under it.
struct Group {
    QString file;
    QString heading;
    QList<qint64> offsets;
    bool operator==(const Group &o) const { return file == o.file && heading == o.heading && offsets == o.offsets; }
};

QList<Group> listedGroups(const FindAllList *list)
{
    QList<Group> groups;
    for (int row = 0; row < list->rowCount(); ++row) {
        const FindAllList::Match match = list->matchAt(row);
        if (!match.viewer) {
            groups.append({ QFileInfo(list->index(row, FindAllList::FileColumn).data().toString()).fileName(),
                list->index(row, FindAllList::ContextColumn).data().toString(), {} });
            continue;
        }
        if (groups.isEmpty())
            return {}; // a match before any heading
        groups.last().offsets.append(match.begin);
    }
    return groups;
}

} // namespace

namespace QTest {
template <> char *toString(const Group &g)
{
    QStringList offsets;
    for (qint64 o : g.offsets)
        offsets.append(QString::number(o));
    return qstrdup(qPrintable(g.file + QStringLiteral(" | ") + g.heading + QStringLiteral(" | ") + offsets.join(',')));
}
} // namespace QTest

class TestFindAllWindows : public SearchTest {
    Q_OBJECT

    FindAllList *list() const { return form->findAllDock()->list(); }
    FindAllGroups *groups() const { return qobject_cast<FindAllGroups *>(list()); }

    // Find all (Ctrl+Shift+F) through the dialog, over all open files or not.
    void findAll(const QString &text, bool allFiles = true)
    {
        bool offered = false;
        testsupport::onNextModal([text, allFiles, &offered](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            offered = d->allFilesBox()->isEnabled();
            d->allFilesBox()->setChecked(allFiles);
            d->edit()->setText(text);
            QTest::keyClick(d->edit(), Qt::Key_Return);
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(offered, "Find all's dialog did not offer the All open files box");
    }

    void waitForFindAll() { QTRY_VERIFY_WITH_TIMEOUT(list() && !list()->isRunning(), testsupport::SettleMs); }

    ViewerWindow *openIn(const QByteArray &name, const QByteArray &content, TextEncoding encoding)
    {
        ViewerWindow *v = testsupport::openAndActivate(form, files.make(name, content));
        if (!testsupport::settle(v))
            return nullptr;
        v->setEncoding(encoding);
        return v;
    }

private slots:
    void init()
    {
        form = testsupport::newMainWindow();
        testsupport::activate(form);
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    // Three windows in three encodings: each file's matches in its own
    // encoding, under its heading, in the order the windows opened; the
    // count sums them.
    void groupsEveryWindow()
    {
        const QByteArray latin = placed(placed(dots(int(2 * MiB)), 5, "needle"), MiB - 2, "needle");
        // In UTF-16LE the bytes at an odd offset are no match.
        const QByteArray wide = placed(placed(placed(dots(3000), 20, WideNeedle), 501, WideNeedle), 2000, WideNeedle);
        const QByteArray utf8 = placed(dots(1000), 383, "needle");
        QVERIFY(openIn("latin.bin", latin, TextEncoding::Latin1));
        QVERIFY(openIn("wide.bin", wide, TextEncoding::Utf16LE));
        QVERIFY(openIn("utf8.bin", utf8, TextEncoding::Utf8));
        findAll(QStringLiteral("needle"));
        QVERIFY(groups());
        waitForFindAll();
        QVERIFY(form->findAllDock()->isVisible());
        const QList<Group> expected {
            { "latin.bin", "2 matches", { 5, MiB - 2 } },
            { "wide.bin", "2 matches", { 20, 2000 } },
            { "utf8.bin", "1 match", { 383 } },
        };
        QCOMPARE(listedGroups(list()), expected);
        QCOMPARE(groups()->groupCount(), 3);
        QCOMPARE(groups()->headingRow(2), 6);
        QCOMPARE(form->findAllDock()->countLabel()->text(), QStringLiteral("5 matches in 3 files"));
        // A match's row reads as in a window's own list: its line in that
        // window's encoding, the match marked.
        const QModelIndex wideRow = list()->index(5, FindAllList::ContextColumn);
        QTRY_VERIFY(wideRow.data(FindAllList::MatchSpanRole).isValid());
        const QPoint span = wideRow.data(FindAllList::MatchSpanRole).toPoint();
        QCOMPARE(wideRow.data().toString().mid(span.x(), span.y()), QStringLiteral("needle"));
        QCOMPARE(list()->index(5, FindAllList::HexColumn).data().toString(), QStringLiteral("0x7D0"));
    }

    // A text one window's encoding cannot hold: that file is skipped with
    // a note, the others searched, though the active window is the one.
    void skipsWhatAnEncodingCannotHold()
    {
        const QString zhe = QString(QChar(0x0436));
        const QByteArray utf8 = placed(dots(1000), 100, zhe.toUtf8());
        const QByteArray wide = placed(dots(1000), 300, QByteArray("\x36\x04", 2));
        QVERIFY(openIn("utf8.txt", utf8, TextEncoding::Utf8));
        QVERIFY(openIn("wide.txt", wide, TextEncoding::Utf16LE));
        QVERIFY(openIn("latin.txt", placed(dots(1000), 7, zhe.toUtf8()), TextEncoding::Latin1));
        findAll(zhe);
        QVERIFY(groups());
        waitForFindAll();
        const QList<Group> all = listedGroups(list());
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(0), (Group { "utf8.txt", "1 match", { 100 } }));
        QCOMPARE(all.at(1), (Group { "wide.txt", "1 match", { 300 } }));
        QCOMPARE(all.at(2).file, QStringLiteral("latin.txt"));
        QVERIFY2(all.at(2).heading.startsWith(QStringLiteral("Skipped: ")), qPrintable(all.at(2).heading));
        QVERIFY(all.at(2).offsets.isEmpty());
        QCOMPARE(form->findAllDock()->countLabel()->text(), QStringLiteral("2 matches in 2 files"));
    }

    // Enter on a match of a window that is not active brings that window
    // forward on the match, highlighted; F3 and Shift+F3 step through the
    // whole list, over the headings, from window to window.
    void opensMatchesInTheirWindows()
    {
        ViewerWindow *one
            = openIn("one.bin", placed(placed(dots(5000), 100, "needle"), 4000, "needle"), TextEncoding::Latin1);
        ViewerWindow *two = openIn("two.bin", placed(dots(3000), 2500, "needle"), TextEncoding::Latin1);
        QVERIFY(one && two);
        findAll(QStringLiteral("needle"));
        waitForFindAll();
        QCOMPARE(form->activeViewer(), two);
        MatchTable *table = form->findAllDock()->table();
        table->setFocus();
        table->setCurrentIndex(list()->index(2, 0)); // one.bin's 4000
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(form->activeViewer(), one);
        QTRY_COMPARE(one->reader()->blockIndex(), qint64(4000 / 384));
        QVERIFY(testsupport::settle(one));
        QCOMPARE(one->shownMatch(), std::make_pair(int64_t(4000), int64_t(4006)));
        QVERIFY(!one->hexPage()->highlightRect().isEmpty());

        // F3 passes over two.bin's heading to its match.
        testsupport::press(form, Qt::Key_F3);
        QTRY_COMPARE(form->activeViewer(), two);
        QTRY_COMPARE(two->reader()->blockIndex(), qint64(2500 / 384));
        QVERIFY(testsupport::settle(two));
        QCOMPARE(two->shownMatch(), std::make_pair(int64_t(2500), int64_t(2506)));
        QCOMPARE(table->currentIndex().row(), 4);
        // Shift+F3 goes back into one.bin's group.
        testsupport::press(form, Qt::Key_F3, Qt::ShiftModifier);
        QTRY_COMPARE(form->activeViewer(), one);
        QCOMPARE(table->currentIndex().row(), 2);
        // A double-click opens too.
        const QModelIndex first = list()->index(1, FindAllList::OffsetColumn);
        const QPoint at = table->visualRect(first).center();
        // The press and release that come before the second press.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(one->reader()->blockIndex(), qint64(0));
        QVERIFY(testsupport::settle(one));
        QCOMPARE(one->shownMatch(), std::make_pair(int64_t(100), int64_t(106)));
    }

    // Esc stops every window's scan, two of them held in a read of the
    // disk, and keeps what was found.
    void escapeStopsThemAll()
    {
        const QString folder = QFile::decodeName(files.path("served"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray content = placed(dots(int(2 * MiB)), 7, "needle");
        files.make("served/first", content);
        files.make("served/second", content);
        const QString hold = QFile::decodeName(files.path("hold"));
        FaultyMount mount(folder, { "--hold", "first=" + hold, "--hold", "second=" + hold });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *done = openIn("done.bin", placed(dots(1000), 9, "needle"), TextEncoding::Latin1);
        QVERIFY(done);
        ViewerWindow *first = testsupport::openAndActivate(form, mount.path("first"));
        QVERIFY(testsupport::settle(first));
        ViewerWindow *second = testsupport::openAndActivate(form, mount.path("second"));
        QVERIFY(testsupport::settle(second));
        QVERIFY(QFile(hold).open(QIODevice::WriteOnly)); // reads wait from now on
        findAll(QStringLiteral("needle"));
        QVERIFY(groups());
        QTRY_VERIFY(!done->isFindingAll());
        QVERIFY(first->isFindingAll() && second->isFindingAll());
        QVERIFY(list()->isRunning());
        QTRY_VERIFY(form->controls().stopSearch->isEnabled());
        QVERIFY2(form->findAllDock()->countLabel()->text().startsWith(QStringLiteral("1 match in 3 files so far — ")),
            qPrintable(form->findAllDock()->countLabel()->text()));
        testsupport::press(form, Qt::Key_Escape);
        QVERIFY(!first->isFindingAll() && !second->isFindingAll());
        QVERIFY(!list()->isRunning());
        QVERIFY2(
            form->findAllDock()->countLabel()->text().startsWith(QStringLiteral("1 match in 3 files, stopped at ")),
            qPrintable(form->findAllDock()->countLabel()->text()));
        QFile::remove(hold);
        QVERIFY(testsupport::settle(first));
        QVERIFY(testsupport::settle(second));
        // The reads let go add nothing to lists that were stopped.
        const QList<Group> all = listedGroups(list());
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(0), (Group { "done.bin", "1 match", { 9 } }));
        QVERIFY2(all.at(1).heading.startsWith(QStringLiteral("0 matches, stopped at ")), qPrintable(all.at(1).heading));
        QVERIFY(all.at(2).offsets.isEmpty());
    }

    // A window closed while its scan waits on the disk takes its group
    // away; the other group stays whole, and the rows left are drawn.
    void closingAWindowDropsItsGroup()
    {
        const QString folder = QFile::decodeName(files.path("slow"));
        QVERIFY(QDir().mkpath(folder));
        QByteArray content = dots(int(4 * MiB));
        for (qint64 at = 0; at < 4 * MiB; at += MiB)
            content = placed(content, at + 3, "needle");
        files.make("slow/held", content);
        const QString hold = QFile::decodeName(files.path("holdheld"));
        FaultyMount mount(folder, { "--hold", "held=" + hold });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        ViewerWindow *kept = openIn("kept.bin", placed(dots(2000), 50, "needle"), TextEncoding::Latin1);
        QVERIFY(kept);
        QPointer<ViewerWindow> held = testsupport::openAndActivate(form, mount.path("held"));
        QVERIFY(testsupport::settle(held));
        QVERIFY(QFile(hold).open(QIODevice::WriteOnly));
        findAll(QStringLiteral("needle"));
        QVERIFY(groups());
        QTRY_VERIFY(!kept->isFindingAll());
        QVERIFY(held->isFindingAll());
        QCOMPARE(groups()->groupCount(), 2);
        QPointer<FindAllResults> heldResults = held->findChild<FindAllResults *>();
        QVERIFY(heldResults);

        held->close();
        QCOMPARE(groups()->groupCount(), 1);
        QCOMPARE(listedGroups(list()), (QList<Group> { { "kept.bin", "1 match", { 50 } } }));
        QCOMPARE(form->findAllDock()->countLabel()->text(), QStringLiteral("1 match in 1 file"));
        QTRY_VERIFY(!held && !heldResults);
        QFile::remove(hold);
        // What is left reads and draws, and opens.
        QCOMPARE(listedGroups(list()), (QList<Group> { { "kept.bin", "1 match", { 50 } } }));
        QVERIFY(!form->findAllDock()->table()->grab().isNull());
        MatchTable *table = form->findAllDock()->table();
        table->setFocus();
        table->setCurrentIndex(list()->index(1, 0));
        QTest::keyClick(table, Qt::Key_Return);
        QTRY_COMPARE(kept->shownMatch(), std::make_pair(int64_t(50), int64_t(56)));
    }

    // With the box off, Find all lists the active window's file alone, in
    // its own list, as before; it also replaces a list of all files.
    void boxOffListsTheActiveWindow()
    {
        ViewerWindow *one = openIn("one.bin", placed(dots(1000), 3, "needle"), TextEncoding::Latin1);
        ViewerWindow *two
            = openIn("two.bin", placed(placed(dots(1000), 7, "needle"), 900, "needle"), TextEncoding::Latin1);
        QVERIFY(one && two);
        findAll(QStringLiteral("needle"));
        waitForFindAll();
        QVERIFY(groups());
        findAll(QStringLiteral("needle"), false);
        waitForFindAll();
        QVERIFY(!groups());
        FindAllResults *results = form->findAllDock()->results();
        QVERIFY(results);
        QCOMPARE(results->viewer(), two);
        QCOMPARE(results->rowCount(), 2);
        QCOMPARE(form->findAllDock()->countLabel()->text(), QStringLiteral("2 matches"));
        QCOMPARE(results->matchAt(0).viewer, two);
        // The pane follows the active window again.
        form->mdiArea()->setActiveSubWindow(one);
        QCOMPARE(form->findAllDock()->results()->viewer(), one);
        QCOMPARE(form->findAllDock()->countLabel()->text(), QStringLiteral("1 match"));
    }

    // The box: Find all's alone, beside Backward on the second row, named
    // for screen readers; Find leaves it off.
    void theBox()
    {
        ViewerWindow *v = openIn("box.bin", dots(100), TextEncoding::Latin1);
        QVERIFY(v);
        bool enabledInFind = true, fits = false;
        QRect box, backward;
        QSize dialog;
        QString name, tip;
        testsupport::onNextModal([&](QWidget *modal) {
            auto *d = qobject_cast<SearchDialog *>(modal);
            if (!d)
                return;
            enabledInFind = d->allFilesBox()->isEnabled();
            box = d->allFilesBox()->geometry();
            fits = d->allFilesBox()->sizeHint().width() <= box.width();
            backward = d->backwardBox()->geometry();
            dialog = d->size();
            name = d->allFilesBox()->accessibleName();
            tip = d->allFilesBox()->toolTip();
            d->reject();
        });
        testsupport::press(form, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(!box.isNull());
        QVERIFY(!enabledInFind);
        QCOMPARE(box.top(), backward.top());
        QVERIFY(box.left() >= backward.right());
        QVERIFY(QRect(QPoint(), dialog).contains(box));
        QVERIFY2(fits, "the box's text is cut");
        QCOMPARE(name, QStringLiteral("Find all in all open files"));
        QVERIFY(!tip.isEmpty());
    }
};

QTEST_MAIN(TestFindAllWindows)
#include "tst_findallwindows.moc"
