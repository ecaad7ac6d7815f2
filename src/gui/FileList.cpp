/*
 * Keeps an editable combo box and a tab bar as two views of one list of windows. Index i means the
 * same window in m_entries, in the combo box and in the tab bar, so single entries change only
 * through insertEntry, removeEntry and moveEntry, which touch all three. m_names counts the
 * captions open under each file name, and where names collide the entries' texts gain a folder. A
 * user's choice in either control goes out as chosen(); changes made here block the controls'
 * signals so that they do not.
 */
#include "FileList.h"

#include "DistinctFolders.h"
#include "Platform.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QTabBar>

#include <string>
#include <vector>

namespace {
// A tab bar takes a single ampersand as the mark of an access key: "R&D.txt" must be given as
// "R&&D.txt" to be shown whole.
QString withoutAccessKeys(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

QString FileList::labelText(const QByteArray &name)
{
    return withoutAccessKeys(platform::DisplayName(name));
}

FileList::FileList(QComboBox *list, QTabBar *tabs, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_tabs(tabs)
{
    // activated comes only from the user, but currentChanged also follows changes made by code, so
    // each change to the tabs below needs its signal blocker.
    connect(list, &QComboBox::activated, this, &FileList::listChosen);
    connect(tabs, &QTabBar::currentChanged, this, &FileList::tabChosen);
    m_edit = list->lineEdit();
    m_edit->installEventFilter(this);
}

bool FileList::eventFilter(QObject *watched, QEvent *event)
{
    // A double click in the list's text field chooses as a click does. The
    // type is tested first: while the main window is torn down, the edit
    // reports events from a list that is no longer whole.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_edit && m_list)
        listChosen();
    return QObject::eventFilter(watched, event);
}

void FileList::listChosen()
{
    const int i = m_list->currentIndex();
    // With no current item the index is -1 and the signal carries a null window, which receivers
    // must expect.
    emit chosen(i >= 0 && i < m_entries.size() ? m_entries.at(i).window : nullptr);
}

void FileList::tabChosen()
{
    const int i = m_tabs->currentIndex();
    emit chosen(i >= 0 && i < m_entries.size() ? m_entries.at(i).window : nullptr);
}

int FileList::indexOf(const QObject *window, int from) const
{
    for (int i = from; i < m_entries.size(); ++i)
        if (m_entries.at(i).window == window)
            return i;
    return -1;
}

// Turns the present entries into the given order with few changes to the controls. From A, B, C to
// C, A, D: B is removed, C moves from 1 to 0, A is then in place, and D is inserted at 2.
void FileList::setWindows(const QList<Window> &windows)
{
    if (!m_list || !m_tabs)
        return;
    QSet<const QObject *> listed;
    listed.reserve(windows.size());
    for (const Window &w : windows)
        listed.insert(w.window);
    // Goes backwards, since a removal shifts the entries after it.
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i)
        if (!listed.contains(m_entries.at(i).window))
            removeEntry(i);
    for (int i = 0; i < windows.size(); ++i) {
        const Window &w = windows.at(i);
        if (i < m_entries.size() && m_entries.at(i).window == w.window) {
            const Entry &e = m_entries.at(i);
            if (e.caption != w.caption || e.toolTip != w.toolTip) {
                // Taken out and put in again rather than edited, so that m_names drops the old
                // caption and counts the new one. The reference e is dead after this line.
                removeEntry(i);
                insertEntry(i, w);
            }
            continue;
        }
        // Places before i are settled already, so the search starts behind it.
        const int at = indexOf(w.window, i + 1);
        if (at >= 0)
            moveEntry(at, i);
        else
            insertEntry(i, w);
    }

    const QSignalBlocker blockList(m_list);
    const QSignalBlocker blockTabs(m_tabs);
    if (m_entries.isEmpty()) {
        m_list->clear();
    } else {
        m_list->setCurrentIndex(0);
        m_tabs->setCurrentIndex(0);
    }
}

void FileList::addFirst(const Window &window)
{
    if (!m_list || !m_tabs)
        return;
    // A window already listed is taken out first, so that it never has two entries.
    if (const int i = indexOf(window.window); i >= 0)
        removeEntry(i);
    insertEntry(0, window);
    select(window.window);
}

void FileList::update(const Window &window)
{
    const int i = indexOf(window.window);
    if (i < 0 || !m_list || !m_tabs)
        return;
    const Entry &e = m_entries.at(i);
    if (e.caption == window.caption && e.toolTip == window.toolTip)
        return;
    // Removing the current entry makes the controls pick another, so whether it was current must
    // be noted before.
    const bool current = m_list->currentIndex() == i;
    removeEntry(i);
    insertEntry(i, window);
    if (current)
        select(window.window);
}

void FileList::select(const QObject *window)
{
    const int i = indexOf(window);
    if (i < 0 || !m_list || !m_tabs)
        return;
    const QSignalBlocker blockList(m_list);
    const QSignalBlocker blockTabs(m_tabs);
    m_list->setCurrentIndex(i);
    m_tabs->setCurrentIndex(i);
}

void FileList::remove(const QObject *window)
{
    const int i = indexOf(window);
    if (i >= 0 && m_list && m_tabs)
        removeEntry(i);
}

void FileList::insertEntry(int i, const Window &window)
{
    const Entry e { window.window, window.caption, platform::ExtractFileName(window.caption), window.toolTip };
    m_entries.insert(i, e);
    {
        // The first tab added to an empty bar becomes current and would be reported as a choice.
        const QSignalBlocker blockList(m_list);
        const QSignalBlocker blockTabs(m_tabs);
        const QString name = platform::DisplayName(e.name);
        m_list->insertItem(i, name, e.name);
        if (!e.toolTip.isEmpty())
            m_list->setItemData(i, e.toolTip, Qt::ToolTipRole);
        m_tabs->insertTab(i, withoutAccessKeys(name));
        m_tabs->setTabData(i, e.name);
        m_tabs->setTabToolTip(i, e.toolTip);
    }
    // Counted once the entry is in all three lists, because showFolders may rewrite the texts of
    // every entry with this name.
    countIn(e.name, e.caption);
    // Still needed after countIn, which changes no text when this caption was open already; the
    // new entry then takes the folder found earlier.
    setEntryText(i, entryText(e));
}

void FileList::removeEntry(int i)
{
    // A copy, since the name and caption are needed after the entry has gone.
    const Entry e = m_entries.takeAt(i);
    {
        const QSignalBlocker blockList(m_list);
        const QSignalBlocker blockTabs(m_tabs);
        m_list->removeItem(i);
        m_tabs->removeTab(i);
    }
    countOut(e.name, e.caption);
}

void FileList::moveEntry(int from, int to)
{
    m_entries.move(from, to);
    const Entry &e = m_entries.at(to);
    const QSignalBlocker blockList(m_list);
    const QSignalBlocker blockTabs(m_tabs);
    // QComboBox cannot move an item, so it is removed and inserted with its text, data and tip.
    // The names are not recounted, as the set of captions stays the same.
    const QString text = m_list->itemText(from);
    m_list->removeItem(from);
    m_list->insertItem(to, text, e.name);
    if (!e.toolTip.isEmpty())
        m_list->setItemData(to, e.toolTip, Qt::ToolTipRole);
    m_tabs->moveTab(from, to);
}

void FileList::countIn(const QByteArray &name, const QByteArray &caption)
{
    SameName &same = m_names[name];
    if (same.entries[caption]++ == 0 && same.entries.size() > 1)
        showFolders(name);
}

void FileList::countOut(const QByteArray &name, const QByteArray &caption)
{
    const auto same = m_names.find(name);
    if (same == m_names.end())
        return;
    const auto count = same->entries.find(caption);
    // Another window still shows this caption, so the folders stand as they are.
    if (count == same->entries.end() || --*count > 0)
        return;
    same->entries.erase(count);
    if (same->entries.isEmpty())
        m_names.erase(same);
    else
        showFolders(name);
}

void FileList::showFolders(const QByteArray &name)
{
    SameName &same = m_names[name];
    const QList<QByteArray> captions = same.entries.keys();
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(captions.size()));
    for (const QByteArray &caption : captions)
        paths.push_back(caption.toStdString());
    // The result is matched to captions by index; an empty string means that no folder is shown
    // for that path.
    const std::vector<std::string> shown = distinctFolders(paths);
    QHash<QByteArray, QByteArray> folders;
    for (size_t i = 0; i < shown.size(); ++i)
        if (!shown[i].empty())
            folders.insert(captions.at(static_cast<qsizetype>(i)), QByteArray::fromStdString(shown[i]));
    // With the same folders as before, the walk over all entries is spared.
    if (folders == same.folders)
        return;
    same.folders = folders;
    // Only where the names collide, which is seldom over many windows.
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).name == name)
            setEntryText(i, entryText(m_entries.at(i)));
}

