/*
 * Shows a model's rows as a table of equally high rows under its own horizontal header. The
 * vertical scroll bar counts rows, its value being the first row shown, while the horizontal one
 * counts pixels; painting, hit testing and selection all derive their positions from those two
 * values, the row height and the header's sections, so no geometry is stored per row.
 * updateGeometries() derives the scroll ranges and the header's place from the row count and the
 * viewport, and runs whenever the model or the header changes. The handlers for added and removed
 * rows call it first and then set the scroll position, which needs the new range.
 */
#include "MatchTable.h"

#include "MatchTableAccessibility.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {
// A row's top far out of sight is placed no further than this: far enough
// to miss any viewport, near enough not to overflow what adds to it.
constexpr qint64 FarAway = 1 << 24;
} // namespace

MatchTable::MatchTable(QWidget *parent)
    : QAbstractItemView(parent)
{
    installMatchTableAccessibility();
    m_header = new QHeaderView(Qt::Horizontal, this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &QHeaderView::setOffset);
    // A resized column changes the header's total length, so the horizontal range is derived
    // again, and the cells are repainted because the columns to its right have moved.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { updateGeometries(); });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { updateGeometries(); });
}

int MatchTable::rowHeight() const
{
    // The 4 extra pixels include the grid line, which takes the last pixel row of each table row.
    return fontMetrics().height() + 4;
}

int MatchTable::firstVisibleRow() const
{
    return verticalScrollBar()->value();
}

int MatchTable::pageRows() const
{
    // Counts only whole rows: a viewport of 205 pixels with rows of 20 gives 10. The minimum of 1
    // keeps paging moving when the viewport is lower than a single row.
    return std::max(1, viewport()->height() / rowHeight());
}

int MatchTable::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int MatchTable::rowY(int row) const
{
    // Computed in 64 bits and then clamped: with rows of 20 pixels, row 1000000 seen from row 0
    // would lie at 20000000 and is placed at 16777216 instead. Rows above the first visible one
    // get negative values.
    const qint64 y = (qint64(row) - firstVisibleRow()) * rowHeight();
    return static_cast<int>(std::clamp(y, -FarAway, FarAway));
}

void MatchTable::setModel(QAbstractItemModel *model)
{
    // The connections are kept so that exactly these can be cut; a previous model that lives on
    // would otherwise go on moving this view's scroll bar.
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    QAbstractItemView::setModel(model);
    m_header->setModel(model);
    verticalScrollBar()->setValue(0);
    if (model) {
        // The base view has a slot for rows added, rowsInserted(), and none
        // for rows taken away (a closed file's group).
        m_modelConnections = { connect(model, &QAbstractItemModel::rowsRemoved, this, &MatchTable::rowsRemoved),
            connect(model, &QAbstractItemModel::modelReset, this, [this] {
                updateGeometries();
                viewport()->update();
            }) };
    }
    updateGeometries();
}

QRect MatchTable::visualRect(const QModelIndex &index) const
{
    // An empty rectangle answers an index of another model, of another parent or in a hidden
    // column.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || isIndexHidden(index))
        return {};
    // The grid line on the right and at the bottom is not the cell's.
    return QRect(m_header->sectionViewportPosition(index.column()), rowY(index.row()),
        m_header->sectionSize(index.column()) - 1, rowHeight() - 1);
}

void MatchTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    // Everything here is in rows. A top outside the scroll range needs no check, as the scroll bar
    // clamps it: centering row 3 on a page of 20 asks for -7 and gets 0.
    const int row = index.row(), first = firstVisibleRow(), page = pageRows();
    int top = first;
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - page + 1;
        break;
    case PositionAtCenter:
        top = row - page / 2;
        break;
    // Moves no further than needed: with rows 10 to 29 in sight, row 35 gives top 16, which makes
    // it the last whole row, and row 20 moves nothing.
    case EnsureVisible:
        if (row < first)
            top = row;
        else if (row >= first + page)
            top = row - page + 1;
        break;
    }
    verticalScrollBar()->setValue(top);

    // Across: the cell in sight, its left edge first when it is too wide.
    const int left = m_header->sectionPosition(index.column());
    const int right = left + m_header->sectionSize(index.column());
    const int x = horizontalScrollBar()->value(), width = viewport()->width();
    // With a width of 250, a cell from 300 to 400 scrolls to 150, so its right edge just fits; one
    // from 100 to 500 scrolls to 100, because 250 would hide its start.
    if (left < x)
        horizontalScrollBar()->setValue(left);
    else if (right > x + width)
        horizontalScrollBar()->setValue(std::min(left, right - width));
}

