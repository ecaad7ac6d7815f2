#pragma once
// What the Find all pane shows: a table of matches, each in some viewer
// window's file, with a line that sums them up. One window's list
// (FindAllResults) or every open window's, grouped by file (FindAllGroups).

#include <QAbstractTableModel>

class ViewerWindow;

class FindAllList : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { OffsetColumn, HexColumn, FileColumn, ContextColumn, ColumnCount };
    // The match in a row's line: QPoint(first character, characters).
    static constexpr int MatchSpanRole = Qt::UserRole + 1;

    // The match a row lists: where in which window's file. A row that lists
    // none (a file's heading) has no viewer.
    struct Match {
        ViewerWindow *viewer = nullptr;
        qint64 begin = 0, end = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    virtual Match matchAt(int row) const = 0;
    // Whether matches in viewer's file are listed (or being looked for).
    virtual bool lists(const ViewerWindow *viewer) const = 0;
    virtual bool isRunning() const = 0;
    // The matches listed.
    virtual qint64 count() const = 0;
    // "1,234 matches so far — 45 %", "1,234 matches", and how it ended.
    virtual QString summary() const = 0;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // summary() changed.
    void summaryChanged();
};
