// Find all's results table as screen readers see it: a list named
// "Matches" with its rows as items, and the current row told as it moves.

#include "AccessibilityTest.h"
#include "CountedRows.h"
#include "FindAllDock.h"
#include "MatchTable.h"
#include "TestSupport.h"

#include <QScopeGuard>
#include <QTest>

namespace {

QList<QPair<QObject *, int>> &focusEvents()
{
    static QList<QPair<QObject *, int>> events;
    return events;
}
void recordFocus(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Focus)
        focusEvents().append({ event->object(), event->child() });
}

constexpr int ManyRows = 100'000;

} // namespace

class TestFindAllAccessible : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::initApplication(); }

    // Screen readers find the list by its name, read a row's cells in one
    // item, and are told which row is current as it moves.
    void screenReaders()
    {
        FindAllDock dock(nullptr);
        CountedRows rows(ManyRows);
        dock.showResults(&rows);
        dock.resize(600, 300);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        dock.activateWindow();
        MatchTable *table = dock.table();
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        QAccessible::installUpdateHandler(recordFocus);
        setAccessibilityActive(true);
        const auto off = qScopeGuard([] {
            setAccessibilityActive(false);
            QAccessible::installUpdateHandler(nullptr);
        });
        focusEvents().clear();
        QAccessibleInterface *view = iface(table);
        QVERIFY(view);
        QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Matches"));
        QCOMPARE(view->role(), QAccessible::List);
        QCOMPARE(view->childCount(), ManyRows);

        table->setCurrentIndex(rows.index(12'345, FindAllList::ContextColumn));
        QTest::keyClick(table, Qt::Key_Down);
        QCOMPARE(table->currentIndex().row(), 12'346);
        QVERIFY(!focusEvents().isEmpty());
        const auto [object, child] = focusEvents().last();
        QCOMPARE(object, static_cast<QObject *>(table));
        QCOMPARE(child, 12'346);
        QAccessibleInterface *row = view->child(child);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("12346, 12346, 12346, ") + CountedRows::lineOf(12'346));
        QVERIFY(row->state().focused && row->state().selected && !row->state().invisible);
        QCOMPARE(view->indexOfChild(row), 12'346);
        QCOMPARE(row->parent(), view);
        // The item is where the row is drawn, and is found there.
        const QRect drawn = table->visualRect(table->currentIndex());
        QVERIFY(row->rect().contains(table->viewport()->mapToGlobal(drawn.center())));
        QCOMPARE(view->childAt(row->rect().center().x(), row->rect().center().y()), row);
        QVERIFY(view->child(0)->state().invisible);
    }
};

QTEST_MAIN(TestFindAllAccessible)
#include "tst_findallaccessible.moc"
