#pragma once
// The main window: an MDI frame that holds the viewer windows, with the
// menu, the command and file bars and the status bar. It connects each
// viewer's signals when it creates the viewer, and derives every command's
// enabled state in one place (updateCommands()).

#include "MainControls.h"
#include "SearchRequest.h"
#include "TypedPosition.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BookmarkMenu;
class ByteCopy;
class Desktop;
class EncodingMenu;
class InspectorDock;
class FindAllDock;
class FindAllGroups;
class FileList;
class QMdiArea;
class QMdiSubWindow;
class TextControlTracker;
class SearchDialog;
class ViewerWindow;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The windows beep, show messages and run pending events through
    // desktop, which outlives them.
    explicit MainWindow(Desktop &desktop, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start as the command line asks: without names the About box,
    // before the window shows; with names, one viewer window each, opened
    // one at a time from the event loop once the window is shown (the file
    // commands are on meanwhile). A close of the window drops the names
    // left. With a start position, each file opens at it (startPosition()).
    void startWith(std::vector<std::string> fileNames, std::optional<TypedPosition> start = std::nullopt);
    // Names given to startWith() that are not opened yet.
    int pendingFileCount() const { return static_cast<int>(m_pendingFiles.size()); }

    // Viewer windows, most recently active first.
    int viewerCount() const;
    ViewerWindow *viewer(int i) const;
    // The current viewer window (it stays current while a dialog has the
    // focus), or null.
    ViewerWindow *activeViewer() const;
    QMdiArea *mdiArea() const { return m_mdiArea; }

    // Opens a viewer window on the file, or an empty one when name is not a
    // regular file, and makes it active; with a start position, at the block
    // that holds it in that file (startPosition()), before it is shown.
    ViewerWindow *openFile(const QByteArray &name, const std::optional<TypedPosition> &start = std::nullopt);
    // Opens a viewer window "(standard input)" on what arrives on source
    // (MainInput.cpp), kept as it comes; the window grows with it, and its
    // hint says when it ends. Once a run: null when it was opened before.
    // The name "-" given to startWith() opens standard input this way.
    ViewerWindow *openStandardInput(int source);

    // The commands.
    void showOpenDialog();
    void closeAll();
    void pageUp();
    void pageDown();
    void reload();
    void followEnd(bool on);
    void goToPosition();
    void toggleView();
    void find();
    void findAgain();
    void findAll();
    void findPrevious();
    void nextData();
    void previousData();
    void showAbout();
    void stopSearch();
    // The active window's marks (MainMarks.cpp).
    void toggleMark();
    void nextMark();
    void previousMark();
    void goToMark(int64_t offset);
    // The bytes the last accepted search looks for in the active window
    // (in the locale's encoding without one).
    QByteArray lastSearchText() const;
    // Find Again looks for exactly these bytes until the next accepted
    // search: printable ASCII as a typed text (UTF-16 windows write it in
    // two bytes a character), anything else as hex.
    void setLastSearchText(const QByteArray &bytes);
    // The last accepted search as asked: Find Again writes its text in the
    // encoding of the window it searches.
    const SearchRequest &lastSearch() const { return m_lastSearch; }
    EncodingMenu *encodingMenu() const { return m_encodingMenu; }
    BookmarkMenu *bookmarkMenu() const { return m_bookmarkMenu; }
    InspectorDock *inspectorDock() const { return m_inspectorDock; }
    FindAllDock *findAllDock() const { return m_findAllDock; }

    // The controls, for tests and for the accessibility tree.
    const MainControls &controls() const { return m_controls; }
    QComboBox *fileList() const { return m_controls.fileList; }
    QTabBar *fileTabs() const { return m_controls.fileTabs; }
    StatusPanels *statusPanels() const { return m_controls.statusPanels; }
    QString panelText(int index) const;
    int panelWidth(int index) const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void repeatSearch(bool backward);
    // Wiring (MainCommands.cpp).
    void connectCommands();
    void connectMarks();
    // Runs a command over many windows (the Window menu's, Close All): the
    // area paints, and the commands, the file list and the status bar follow
    // the active window, once at its end rather than once for each window
    // the command moves, activates or closes.
    void runOverWindows(const std::function<void()> &command);
    // The hex view's selection: copies, the inspector (MainSelection.cpp).
    void connectByteCommands();
    // Find all and its results pane (MainFindAll.cpp).
    void connectFindAll();
    void showFindAllResults();
    void findAllInEveryWindow(const SearchRequest &request);
    // F3 with the active window's results in the pane: the next result.
    std::unique_ptr<SearchDialog> newSearchDialog(TextEncoding encoding, const QList<TextEncoding> &allFiles);
    bool stepFindAllResults(ViewerWindow *viewer, bool backward);
    void copy();
    void copyAsText();
    void showCursorStatus();

    // Viewer windows and the file list (MainWindow.cpp).
    void connectViewer(ViewerWindow *viewer);
    QList<ViewerWindow *> openViewers() const;
    void viewerActivated(QMdiSubWindow *window);
    void viewerDestroying(const ViewerWindow *viewer);
    void activateFile(const QObject *window);
    void rebuildFileList();
    // The file list after a viewer opened or said why it could not: one
    // entry where the list is in the order of activation.
    void showInFileList(ViewerWindow *v, bool opened);
    void growToFit(const ViewerWindow *v, const QSize &viewerSize);
    void growToHold(const QRect &viewer);
    // Shows a new viewer, with why it shows no file where it does not, and
    // makes it active.
    void placeViewer(ViewerWindow *v, const std::optional<TypedPosition> &start, const QString &failure);
    void scheduleNextPendingFile();
    void openNextPendingFile();

    // The one place that sets which commands are on.
    void updateCommands();

    // The status bar and the bars' widths (MainStatus.cpp).
    void showFileStatus();
    void showPositionStatus();
    void showEncodingStatus();
    void showStatus();
    void showSearchProgress(int percent);
    void showSearchStopped(qint64 offset);
    void clearSearchProgress();
    void resizePanels();
    void fitFileTabs();

    Desktop &m_desktop;
    QMdiArea *m_mdiArea = nullptr;
    MainControls m_controls;
    FileList *m_fileList = nullptr;
    TextControlTracker *m_textControls = nullptr;
    EncodingMenu *m_encodingMenu = nullptr;
    BookmarkMenu *m_bookmarkMenu = nullptr;
    ByteCopy *m_byteCopy = nullptr;
    InspectorDock *m_inspectorDock = nullptr;
    FindAllDock *m_findAllDock = nullptr;
    QPointer<FindAllGroups> m_findAllGroups; // Find all's over every window, while it is shown
    SearchRequest m_lastSearch;
    std::deque<std::string> m_pendingFiles;
    std::optional<TypedPosition> m_startPosition; // where the pending files open
    bool m_openingScheduled = false;
    bool m_standardInputOpened = false;
    int m_overWindows = 0; // commands over many windows running
    bool m_fileListReordered = false; // a window was activated since the file list was built
    // Closed: the program's loop is ending; names still to open are not.
    bool m_closed = false;
    QPointer<ViewerWindow> m_noticeShown; // the window whose notice the hint panel shows
};
