/*
 * Gives Qt's accessibility a list with one item per model row. installMatchTableAccessibility
 * registers a factory, which makes the list's interface when Qt asks for one for a MatchTable.
 * child() then makes an item for the row asked about, registers it with Qt and keeps its id in
 * m_rows, under the row it had at that time. Later calls reuse the item while it still stands on
 * that row and replace it otherwise. The destructor deletes the items left.
 */
#include "MatchTableAccessibility.h"

#include "MatchTable.h"

#include <QPersistentModelIndex>

namespace {

// One row of the table. Holds the row as a persistent index, so that rows
// taken away before it leave it on its own row, and rows taken away with
// it leave it invalid.
class MatchRowAccessible : public QAccessibleInterface {
public:
    MatchRowAccessible(MatchTable *table, const QModelIndex &first)
        : m_table(table)
        , m_row(first)
    {
    }

    int row() const { return m_row.row(); }

    bool isValid() const override { return m_table && m_row.isValid(); }
    // A row has no QObject behind it, so the item is found by the id it was registered under.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_table ? m_table->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_table); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    // The cells' texts, as a person reads the row.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        QStringList cells;
        const QAbstractItemModel *model = m_row.model();
        for (int c = 0; c < model->columnCount(m_row.parent()); ++c) {
            const QModelIndex cell = m_row.sibling(m_row.row(), c);
            // An accessible text wins over the display text even when it is empty, and an empty
            // text is left out: cells "a", "" and "c" are read as "a, c".
            const QVariant spoken = cell.data(Qt::AccessibleTextRole);
            const QString text = (spoken.isValid() ? spoken : cell.data()).toString();
            if (!text.isEmpty())
                cells.append(text);
        }
        return cells.join(QStringLiteral(", "));
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect first = m_table->visualRect(m_row);
        // The item spans the viewport's width, not that of its first cell; visualRect gives the
        // top and the height.
        const QRect row(0, first.top(), m_table->viewport()->width(), first.height());
        return QRect(m_table->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = m_table->selectionModel() && m_table->selectionModel()->isRowSelected(row(), m_row.parent());
        // Rows alone are compared, so the item has the focus whichever column is current.
        s.focused = m_table->hasFocus() && m_table->currentIndex().row() == row();
        s.invisible = !m_table->viewport()->rect().intersects(m_table->visualRect(m_row));
        s.offscreen = s.invisible;
        return s;
    }

private:
    QPointer<MatchTable> m_table;
    QPersistentModelIndex m_row;
};

QAccessibleInterface *matchTableFactory(const QString &className, QObject *object)
{
    // The cast below rests on these checks; nullptr leaves the object to other factories.
    if (className == QLatin1String("MatchTable") && object && object->isWidgetType())
        return new MatchTableAccessible(static_cast<MatchTable *>(object));
    return nullptr;
}

} // namespace

void installMatchTableAccessibility()
{
    // The static's initialiser runs on the first call only, so later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(matchTableFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

MatchTableAccessible::MatchTableAccessible(MatchTable *table)
    : QAccessibleWidget(table, QAccessible::List)
{
}

MatchTableAccessible::~MatchTableAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

MatchTable *MatchTableAccessible::table() const
{
    return static_cast<MatchTable *>(widget());
}

int MatchTableAccessible::childCount() const
{
    const QAbstractItemModel *model = table()->model();
    return model ? model->rowCount(table()->rootIndex()) : 0;
}

QAccessibleInterface *MatchTableAccessible::child(int index) const
{
    const QAbstractItemModel *model = table()->model();
    if (!model || index < 0 || index >= childCount())
        return nullptr;
    const auto it = m_rows.constFind(index);
    if (it != m_rows.cend()) {
        auto *row = static_cast<MatchRowAccessible *>(QAccessible::accessibleInterface(*it));
        // An item made for row 5 reports row 3 once two rows before it are removed; it is then
        // dropped and a new one made for the row now at 5.
        if (row && row->isValid() && row->row() == index)
            return row;
        // Rows went before it, or with it: the item no longer names this row.
        QAccessible::deleteAccessibleInterface(*it);
        m_rows.erase(it);
    }
    auto *row = new MatchRowAccessible(table(), model->index(index, 0, table()->rootIndex()));
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int MatchTableAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Pointers are compared before the cast, so an interface not made here gives -1 and is never
    // cast. The row comes from the item, not from the key, which may be out of date.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        if (QAccessible::accessibleInterface(*it) == child)
            return static_cast<const MatchRowAccessible *>(child)->row();
    return -1;
}

QAccessibleInterface *MatchTableAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates, while indexAt takes the viewport's.
    const QPoint at = table()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = table()->indexAt(at);
    return index.isValid() ? child(index.row()) : nullptr;
}
