#pragma once
// The Bookmarks menu's list: after its commands, one item per mark of the
// active viewer window, by offset in decimal and hex. Rebuilt each time the
// menu is about to show, from the marks its holder gives.

#include <QObject>

#include <cstdint>
#include <vector>

class QAction;
class QMenu;

class BookmarkMenu : public QObject {
    Q_OBJECT
public:
    // Lists the marks after the items menu already holds.
    BookmarkMenu(QMenu *menu, QObject *parent);

    // Replaces the listed marks with these (offsets, lowest first).
    void list(const std::vector<int64_t> &offsets);
    // The items listed now, in order.
    const QList<QAction *> &entries() const { return m_entries; }

    // What an item says of the mark at offset.
    static QString entryText(int64_t offset);

signals:
    // The menu is about to show: the holder lists the marks now.
    void aboutToList();
    // The mark at offset was chosen.
    void chosen(int64_t offset);

private:
    QMenu *m_menu = nullptr;
    QAction *m_separator = nullptr;
    QList<QAction *> m_entries;
};
