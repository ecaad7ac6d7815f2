/*
 * Puts rows of its own after those of the file system model, in the one folder that the dialog
 * shows. readFolder runs when the root path changes or the model is reset: it removes the old rows
 * and has the folder's entries read into m_read, from which applyFilters picks those that show()
 * lists in m_shown. The index of an added row carries the address of m_tag as its internal
 * pointer, by which isAdded tells it from the model's rows. Overrides such as data() and parent()
 * answer for added rows themselves and leave the others to the base class.
 */
#include "NonTextNamesProxy.h"

#include "OpenDialog.h"
#include "Platform.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QRegularExpression>

using platform::NonTextEntry;

NonTextNamesProxy::NonTextNamesProxy(const NameOnlyIconProvider &icons, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_icons(icons)
{
}

QFileSystemModel *NonTextNamesProxy::files() const
{
    // Null until a QFileSystemModel is set, which must come before readFolder or passes runs.
    return qobject_cast<QFileSystemModel *>(sourceModel());
}

void NonTextNamesProxy::setSourceModel(QAbstractItemModel *source)
{
    // The dialog sets its model once; the rows added belong to it.
    Q_ASSERT(!sourceModel());
    QIdentityProxyModel::setSourceModel(source);
    QFileSystemModel *model = files();
    if (!model)
        return;
    connect(model, &QFileSystemModel::rootPathChanged, this, &NonTextNamesProxy::readFolder);
    // Connected after the base class's own handlers: the rows go inside the
    // reset that the proxy passes on.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_shown.clear();
        m_read.clear();
        // Emptied so that readFolder, run once the reset is over, does not take the folder for one
        // already read and return early.
        m_folder.clear();
    });
    connect(model, &QAbstractItemModel::modelReset, this, &NonTextNamesProxy::readFolder);
    // The model may have had its root path before it came here, and no signal will tell of that.
    readFolder();
}

void NonTextNamesProxy::readFolder()
{
    const QString root = files()->rootPath();
    const QByteArray folder = root.isEmpty() ? QByteArray() : QFile::encodeName(root);
    if (folder == m_folder)
        return;
    // The last folder's rows go at once, under the folder they were listed in.
    show({});
    m_read.clear();
    m_folder = folder;
    m_folderIndex = folder.isEmpty() ? QModelIndex() : files()->index(root);
    if (!m_folderIndex.isValid())
        return;
    // The lambda keeps its own copy of the folder's name: if the dialog goes from one folder to
    // another before the entries arrive, the copy differs from m_folder and the late entries are
    // dropped.
    platform::readNonTextEntries(folder, this, [this, folder](std::vector<NonTextEntry> entries) {
        if (folder != m_folder)
            return; // the dialog has moved on
        m_read = std::move(entries);
        applyFilters();
    });
}