QString FileList::entryText(const Entry &entry) const
{
    QString text = platform::DisplayName(entry.name);
    const auto same = m_names.constFind(entry.name);
    if (same != m_names.cend()) {
        const QByteArray folder = same->folders.value(entry.caption);
        if (!folder.isEmpty())
            text += QStringLiteral(" \u2014 ") + platform::DisplayName(folder);
    }
    return text;
}

void FileList::setEntryText(int i, const QString &text)
{
    // Both controls get their texts together, so the combo box's text answers for the tab as well.
    if (m_list->itemText(i) == text)
        return;
    const QSignalBlocker blockList(m_list);
    const QSignalBlocker blockTabs(m_tabs);
    m_list->setItemText(i, text);
    m_tabs->setTabText(i, withoutAccessKeys(text));
}

void FileList::clearAndDisable()
{
    if (!m_list || !m_tabs)
        return;
    m_entries.clear();
    // The counts must go with the entries, or names opened later would collide with windows no
    // longer listed.
    m_names.clear();
    {
        const QSignalBlocker block(m_list);
        m_list->setEnabled(false);
        m_list->clear();
        m_list->setEditText(QString());
    }
    const QSignalBlocker block(m_tabs);
    m_tabs->setEnabled(false);
    if (m_tabs->count() == 0)
        return;
    // A tab bar on screen lays all its tabs out anew after each one removed;
    // hidden, it does so once, when shown again.
    const bool shown = m_tabs->isVisible();
    m_tabs->hide();
    while (m_tabs->count() > 0)
        m_tabs->removeTab(m_tabs->count() - 1);
    m_tabs->setVisible(shown);
}

void FileList::enable()
{
    if (!m_list || !m_tabs)
        return;
    m_list->setEnabled(true);
    m_tabs->setEnabled(true);
    // isVisible() is also false while a parent is hidden, in which case clearAndDisable leaves the
    // bar itself hidden; this brings it back.
    m_tabs->setVisible(true);
}
