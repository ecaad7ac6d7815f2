/*
 * Answers each tab's size hint from a hash keyed by the tab's text, asking QTabBar only on a miss;
 * a font or style change empties the hash before QTabBar handles the event.
 */
#include "FileTabBar.h"

#include <QEvent>

FileTabBar::FileTabBar(QWidget *parent)
    : QTabBar(parent)
{
}

QSize FileTabBar::tabSizeHint(int index) const
{
    const QString text = tabText(index);
    const auto known = m_sizes.constFind(text);
    if (known != m_sizes.cend())
        return *known;
    const QSize size = QTabBar::tabSizeHint(index);
    m_sizes.insert(text, size);
    return size;
}

void FileTabBar::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        m_sizes.clear();
        break;
    default:
        break;
    }
    QTabBar::changeEvent(event);
}
