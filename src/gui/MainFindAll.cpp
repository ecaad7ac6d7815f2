// Find all: the command, and the results pane that shows the active
// window's list, or every open window's grouped by file.

#include "MainWindow.h"

#include "Desktop.h"
#include "FindAllDock.h"
#include "FindAllGroups.h"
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
    QList<TextEncoding> encodings;
    for (const ViewerWindow *open : openViewers())
        encodings.append(open->encoding());
    std::unique_ptr<SearchDialog> dialog = newSearchDialog(v->encoding(), encodings);
    if (!dialog)
        return;
    const bool accepted = dialog->ask();
    const SearchRequest request = dialog->request();
    dialog.reset();
    if (!accepted || !viewer)
        return;
    m_lastSearch = request;
    delete m_findAllGroups;
    if (request.allFiles) {
        findAllInEveryWindow(request);
        return;
    }
    FindAllResults *results = resultsOf(viewer, true);
    results->start(planSearch(request, viewer->encoding()).pattern);
    m_findAllDock->showResults(results);
    m_findAllDock->show();
}

// Each window's scan runs on its own reader, in its own encoding; the pane
// lists the windows' lists one after another, in the order they opened.
void MainWindow::findAllInEveryWindow(const SearchRequest &request)
{
    m_findAllGroups = new FindAllGroups(this);
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *v = qobject_cast<ViewerWindow *>(w);
        if (!v || v->isClosing())
            continue;
        const SearchPlan plan = planSearch(request, v->encoding());
        if (!plan.error.empty()) {
            m_findAllGroups->addSkipped(v, QString::fromStdString(plan.error));
        } else if (!v->reader() || !v->reader()->isOpen()) {
            m_findAllGroups->addSkipped(v, QStringLiteral("the file is not open"));
        } else if (v->isSearching()) {
            m_findAllGroups->addSkipped(v, QStringLiteral("a search runs in its window"));
        } else {
            FindAllResults *results = resultsOf(v, true);
            results->start(plan.pattern);
            m_findAllGroups->addGroup(v, results);
        }
    }
    m_findAllDock->showResults(m_findAllGroups);
    m_findAllDock->show();
}

void MainWindow::showFindAllResults()
{
    // The list of every window stays while one moves among them.
    if (m_findAllGroups)
        m_findAllDock->showResults(m_findAllGroups);
    else
        m_findAllDock->showResults(resultsOf(activeViewer(), false));
}

bool MainWindow::stepFindAllResults(ViewerWindow *viewer, bool backward)
{
    const FindAllList *list = m_findAllDock->list();
    if (!m_findAllDock->isVisible() || !list || !list->lists(viewer) || list->count() == 0)
        return false;
    if (!m_findAllDock->openNext(backward ? -1 : 1))
        m_desktop.beep(); // past the last result, or before the first
    return true;
}
