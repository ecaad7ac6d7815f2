#include "ByteNameFileDialog.h"

#include "NonTextNamesProxy.h"
#include "Platform.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>

using platform::NonTextEntry;

ByteNameFileDialog::ByteNameFileDialog(QWidget *parent, const QString &caption, const NameOnlyIconProvider &icons)
    : QFileDialog(parent, caption)
{
    // Qt's own widgets, which this class extends; a desktop's dialog lists
    // folders its own way, out of reach.
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_names = new NonTextNamesProxy(icons);
    setProxyModel(m_names);
    m_list = findChild<QListView *>(QStringLiteral("listView"));
    m_edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    m_tree = findChild<QTreeView *>(QStringLiteral("treeView"));
    Q_ASSERT(m_list && m_tree && m_edit);

    // Qt maps an activated row to its model, and takes a row it cannot map
    // for the computer's root, which it would then show.
    for (QAbstractItemView *view :
        { static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_tree) }) {
        disconnect(view, &QAbstractItemView::activated, this, nullptr);
        connect(view, &QAbstractItemView::activated, this, &ByteNameFileDialog::activate);
    }
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ByteNameFileDialog::noteSelection);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        m_readsAlike = false;
        updateNotice();
    });
    // Qt's model does not tell when its filters change; these are the ways
    // a person changes them, and Qt has applied the change when they arrive.
    connect(this, &QFileDialog::filterSelected, m_names, &NonTextNamesProxy::applyFilters);
    if (auto *hidden = findChild<QAction *>(QStringLiteral("qt_show_hidden_action")))
        connect(hidden, &QAction::triggered, m_names, &NonTextNamesProxy::applyFilters);
    connect(m_names, &NonTextNamesProxy::entriesChanged, this, &ByteNameFileDialog::updateNotice);

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("nonTextNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_notice, grid->rowCount(), 0, 1, grid->columnCount());
}

QByteArray ByteNameFileDialog::chosenName() const
{
    if (!m_chosen.isEmpty())
        return m_chosen;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QByteArray() : QFile::encodeName(files.constFirst());
}

void ByteNameFileDialog::activate(const QModelIndex &index)
{
    if (const NonTextEntry *entry = m_names->entry(index)) {
        if (entry->kind != NonTextEntry::Kind::Folder)
            choose(m_names->path(*entry));
        return;
    }
    // The rows of Qt's model, as Qt's own handler takes them.
    const QModelIndex source = m_names->mapToSource(index);
    const QString path = source.data(QFileSystemModel::FilePathRole).toString();
    if (path.isEmpty() || static_cast<QFileSystemModel *>(m_names->sourceModel())->isDir(source)) {
        setDirectory(path);
        emit directoryEntered(path);
    } else {
        accept();
    }
}

void ByteNameFileDialog::noteSelection()
{
    const QModelIndexList rows = selectedRowsShown();
    const NonTextEntry *entry = rows.size() == 1 ? m_names->entry(rows.constFirst()) : nullptr;
    if (!entry) {
        // A selection emptied leaves the choice as it was: typing empties
        // it, and so does Qt's model laying its rows out again, which the
        // rows added do not survive.
        if (!rows.isEmpty())
            m_picked.clear();
        return;
    }
    m_picked = m_names->path(*entry);
    // Qt fills the name in for the rows of its own model only.
    if (!m_edit->hasFocus() && m_edit->isVisible())
        m_edit->setText(platform::DisplayName(entry->name));
}

QModelIndexList ByteNameFileDialog::selectedRowsShown() const
{
    // Qt selects the folder shown itself, a row of its parent, while a
    // typed name holds an opening quote but no name after it.
    QModelIndexList rows = m_list->selectionModel()->selectedRows();
    rows.removeIf([this](const QModelIndex &row) { return row.parent() != m_list->rootIndex(); });
    return rows;
}

void ByteNameFileDialog::accept()
{
    m_chosen.clear();
    const QModelIndexList rows = selectedRowsShown();
    if (rows.size() == 1) {
        if (const NonTextEntry *entry = m_names->entry(rows.constFirst())) {
            choose(m_names->path(*entry));
            return;
        }
    } else if (rows.isEmpty() && chooseTyped(m_edit->text())) {
        return;
    }
    QFileDialog::accept();
}

bool ByteNameFileDialog::chooseTyped(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QString typed = directory().absoluteFilePath(text);
    const QFileInfo info(typed);
    if (info.exists()) {
        // Qt reads quotes in a typed name as marks around several names.
        if (text.contains(QLatin1Char('"')) && !info.isDir()) {
            choose(QFile::encodeName(typed));
            return true;
        }
        return false;
    }
    if (text.contains(QLatin1Char('/')))
        return false;
    const QModelIndexList named = m_names->filesNamed(text);
    for (const QModelIndex &row : named) {
        if (m_names->path(*m_names->entry(row)) == m_picked) {
            choose(m_picked); // the one chosen in the list before the selection went
            return true;
        }
    }
    if (named.size() == 1) {
        choose(m_names->path(*m_names->entry(named.constFirst())));
        return true;
    }
    if (named.size() > 1) {
        // What was typed cannot tell them apart: the list offers the first.
        m_list->selectionModel()->setCurrentIndex(
            named.constFirst(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_list->scrollTo(named.constFirst());
        m_tree->scrollTo(named.constFirst());
        m_readsAlike = true;
        updateNotice();
        return true;
    }
    return false;
}

void ByteNameFileDialog::choose(const QByteArray &name)
{
    m_chosen = name;
    QDialog::accept();
}

void ByteNameFileDialog::updateNotice()
{
    QString text;
    if (m_readsAlike)
        text = QStringLiteral("Several files have names that read like this one: choose one in the list.");
    else if (m_names->holdsFolders())
        text = QStringLiteral("Folders whose names are not text are listed, but cannot be opened here.");
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}
