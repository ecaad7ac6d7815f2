#pragma once
// Find all over every open window's file: the windows' own lists, one
// after another in a single table, each under a heading row that names
// the file and says how its scan stands (or why it was skipped). Holds no
// match of its own, only where each window's rows begin; a window that
// closes takes its group away.

#include "FindAllList.h"

#include <QPointer>

#include <vector>

class FindAllResults;

class FindAllGroups : public FindAllList {
    Q_OBJECT
public:
    explicit FindAllGroups(QObject *parent);

    // Lists results under a heading for viewer, after the groups before.
    void addGroup(ViewerWindow *viewer, FindAllResults *results);
    // A heading for viewer alone, saying why its file was not searched.
    void addSkipped(ViewerWindow *viewer, const QString &why);

    int groupCount() const { return static_cast<int>(m_groups.size()); }
    // The heading row of group g.
    int headingRow(int g) const;
    // Stops every group's scan; what was found stays listed.
    void stop();

    Match matchAt(int row) const override;
    bool lists(const ViewerWindow *viewer) const override;
    bool isRunning() const override;
    qint64 count() const override;
    QString summary() const override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Group {
        const ViewerWindow *key = nullptr; // to find the group while the window is destroyed
        QPointer<ViewerWindow> viewer;
        QPointer<FindAllResults> results; // null: skipped
        QString skipped; // why
        int rows = 0; // the results' rows as last told
    };
    // The group a row falls in and the row within it (-1: the heading).
    struct Place {
        int group = -1;
        int row = -1;
    };

    void watch(ViewerWindow *viewer);
    Place placeOf(int row) const;
    int groupOf(const QObject *results) const;
    void dropGroup(const ViewerWindow *viewer);
    void resultsInserted(const FindAllResults *results);
    void resultsReset(const FindAllResults *results);
    void resultsChanged(const FindAllResults *results, const QModelIndex &from, const QModelIndex &to);
    void groupChanged(const FindAllResults *results);
    QVariant headingData(const Group &group, int column, int role) const;

    std::vector<Group> m_groups;
};
