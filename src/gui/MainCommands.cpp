// The main window's commands: what each action does.

#include "MainWindow.h"

#include "AboutBox.h"
#include "BlockReader.h"
#include "Desktop.h"
#include "GoToDialog.h"
#include "OpenDialog.h"
#include "Platform.h"
#include "SearchDialog.h"
#include "TextControlTracker.h"
#include "ViewerWindow.h"
#include "WindowArrangement.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <new>

void MainWindow::connectCommands()
{
    const MainControls &c = m_controls;
    connect(c.open, &QAction::triggered, this, &MainWindow::showOpenDialog);
    connect(c.reload, &QAction::triggered, this, &MainWindow::reload);
    connect(c.followEnd, &QAction::triggered, this, &MainWindow::followEnd);
    connect(c.close, &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(c.closeAll, &QAction::triggered, this, &MainWindow::closeAll);
    connect(c.exit, &QAction::triggered, this, &QWidget::close);
    connect(c.copy, &QAction::triggered, this, &MainWindow::copy);
    connect(c.cut, &QAction::triggered, m_textControls, &TextControlTracker::cut);
    connect(c.paste, &QAction::triggered, m_textControls, &TextControlTracker::paste);
    connect(c.find, &QAction::triggered, this, &MainWindow::find);
    connect(c.findAgain, &QAction::triggered, this, &MainWindow::findAgain);
    connect(c.findPrevious, &QAction::triggered, this, &MainWindow::findPrevious);
    connect(c.nextData, &QAction::triggered, this, &MainWindow::nextData);
    connect(c.previousData, &QAction::triggered, this, &MainWindow::previousData);
    connect(c.toggleView, &QAction::triggered, this, &MainWindow::toggleView);
    connect(c.pageUp, &QAction::triggered, this, &MainWindow::pageUp);
    connect(c.pageDown, &QAction::triggered, this, &MainWindow::pageDown);
    connect(c.goTo, &QAction::triggered, this, &MainWindow::goToPosition);
    connect(c.cascade, &QAction::triggered, this,
            [this] { runOverWindows([this] { m_mdiArea->cascadeSubWindows(); }); });
    connect(c.tileHorizontal, &QAction::triggered, this,
            [this] { runOverWindows([this] { arrangement::tile(m_mdiArea, Qt::Vertical); }); });
    connect(c.tileVertical, &QAction::triggered, this,
            [this] { runOverWindows([this] { arrangement::tile(m_mdiArea, Qt::Horizontal); }); });
    connect(c.minimizeAll, &QAction::triggered, this,
            [this] { runOverWindows([this] { arrangement::minimizeAll(m_mdiArea); }); });
    connect(c.arrangeAll, &QAction::triggered, this,
            [this] { runOverWindows([this] { arrangement::arrangeIcons(m_mdiArea); }); });
    connect(c.about, &QAction::triggered, this, &MainWindow::showAbout);
    connect(c.stopSearch, &QAction::triggered, this, &MainWindow::stopSearch);

    // The edit commands follow the text control's selection and the clipboard.
    connect(m_textControls, &TextControlTracker::changed, this, &MainWindow::updateCommands);
}

void MainWindow::runOverWindows(const std::function<void()> &command)
{
    const QPointer<MainWindow> self(this);
    const bool painting = m_mdiArea->updatesEnabled(); // off already in a command run from events
    m_mdiArea->setUpdatesEnabled(false);
    ++m_overWindows;
    command();
    if (!self)
        return;
    --m_overWindows;
    m_mdiArea->setUpdatesEnabled(painting);
    if (m_overWindows == 0 && !m_closed)
        viewerActivated(m_mdiArea->currentSubWindow());
}

void MainWindow::showOpenDialog()
{
    OpenDialog dialog(this);
    const QByteArray name = dialog.chooseFile();
    if (!name.isEmpty())
        openFile(name);
}

void MainWindow::closeAll()
{
    runOverWindows([this] {
        // The last in the area's own order first: after each close the area
        // lines the minimised windows up in that order, and those before the
        // one closed then stay where they are instead of each moving.
        const QList<QMdiSubWindow *> list = m_mdiArea->subWindowList(m_mdiArea->activationOrder());
        QList<QPointer<QMdiSubWindow>> open;
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            open.append(*it);
        for (const QPointer<QMdiSubWindow> &w : std::as_const(open))
            if (w)
                w->close();
    });
    if (m_closed)
        return;
    updateCommands();
    rebuildFileList();
}

void MainWindow::pageUp()
{
    if (ViewerWindow *v = activeViewer()) {
        v->pageUp();
        showPositionStatus();
    }
}

void MainWindow::reload()
{
    if (ViewerWindow *v = activeViewer())
        v->reload();
}

void MainWindow::followEnd(bool on)
{
    if (ViewerWindow *v = activeViewer())
        v->setFollowingEnd(on);
    updateCommands(); // the item shows the window's state, whatever was asked
}

void MainWindow::pageDown()
{
    if (ViewerWindow *v = activeViewer()) {
        v->pageDown();
        showPositionStatus();
    }
}

void MainWindow::goToPosition()
{
    ViewerWindow *v = activeViewer();
    if (!v)
        return;
    QPointer<ViewerWindow> viewer(v);
    const int64_t limit = v->reader() ? v->reader()->fileSize() : 0;
    GoToDialog dialog(m_desktop, this, limit, v->blockOffset());
    // A position the file has grown to since the window last looked is in
    // reach: the size comes in anew while the dialog is up.
    connect(v, &ViewerWindow::fileSizeChanged, &dialog, [&dialog, v] { dialog.setMaxPosition(v->reader()->fileSize()); });
    v->refreshFileSize();
    const int64_t position = dialog.ask();
    if (position != -1 && viewer)
        viewer->goToPosition(position);
    showPositionStatus();
}

void MainWindow::toggleView()
{
    if (ViewerWindow *v = activeViewer())
        v->toggleView();
}

void MainWindow::find()
{
    ViewerWindow *v = activeViewer();
    // One search at a time in a window: a text typed now could not be
    // searched for.
    if (!v || v->isSearching() || v->isFindingAll()) {
        m_desktop.beep();
        return;
    }
    QPointer<ViewerWindow> viewer(v);
    std::unique_ptr<SearchDialog> dialog = newSearchDialog(v->encoding(), {});
    if (!dialog)
        return;
    const bool accepted = dialog->ask();
    const SearchRequest request = dialog->request();
    dialog.reset();
    if (accepted) {
        m_lastSearch = request;
        if (viewer && request.backward)
            viewer->findBackward(planSearch(request, viewer->encoding()).pattern);
        else if (viewer)
            viewer->find(planSearch(request, viewer->encoding()).pattern);
    }
}

// The search dialog, with the last search's choices; offering "All open
// files" over the windows' encodings when given. Null, said, when memory
// runs short.
std::unique_ptr<SearchDialog> MainWindow::newSearchDialog(TextEncoding encoding, const QList<TextEncoding> &allFiles)
{
    try {
        auto dialog = std::make_unique<SearchDialog>(m_desktop, this, encoding, m_lastSearch);
        if (!allFiles.isEmpty())
            dialog->offerAllFiles(allFiles);
        return dialog;
    } catch (const std::bad_alloc &) {
        m_desktop.showMessage(QStringLiteral("Not enough memory"));
        return nullptr;
    }
}

void MainWindow::findAgain() { repeatSearch(false); }

void MainWindow::findPrevious() { repeatSearch(true); }

// F3 searches forward and Shift+F3 backward, whichever way the dialog's
// search went.
void MainWindow::repeatSearch(bool backward)
{
    ViewerWindow *v = activeViewer();
    if (!v) {
        m_desktop.beep();
        return;
    }
    if (stepFindAllResults(v, backward))
        return;
    // The window may read another encoding than the one the text was
    // checked against, and the search goes the way of the key.
    SearchRequest request = m_lastSearch;
    request.backward = backward;
    const SearchPlan plan = planSearch(request, v->encoding());
    if (!plan.error.empty()) {
        m_desktop.showMessage(QString::fromStdString(plan.error));
        return;
    }
    if (backward)
        v->findBackward(plan.pattern);
    else
        v->find(plan.pattern);
}

void MainWindow::nextData()
{
    ViewerWindow *v = activeViewer();
    if (!v || !v->goToData(true))
        m_desktop.beep();
}

void MainWindow::previousData()
{
    ViewerWindow *v = activeViewer();
    if (!v || !v->goToData(false))
        m_desktop.beep();
}

QByteArray MainWindow::lastSearchText() const
{
    const ViewerWindow *v = activeViewer();
    const SearchPlan plan = planSearch(m_lastSearch, v ? v->encoding() : defaultTextEncoding());
    return QByteArray::fromStdString(plan.pattern.literal());
}

void MainWindow::setLastSearchText(const QByteArray &bytes)
{
    // Printable ASCII reads the same in every encoding but UTF-16, and is
    // kept as a text, as if typed; other bytes as hex.
    const bool printable = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
    m_lastSearch = SearchRequest();
    m_lastSearch.hex = !printable;
    m_lastSearch.text = (printable ? QString::fromLatin1(bytes) : QString::fromLatin1(bytes.toHex(' '))).toStdU16String();
}

void MainWindow::showAbout()
{
    AboutBox box(this);
    platform::ExecModal(box);
}

void MainWindow::stopSearch()
{
    for (QMdiSubWindow *w : m_mdiArea->subWindowList())
        if (auto *v = qobject_cast<ViewerWindow *>(w)) {
            v->stopSearch();
            v->stopFindAll();
        }
}
