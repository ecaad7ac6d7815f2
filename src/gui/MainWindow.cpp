#include "MainWindow.h"

#include "EncodingMenu.h"
#include "FileList.h"
#include "InspectorDock.h"
#include "OpenFailure.h"
#include "Platform.h"
#include "StatusPanels.h"
#include "TextControlTracker.h"
#include "ViewerWindow.h"
#include "WindowArrangement.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

#include <iterator>
#include <unistd.h>

namespace {
constexpr int DesignedLeft = 384;
constexpr int DesignedTop = 230;
constexpr int DesignedWidth = 393;
constexpr int DesignedHeight = 369;
} // namespace

MainWindow::MainWindow(Desktop &desktop, QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("MainWindow"));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);
    // A viewer window that lies partly outside the area can be scrolled into
    // sight.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::viewerActivated);

    m_controls = buildMainControls(this);
    m_fileList = new FileList(m_controls.fileList, m_controls.fileTabs, this);
    connect(m_fileList, &FileList::chosen, this, &MainWindow::activateFile);
    new WindowListMenu(m_controls.windowMenu, m_mdiArea, this);
    m_textControls = new TextControlTracker(this);
    m_encodingMenu = new EncodingMenu(m_controls.viewMenu, this);
    connect(m_encodingMenu, &EncodingMenu::chosen, this, [this](TextEncoding encoding) {
        if (ViewerWindow *v = activeViewer())
            v->setEncoding(encoding);
    });
    // The status bar's encoding panel offers the same menu.
    QLabel *encodingPanel = statusPanels()->encodingPanel();
    encodingPanel->setToolTip(m_encodingMenu->menu()->menuAction()->toolTip());
    encodingPanel->setStatusTip(m_encodingMenu->menu()->menuAction()->statusTip());
    connect(statusPanels(), &StatusPanels::encodingPanelClicked, this,
            [this, encodingPanel] { m_encodingMenu->popUpOver(encodingPanel); });
    connectCommands();
    connectMarks();
    connectByteCommands();
    connectFindAll();
    setAcceptDrops(true);

    move(DesignedLeft, DesignedTop);
    resize(DesignedWidth, DesignedHeight);
    setWindowTitle(platform::ApplicationTitle());
    setMinimumSize(width(), height());
    updateCommands();
}

MainWindow::~MainWindow()
{
    // Signals sent while the widgets are torn down (focus, activation, the
    // viewers' destruction) must not reach a main window that is no longer
    // one.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // Every viewer, not only those the area lists: one closing or not yet
    // shown is still a child that reports its destruction.
    for (ViewerWindow *w : findChildren<ViewerWindow *>())
        disconnect(w, nullptr, this, nullptr);
    // The helpers it owns (the text controls' tracker reports the text
    // pages destroyed with the viewers; the file list, the menus).
    for (QObject *child : children())
        disconnect(child, nullptr, this, nullptr);
}

void MainWindow::startWith(std::vector<std::string> fileNames, std::optional<TypedPosition> start)
{
    m_startPosition = start;
    m_pendingFiles.assign(std::make_move_iterator(fileNames.begin()), std::make_move_iterator(fileNames.end()));
    updateCommands();
    if (m_pendingFiles.empty())
        showAbout();
}

// ------------------------------------------------------------ viewer windows

QList<ViewerWindow *> MainWindow::openViewers() const
{
    // Qt lists activation history oldest first.
    QList<ViewerWindow *> viewers;
    const QList<QMdiSubWindow *> list = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (auto *v = qobject_cast<ViewerWindow *>(*it); v && !v->isClosing())
            viewers.append(v);
    return viewers;
}

int MainWindow::viewerCount() const { return static_cast<int>(openViewers().size()); }

ViewerWindow *MainWindow::viewer(int i) const
{
    const QList<ViewerWindow *> viewers = openViewers();
    return i >= 0 && i < viewers.size() ? viewers.at(i) : nullptr;
}

ViewerWindow *MainWindow::activeViewer() const
{
    auto *v = qobject_cast<ViewerWindow *>(m_mdiArea->currentSubWindow());
    return v && !v->isClosing() ? v : nullptr;
}

