// Marks in a viewer window: Ctrl+F2 marks and unmarks the block, F2 and
// Shift+F2 step through the marks, wrapping around, and beep without one;
// the Bookmarks menu lists the active window's marks and goes to the one
// chosen. Each window keeps its own marks, and they go with it.

#include "BookmarkMenu.h"
#include "MainControls.h"
#include "MainWindow.h"
#include "TestSupport.h"
#include "ViewerWindow.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include <vector>

using testsupport::Files;

namespace {

constexpr qint64 Block = 384;
constexpr qint64 Blocks = 10;

using Offsets = std::vector<int64_t>;

// Keys as a row spells them: "d" Page Down, "u" Page Up, "m" Ctrl+F2,
// "n" F2, "p" Shift+F2.
void pressAll(MainWindow *form, const QByteArray &keys)
{
    for (char k : keys) {
        switch (k) {
        case 'd':
            testsupport::press(form, Qt::Key_PageDown);
            break;
        case 'u':
            testsupport::press(form, Qt::Key_PageUp);
            break;
        case 'm':
            testsupport::press(form, Qt::Key_F2, Qt::ControlModifier);
            break;
        case 'n':
            testsupport::press(form, Qt::Key_F2);
            break;
        case 'p':
            testsupport::press(form, Qt::Key_F2, Qt::ShiftModifier);
            break;
        default:
            QFAIL("unknown key in row");
        }
    }
}

// The menu as a person opens it: its listed items' texts, after the
// commands and the separator.
QStringList shownEntries(MainWindow *form)
{
    QMenu *menu = form->controls().bookmarksMenu;
    menu->popup(form->mapToGlobal(QPoint(10, 10)));
    if (!QTest::qWaitForWindowExposed(menu))
        qWarning("the Bookmarks menu did not show");
    QStringList texts;
    for (QAction *a : form->bookmarkMenu()->entries())
        texts.append(a->text());
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Offsets)

class TestBookmarks : public QObject {
    Q_OBJECT

private:
    Files files;
    MainWindow *form = nullptr;
    QByteArray fileName;

private slots:
    void initTestCase() { testsupport::initApplication(); }

    void init()
    {
        fileName = files.pattern("marked", Blocks * Block + 100);
        form = testsupport::newMainWindow();
        QVERIFY(form);
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
    }

    void keys_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<Offsets>("marks");
        QTest::addColumn<qint64>("offset"); // where the window ends up
        QTest::addColumn<int>("beeps");

        QTest::newRow("mark") << QByteArray("ddm") << Offsets { 768 } << 768LL << 0;
        QTest::newRow("unmark") << QByteArray("ddmm") << Offsets {} << 768LL << 0;
        QTest::newRow("unmark one of two") << QByteArray("mddmuum") << Offsets { 768 } << 0LL << 0;
        QTest::newRow("next") << QByteArray("mdddmuun") << Offsets { 0, 1152 } << 1152LL << 0;
        QTest::newRow("next wraps") << QByteArray("dmdmdn") << Offsets { 384, 768 } << 384LL << 0;
        QTest::newRow("previous") << QByteArray("mddmdp") << Offsets { 0, 768 } << 768LL << 0;
        QTest::newRow("previous wraps") << QByteArray("dmddmuup") << Offsets { 384, 1152 } << 1152LL << 0;
        QTest::newRow("round the three") << QByteArray("mdmdmnnnn") << Offsets { 0, 384, 768 } << 0LL << 0;
        QTest::newRow("lone mark, away") << QByteArray("dmdddp") << Offsets { 384 } << 384LL << 0;
        QTest::newRow("no marks: next beeps") << QByteArray("dn") << Offsets {} << 384LL << 1;
        QTest::newRow("no marks: previous beeps") << QByteArray("dp") << Offsets {} << 384LL << 1;
        QTest::newRow("all unmarked beeps") << QByteArray("mmdnp") << Offsets {} << 384LL << 2;
    }

    void keys()
    {
        QFETCH(QByteArray, keys);
        QFETCH(Offsets, marks);
        QFETCH(qint64, offset);
        QFETCH(int, beeps);
        ViewerWindow *w = testsupport::openAndActivate(form, fileName);
        QVERIFY(w);
        const int before = testsupport::desktop().beeps();
        pressAll(form, keys);
        QCOMPARE(w->marks(), marks);
        QCOMPARE(w->blockOffset(), offset);
        QCOMPARE(testsupport::desktop().beeps() - before, beeps);
        QCOMPARE(form->panelText(2), QString::number(offset));
    }

    void menu_data()
    {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("choice"); // -1: none
        QTest::addColumn<qint64>("offset"); // where the choice goes

        QTest::newRow("no marks") << QByteArray("d") << QStringList { "No marks" } << -1 << 384LL;
        QTest::newRow("in order, in hex too")
            << QByteArray("ddddddmuuuumdm") << QStringList { "768 (0x300)", "1152 (0x480)", "2304 (0x900)" } << 2
            << 2304LL;
        QTest::newRow("the first") << QByteArray("mdddm") << QStringList { "0 (0x0)", "1152 (0x480)" } << 0 << 0LL;
        QTest::newRow("the last block") << QByteArray("ddddddddddmuuuuu") << QStringList { "3840 (0xf00)" } << 0
                                        << 3840LL;
    }

