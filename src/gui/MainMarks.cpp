// The Bookmarks menu's commands: each works on the active viewer window's
// own marks, and beeps where there is nothing to mark or go to.

#include "MainWindow.h"

#include "BookmarkMenu.h"
#include "Desktop.h"
#include "ViewerWindow.h"

#include <QAction>

// Needs m_controls filled: the menu and the actions used here come from it.
void MainWindow::connectMarks()
{
    const MainControls &c = m_controls;
    m_bookmarkMenu = new BookmarkMenu(c.bookmarksMenu, this);
    // The marks are read afresh at each request, so nothing here has to track changes of the
    // active window; without one the list is empty.
    connect(m_bookmarkMenu, &BookmarkMenu::aboutToList, this, [this] {
        const ViewerWindow *v = activeViewer();
        m_bookmarkMenu->list(v ? v->marks() : std::vector<int64_t> {});
    });
    connect(m_bookmarkMenu, &BookmarkMenu::chosen, this, &MainWindow::goToMark);
    connect(c.toggleMark, &QAction::triggered, this, &MainWindow::toggleMark);
    connect(c.nextMark, &QAction::triggered, this, &MainWindow::nextMark);
    connect(c.previousMark, &QAction::triggered, this, &MainWindow::previousMark);
}

void MainWindow::toggleMark()
{
    ViewerWindow *v = activeViewer();
    // The null test comes first, so no window and a refused mark both end in the same beep.
    if (!v || !v->toggleMark())
        m_desktop.beep();
}

void MainWindow::nextMark()
{
    ViewerWindow *v = activeViewer();
    if (!v || !v->goToNextMark())
        m_desktop.beep();
    // Runs after a failed step too; without an active window it leaves the panel as it was.
    showPositionStatus();
}

void MainWindow::previousMark()
{
    ViewerWindow *v = activeViewer();
    if (!v || !v->goToPreviousMark())
        m_desktop.beep();
    showPositionStatus();
}

// The offset comes from the list, but the window active now decides whether it can go there.
void MainWindow::goToMark(int64_t offset)
{
    ViewerWindow *v = activeViewer();
    if (!v || !v->goToMark(offset))
        m_desktop.beep();
    showPositionStatus();
}
