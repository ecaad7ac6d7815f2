#pragma once
// A table for millions of rows of one height and a few columns, such as
// Find all's matches. Qt's table, list and tree keep something for every
// row; this view keeps nothing per row: a row's place is its number times
// the row height, and only the rows in sight are drawn, through the item
// delegates. Scrolls by rows down, by pixels across; a header above names
// the columns and sizes them.

#include <QAbstractItemView>

class QHeaderView;

class MatchTable : public QAbstractItemView {
    Q_OBJECT
public:
    explicit MatchTable(QWidget *parent);

    QHeaderView *header() const { return m_header; }
    int rowHeight() const;
    // The first row in sight.
    int firstVisibleRow() const;
    // Rows that fit whole in the viewport (at least one).
    int pageRows() const;

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    bool event(QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void rowsRemoved(const QModelIndex &parent, int start, int end);
    int rowCount() const;
    // Where row's top is drawn in the viewport, kept within reach of int.
    int rowY(int row) const;
    // Draws the row's cells that reach into area.
    void paintRow(QPainter &painter, const QStyleOptionViewItem &base, int row, const QRect &area);

    QHeaderView *m_header = nullptr;
    QList<QMetaObject::Connection> m_modelConnections;
    bool m_updatingGeometries = false;
};
