#pragma once
// Where a new viewer window goes, and how much the main window must grow so
// that it is seen whole: each new window one title bar below and right of
// the newest before it, back at the top left when the next step would not
// fit in the room the window area can have on the screen.

#include <QPoint>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace placement {

// The place for window (already in area) in area's coordinates. room is
// the largest size the area can take.
[[nodiscard]] QPoint cascadePosition(const QMdiArea *area, const QMdiSubWindow *window, const QSize &room);

// The largest size area can take while its top-level window fits on its
// screen.
[[nodiscard]] QSize roomOnScreen(const QMdiArea *area);

// The size the top-level window must have so that the area holds the
// rectangle from its top left to needed (inclusive sizes), and, as
// designed, at least window + (20, 100) where the top level is smaller
// than window; its own size where it is large enough already. Never more
// than its screen allows.
[[nodiscard]] QSize grownSize(const QWidget *topLevel, const QMdiArea *area, const QSize &needed, const QSize &window);

// Moves the top-level window, when it sticks out of its screen, so that
// it lies on it (as far as its size allows).
void keepOnScreen(QWidget *topLevel);

// Puts the minimised windows of area, but the active one, below all others,
// the newest lowest: where the area is left to do it, it does so at each
// activation, except for windows that stay on top.
void lowerMinimized(QMdiArea *area, const QMdiSubWindow *active);

} // namespace placement
