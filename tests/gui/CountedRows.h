#pragma once
// A Find all list of many rows with no file behind it, for the results
// table's tests: each row named by its number, its background coloured by
// it, the first three characters of its line marked as the match.

#include "FindAllList.h"

#include <QColor>
#include <QPoint>

// A list of rows that names each row, colours its background by its number
// and marks three characters of its line, with no file behind it.
class CountedRows : public FindAllList {
public:
    explicit CountedRows(int rows)
        : FindAllList(nullptr)
        , m_rows(rows)
    {
    }

    void append(int rows) { insertAt(m_rows, rows); }
    void insertAt(int row, int rows)
    {
        beginInsertRows(QModelIndex(), row, row + rows - 1);
        m_rows += rows;
        endInsertRows();
    }
    void removeAt(int row, int rows)
    {
        beginRemoveRows(QModelIndex(), row, row + rows - 1);
        m_rows -= rows;
        endRemoveRows();
    }

    static QColor colourOf(int row) { return QColor(40 + row % 7 * 30, 60 + row % 5 * 40, 200); }
    static QString nameOf(int row) { return QStringLiteral("/files/%1.bin").arg(row); }
    static QString lineOf(int row) { return QStringLiteral("row %1 line").arg(row); }

    Match matchAt(int) const override { return {}; }
    bool lists(const ViewerWindow *) const override { return false; }
    bool isRunning() const override { return false; }
    qint64 count() const override { return m_rows; }
    QString summary() const override { return QStringLiteral("%1 rows").arg(m_rows); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::ToolTipRole && index.column() == FileColumn)
            return nameOf(index.row());
        if (role == Qt::BackgroundRole)
            return colourOf(index.row());
        if (role == MatchSpanRole && index.column() == ContextColumn)
            return QPoint(0, 3);
        if (role == Qt::DisplayRole)
            return index.column() == ContextColumn ? lineOf(index.row()) : QString::number(index.row());
        return {};
    }

private:
    int m_rows;
};
