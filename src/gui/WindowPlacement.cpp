#include "WindowPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace placement {

namespace {
// The frame around the area's viewport, scroll bars left out: they come and
// go with what the area holds.
QSize areaFrame(const QMdiArea *area)
{
    return QSize(2 * area->frameWidth(), 2 * area->frameWidth());
}

QSize chrome(const QWidget *topLevel, const QMdiArea *area)
{
    return topLevel->size() - area->size() + areaFrame(area);
}
} // namespace

QPoint cascadePosition(const QMdiArea *area, const QMdiSubWindow *window, const QSize &room)
{
    // From the newest back: the one sought is usually the first.
    const QMdiSubWindow *newest = nullptr;
    const QList<QMdiSubWindow *> windows = area->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend() && !newest; ++it)
        if (*it != window && (*it)->isVisible() && !(*it)->isMinimized())
            newest = *it;
    if (!newest)
        return{0, 0};
    // One title bar: what lies above the window's contents.
    const int step = qMax(16, window->contentsMargins().top());
    const QPoint next = newest->pos() + QPoint(step, step);
    if (next.x() < 0 || next.y() < 0 || next.x() + window->width() > room.width()
        || next.y() + window->height() > room.height())
        return{0, 0};
    return next;
}

QSize roomOnScreen(const QMdiArea *area)
{
    const QWidget *top = area->window();
    const QScreen *screen = top->screen();
    if (!screen)
        return area->size() - areaFrame(area);
    // The frame's own parts (title bar, borders) stay as they are; the
    // window may be moved to make use of the whole screen (keepOnScreen).
    const QSize frameExtra = top->frameGeometry().size() - top->size();
    const QSize mostArea = screen->availableGeometry().size() - frameExtra - chrome(top, area);
    return mostArea.expandedTo(area->size() - areaFrame(area));
}

QSize grownSize(const QWidget *topLevel, const QMdiArea *area, const QSize &needed, const QSize &window)
{
    QSize want = needed + chrome(topLevel, area);
    // The designed growth: 20 wider, 100 higher than the window, and only
    // when the top level is smaller than it.
    if (topLevel->width() < window.width())
        want.setWidth(qMax(want.width(), window.width() + 20));
    if (topLevel->height() < window.height())
        want.setHeight(qMax(want.height(), window.height() + 100));
    want = want.expandedTo(topLevel->size());
    const QSize room = roomOnScreen(area) + chrome(topLevel, area);
    return want.boundedTo(room.expandedTo(topLevel->size()));
}

void keepOnScreen(QWidget *topLevel)
{
    const QScreen *screen = topLevel->screen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = topLevel->frameGeometry();
    QPoint to = frame.topLeft();
    to.setX(qMax(avail.left(), qMin(to.x(), avail.right() + 1 - frame.width())));
    to.setY(qMax(avail.top(), qMin(to.y(), avail.bottom() + 1 - frame.height())));
    if (to != frame.topLeft())
        topLevel->move(to);
}

void lowerMinimized(QMdiArea *area, const QMdiSubWindow *active)
{
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::CreationOrder))
        if (w != active && w->isMinimized())
            w->lower();
}

} // namespace placement
