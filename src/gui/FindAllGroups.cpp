/*
 * Joins several windows' lists into one table by arithmetic on row numbers: a group takes one
 * heading row plus the rows its list last announced. Changes in a list are moved down by the
 * group's place and passed on, while a row asked for goes back through placeOf() to the list that
 * holds it. rowCount() adds up the stored counts, not the lists' live ones: a list has already
 * grown when its signal comes, and views must still see the old count until beginInsertRows() has
 * been called.
 */
#include "FindAllGroups.h"

#include "FindAllResults.h"
#include "Platform.h"
#include "ViewerWindow.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <limits>

FindAllGroups::FindAllGroups(QObject *parent)
    : FindAllList(parent)
{
}

void FindAllGroups::addGroup(ViewerWindow *viewer, FindAllResults *results)
{
    const int first = rowCount();
    // The last row is inclusive, so a list of 3 matches added to an empty table inserts rows 0 to
    // 3: the heading and its matches.
    beginInsertRows(QModelIndex(), first, first + results->rowCount());
    m_groups.push_back({ viewer, viewer, results, QString(), results->rowCount() });
    endInsertRows();
    watch(viewer);
    connect(results, &QAbstractItemModel::rowsInserted, this, [this, results] { resultsInserted(results); });
    connect(results, &QAbstractItemModel::modelReset, this, [this, results] { resultsReset(results); });
    connect(results, &QAbstractItemModel::dataChanged, this,
        [this, results](const QModelIndex &from, const QModelIndex &to) { resultsChanged(results, from, to); });
    connect(results, &FindAllList::summaryChanged, this, [this, results] { groupChanged(results); });
    emit summaryChanged();
}

void FindAllGroups::addSkipped(ViewerWindow *viewer, const QString &why)
{
    // No summaryChanged() follows, as summary() leaves skipped files out of its totals.
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first);
    m_groups.push_back({ viewer, viewer, nullptr, why, 0 });
    endInsertRows();
    watch(viewer);
}

// A window that closes, or goes without closing, drops its group at once:
// its rows must not outlive its list.
void FindAllGroups::watch(ViewerWindow *viewer)
{
    // Both signals may come for one window; the second finds no group left and does nothing.
    connect(viewer, &ViewerWindow::closing, this, [this, viewer] { dropGroup(viewer); });
    connect(viewer, &ViewerWindow::destroying, this, [this, viewer] { dropGroup(viewer); });
}

void FindAllGroups::dropGroup(const ViewerWindow *viewer)
{
    const auto it
        = std::find_if(m_groups.begin(), m_groups.end(), [viewer](const Group &g) { return g.key == viewer; });
    if (it == m_groups.end())
        return;
    // Both the heading row and the stored count are needed before the group is erased. A first
    // group of 3 matches removes rows 0 to 3, and the groups after it move up by 4.
    const int first = headingRow(static_cast<int>(it - m_groups.begin()));
    beginRemoveRows(QModelIndex(), first, first + it->rows);
    // The list may outlast its group here, and its later signals must not reach a model that no
    // longer shows it.
    if (it->results)
        disconnect(it->results, nullptr, this, nullptr);
    m_groups.erase(it);
    endRemoveRows();
    emit summaryChanged();
}

int FindAllGroups::headingRow(int g) const
{
    // Summed in 64 bits, since several long lists together can pass what an int holds; the result
    // is then held at the int maximum.
    qint64 row = 0;
    for (int i = 0; i < g && i < groupCount(); ++i)
        row += 1 + m_groups[static_cast<std::size_t>(i)].rows;
    return static_cast<int>(std::min<qint64>(row, std::numeric_limits<int>::max()));
}

// With groups of 3 and 2 matches the headings are rows 0 and 4. Row 5 is past the first group's
// last row, 3, so the second group is tried from row 4, giving group 1, row 5 - 4 - 1 = 0. Row 7
// is past the end and gives group -1.
FindAllGroups::Place FindAllGroups::placeOf(int row) const
{
    qint64 first = 0;
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        if (row == first)
            return { static_cast<int>(g), -1 };
        if (row <= first + m_groups[g].rows)
            return { static_cast<int>(g), static_cast<int>(row - first - 1) };
        first += 1 + m_groups[g].rows;
    }
    return {};
}

int FindAllGroups::groupOf(const QObject *results) const
{
    // A skipped group has no list, and the pointer of a destroyed one is null, so neither can be
    // the sender.
    for (std::size_t g = 0; g < m_groups.size(); ++g)
        if (m_groups[g].results && m_groups[g].results == results)
            return static_cast<int>(g);
    return -1;
}

void FindAllGroups::resultsInserted(const FindAllResults *results)
{
    const int g = groupOf(results);
    if (g < 0)
        return;
    Group &group = m_groups[static_cast<std::size_t>(g)];
    const int rows = results->rowCount();
    if (rows <= group.rows)
        return;
    // New matches go at the end of their own group, which may be mid-table. If the second group's
    // heading is row 4 and it grows from 2 matches to 5, the new rows are 4 + 1 + 2 = 7 to 7 + 3 -
    // 1 = 9.
    const qint64 first = qint64(headingRow(g)) + 1 + group.rows;
    const qint64 last = first + (rows - group.rows) - 1;
    // Past the rows a table can number the groups still count, unlisted.
    if (last >= std::numeric_limits<int>::max()) {
        group.rows = rows;
        return;
    }
    beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(last));
    // The stored count must change between the begin and end calls, as rowCount() is built from
    // it.
    group.rows = rows;
    endInsertRows();
}

