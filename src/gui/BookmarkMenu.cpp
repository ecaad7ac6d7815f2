/*
 * Keeps a changing run of items at the end of a menu it does not create. When the menu is about to
 * show, aboutToList goes out and the holder is expected to answer by calling list, which swaps the
 * old items for new ones; choosing one emits its offset.
 */
#include "BookmarkMenu.h"

#include <QAction>
#include <QMenu>

BookmarkMenu::BookmarkMenu(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    m_separator = m_menu->addSeparator();
    connect(m_menu, &QMenu::aboutToShow, this, &BookmarkMenu::aboutToList);
    list({});
}

// Offset 384 gives "384 (0x180)".
QString BookmarkMenu::entryText(int64_t offset)
{
    // As the status bar gives the cursor: decimal, then hex.
    return QStringLiteral("%1 (0x%2)").arg(offset).arg(offset, 0, 16);
}

void BookmarkMenu::list(const std::vector<int64_t> &offsets)
{
    // removeAction only takes an item off the menu, so each one must be deleted as well.
    for (QAction *a : std::as_const(m_entries)) {
        m_menu->removeAction(a);
        a->deleteLater(); // may be the item being chosen
    }
    m_entries.clear();
    for (int64_t offset : offsets) {
        QAction *a = m_menu->addAction(entryText(offset));
        a->setObjectName(QStringLiteral("markEntry"));
        a->setToolTip(QStringLiteral("Ir a la marca"));
        a->setStatusTip(QStringLiteral("Ir al bloque marcado en ") + entryText(offset));
        connect(a, &QAction::triggered, this, [this, offset] { emit chosen(offset); });
        m_entries.append(a);
    }
    // The placeholder joins m_entries too, so the next call removes it like a mark.
    if (offsets.empty()) {
        QAction *none = m_menu->addAction(QStringLiteral("No marks"));
        none->setObjectName(QStringLiteral("noMarksEntry"));
        none->setEnabled(false);
        m_entries.append(none);
    }
}
