#include "WindowArrangement.h"

#include "FileList.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace arrangement {

void tile(QMdiArea *area, Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder))
        if (!w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows.at(i);
        if (w->isMaximized())
            w->showNormal();
        // Viewer windows have a fixed size: only their places change.
        if (orientation == Qt::Vertical)
            w->move(r.left(), r.top() + r.height() * i / n);
        else
            w->move(r.left() + r.width() * i / n, r.top());
    }
}

void minimizeAll(QMdiArea *area)
{
    // Oldest active first, so that the most recently active one ends active.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::ActivationHistoryOrder))
        windows.append(w);
    const auto toMinimize = [](const QPointer<QMdiSubWindow> &w) { return w && !w->isMinimized(); };
    const QMdiArea::WindowOrder order = area->activationOrder();
    QPointer<QMdiSubWindow> lastMinimized;
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        if (!toMinimize(*it))
            continue;
        QMdiSubWindow *w = *it;
        // The area activates a window as it minimises it, and each
        // activation redraws the title of every window in the area: a window
        // that is not the active one is minimised switched off, which keeps
        // it from being activated, and the one to end active is activated
        // once at the end.
        const bool quiet = w != area->currentSubWindow() && w->isEnabled();
        // After each window the area lines up the minimised ones along its
        // foot in its window order, and moving one costs much. In the order
        // of activation the window minimised here joins the line behind
        // those minimised before it instead of moving them; the last one
        // lines them all up once in the area's own order.
        const bool last = std::none_of(it + 1, windows.cend(), toMinimize);
        area->setActivationOrder(last ? order : QMdiArea::ActivationHistoryOrder);
        if (quiet)
            w->setEnabled(false);
        w->showMinimized();
        if (quiet)
            w->setEnabled(true);
        area->setActivationOrder(order);
        lastMinimized = w;
    }
    if (lastMinimized && area->currentSubWindow() != lastMinimized)
        area->setActiveSubWindow(lastMinimized);
}

void arrangeIcons(QMdiArea *area)
{
    const QRect r = area->viewport()->rect();
    int x = r.left();
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        w->move(x, r.bottom() + 1 - w->height());
        x += w->width();
    }
}

} // namespace arrangement

WindowListMenu::WindowListMenu(QMenu *menu, QMdiArea *area, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_area(area)
{
    connect(menu, &QMenu::aboutToShow, this, &WindowListMenu::rebuild);
}

void WindowListMenu::rebuild()
{
    for (QAction *a : std::as_const(m_entries)) {
        m_menu->removeAction(a);
        delete a;
    }
    m_entries.clear();
    const QList<QMdiSubWindow *> windows = m_area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_entries.append(m_menu->addSeparator());
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        auto *viewer = qobject_cast<ViewerWindow *>(w);
        const QString caption = viewer ? FileList::labelText(viewer->caption()) : w->windowTitle();
        QAction *a = m_menu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(caption));
        a->setCheckable(true);
        a->setChecked(w == m_area->currentSubWindow());
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // A minimised window chosen here comes back, as it does from its tab.
            if (target->isMinimized())
                target->showNormal();
            m_area->setActiveSubWindow(target);
        });
        m_entries.append(a);
    }
}