void FindAllGroups::resultsReset(const FindAllResults *results)
{
    const int g = groupOf(results);
    if (g < 0)
        return;
    // A list that starts over may have any number of rows, so the whole table is reset, the other
    // groups with it.
    beginResetModel();
    m_groups[static_cast<std::size_t>(g)].rows = results->rowCount();
    endResetModel();
}

void FindAllGroups::resultsChanged(const FindAllResults *results, const QModelIndex &from, const QModelIndex &to)
{
    const int g = groupOf(results);
    // Rows the views have not been told of yet must not be reported as changed.
    if (g < 0 || to.row() >= m_groups[static_cast<std::size_t>(g)].rows)
        return;
    const int base = headingRow(g) + 1;
    emit dataChanged(index(base + from.row(), from.column()), index(base + to.row(), to.column()));
}

void FindAllGroups::groupChanged(const FindAllResults *results)
{
    const int g = groupOf(results);
    if (g < 0)
        return;
    // The heading's context column shows the list's own summary, so it is redrawn as that changes,
    // as well as the total for all files.
    const int heading = headingRow(g);
    emit dataChanged(index(heading, 0), index(heading, ColumnCount - 1));
    emit summaryChanged();
}

void FindAllGroups::stop()
{
    for (const Group &g : m_groups)
        if (g.results)
            g.results->stop();
}

FindAllList::Match FindAllGroups::matchAt(int row) const
{
    const Place place = placeOf(row);
    // Row -1 within a group is its heading, which gives a match without a viewer; openNext() in
    // the dock relies on this to pass over it.
    if (place.group < 0 || place.row < 0)
        return {};
    const Group &g = m_groups[static_cast<std::size_t>(place.group)];
    return g.results ? g.results->matchAt(place.row) : Match();
}

bool FindAllGroups::lists(const ViewerWindow *viewer) const
{
    return viewer
        && std::any_of(m_groups.cbegin(), m_groups.cend(), [viewer](const Group &g) { return g.key == viewer; });
}

bool FindAllGroups::isRunning() const
{
    return std::any_of(
        m_groups.cbegin(), m_groups.cend(), [](const Group &g) { return g.results && g.results->isRunning(); });
}

qint64 FindAllGroups::count() const
{
    qint64 n = 0;
    for (const Group &g : m_groups)
        n += g.results ? g.results->count() : 0;
    return n;
}

QString FindAllGroups::summary() const
{
    qint64 files = 0, scanned = 0, toScan = 0;
    bool stopped = false;
    for (const Group &g : m_groups) {
        if (!g.results)
            continue;
        ++files;
        scanned += g.results->bytesScanned();
        toScan += g.results->bytesToScan();
        stopped = stopped || g.results->wasStopped();
    }
    const QLocale english(QLocale::English);
    const qint64 n = count();
    const QString text = english.toString(n) + (n == 1 ? QStringLiteral(" match in ") : QStringLiteral(" matches in "))
        + english.toString(files) + (files == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    // The share is of bytes over all files, not an average of the files' shares: 100 of 100 bytes
    // and 0 of 300 make 25 %. Nothing to scan gives 0 rather than a division by zero.
    const int percent = toScan > 0 ? static_cast<int>(std::min<qint64>(scanned * 100 / toScan, 100)) : 0;
    // A scan still running takes precedence, so a stop in one file is mentioned only when the
    // others are through.
    if (isRunning())
        return text + QStringLiteral(" so far — ") + QString::number(percent) + QStringLiteral(" %");
    if (stopped)
        return text + QStringLiteral(", stopped at ") + QString::number(percent) + QStringLiteral(" %");
    return text;
}

int FindAllGroups::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    qint64 rows = 0;
    for (const Group &g : m_groups)
        rows += 1 + g.rows;
    return static_cast<int>(std::min<qint64>(rows, std::numeric_limits<int>::max()));
}

QVariant FindAllGroups::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Place place = placeOf(index.row());
    if (place.group < 0)
        return QVariant();
    const Group &g = m_groups[static_cast<std::size_t>(place.group)];
    if (place.row < 0)
        return headingData(g, index.column(), role);
    // The stored count can be ahead of the list for a while: start() empties the list before
    // resultsReset() has run.
    if (!g.results || place.row >= g.results->rowCount())
        return QVariant();
    return g.results->index(place.row, index.column()).data(role);
}

// The heading names the file and says how its scan stands, in bold.
QVariant FindAllGroups::headingData(const Group &group, int column, int role) const
{
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::ToolTipRole && column == FileColumn && group.viewer)
        return platform::DisplayName(group.viewer->caption());
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QVariant();
    switch (column) {
    case FileColumn:
        return group.viewer ? QVariant(platform::DisplayName(platform::ExtractFileName(group.viewer->caption())))
                            : QVariant();
    case ContextColumn:
        if (!group.results)
            return QStringLiteral("Skipped: ") + group.skipped;
        return group.results->summary();
    }
    return QVariant();
}