    // The menu lists what the window has marked when it opens, each item
    // named for screen readers as it reads; a click goes there.
    void menu()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QStringList, entries);
        QFETCH(int, choice);
        QFETCH(qint64, offset);
        ViewerWindow *w = testsupport::openAndActivate(form, fileName);
        QVERIFY(w);
        pressAll(form, keys);
        QCOMPARE(shownEntries(form), entries);
        QMenu *menu = form->controls().bookmarksMenu;
        const QList<QAction *> listed = form->bookmarkMenu()->entries();
        QAccessibleInterface *menuFace = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(menuFace);
        for (int i = 0; i < listed.size(); ++i) {
            QAccessibleInterface *item = menuFace->child(static_cast<int>(menu->actions().indexOf(listed[i])));
            QVERIFY(item);
            QCOMPARE(item->text(QAccessible::Name), entries[i]);
        }
        if (choice < 0) {
            QVERIFY(!listed.first()->isEnabled());
            menu->close();
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(listed[choice]).center());
            QTRY_VERIFY(!menu->isVisible());
            QVERIFY(testsupport::settle(form));
        }
        QCOMPARE(w->blockOffset(), offset);
        QCOMPARE(form->panelText(2), QString::number(offset));
    }

    // A file cut short keeps its marks, as it may grow again: the keys step
    // over those past its end, and the menu goes to its last block instead.
    void pastTheEnd()
    {
        ViewerWindow *w = testsupport::openAndActivate(form, fileName);
        QVERIFY(w);
        pressAll(form, "mddddddddm");
        QCOMPARE(w->marks(), (Offsets { 0, 3072 }));
        QVERIFY(QFile::resize(QFile::decodeName(fileName), 2 * Block + 10));
        testsupport::press(form, Qt::Key_F5);
        QCOMPARE(w->blockOffset(), 2 * Block);
        const int before = testsupport::desktop().beeps();
        pressAll(form, "n");
        QCOMPARE(w->blockOffset(), 0);
        pressAll(form, "n");
        QCOMPARE(w->blockOffset(), 0); // the lone mark within the file
        pressAll(form, "p");
        QCOMPARE(w->blockOffset(), 0);
        QCOMPARE(testsupport::desktop().beeps(), before);
        QCOMPARE(shownEntries(form), (QStringList { "0 (0x0)", "3072 (0xc00)" }));
        QMenu *menu = form->controls().bookmarksMenu;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->bookmarkMenu()->entries()[1]).center());
        QVERIFY(testsupport::settle(form));
        QCOMPARE(w->blockOffset(), 2 * Block);
        QCOMPARE(w->marks(), (Offsets { 0, 3072 }));
    }

    // Two windows on one file keep marks of their own; a window closed and
    // opened again starts without any.
    void perWindow()
    {
        ViewerWindow *first = testsupport::openAndActivate(form, fileName);
        QVERIFY(first);
        pressAll(form, "ddm");
        ViewerWindow *second = testsupport::openAndActivate(form, fileName);
        QVERIFY(second);
        QCOMPARE(shownEntries(form), QStringList { "No marks" });
        form->controls().bookmarksMenu->close();
        const int before = testsupport::desktop().beeps();
        pressAll(form, "ndddm");
        QCOMPARE(testsupport::desktop().beeps() - before, 1);
        QCOMPARE(second->marks(), Offsets { 1152 });
        QCOMPARE(first->marks(), Offsets { 768 });

        form->mdiArea()->setActiveSubWindow(first);
        QTRY_COMPARE(form->activeViewer(), first);
        pressAll(form, "uun");
        QCOMPARE(first->blockOffset(), 768);
        QCOMPARE(second->blockOffset(), 1152);
        QCOMPARE(shownEntries(form), QStringList { "768 (0x300)" });
        form->controls().bookmarksMenu->close();

        first->close();
        QTRY_COMPARE(form->activeViewer(), second);
        ViewerWindow *again = testsupport::openAndActivate(form, fileName);
        QVERIFY(again);
        QVERIFY(again->marks().empty());
        pressAll(form, "n");
        QCOMPARE(testsupport::desktop().beeps() - before, 2);
        QCOMPARE(second->marks(), Offsets { 1152 });
    }

    // Without a window the commands are off; with one that has no file,
    // marking beeps.
    void withoutFile()
    {
        const MainControls &c = form->controls();
        QVERIFY(!c.toggleMark->isEnabled());
        QVERIFY(!c.nextMark->isEnabled());
        QVERIFY(!c.previousMark->isEnabled());
        ViewerWindow *w = testsupport::openAndActivate(form, files.path("missing"));
        QVERIFY(w);
        QVERIFY(c.toggleMark->isEnabled());
        const int before = testsupport::desktop().beeps();
        pressAll(form, "mn");
        QCOMPARE(testsupport::desktop().beeps() - before, 2);
        QVERIFY(w->marks().empty());
    }
};

QTEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