QModelIndex MatchTable::indexAt(const QPoint &point) const
{
    // A negative y must be refused here: division rounds toward zero, so -1 would otherwise hit
    // the first visible row.
    if (!model() || point.y() < 0)
        return {};
    const qint64 row = qint64(firstVisibleRow()) + point.y() / rowHeight();
    const int column = m_header->logicalIndexAt(point.x());
    if (row >= rowCount() || column < 0)
        return {};
    return model()->index(static_cast<int>(row), column, rootIndex());
}

QModelIndex MatchTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount(), columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (rows == 0 || columns == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    // 64 bits wide, so that a page added near the largest int cannot overflow before the clamp at
    // the end. The clamp stops at the ends rather than wrapping: Page Down by 10 from row 95 of
    // 100 gives row 99.
    qint64 row = current.row();
    int column = current.column();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= pageRows();
        break;
    case MovePageDown:
        row += pageRows();
        break;
    // Rows are chosen whole: Home and End go to the first and the last.
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
        column = std::max(column - 1, 0);
        break;
    case MoveRight:
        column = std::min(column + 1, columns - 1);
        break;
    }
    return model()->index(static_cast<int>(std::clamp<qint64>(row, 0, rows - 1)), column, rootIndex());
}

int MatchTable::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int MatchTable::verticalOffset() const
{
    // The base class expects pixels, but the scroll bar holds rows. The product can exceed an int
    // in a long list and is capped there.
    const qint64 y = qint64(firstVisibleRow()) * rowHeight();
    return static_cast<int>(std::min<qint64>(y, std::numeric_limits<int>::max()));
}

bool MatchTable::isIndexHidden(const QModelIndex &index) const
{
    // Only columns can be hidden; no row ever is.
    return m_header->isSectionHidden(index.column());
}

void MatchTable::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = rowCount(), columns = m_header->count();
    if (!selectionModel() || rows == 0 || columns == 0)
        return;
    const QRect r = rect.normalized();
    const int h = rowHeight();
    auto rowAt = [&](int y) {
        // Rounds down for points above the viewport too, where plain division would round toward
        // zero: with rows of 20, y = -1 and y = -20 both give one row up, y = -21 gives two.
        const qint64 rowsDown = y >= 0 ? y / h : -((-qint64(y) + h - 1) / h);
        return static_cast<int>(std::clamp<qint64>(firstVisibleRow() + rowsDown, 0, rows - 1));
    };
    auto columnAt = [&](int x, int outside) {
        // The header answers -1 where no section lies; the caller then names the column to use,
        // the first for the left edge and the last for the right.
        const int column = m_header->logicalIndexAt(x);
        return column >= 0 ? column : outside;
    };
    const int left = columnAt(r.left(), 0), right = columnAt(r.right(), columns - 1);
    const QItemSelection selection(model()->index(rowAt(r.top()), std::min(left, right), rootIndex()),
        model()->index(rowAt(r.bottom()), std::max(left, right), rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion MatchTable::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    // Clipping each range to the rows in sight keeps the region to one small rectangle per range,
    // however many rows are selected.
    const int first = firstVisibleRow(), last = first + pageRows(); // the last may show in part
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int top = std::max(range.top(), first), bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        const int left = m_header->sectionViewportPosition(range.left());
        const int right = m_header->sectionViewportPosition(range.right()) + m_header->sectionSize(range.right());
        region += QRect(left, rowY(top), right - left, (bottom - top + 1) * rowHeight());
    }
    return region;
}

void MatchTable::updateGeometries()
{
    // Placing the header resizes its stretched section, which asks again.
    if (m_updatingGeometries)
        return;
    const QScopedValueRollback<bool> guard(m_updatingGeometries, true);
    const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    // The margins come first: they set the viewport's height, from which pageRows() is taken
    // below, and leave the strip above it where the header goes.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);

    const int page = pageRows();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(page);
    // The largest value puts the last row at the bottom: 100 rows with 10 to a page end at 90.
    // When all rows fit, the range is 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - page));
    const int width = viewport()->width();
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - width));
    // Set outright, since the scroll bar signals only a change of its value.
    m_header->setOffset(horizontalScrollBar()->value());
    QAbstractItemView::updateGeometries();
}

