#pragma once
// The Open dialog's folder listing with the entries Qt's file system model
// leaves out: those whose names are not text (FolderEntries.h). They follow
// the model's own rows in the folder the dialog shows, under their names
// with replacement marks, and keep their bytes. Files are chosen as any
// other; folders are listed but cannot be entered, since the dialog moves
// between folders by their names as text.

#include "FolderEntries.h"

#include <QIdentityProxyModel>
#include <QPersistentModelIndex>

#include <vector>

class NameOnlyIconProvider;
class QFileSystemModel;

class NonTextNamesProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit NonTextNamesProxy(const NameOnlyIconProvider &icons, QObject *parent = nullptr);

    // The source must be a QFileSystemModel, set once.
    void setSourceModel(QAbstractItemModel *source) override;

    // The entry that row shows, or nullptr for a row of the model's own.
    const platform::NonTextEntry *entry(const QModelIndex &index) const;
    // The full name of an entry of the folder shown, as bytes.
    QByteArray path(const platform::NonTextEntry &entry) const;
    // The rows of files shown under that name, in order.
    QModelIndexList filesNamed(const QString &shownName) const;
    // Whether the folder shown holds folders listed here.
    bool holdsFolders() const;

    // Filters the entries again as the model's filters now stand: the
    // model says nothing when they change.
    void applyFilters();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex buddy(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits = 1,
        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

signals:
    // The entries listed have changed.
    void entriesChanged();

private:
    QFileSystemModel *files() const;
    bool isFolderShown(const QModelIndex &proxyParent) const;
    bool isAdded(const QModelIndex &index) const { return index.isValid() && index.internalPointer() == tag(); }
    void *tag() const { return const_cast<char *>(&m_tag); }
    int firstAddedRow() const;
    void readFolder();
    void show(std::vector<platform::NonTextEntry> shown);
    bool passes(const platform::NonTextEntry &entry) const;

    const NameOnlyIconProvider &m_icons;
    char m_tag = 0; // the internal pointer of the added rows: never a node of the model
    QByteArray m_folder; // the folder read, as bytes
    QPersistentModelIndex m_folderIndex; // the same in the model
    std::vector<platform::NonTextEntry> m_read; // all entries read there
    std::vector<platform::NonTextEntry> m_shown; // those the filters let through, as listed
};