bool NonTextNamesProxy::passes(const NonTextEntry &entry) const
{
    // The added entries never pass through the model, so its filters are applied to them here.
    const QDir::Filters filter = files()->filter();
    if (entry.name.startsWith('.') && !(filter & QDir::Hidden))
        return false;
    switch (entry.kind) {
    case NonTextEntry::Kind::Folder:
        if (!(filter & (QDir::Dirs | QDir::AllDirs)))
            return false;
        // With AllDirs a folder passes whatever its name; with Dirs alone it must still match a
        // name filter below.
        if (filter & QDir::AllDirs)
            return true; // the name filters are for files
        break;
    case NonTextEntry::Kind::File:
        if (!(filter & QDir::Files))
            return false;
        break;
    case NonTextEntry::Kind::Other:
        if (!(filter & QDir::System))
            return false;
        break;
    }
    const QStringList patterns = files()->nameFilters();
    if (patterns.isEmpty())
        return true;
    const Qt::CaseSensitivity cs = (filter & QDir::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString name = platform::DisplayName(entry.name);
    // A wildcard must match the whole name: "*.txt" takes "a.txt" but not "a.txt.bak", and takes
    // "A.TXT" unless the filter asks for case.
    return std::any_of(patterns.begin(), patterns.end(),
        [&](const QString &pattern) { return QRegularExpression::fromWildcard(pattern, cs).match(name).hasMatch(); });
}

void NonTextNamesProxy::applyFilters()
{
    // m_read stays whole, so entries hidden now can come back when the filters change again.
    std::vector<NonTextEntry> shown;
    for (const NonTextEntry &entry : m_read)
        if (passes(entry))
            shown.push_back(entry);
    show(std::move(shown));
}

void NonTextNamesProxy::show(std::vector<NonTextEntry> shown)
{
    const auto sameNames = [](const NonTextEntry &a, const NonTextEntry &b) { return a.name == b.name; };
    // The same names in the same order mean the same rows, so a filter change without effect
    // leaves the views alone and sends no signal. Two empty lists are equal too.
    if (std::equal(shown.begin(), shown.end(), m_shown.begin(), m_shown.end(), sameNames))
        return;
    if (!m_folderIndex.isValid()) {
        // The folder has gone from the model, and its rows with it.
        m_shown.clear();
        emit entriesChanged();
        return;
    }
    const QModelIndex parent = mapFromSource(m_folderIndex);
    const int first = firstAddedRow();
    if (!m_shown.empty()) {
        // The list is replaced whole. With 10 rows of the model's own and 3 added, rows 10 to 12
        // go; 2 new entries then come in as rows 10 and 11. m_shown must change between the begin
        // and end calls, because rowCount counts it.
        beginRemoveRows(parent, first, first + static_cast<int>(m_shown.size()) - 1);
        m_shown.clear();
        endRemoveRows();
    }
    if (!shown.empty()) {
        beginInsertRows(parent, first, first + static_cast<int>(shown.size()) - 1);
        m_shown = std::move(shown);
        endInsertRows();
    }
    emit entriesChanged();
}

int NonTextNamesProxy::firstAddedRow() const
{
    // Counted anew at each call, since the model's own rows come and go while it loads the folder,
    // and the added rows move with them.
    return m_folderIndex.isValid() ? files()->rowCount(m_folderIndex) : 0;
}

bool NonTextNamesProxy::isFolderShown(const QModelIndex &proxyParent) const
{
    // Without the first test, the invalid top index would equal an invalid m_folderIndex. Added
    // indexes are turned away before the base class maps them, as it would pass m_tag's address to
    // the model as one of its nodes.
    return m_folderIndex.isValid() && !isAdded(proxyParent)
        && QIdentityProxyModel::mapToSource(proxyParent) == m_folderIndex;
}

const NonTextEntry *NonTextNamesProxy::entry(const QModelIndex &index) const
{
    if (!isAdded(index))
        return nullptr;
    const int i = index.row() - firstAddedRow();
    // With 10 rows of the model's own, row 12 is m_shown[2]. The pointer holds until show() next
    // changes the list.
    return i >= 0 && i < static_cast<int>(m_shown.size()) ? &m_shown[static_cast<size_t>(i)] : nullptr;
}

QByteArray NonTextNamesProxy::path(const NonTextEntry &entry) const
{
    // A root folder already ends in a slash: "/" gives "/x", while "/home" gives "/home/x".
    return m_folder.endsWith('/') ? m_folder + entry.name : m_folder + '/' + entry.name;
}

QModelIndexList NonTextNamesProxy::filesNamed(const QString &shownName) const
{
    QModelIndexList rows;
    const QModelIndex parent = mapFromSource(m_folderIndex);
    const int first = firstAddedRow();
    // Names that differ in their bytes may be shown alike, so there can be several rows. Whatever
    // is not a folder counts as a file here.
    for (size_t i = 0; i < m_shown.size(); ++i)
        if (m_shown[i].kind != NonTextEntry::Kind::Folder && platform::DisplayName(m_shown[i].name) == shownName)
            rows.append(index(first + static_cast<int>(i), 0, parent));
    return rows;
}

bool NonTextNamesProxy::holdsFolders() const
{
    // Folders that the filters hide are not counted.
    return std::any_of(
        m_shown.begin(), m_shown.end(), [](const NonTextEntry &e) { return e.kind == NonTextEntry::Kind::Folder; });
}

QModelIndex NonTextNamesProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (isFolderShown(parent)) {
        const int first = firstAddedRow();
        // With 10 own rows and 3 added, rows 10 to 12 are made here, row 13 is invalid and rows
        // below 10 go to the base class.
        if (row >= first)
            return row < first + static_cast<int>(m_shown.size()) && column >= 0 && column < columnCount(parent)
                ? createIndex(row, column, tag())
                : QModelIndex();
    }
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex NonTextNamesProxy::parent(const QModelIndex &child) const
{
    return isAdded(child) ? mapFromSource(m_folderIndex) : QIdentityProxyModel::parent(child);
}

QModelIndex NonTextNamesProxy::sibling(int row, int column, const QModelIndex &index) const
{
    // Goes through index(), so that a step from the model's last row reaches the first added one;
    // the base class would ask the source, which has no such row.
    return index.isValid() ? this->index(row, column, parent(index)) : QModelIndex();
}

int NonTextNamesProxy::rowCount(const QModelIndex &parent) const
{
    if (isAdded(parent))
        return 0;
    const int own = QIdentityProxyModel::rowCount(parent);
    return isFolderShown(parent) ? own + static_cast<int>(m_shown.size()) : own;
}

bool NonTextNamesProxy::hasChildren(const QModelIndex &parent) const
{
    if (isAdded(parent))
        return false;
    return (isFolderShown(parent) && !m_shown.empty()) || QIdentityProxyModel::hasChildren(parent);
}

QModelIndex NonTextNamesProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    // An added row has nothing to map to in the source, so callers get an invalid index and must
    // turn to entry() instead.
    return isAdded(proxyIndex) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant NonTextNamesProxy::data(const QModelIndex &index, int role) const
{
    if (!isAdded(index))
        return QIdentityProxyModel::data(index, role);
    const NonTextEntry *e = entry(index);
    if (!e)
        return {};
    const bool folder = e->kind == NonTextEntry::Kind::Folder;
    const QString name = platform::DisplayName(e->name);
    // The columns follow the file system model's order: name, size, type and date.
    switch (index.column()) {
    case 0:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case QFileSystemModel::FileNameRole:
            return name;
        case QFileSystemModel::FilePathRole:
            // Built from the name as shown; path() gives the one in bytes.
            return QDir(files()->rootPath()).filePath(name);
        case Qt::DecorationRole:
            return m_icons.icon(folder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
        }
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return folder ? QString() : QLocale::system().formattedDataSize(e->size);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignTrailing | Qt::AlignVCenter);
        break;
    case 2:
        if (role == Qt::DisplayRole)
            return m_icons.typeName(folder, e->kind == NonTextEntry::Kind::File, name);
        break;
    case 3:
        if (role == Qt::DisplayRole)
            return QLocale::system().toString(e->modified, QLocale::ShortFormat);
        break;
    }
    return {};
}

