#pragma once
// The Window menu's work: placing the windows of an MDI area, and the list
// of windows at the foot of the menu.

#include <QList>
#include <QObject>
#include <QPointer>

#include <Qt>

#include <functional>

class QAction;
class QMdiArea;
class QMenu;

namespace arrangement {
// Places the windows that are not minimised one below the other
// (Qt::Vertical) or side by side (Qt::Horizontal), in creation order.
void tile(QMdiArea *area, Qt::Orientation orientation);
// Minimises every window, the most recently active last, which ends active;
// the order of activation stays as it was.
void minimizeAll(QMdiArea *area);
// Lines the minimised windows up along the area's foot.
void arrangeIcons(QMdiArea *area);
} // namespace arrangement

// Keeps a numbered list of the area's windows at the foot of menu, made
// each time the menu opens; choosing one restores it if minimised and
// activates it.
class WindowListMenu : public QObject {
    Q_OBJECT
public:
    WindowListMenu(QMenu *menu, QMdiArea *area, QObject *parent);

private:
    void rebuild();

    QMenu *m_menu;
    QMdiArea *m_area;
    QList<QAction *> m_entries;
};