ViewerWindow *MainWindow::openFile(const QByteArray &name, const std::optional<TypedPosition> &start)
{
    auto *v = platform::FileExists(name) ? new ViewerWindow(m_desktop, name) : new ViewerWindow(m_desktop);
    QString failure;
    if (!v->reader()) {
        // No file by that name, or not one a viewer opens: say why at once.
        // A file that exists but will not open is said by its window when
        // its reader has tried.
        std::string why = whyNotViewable(name.toStdString());
        if (why.empty())
            why = "Cannot open: " + name.toStdString();
        failure = platform::DisplayName(QByteArray::fromStdString(why));
    }
    placeViewer(v, start, failure);
    return v;
}

void MainWindow::placeViewer(ViewerWindow *v, const std::optional<TypedPosition> &start, const QString &failure)
{
    connectViewer(v);
    // The area raises a window it activates above those that stay on top,
    // looking each of its windows up in its list of windows: work that grows
    // with the square of their count, and is skipped for a window that
    // stays on top itself. Where every viewer does, they lie as they would
    // without; its system menu does not offer to change that.
    v->setWindowFlags(v->windowFlags() | Qt::WindowStaysOnTopHint);
    for (QAction *a : v->systemMenu()->actions())
        if (a->isCheckable())
            v->systemMenu()->removeAction(a);
    // Of no size yet, the area does not look for the place that overlaps its
    // other windows least, a search over all of them: cascadePosition()
    // chooses the place, once the window has its size (open()).
    v->resize(0, 0);
    m_mdiArea->addSubWindow(v);
    if (start)
        v->setStartPosition(*start);
    v->open();
    if (!failure.isEmpty())
        v->showOpenFailure(failure);
    // Shown with its page in place, so that activation already finds it;
    // whole, and in front of the others.
    v->move(placement::cascadePosition(m_mdiArea, v, placement::roomOnScreen(m_mdiArea)));
    growToHold(v->geometry());
    v->show();
    m_mdiArea->setActiveSubWindow(v);
    v->raise();
    updateCommands();
    showInFileList(v, true);
}

void MainWindow::connectViewer(ViewerWindow *v)
{
    connect(v, &ViewerWindow::blockMoved, this, &MainWindow::showPositionStatus);
    connect(v, &ViewerWindow::searchStateChanged, this, &MainWindow::updateCommands);
    connect(v, &ViewerWindow::findAllStateChanged, this, &MainWindow::updateCommands);
    connect(v, &ViewerWindow::fileSizeChanged, this, &MainWindow::showFileStatus);
    // The commands on a file come on once its reader has opened it.
    connect(v, &ViewerWindow::fileSizeChanged, this, &MainWindow::updateCommands);
    connect(v, &ViewerWindow::followingEndChanged, this, &MainWindow::updateCommands);
    // What a window has to say is for the hint panel while it is the active one.
    connect(v, &ViewerWindow::notice, this, [this, v](const QString &text) {
        if (v == activeViewer()) {
            statusPanels()->setPanelText(0, text);
            m_noticeShown = text.isEmpty() ? nullptr : v;
        }
    });
    connect(v, &ViewerWindow::openFailed, this, [this, v] {
        updateCommands();
        showInFileList(v, false); // the list's tool tips say why
    });
    connect(v, &ViewerWindow::searchStateChanged, this, &MainWindow::clearSearchProgress);
    connect(v, &ViewerWindow::searchProgress, this, &MainWindow::showSearchProgress);
    connect(v, &ViewerWindow::searchStopped, this, &MainWindow::showSearchStopped);
    connect(v, &ViewerWindow::encodingChanged, this, &MainWindow::updateCommands);
    connect(v, &ViewerWindow::encodingChanged, this, &MainWindow::showEncodingStatus);
    // The viewer named here, not found by sender(): that looks through every
    // connection made to the main window, some twenty for each viewer.
    connect(v, &ViewerWindow::pageShown, this, [this, v](const QSize &size) { growToFit(v, size); });
    connect(v, &ViewerWindow::textPageCreated, this, [this](QPlainTextEdit *page) {
        connect(page, &QPlainTextEdit::selectionChanged, this, &MainWindow::updateCommands);
    });
    connect(v, &ViewerWindow::closing, this, [this] {
        if (m_overWindows == 0)
            updateCommands();
    });
    connect(v, &ViewerWindow::destroying, this, [this, v] { viewerDestroying(v); });
    connect(v, &ViewerWindow::selectionChanged, this, [this, v] {
        if (v != activeViewer())
            return;
        updateCommands();
        showCursorStatus();
    });
}