Qt::ItemFlags NonTextNamesProxy::flags(const QModelIndex &index) const
{
    const NonTextEntry *e = entry(index);
    // An added index whose entry is gone gets no flags.
    if (!e)
        return isAdded(index) ? Qt::NoItemFlags : QIdentityProxyModel::flags(index);
    // A folder by such a name cannot become the dialog's folder.
    if (e->kind == NonTextEntry::Kind::Folder)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QModelIndex NonTextNamesProxy::buddy(const QModelIndex &index) const
{
    return isAdded(index) ? index : QIdentityProxyModel::buddy(index);
}

bool NonTextNamesProxy::canFetchMore(const QModelIndex &parent) const
{
    // An added row maps to an invalid source index, which stands for the model's top level, so the
    // base class would ask about that instead.
    return !isAdded(parent) && QIdentityProxyModel::canFetchMore(parent);
}

void NonTextNamesProxy::fetchMore(const QModelIndex &parent)
{
    if (!isAdded(parent))
        QIdentityProxyModel::fetchMore(parent);
}

QModelIndexList NonTextNamesProxy::match(
    const QModelIndex &start, int role, const QVariant &value, int hits, Qt::MatchFlags flags) const
{
    // The base class asks the source, which knows nothing of the added rows:
    // typing in the list could not reach them.
    return QAbstractItemModel::match(start, role, value, hits, flags);
}
