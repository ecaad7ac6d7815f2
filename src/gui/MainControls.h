#pragma once
// The main window's controls: its commands (actions), menus, tool bars,
// the file list and tabs, and the status bar. Built here; what each command
// does is connected by the main window.

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;
class StatusPanels;

struct MainControls {
    // Commands.
    QAction *open = nullptr;
    QAction *reload = nullptr;
    QAction *close = nullptr;
    QAction *closeAll = nullptr;
    QAction *exit = nullptr;
    QAction *cut = nullptr;
    QAction *copy = nullptr;
    QAction *paste = nullptr;
    QAction *copyAsText = nullptr; // the hex view's selection decoded

    QAction *find = nullptr;
    QAction *findAgain = nullptr;
    QAction *findAll = nullptr; // every match, listed in the results pane
    QAction *findPrevious = nullptr;
    QAction *toggleView = nullptr;
    QAction *pageUp = nullptr;
    QAction *pageDown = nullptr;
    QAction *goTo = nullptr;
    QAction *nextData = nullptr; // the next block holding a byte other than 0
    QAction *previousData = nullptr;
    QAction *followEnd = nullptr; // checked: the active viewer keeps to the end
    QAction *dataInspector = nullptr; // checked: the inspector shows
    QAction *toggleMark = nullptr; // marks or unmarks the active viewer's block
    QAction *nextMark = nullptr;
    QAction *previousMark = nullptr;
    QAction *cascade = nullptr;
    QAction *tileHorizontal = nullptr;
    QAction *tileVertical = nullptr;
    QAction *minimizeAll = nullptr;
    QAction *arrangeAll = nullptr;
    QAction *about = nullptr;
    QAction *stopSearch = nullptr; // Esc, while a search runs

    QMenu *fileMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *bookmarksMenu = nullptr; // its marks are listed by BookmarkMenu
    QMenu *windowMenu = nullptr;
    QMenu *helpMenu = nullptr;

    // The command bar. Its buttons follow their commands' enabled state,
    // but for the view button, which only the main window sets.
    QToolBar *commandBar = nullptr;
    QToolButton *openButton = nullptr;
    QToolButton *copyButton = nullptr;
    QToolButton *cascadeButton = nullptr;
    QToolButton *tileHorizontalButton = nullptr;
    QToolButton *tileVerticalButton = nullptr;
    QToolButton *pageUpButton = nullptr;
    QToolButton *pageDownButton = nullptr;
    QToolButton *findButton = nullptr;
    QToolButton *goToButton = nullptr;
    QToolButton *toggleViewButton = nullptr;

    // The file bar: the list of open files and their tabs.
    QToolBar *fileBar = nullptr;
    QComboBox *fileList = nullptr;
    QTabBar *fileTabs = nullptr;

    StatusPanels *statusPanels = nullptr;
};

// Builds the controls into window: menu bar, tool bars, status bar.
MainControls buildMainControls(QMainWindow *window);
