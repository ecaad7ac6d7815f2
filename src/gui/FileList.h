#pragma once
// The list of open files and its tabs: two views of the viewer windows, one
// entry per window, keyed by the window itself, most recently active first.
// An entry shows the window's entry name, and where other windows have the
// same one, also the trailing folders that tell them apart.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QTabBar;

class FileList : public QObject {
    Q_OBJECT
public:
    // What an entry stands for: its window (compared, never followed), the
    // window's caption, and the entry's tool tip (empty: none).
    struct Window {
        const QObject *window = nullptr;
        QByteArray caption;
        QString toolTip;
    };

    FileList(QComboBox *list, QTabBar *tabs, QObject *parent);

    // Makes the entries stand for windows, in that order, with the first
    // chosen. Entries already in their place stay, and one out of place
    // moves: a window opened or activated since costs one entry, not the
    // whole list.
    void setWindows(const QList<Window> &windows);
    // Puts a window's entry first and current, as setWindows() would for
    // a list that gained only this window, at the front.
    void addFirst(const Window &window);
    // Shows the window's new caption and tool tip in its entry, where it
    // stands.
    void update(const Window &window);
    // Whether the window has an entry, and whether it is the first.
    [[nodiscard]] bool contains(const QObject *window) const { return indexOf(window) >= 0; }
    [[nodiscard]] bool isFirst(const QObject *window) const
    {
        return !m_entries.isEmpty() && m_entries.first().window == window;
    }
    // Shows the window's entry as current in the list and the tabs.
    void select(const QObject *window);
    // Removes the window's entry.
    void remove(const QObject *window);
    // No windows: both controls empty and off.
    void clearAndDisable();
    // Some windows: both controls on.
    void enable();

    // A name as a menu item or tab shows it ('&' would mark an access key).
    static QString labelText(const QByteArray &name);

signals:
    // A person chose an entry: clicked or double-clicked the list, or chose
    // a tab. Null when the control has no current entry.
    void chosen(const QObject *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        const QObject *window = nullptr;
        QByteArray caption;
        QByteArray name; // the caption's last component
        QString toolTip;
    };
    // The captions that share one entry name, each with its count of
    // entries and the folders its entries show.
    struct SameName {
        QHash<QByteArray, int> entries;
        QHash<QByteArray, QByteArray> folders;
    };

    void listChosen();
    void tabChosen();
    [[nodiscard]] int indexOf(const QObject *window, int from = 0) const;
    void insertEntry(int i, const Window &window);
    void removeEntry(int i);
    void moveEntry(int from, int to);
    // Counts a caption in or out of its name's entries; where that changes
    // which captions share the name, their entries show other folders.
    void countIn(const QByteArray &name, const QByteArray &caption);
    void countOut(const QByteArray &name, const QByteArray &caption);
    void showFolders(const QByteArray &name);
    [[nodiscard]] QString entryText(const Entry &entry) const;
    void setEntryText(int i, const QString &text);

    QPointer<QComboBox> m_list;
    QPointer<QTabBar> m_tabs;
    QObject *m_edit = nullptr; // compared only, never followed
    QList<Entry> m_entries; // in the controls' order
    QHash<QByteArray, SameName> m_names;
};
