// Find all: the command, and the results pane that shows the active
// window's list.

#include "MainWindow.h"

#include "Desktop.h"
#include "FindAllDock.h"
#include "FindAllResults.h"
#include "SearchDialog.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QPointer>

#include <memory>

namespace {
// A window's results live with the window, made at its first Find all.
FindAllResults *resultsOf(ViewerWindow *viewer, bool make)
{
    if (!viewer)
        return nullptr;
    auto *results = viewer->findChild<FindAllResults *>(QString(), Qt::FindDirectChildrenOnly);
    if (!results && make)
        results = new FindAllResults(viewer);
    return results;
}
} // namespace

void MainWindow::connectFindAll()
{
    m_findAllDock = new FindAllDock(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_findAllDock);
    m_findAllDock->hide();
    connect(m_controls.findAll, &QAction::triggered, this, &MainWindow::findAll);
    connect(m_findAllDock, &FindAllDock::matchOpened, this, [this](ViewerWindow *viewer) {
        if (viewer != activeViewer())
            m_mdiArea->setActiveSubWindow(viewer);
    });
}

void MainWindow::findAll()
{
    ViewerWindow *v = activeViewer();
    // The scan runs on the window's reader, after the Find running there.
    if (!v || !v->reader() || !v->reader()->isOpen() || v->isSearching()) {
        m_desktop.beep();
        return;
    }
    QPointer<ViewerWindow> viewer(v);
    std::unique_ptr<SearchDialog> dialog;
    try {
        dialog.reset(new SearchDialog(m_desktop, this, v->encoding(), m_lastSearch));
    } catch (const std::bad_alloc &) {
        m_desktop.showMessage(QStringLiteral("Not enough memory"));
        return;
    }
    const bool accepted = dialog->ask();
    const SearchRequest request = dialog->request();
    dialog.reset();
    if (!accepted || !viewer)
        return;
    m_lastSearch = request;
    FindAllResults *results = resultsOf(viewer, true);
    results->start(planSearch(request, viewer->encoding()).pattern);
    m_findAllDock->showResults(results);
    m_findAllDock->show();
}

void MainWindow::showFindAllResults()
{
    m_findAllDock->showResults(resultsOf(activeViewer(), false));
}

bool MainWindow::stepFindAllResults(ViewerWindow *viewer, bool backward)
{
    const FindAllResults *results = m_findAllDock->results();
    if (!m_findAllDock->isVisible() || !results || results->viewer() != viewer || results->count() == 0)
        return false;
    if (!m_findAllDock->openNext(backward ? -1 : 1))
        m_desktop.beep(); // past the last result, or before the first
    return true;
}