void MatchTable::scrollContentsBy(int dx, int dy)
{
    const qint64 pixels = qint64(dy) * rowHeight();
    // dy is in rows. Moving the existing pixels pays only while some stay in sight: in a viewport
    // of 200 with rows of 20, 3 rows shift the picture by 60, but 10 rows leave nothing to reuse.
    // This test also bounds the narrowing casts below.
    if (std::abs(pixels) >= viewport()->height() || (dx != 0 && dy != 0)) {
        viewport()->update();
        return;
    }
    // Must precede the scroll, so that areas already waiting for a repaint move along with the
    // picture.
    scrollDirtyRegion(dx, static_cast<int>(pixels));
    viewport()->scroll(dx, static_cast<int>(pixels));
}

void MatchTable::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    // Rows come in batches while the list is shown, at its end or at the
    // end of a file's group above: the rows in sight stay in sight, and the
    // current row with them.
    const int first = firstVisibleRow();
    updateGeometries();
    // Runs after the range has grown, or the scroll bar would clamp the new value. With row 40 on
    // top, ten rows inserted at 30 make it row 50. A list standing at its very top stays there and
    // shows what arrives.
    if (start <= first && first > 0) {
        verticalScrollBar()->setValue(first + (end - start + 1));
        viewport()->update();
    } else if (start <= first + pageRows()) {
        viewport()->update();
    }
}

void MatchTable::rowsRemoved(const QModelIndex &parent, int start, int end)
{
    if (parent != rootIndex())
        return;
    // Read before updateGeometries(), whose shorter range may already pull the scroll bar's value
    // down.
    const int first = firstVisibleRow();
    updateGeometries();
    // With row 20 on top, removing rows 5 to 9 makes it row 15. Removing 15 to 25 takes the top
    // row itself, and the first row after the gap, now 15, replaces it. A removal from the top row
    // downward needs no move.
    if (end < first)
        verticalScrollBar()->setValue(first - (end - start + 1));
    else if (start < first)
        verticalScrollBar()->setValue(start);
    viewport()->update();
}

void MatchTable::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // Screen readers follow the focus to the current row, a child of the
    // view's accessible list.
    if (!QAccessible::isActive() || !current.isValid() || !hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    // The child is the row alone, so a move between columns of one row names the same child again.
    event.setChild(current.row());
    QAccessible::updateAccessibility(&event);
}

bool MatchTable::event(QEvent *event)
{
    // Page Up and Page Down page the list while it has the focus, before the
    // main window's paging commands that share those keys.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) && key->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // a shortcut; the base view then turns it into a moveCursor() call.
            event->accept();
            return true;
        }
    }
    return QAbstractItemView::event(event);
}

void MatchTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int rows = rowCount();
    if (rows == 0)
        return;
    const QRect area = event->rect();
    const int h = rowHeight(), first = firstVisibleRow();
    // Only rows touching the exposed area are painted: with row 100 on top and rows of 20, an area
    // from y 45 to 84 gives rows 102 to 104. An area wholly below the last row leaves from greater
    // than to.
    const int from = first + std::max(0, area.top()) / h;
    const int to = static_cast<int>(std::min<qint64>(rows - 1, qint64(first) + std::max(0, area.bottom()) / h));
    if (from > to)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = from; row <= to; ++row)
        paintRow(painter, option, row, area);

    // The grid, right of each column and under each row.
    const int gridColor = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    painter.setPen(QColor::fromRgba(static_cast<QRgb>(gridColor)));
    const int top = rowY(from), bottom = rowY(to) + h - 1;
    int right = 0;
    for (int c = 0; c < m_header->count(); ++c) {
        if (m_header->isSectionHidden(c))
            continue;
        const int x = m_header->sectionViewportPosition(c) + m_header->sectionSize(c) - 1;
        painter.drawLine(x, top, x, bottom);
        right = std::max(right, x);
    }
    // Starts at the bottom pixel of the first painted row and ends at the last column's edge, so
    // no lines run into the empty space beside the table.
    for (int y = top + h - 1; y <= bottom; y += h)
        painter.drawLine(area.left(), y, std::min(right, area.right()), y);
}

void MatchTable::paintRow(QPainter &painter, const QStyleOptionViewItem &base, int row, const QRect &area)
{
    const int y = rowY(row), h = rowHeight();
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    for (int c = 0; c < m_header->count(); ++c) {
        const int x = m_header->sectionViewportPosition(c), w = m_header->sectionSize(c);
        if (m_header->isSectionHidden(c) || x + w <= area.left() || x > area.right())
            continue;
        const QModelIndex index = model()->index(row, c, rootIndex());
        // A fresh copy for each cell, so that the selected, focused or disabled state set for one
        // does not carry over to the next.
        QStyleOptionViewItem option = base;
        option.rect = QRect(x, y, w - 1, h - 1);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && index == current)
            option.state |= QStyle::State_HasFocus;
        if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
            option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}