void MainWindow::viewerActivated(QMdiSubWindow *window)
{
    if (m_overWindows > 0) {
        m_fileListReordered = true; // the order of activation may change under the command
        return; // the command refreshes once at its end
    }
    placement::lowerMinimized(m_mdiArea, window); // viewers stay on top (placeViewer())
    updateCommands();
    m_inspectorDock->follow(activeViewer());
    showFindAllResults();
    if (auto *v = qobject_cast<ViewerWindow *>(window)) {
        // Choosing reorders nothing: the list keeps its order until the next
        // change rebuilds it, and till then it is not the order of activation.
        if (!m_fileList->isFirst(v) && m_fileList->contains(v))
            m_fileListReordered = true;
        m_fileList->select(v);
        showStatus();
        // What another window said of its file does not hold for this one.
        const QString notice = v->currentNotice();
        if (!notice.isEmpty() || (m_noticeShown && m_noticeShown != v))
            statusPanels()->setPanelText(0, notice);
        m_noticeShown = notice.isEmpty() ? nullptr : v;
    } else if (openViewers().isEmpty()) {
        // The last viewer window is gone: its file's panels go with it.
        showStatus();
        statusPanels()->setPanelText(2, QString());
    }
}

void MainWindow::viewerDestroying(const ViewerWindow *viewer)
{
    m_fileList->remove(viewer);
    if (m_overWindows == 0)
        updateCommands();
}

void MainWindow::growToFit(const ViewerWindow *v, const QSize &viewerSize)
{
    // Where the viewer stands already, the area must hold it there.
    const QPoint at = v->isVisible() ? v->pos() : QPoint();
    growToHold(QRect(at, viewerSize));
}

void MainWindow::growToHold(const QRect &viewer)
{
    // The common case, and the one a search meets at every block it passes.
    if (m_mdiArea->viewport()->rect().contains(viewer))
        return;
    const QSize needed(qMax(0, viewer.right() + 1), qMax(0, viewer.bottom() + 1));
    const QSize grown = placement::grownSize(this, m_mdiArea, needed.expandedTo(viewer.size()), viewer.size());
    if (grown == size())
        return;
    resize(grown);
    placement::keepOnScreen(this);
}

void MainWindow::showInFileList(ViewerWindow *v, bool opened)
{
    // Where the list still runs in the order of activation, one entry changes;
    // otherwise the change puts it in that order, as a rebuild does.
    if (m_fileListReordered) {
        rebuildFileList();
        return;
    }
    const FileList::Window window { v, v->caption(), v->openFailure() };
    if (opened)
        m_fileList->addFirst(window);
    else
        m_fileList->update(window);
}

void MainWindow::rebuildFileList()
{
    m_fileListReordered = false;
    QList<FileList::Window> windows;
    for (ViewerWindow *v : openViewers())
        windows.append({ v, v->caption(), v->openFailure() });
    m_fileList->setWindows(windows);
}

// Answers a choice in the list or the tabs, from inside the control's own
// signal: runs no pending events, and queues the rebuild a stale entry needs.
void MainWindow::activateFile(const QObject *window)
{
    ViewerWindow *chosen = nullptr;
    for (ViewerWindow *v : openViewers()) {
        if (v == window) {
            chosen = v;
            break;
        }
    }
    if (chosen) {
        if (chosen->isMinimized())
            chosen->showNormal();
        m_mdiArea->setActiveSubWindow(chosen);
        if (ViewerWindow *active = activeViewer())
            m_fileList->select(active);
    } else {
        QMetaObject::invokeMethod(this, &MainWindow::rebuildFileList, Qt::QueuedConnection);
    }
    showStatus();
}

void MainWindow::scheduleNextPendingFile()
{
    if (m_openingScheduled || m_pendingFiles.empty())
        return;
    m_openingScheduled = true;
    QMetaObject::invokeMethod(this, &MainWindow::openNextPendingFile, Qt::QueuedConnection);
}

void MainWindow::openNextPendingFile()
{
    if (m_closed || m_pendingFiles.empty()) {
        m_openingScheduled = false;
        return;
    }
    const std::string &name = m_pendingFiles.front();
    if (name == "-")
        openStandardInput(STDIN_FILENO);
    else
        openFile(QByteArray::fromStdString(name), m_startPosition);
    m_pendingFiles.pop_front();
    m_openingScheduled = false;
    if (m_pendingFiles.empty())
        updateCommands(); // the names that kept the file commands on are used up
    else
        scheduleNextPendingFile();
}

// -------------------------------------------------------- enabled commands

void MainWindow::updateCommands()
{
    const MainControls &c = m_controls;
    // File commands: while a viewer window is open, or names wait to be.
    const QList<ViewerWindow *> viewers = openViewers();
    const bool files = !viewers.isEmpty() || !m_pendingFiles.empty();
    for (QAction *a : {c.find, c.findAgain, c.findPrevious, c.findAll, c.nextData, c.previousData, c.goTo, c.closeAll,
                       c.pageDown, c.pageUp, c.reload, c.toggleMark, c.nextMark, c.previousMark})
        a->setEnabled(files);
    // Following the end: per window, for a file that is open.
    ViewerWindow *active = activeViewer();
    c.followEnd->setEnabled(active && active->reader() && active->reader()->isOpen());
    c.followEnd->setChecked(active && active->isFollowingEnd());
    c.toggleViewButton->setEnabled(files);
    if (files) {
        m_fileList->enable();
        fitFileTabs();
    } else {
        m_fileList->clearAndDisable();
    }

    // Window commands: while any window is in the area.
    const bool windows = !m_mdiArea->subWindowList().isEmpty();
    for (QAction *a : {c.cascade, c.tileHorizontal, c.tileVertical, c.minimizeAll, c.arrangeAll})
        a->setEnabled(windows);
    c.close->setEnabled(m_mdiArea->currentSubWindow() != nullptr);
    // The encoding is the active viewer's own.
    m_encodingMenu->show(active != nullptr, active ? active->encoding() : TextEncoding::Utf8);

    // Esc stops searches only while one runs.
    bool searching = false;
    for (ViewerWindow *v : viewers)
        searching = searching || v->isSearching() || v->isFindingAll();
    c.stopSearch->setEnabled(searching);

    // Edit commands: with a selection in the text control; paste with text
    // on the clipboard.
    // Without one, Copy takes the hex view's selection.
    const bool selection = m_textControls->hasSelection();
    const bool bytes = active && active->selection().hasCursor();
    c.copy->setEnabled(selection || bytes);
    c.copyAsText->setEnabled(bytes);
    c.cut->setEnabled(selection);
    c.paste->setEnabled(m_textControls->clipboardHasText());
}

// ------------------------------------------------------------ window events

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        m_closed = false;
        showStatus();
        // The names open from the event loop, so the window is on screen at
        // once and a close can end the opening.
        scheduleNextPendingFile();
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitFileTabs();
    resizePanels();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Neither a running search nor names still to open may keep the
    // program alive.
    stopSearch();
    QMainWindow::closeEvent(event);
    m_closed = event->isAccepted();
    if (m_closed)
        m_pendingFiles.clear();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    // The drop is a notification from inside Qt's drag handling: the names
    // join those waiting to open, and open from the event loop after it.
    bool any = false;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        // File managers percent-encode a name byte for byte, and the bytes
        // need not be UTF-8: take them back as they are.
        m_pendingFiles.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
        any = true;
    }
    if (!any)
        return;
    event->acceptProposedAction();
    updateCommands();
    scheduleNextPendingFile();
}
