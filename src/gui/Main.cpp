/*
 * Runs the main window: an MDI area of viewer windows, menus and tool bars, a list of open files
 * shown both as a combo box and as tabs, and a status bar. PagraMain() settles the options, checks
 * that windows can open and leaves the file names in CommandLineFiles, which the window opens when
 * it is shown. OpenFile() makes a viewer and has the list rebuilt; a choice in the list goes to
 * ActivateFile(), which finds the viewer by name. Several list loops let pending events run, so
 * windows can come, go or change order between two steps.
 */
#include "Main.h"

#include "ChildWin.h"
#include "Icons.h"
#include "PageViews.h"
#include "StatusPanels.h"
#include "about.h"
#include "Platform.h"
#include "ProgramOptions.h"
#include "uPetLin.h"
#include "upetword.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cstdio>
#include <new>

// Filled by PagraMain() before the window is built, because the constructor already asks whether
// it is empty. FormShow() opens the names and then clears it, so a later show opens nothing again.
std::vector<std::string> CommandLineFiles;
// Set first thing in the constructor and cleared in the destructor; null means that there is no
// main window to report to.
TMainForm *MainForm = nullptr;

namespace {

// Starting place and size in pixels. The constructor makes this size the smallest allowed as well.
constexpr int DesignedLeft = 384;
constexpr int DesignedTop = 230;
constexpr int DesignedWidth = 393;
constexpr int DesignedHeight = 369;

// A hint is "short|long": the short part is the tool tip, the long part goes
// to the status bar. A hint without "|" is both.
std::pair<QString, QString> splitHint(const QString &hint)
{
    // Only the first bar divides: "Abrir|Abrir un fichero" gives "Abrir" and "Abrir un fichero",
    // and a further bar would stay in the long part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    return {hint.left(bar), hint.mid(bar + 1)};
}

void setHint(QAction *action, const QString &hint)
{
    const auto [tip, status] = splitHint(hint);
    // An action without a short hint takes its own text as tool tip, less the access key mark:
    // "Close A&ll" shows "Close All". text() returns a copy, so the menu text keeps its mark.
    action->setToolTip(tip.isEmpty() ? action->text().remove(QLatin1Char('&')) : tip);
    action->setStatusTip(status);
}

void setHint(QWidget *widget, const QString &hint)
{
    const auto [tip, status] = splitHint(hint);
    widget->setToolTip(tip);
    widget->setStatusTip(status);
    // The tool buttons set up with this carry only an icon, so the short hint is also what a
    // screen reader has to say for them.
    widget->setAccessibleName(tip);
}

// The key by which list entries, tabs and viewers are matched. It is derived from the caption, so
// a viewer's caption must be set before the list is rebuilt.
QByteArray entryName(const TMDIChild *child) { return platform::ExtractFileName(child->Caption()); }

// Text for a menu or tab label: '&' would mark an access key.
QString labelText(const QByteArray &name)
{
    // A file named a&b.txt becomes "a&&b.txt", which is drawn with one '&' and gives no access
    // key.
    return platform::DisplayName(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Entries are compared by the raw bytes kept as item data, not by the visible text, which
// DisplayName() has already turned into something for the eye.
QByteArray itemName(const QComboBox *box, int i) { return box->itemData(i).toByteArray(); }
QByteArray tabName(const QTabBar *bar, int i) { return bar->tabData(i).toByteArray(); }

// Null when the focus is nowhere or on another kind of widget. The edit commands cast the result
// again, and a cast of null is null, so they then do nothing.
QWidget *focusedTextControl()
{
    QWidget *w = QApplication::focusWidget();
    if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QLineEdit *>(w))
        return w;
    return nullptr;
}

} // namespace

TMainForm::TMainForm(QWidget *owner)
    : QMainWindow(owner)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TMainForm::subWindowActivated);

    // Actions come first: the menus add them, and the tool buttons copy their enabled state and
    // trigger them. The calls further down that enable and disable commands touch actions,
    // buttons, list and tabs alike, so they have to wait until all four builders have run.
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    setAcceptDrops(true);

    move(DesignedLeft, DesignedTop);
    resize(DesignedWidth, DesignedHeight);

    LastSearchText.clear();
    setWindowTitle(platform::ApplicationTitle());
    // The size just set becomes the lower limit for the user's resizing.
    setMinimumSize(width(), height());

    DisableFileCommands();
    updateWindowCommands();
    updateEditCommands();
    // Without files the about box opens here and runs its own event loop, so the constructor
    // returns, and the main window is shown, only after the box has closed. With files the
    // commands are enabled ahead of the opening itself, which waits for FormShow().
    if (CommandLineFiles.empty())
        HelpAbout1Execute();
    else
        EnableFileCommands();
}

TMainForm::~TMainForm()
{
    // Signals sent while the widgets are torn down (focus, activation) must
    // not reach a main window that is no longer one.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // Viewer windows destroyed from here on must not report back.
    if (MainForm == this)
        MainForm = nullptr;
    // RemoveFileEntry(), FormResize() and the event filter test these pointers before use; null
    // turns a call that comes during the teardown into nothing.
    lfichs = nullptr;
    tabs = nullptr;
}

// ---------------------------------------------------------------- building

void TMainForm::createActions()
{
    // The window is the parent and so deletes the actions. The hint may be left out; setHint()
    // then makes the tool tip from the text and leaves the status text empty.
    auto make = [this](const char *name, const QString &text, const QString &hint = QString()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        setHint(a, hint);
        return a;
    };

    FileOpen1 = make("FileOpen1", QStringLiteral("&Open"), QStringLiteral("Abrir|Abrir un fichero"));
    FileOpen1->setIcon(icons::openFolder());
    FileOpen1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
    connect(FileOpen1, &QAction::triggered, this, &TMainForm::FileOpen1Execute);

    FileClose1 = make("FileClose1", QStringLiteral("&Close"), QStringLiteral("Cerrar|Cerrar fichero activo"));
    connect(FileClose1, &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);

    Cerrartodo1 = make("Cerrartodo1", QStringLiteral("Close A&ll"));
    connect(Cerrartodo1, &QAction::triggered, this, &TMainForm::Cerrartodo1Click);

    FileExit1 = make("FileExit1", QStringLiteral("E&xit"), QStringLiteral("Salir|Salir de la aplicación"));
    connect(FileExit1, &QAction::triggered, this, &TMainForm::FileExit1Execute);

    EditCopy1 = make("EditCopy1", QStringLiteral("&Copy"),
                     QStringLiteral("Copiar|Copiar texto seleccionado de fichero activo"));
    EditCopy1->setIcon(icons::copyPages());
    EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // The focused control is looked up when the command runs, not when the action is made, so one
    // action serves the text of every viewer and the edit field of the file list.
    connect(EditCopy1, &QAction::triggered, this, [] {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(focusedTextControl()))
            edit->copy();
        else if (auto *line = qobject_cast<QLineEdit *>(focusedTextControl()))
            line->copy();
    });

    EditCut1 = make("EditCut1", QStringLiteral("Cu&t"));
    EditCut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(EditCut1, &QAction::triggered, this, [] {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(focusedTextControl()))
            edit->cut();
        else if (auto *line = qobject_cast<QLineEdit *>(focusedTextControl()))
            line->cut();
    });

    EditPaste1 = make("EditPaste1", QStringLiteral("&Paste"));
    EditPaste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(EditPaste1, &QAction::triggered, this, [] {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(focusedTextControl()))
            edit->paste();
        else if (auto *line = qobject_cast<QLineEdit *>(focusedTextControl()))
            line->paste();
    });
    // Cut and paste have no menu item: their shortcuts work on their own.
    addAction(EditCut1);
    addAction(EditPaste1);

    Buscar1 = make("Buscar1", QStringLiteral("&Find"), QStringLiteral("Buscar|Busca un texto en el fichero activo"));
    Buscar1->setIcon(icons::magnifier());
    Buscar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(Buscar1, &QAction::triggered, this, &TMainForm::Buscar1Click);

    Buscardenuevo1 = make("Buscardenuevo1", QStringLiteral("Find &Again"));
    Buscardenuevo1->setShortcut(QKeySequence(Qt::Key_F3));
    connect(Buscardenuevo1, &QAction::triggered, this, &TMainForm::Buscardenuevo1Click);

    Astext1 = make("Astext1", QStringLiteral("&Text/Hex view"));
    Astext1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(Astext1, &QAction::triggered, this, &TMainForm::Astext1Click);

    Atrs1 = make("Atrs1", QStringLiteral("Page &Up"));
    Atrs1->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(Atrs1, &QAction::triggered, this, &TMainForm::SpeedButton2Click);

    Adelante1 = make("Adelante1", QStringLiteral("Page &Down"));
    Adelante1->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(Adelante1, &QAction::triggered, this, &TMainForm::SpeedButton1Click);

    Ira1 = make("Ira1", QStringLiteral("&Go to ..."), QStringLiteral("Ir a|Ir a una línea determinada en fichero activo"));
    Ira1->setIcon(icons::gotoPage());
    Ira1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(Ira1, &QAction::triggered, this, &TMainForm::SpeedButton4Click);

    WindowCascade1 = make("WindowCascade1", QStringLiteral("&Tile"), QStringLiteral("Cascada"));
    WindowCascade1->setIcon(icons::cascade());
    connect(WindowCascade1, &QAction::triggered, m_mdiArea, &QMdiArea::cascadeSubWindows);

    WindowTileHorizontal1 = make("WindowTileHorizontal1", QStringLiteral("&Horizontal mosaic"),
                                 QStringLiteral("Mosaico Horizontal"));
    WindowTileHorizontal1->setIcon(icons::tileStacked());
    // The orientation is the direction in which the windows are spread, not the way the gaps
    // between them run: a horizontal mosaic sets them one below the other.
    connect(WindowTileHorizontal1, &QAction::triggered, this, [this] { tileWindows(Qt::Vertical); });

    WindowTileVertical1 = make("WindowTileVertical1", QStringLiteral("&Vertical mosaic"),
                               QStringLiteral("Mosaico Vertical"));
    WindowTileVertical1->setIcon(icons::tileSideBySide());
    connect(WindowTileVertical1, &QAction::triggered, this, [this] { tileWindows(Qt::Horizontal); });

    WindowMinimizeAll1 = make("WindowMinimizeAll1", QStringLiteral("&Minimize All"),
                              QStringLiteral("Minimizar todas las ventanas"));
    connect(WindowMinimizeAll1, &QAction::triggered, this, &TMainForm::minimizeAll);

    WindowArrangeAll1 = make("WindowArrangeAll1", QStringLiteral("&Show all"),
                             QStringLiteral("Restaurar todas las ventanas"));
    connect(WindowArrangeAll1, &QAction::triggered, this, &TMainForm::arrangeIcons);

    HelpAbout1 = make("HelpAbout1", QStringLiteral("&About ..."), QStringLiteral("Acerca de|Información sobre la aplicación"));
    connect(HelpAbout1, &QAction::triggered, this, &TMainForm::HelpAbout1Execute);

    // Esc stops a running search; enabled only while one runs.
    StopSearch1 = make("StopSearch1", QStringLiteral("Stop search"));
    StopSearch1->setShortcut(QKeySequence(Qt::Key_Escape));
    // UpdateSearchCommands() switches it. A disabled action does not claim its shortcut, so Esc
    // stays with the focused widget while no search runs.
    StopSearch1->setEnabled(false);
    connect(StopSearch1, &QAction::triggered, this, &TMainForm::StopSearch);
    addAction(StopSearch1);

    // Line edits are hooked here as they first get the focus, and the unique connection keeps a
    // return of the focus from adding a second call. Plain text edits come through
    // WatchTextControl() instead. The focus change alone can alter what may be copied, so the
    // commands are updated in either case.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (auto *line = qobject_cast<QLineEdit *>(now))
            connect(line, &QLineEdit::selectionChanged, this, &TMainForm::updateEditCommands,
                    Qt::UniqueConnection);
        updateEditCommands();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TMainForm::updateEditCommands);
}

void TMainForm::createMenus()
{
    auto menu = [this](const char *name, const QString &title, const QString &hint) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setStatusTip(hint);
        return m;
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // A highlighted menu title shows its hint as its items do.
    connect(menuBar(), &QMenuBar::hovered, this, [this](QAction *title) {
        // The menu bar is built before the status bar, hence the test.
        if (StatusBar)
            StatusBar->setPanelText(0, title->statusTip());
    });

    File1 = menu("File1", QStringLiteral("&File"), QStringLiteral("Gestión de Archivos"));
    File1->addAction(FileOpen1);
    File1->addAction(FileClose1);
    File1->addAction(Cerrartodo1);
    File1->addSeparator()->setObjectName(QStringLiteral("N5"));
    File1->addAction(FileExit1);

    Edit1 = menu("Edit1", QStringLiteral("&Edit"), QStringLiteral("Edición de fichero"));
    Edit1->addAction(EditCopy1);
    Edit1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Edit1->addAction(Buscar1);
    Edit1->addAction(Buscardenuevo1);

    View1 = menu("View1", QStringLiteral("&View"), QString());
    View1->addAction(Astext1);
    View1->addSeparator()->setObjectName(QStringLiteral("N4"));
    View1->addAction(Atrs1);
    View1->addAction(Adelante1);
    View1->addAction(Ira1);

    Window1 = menu("Window1", QStringLiteral("&Window"), QStringLiteral("Gestión de ventana"));
    Window1->addAction(WindowCascade1);
    Window1->addAction(WindowTileHorizontal1);
    Window1->addAction(WindowTileVertical1);
    Window1->addAction(WindowMinimizeAll1);
    Window1->addAction(WindowArrangeAll1);
    // The window entries are made afresh each time the menu opens, so nothing has to keep them in
    // step while viewers are opened, renamed or closed.
    connect(Window1, &QMenu::aboutToShow, this, &TMainForm::rebuildWindowList);

    Help1 = menu("Help1", QStringLiteral("&Help"), QStringLiteral("Ayuda"));
    Help1->addAction(HelpAbout1);
}

void TMainForm::createToolBars()
{
    auto spacer = [](QWidget *parent, const char *name, int x, int height) {
        auto *s = new QFrame(parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(x, 0, 8, height);
        s->setCursor(Qt::SplitHCursor);
        return s;
    };
    // Places are given by hand, without a layout: a button at 67 is 23 wide and ends at 90, where
    // the next one starts. Adding a button means moving those to its right and widening the fixed
    // size of the container.
    auto button = [](QWidget *parent, const char *name, int x, const QIcon &icon, const QString &hint) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 2, 23, 22);
        b->setIcon(icon);
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        setHint(b, hint);
        return b;
    };
    // Buttons that run an action follow its enabled state.
    auto follow = [](QToolButton *b, QAction *a) {
        // enabledChanged tells only of later changes, so the present state is copied first. The
        // click goes through the action, which keeps one path for menu, shortcut and button.
        b->setEnabled(a->isEnabled());
        QObject::connect(a, &QAction::enabledChanged, b, &QWidget::setEnabled);
        QObject::connect(b, &QToolButton::clicked, a, &QAction::trigger);
    };

    ToolBar2 = new QToolBar(QStringLiteral("Commands"), this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    auto *commands = new QWidget(ToolBar2);
    commands->setObjectName(QStringLiteral("ToolBar2Buttons"));
    // The last button starts at 244 and is 23 wide, so it ends at 267; two pixels are left over at
    // the right.
    commands->setFixedSize(267 + 2, 26);

    ToolButton1 = button(commands, "ToolButton1", 5, icons::openFolder(), QStringLiteral("Open"));
    follow(ToolButton1, FileOpen1);
    auto *separator = new QFrame(commands);
    separator->setObjectName(QStringLiteral("ToolButton3"));
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    separator->setGeometry(28, 2, 8, 22);
    ToolButton5 = button(commands, "ToolButton5", 36, icons::copyPages(), QStringLiteral("Copy"));
    follow(ToolButton5, EditCopy1);
    spacer(commands, "Splitter6", 59, 26);
    ToolButton8 = button(commands, "ToolButton8", 67, icons::cascade(), QStringLiteral("Cascade"));
    follow(ToolButton8, WindowCascade1);
    ToolButton10 = button(commands, "ToolButton10", 90, icons::tileStacked(), QStringLiteral("horizontal mosaic"));
    follow(ToolButton10, WindowTileHorizontal1);
    ToolButton11 = button(commands, "ToolButton11", 113, icons::tileSideBySide(), QStringLiteral("vertical mosaic"));
    follow(ToolButton11, WindowTileVertical1);
    spacer(commands, "Splitter1", 136, 26);
    SpeedButton2 = button(commands, "SpeedButton2", 144, icons::arrowUp(), QStringLiteral("Page Up"));
    // From here on the buttons call their slots directly instead of following an action, so
    // DisableFileCommands() and EnableFileCommands() must switch each of them by name.
    connect(SpeedButton2, &QToolButton::clicked, this, &TMainForm::SpeedButton2Click);
    SpeedButton1 = button(commands, "SpeedButton1", 167, icons::arrowDown(), QStringLiteral("Page Down"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    SpeedButton6 = button(commands, "SpeedButton6", 190, icons::magnifier(), QStringLiteral("Find ..."));
    connect(SpeedButton6, &QToolButton::clicked, this, &TMainForm::Buscar1Click);
    SpeedButton4 = button(commands, "SpeedButton4", 213, icons::gotoPage(), QStringLiteral("Go to ..."));
    connect(SpeedButton4, &QToolButton::clicked, this, &TMainForm::SpeedButton4Click);
    spacer(commands, "Splitter2", 236, 26);
    SpeedButton5 = button(commands, "SpeedButton5", 244, icons::textPage(), QStringLiteral("hex/text view"));
    connect(SpeedButton5, &QToolButton::clicked, this, &TMainForm::SpeedButton5Click);
    ToolBar2->addWidget(commands);
    addToolBar(Qt::TopToolBarArea, ToolBar2);
    // Without the break the file list would share a row with the commands instead of getting the
    // row below.
    addToolBarBreak(Qt::TopToolBarArea);

    ToolBar1 = new QToolBar(QStringLiteral("Files"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    auto *files = new QWidget(ToolBar1);
    files->setObjectName(QStringLiteral("ToolBar1Controls"));
    spacer(files, "Splitter4", 0, 24);
    lfichs = new QComboBox(files);
    lfichs->setObjectName(QStringLiteral("lfichs"));
    lfichs->setAccessibleName(QStringLiteral("Open files"));
    // Screen readers on Linux hear the text of a combo box (and the current
    // tab of a tab bar) as its name, and what it is from its label.
    auto *lfichsLabel = new QLabel(QStringLiteral("Open files"), files);
    lfichsLabel->setObjectName(QStringLiteral("lfichsLabel"));
    lfichsLabel->setBuddy(lfichs);
    lfichsLabel->hide();
    lfichs->setEditable(true);
    // Text typed into the field never becomes an entry; entries stand for viewer windows and come
    // from RebuildFileList().
    lfichs->setInsertPolicy(QComboBox::NoInsert);
    lfichs->setMaxVisibleItems(8);
    lfichs->setGeometry(8, 2, 129, 21);
    QFont comboFont(QStringLiteral("MS Sans Serif"));
    comboFont.setPointSize(8);
    lfichs->setFont(comboFont);
    QPalette comboPalette = lfichs->palette();
    comboPalette.setColor(QPalette::Text, Qt::blue);
    comboPalette.setColor(QPalette::ButtonText, Qt::blue);
    comboPalette.setColor(QPalette::WindowText, Qt::blue);
    lfichs->setPalette(comboPalette);
    // activated is sent only for a choice the user makes, so setting the index from code doesn't
    // come back as a click. The tab bar's signal below makes no such difference.
    connect(lfichs, &QComboBox::activated, this, &TMainForm::lfichsClick);
    lfichs->lineEdit()->installEventFilter(this);
    lfichs->lineEdit()->setAccessibleName(QStringLiteral("Open files"));
    spacer(files, "Splitter3", 137, 24);
    tabs = new QTabBar(files);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->setAccessibleName(QStringLiteral("Open file tabs"));
    auto *tabsLabel = new QLabel(QStringLiteral("Open file tabs"), files); // as lfichsLabel
    tabsLabel->setObjectName(QStringLiteral("tabsLabel"));
    tabsLabel->setBuddy(tabs);
    tabsLabel->hide();
    tabs->setGeometry(145, 2, 240, 22);
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(true);
    tabs->setDrawBase(false);
    // The tabs take the main window's own font: yellow, 8 point.
    QFont tabFont(QStringLiteral("Default"));
    tabFont.setPointSize(8);
    tabs->setFont(tabFont);
    QPalette tabPalette = tabs->palette();
    tabPalette.setColor(QPalette::WindowText, Qt::yellow);
    tabPalette.setColor(QPalette::ButtonText, Qt::yellow);
    tabs->setPalette(tabPalette);
    // currentChanged is also sent when code inserts, removes or selects a tab. Whatever alters the
    // tabs therefore blocks their signals first, or each change would activate some viewer through
    // tabsChange().
    connect(tabs, &QTabBar::currentChanged, this, &TMainForm::tabsChange);
    // The tabs start at 145 and are 240 wide, so the row just holds them. FormResize() later
    // changes both widths together.
    files->setFixedSize(145 + 240, 26);
    ToolBar1->addWidget(files);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
}

void TMainForm::createStatusBar()
{
    StatusBar = new TStatusPanels(this);
    setStatusBar(StatusBar);
}

bool TMainForm::event(QEvent *e)
{
    // Hints go to panel 0, leaving the other panels in place.
    if (e->type() == QEvent::StatusTip) {
        if (StatusBar)
            StatusBar->setPanelText(0, static_cast<QStatusTipEvent *>(e)->tip());
        // Taking the event here keeps QMainWindow from showing the hint as a temporary message,
        // which would cover the panels.
        return true;
    }
    return QMainWindow::event(e);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *e)
{
    // A double click in the list's text field chooses as a click does.
    if (lfichs && watched == lfichs->lineEdit() && e->type() == QEvent::MouseButtonDblClick)
        lfichsClick();
    // The event isn't swallowed: the text field still gets the double click and selects as usual.
    return QMainWindow::eventFilter(watched, e);
}

// ------------------------------------------------------------- viewer list

int TMainForm::MDIChildCount() const { return static_cast<int>(m_mdiArea->subWindowList().size()); }

// Null for an index out of range and also for a sub-window that is not a viewer, so callers test
// the result. An index holds only until the next activation or closing, since the list is read
// anew on each call.
TMDIChild *TMainForm::MDIChildren(int i) const
{
    // Qt lists activation history oldest first; index 0 is the most recent.
    const QList<QMdiSubWindow *> list = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (i < 0 || i >= list.size())
        return nullptr;
    // With three windows, index 0 reads list.at(2), the one activated last, and index 2 reads
    // list.at(0).
    return qobject_cast<TMDIChild *>(list.at(list.size() - 1 - i));
}

TMDIChild *TMainForm::ActiveMDIChild() const
{
    // The current sub-window stays current while a dialog has the focus.
    return qobject_cast<TMDIChild *>(m_mdiArea->currentSubWindow());
}

void TMainForm::SetClientHeight(int h) { resize(width(), h); }
void TMainForm::SetClientWidth(int w) { resize(w, height()); }

// A name that does not exist still gives a viewer, made without a file, and that viewer is listed
// and returned like the others.
TMDIChild *TMainForm::OpenFile(const QByteArray &name)
{
    TMDIChild *child;
    if (platform::FileExists(name)) {
        child = new TMDIChild(this, name);
        // This has to come before the rebuild below, which names the entry after the caption.
        child->SetCaption(name);
    } else {
        child = new TMDIChild(this);
    }
    EnableFileCommands();
    RebuildFileList();
    return child;
}

void TMainForm::FileOpen1Execute()
{
    QFileDialog dialog(this, QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    // AnyFile lets the user type a name that does not exist; OpenFile() then makes a viewer
    // without a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setSizeGripEnabled(true);
    dialog.setNameFilters({
        QStringLiteral("All files (*.*) (*)"),
        QStringLiteral("Text files (*.txt) (*.txt)"),
        QStringLiteral("C files (*.c) (*.c)"),
        QStringLiteral("C++ files (*.cpp) (*.cpp)"),
        QStringLiteral("C/C++ header files (*.h)"),
        QStringLiteral("Bitmap files (*.bmp) (*.bmp)"),
        QStringLiteral("Executable files (*.exe) (*.exe)"),
        QStringLiteral("Dynamic library files (*.dll) (*.dll)"),
        QStringLiteral("Pascal files (*.pas)"),
        QStringLiteral("Object files (*.obj)"),
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenFile(QFile::encodeName(dialog.selectedFiles().constFirst()));
}

// Switches the file commands off and empties both the list and the tabs. It doesn't touch the
// viewer windows, so the caller decides whether a rebuild has to follow.
void TMainForm::DisableFileCommands()
{
    for (QAction *a : {Buscar1, Ira1, Cerrartodo1, Buscardenuevo1, Adelante1, Atrs1})
        a->setEnabled(false);
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton4, SpeedButton5, SpeedButton6})
        b->setEnabled(false);
    {
        // The inner block ends this blocker before the one for the tabs, which bears the same
        // name, begins.
        const QSignalBlocker block(lfichs);
        lfichs->setEnabled(false);
        lfichs->clear();
        lfichs->setEditText(QString());
    }
    // Each removal can make another tab current; unblocked, that would run tabsChange() in the
    // middle of the emptying.
    const QSignalBlocker block(tabs);
    tabs->setEnabled(false);
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
}

// Restores the enabled states but puts no entries back: that is left to RebuildFileList(). It may
// run before any viewer exists, as it does from the constructor when files wait to be opened.
void TMainForm::EnableFileCommands()
{
    for (QAction *a : {Buscar1, Ira1, Cerrartodo1})
        a->setEnabled(true);
    lfichs->setEnabled(true);
    tabs->setEnabled(true);
    tabs->setVisible(true);
    // The tabs take the width the window has left for them now, which may differ from the one they
    // were built with.
    FormResize();
    for (QAction *a : {Buscardenuevo1, Adelante1, Atrs1})
        a->setEnabled(true);
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton4, SpeedButton5, SpeedButton6})
        b->setEnabled(true);
}

void TMainForm::RebuildFileList()
{
    // Entries that already name the right window are kept rather than built
    // again: the tab bar lays out every tab for each tab inserted, so filling
    // it from empty on every open would cost the cube of the window count.
    // Pending events run after each window, so the list is read anew.
    int count = 0;
    // The loop has no fixed end: windows and count are fetched at the top of each pass, and it
    // stops once i reaches the count of that moment.
    for (int i = 0;; ++i) {
        const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        count = static_cast<int>(windows.size());
        if (i >= count)
            break;
        if (auto *child = qobject_cast<TMDIChild *>(windows.at(count - 1 - i))) {
            const QByteArray name = entryName(child);
            // Both blockers end with this block, before pending events run, so a click handled in
            // between still reports its choice.
            const QSignalBlocker blockList(lfichs);
            const QSignalBlocker blockTabs(tabs);
            if (i >= lfichs->count() || itemName(lfichs, i) != name) {
                // While the list is shorter than the number of windows, a mismatch inserts and
                // pushes the kept entries down; otherwise it overwrites. With entries a, b and
                // windows c, a, b, only c is inserted at 0, after which a and b match where they
                // stand.
                if (lfichs->count() < count) {
                    lfichs->insertItem(i, platform::DisplayName(name), name);
                } else {
                    lfichs->setItemText(i, platform::DisplayName(name));
                    lfichs->setItemData(i, name);
                }
            }
            // The tabs follow the same rule with a count of their own, as they may differ from the
            // list at this point.
            if (i >= tabs->count() || tabName(tabs, i) != name) {
                if (tabs->count() < count)
                    tabs->insertTab(i, labelText(name));
                else
                    tabs->setTabText(i, labelText(name));
                tabs->setTabData(i, name);
            }
            if (i == 0) {
                // As after filling empty controls: their first entry is chosen.
                lfichs->setCurrentIndex(0);
                tabs->setCurrentIndex(0);
            }
        }
        platform::ProcessMessages();
        if (!lfichs || !tabs)
            return;
    }
    const QSignalBlocker blockList(lfichs);
    const QSignalBlocker blockTabs(tabs);
    // Closed windows leave the controls too long. The leading places have been brought into step
    // above, so the surplus can go from the end.
    while (lfichs->count() > count)
        lfichs->removeItem(lfichs->count() - 1);
    while (tabs->count() > count)
        tabs->removeTab(tabs->count() - 1);
    // When no entry is left, clear() also empties the editable text, which would otherwise go on
    // naming a closed file.
    if (lfichs->count() > 0)
        lfichs->setCurrentIndex(0);
    else
        lfichs->clear();
}

// Moves the mark in both controls without activating anything: with their signals blocked, the
// change does not come back to ActivateFile(). A name that isn't found leaves the choice as it
// was.
void TMainForm::SelectFileEntry(const QByteArray &name)
{
    const QByteArray key = platform::ExtractFileName(name);
    // The pointer and the count are tested again on each pass, because the events handled at its
    // end can alter the list.
    for (int i = 0; lfichs && i < lfichs->count(); ++i) {
        if (itemName(lfichs, i) == key) {
            const QSignalBlocker block(lfichs);
            lfichs->setCurrentIndex(i);
            break;
        }
        platform::ProcessMessages();
    }
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        if (tabName(tabs, i) == key) {
            const QSignalBlocker block(tabs);
            tabs->setCurrentIndex(i);
            break;
        }
        platform::ProcessMessages();
    }
}

// The name must be an entry name as entryName() gives it; unlike SelectFileEntry(), this does not
// reduce a path first. The first match in order of recent use wins.
void TMainForm::ActivateFile(const QByteArray &name)
{
    bool found = false;
    for (int i = 0; i < MDIChildCount(); ++i) {
        TMDIChild *child = MDIChildren(i);
        if (child && entryName(child) == name) {
            // Activating a minimised window would leave it minimised, so it is restored first.
            if (child->isMinimized())
                child->showNormal();
            m_mdiArea->setActiveSubWindow(child);
            found = true;
            break;
        }
        platform::ProcessMessages();
    }
    if (found) {
        // The choice was made in one control only; this brings the other to the same entry, going
        // by the window that is active now.
        if (TMDIChild *active = ActiveMDIChild())
            SelectFileEntry(entryName(active));
    } else {
        // No viewer bears the name, so the entry was stale or nothing was chosen. Rebuilding
        // brings both controls back in step with the windows.
        RebuildFileList();
    }
    ShowStatus();
}

// Takes one entry at most from each control. Unlike the other list methods it lets no events run,
// so the indexes stay good throughout.
void TMainForm::RemoveFileEntry(const QByteArray &name)
{
    if (name.isEmpty() || !lfichs || !tabs)
        return;
    const QByteArray key = platform::ExtractFileName(name);
    for (int i = 0; i < lfichs->count(); ++i) {
        if (itemName(lfichs, i) == key) {
            const QSignalBlocker block(lfichs);
            lfichs->removeItem(i);
            break;
        }
    }
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabName(tabs, i) == key) {
            // Removing the current tab makes a neighbour current; unblocked, that would activate
            // the neighbour's viewer.
            const QSignalBlocker block(tabs);
            tabs->removeTab(i);
            break;
        }
    }
}

// An index of -1 passes an empty name on, for which ActivateFile() rebuilds the list unless a
// viewer's own name is empty.
void TMainForm::lfichsClick()
{
    const int i = lfichs->currentIndex();
    ActivateFile(i >= 0 ? itemName(lfichs, i) : QByteArray());
}

void TMainForm::tabsChange()
{
    const int i = tabs->currentIndex();
    ActivateFile(i >= 0 ? tabName(tabs, i) : QByteArray());
}

void TMainForm::Cerrartodo1Click()
{
    // Closing one window, or handling the events after it, can destroy others in the list. The
    // guarded pointers turn null then and are skipped.
    QList<QPointer<QMdiSubWindow>> open;
    for (QMdiSubWindow *w : m_mdiArea->subWindowList())
        open.append(w);
    for (const QPointer<QMdiSubWindow> &w : open) {
        if (w) {
            w->close();
            platform::ProcessMessages();
        }
    }
    DisableFileCommands();
    // The controls were emptied just before; this lists again whatever window is still there.
    RebuildFileList();
}

// Qt also passes null when the area merely deactivates its window, so the window count decides
// whether the last viewer has gone.
void TMainForm::subWindowActivated(QMdiSubWindow *window)
{
    updateWindowCommands();
    if (auto *child = qobject_cast<TMDIChild *>(window)) {
        child->FormActivate();
    } else if (MDIChildCount() == 0 && StatusBar) {
        // The last viewer window is gone: its file's panels go with it.
        ShowStatus();
        // ShowStatus() leaves the position panel alone when there is no viewer, so it is blanked
        // separately.
        StatusBar->setPanelText(2, QString());
    }
}

// ---------------------------------------------------------------- commands

void TMainForm::FileExit1Execute() { close(); }

void TMainForm::SpeedButton2Click()
{
    if (TMDIChild *v = ActiveMDIChild()) {
        v->PageUp();
        ShowPositionStatus();
    }
}

void TMainForm::SpeedButton1Click()
{
    if (TMDIChild *v = ActiveMDIChild()) {
        v->PageDown();
        ShowPositionStatus();
    }
}

void TMainForm::SpeedButton4Click()
{
    TMDIChild *v = ActiveMDIChild();
    if (!v)
        return;
    // The dialog runs its own event loop, in which the viewer can be closed; the guarded pointer
    // shows that afterwards.
    QPointer<TMDIChild> viewer(v);
    // A viewer without a reader has no positions to offer, so the limit is 0.
    const int64_t limit = v->Reader ? v->Reader->fileSize : 0;
    TPetLin dialog(this, limit);
    // The dialog lives on the stack; the shared pointer is set only for as long as it runs.
    PetLin = &dialog;
    const int64_t r = dialog.ShowModal();
    PetLin = nullptr;
    // Here -1 means that there is nothing to jump to, while 0 is a real position, the start of the
    // file.
    if (r != -1 && viewer)
        viewer->JumpToPosition(r);
    ShowPositionStatus();
}

void TMainForm::SpeedButton5Click()
{
    if (TMDIChild *v = ActiveMDIChild())
        v->SetTextMode(!v->TextMode);
}

void TMainForm::Astext1Click() { SpeedButton5Click(); }

void TMainForm::Buscar1Click()
{
    TMDIChild *v = ActiveMDIChild();
    if (!v) {
        platform::MessageBeep();
        return;
    }
    QPointer<TMDIChild> viewer(v);
    std::unique_ptr<TSearch> dialog;
    try {
        dialog.reset(new TSearch(this));
    } catch (const std::bad_alloc &) {
        platform::ShowMessage(QStringLiteral("Not enough memory"));
        return;
    }
    Search = dialog.get();
    const int result = dialog->ShowModal();
    // The text is copied out while the dialog still exists, since the next line destroys it along
    // with its edit field.
    const QString text = dialog->Edit1->text();
    dialog.reset();
    Search = nullptr;
    // Here -1 means go ahead, the reverse of the result in SpeedButton4Click(), where it means no
    // jump.
    if (result == -1) {
        // Kept even if the viewer was closed meanwhile, so that Find Again can look for the same
        // bytes in another one.
        LastSearchText = searchBytes(text);
        if (viewer)
            viewer->FindText(LastSearchText);
    }
}

void TMainForm::Buscardenuevo1Click()
{
    if (TMDIChild *v = ActiveMDIChild())
        v->FindText(LastSearchText);
    else
        platform::MessageBeep();
}

void TMainForm::HelpAbout1Execute()
{
    TAboutBox box(this);
    AboutBox = &box;
    box.exec();
    AboutBox = nullptr;
}

// Reaches every viewer, not just the active one, because a search can go on in a window that has
// lost the focus.
void TMainForm::StopSearch()
{
    for (QMdiSubWindow *w : m_mdiArea->subWindowList())
        if (auto *child = qobject_cast<TMDIChild *>(w))
            child->StopSearch();
}

// Looks through all viewers, so Esc stays available until the last running search has ended. It
// has to be called whenever a search starts or stops.
void TMainForm::UpdateSearchCommands()
{
    bool running = false;
    for (QMdiSubWindow *w : m_mdiArea->subWindowList())
        if (auto *child = qobject_cast<TMDIChild *>(w))
            running = running || child->Searching();
    StopSearch1->setEnabled(running);
}

// -------------------------------------------------------------- status bar

void TMainForm::ShowFileStatus()
{
    // A viewer without a reader shows an empty name and size 0; with no viewer at all both panels
    // are blank.
    if (TMDIChild *v = ActiveMDIChild()) {
        StatusBar->setPanelText(1, v->Reader ? platform::DisplayName(QByteArray::fromStdString(v->Reader->fileName))
                                             : QString());
        StatusBar->setPanelText(3, QString::number(v->Reader ? v->Reader->fileSize : 0));
    } else {
        StatusBar->setPanelText(3, QString());
        StatusBar->setPanelText(1, QString());
    }
}

void TMainForm::ShowPositionStatus()
{
    // Without a viewer the panel keeps its text; subWindowActivated() clears it when the last one
    // goes.
    if (TMDIChild *v = ActiveMDIChild())
        StatusBar->setPanelText(2, QString::number(v->BlockOffset()));
}

void TMainForm::ShowStatus()
{
    ShowFileStatus();
    ShowPositionStatus();
}

// The main window's width is its own, without the frame the window manager
// draws around it: that frame is not known before the window is mapped, may
// change without a resize, and the designed size is the window's own.
void TMainForm::SetPanelWidth(int index, double fraction)
{
    // The cast rounds down: a window 393 wide with a share of 0.2 gives 78.6 and so 78 pixels.
    StatusBar->setPanelWidth(index, static_cast<int>(width() * fraction));
}

// The shares add up to 1, and rounding down keeps their sum within the window: a width of 393
// gives 196, 78, 58 and 58, which is 390.
void TMainForm::StatusBarResize()
{
    SetPanelWidth(0, 0.5);
    SetPanelWidth(1, 0.2);
    SetPanelWidth(2, 0.15);
    SetPanelWidth(3, 0.15);
}

int TMainForm::PanelWidth(int index) const { return StatusBar->panelWidth(index); }
QString TMainForm::PanelText(int index) const { return StatusBar->panelText(index); }

// ------------------------------------------------------------ window events

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; only a show asked for by the program counts.
    if (!event->spontaneous())
        FormShow();
}

// Files are opened here rather than in the constructor, so the window is already on its way to the
// screen. Each goes through OpenFile(), which brings the list up to date and handles pending
// events before the next one.
void TMainForm::FormShow()
{
    if (!CommandLineFiles.empty()) {
        for (size_t i = 0; i < CommandLineFiles.size(); ++i)
            OpenFile(QByteArray::fromStdString(CommandLineFiles[i]));
        CommandLineFiles.clear();
    }
    ShowStatus();
}

// Measured from the window's own edge, so the margins the tool bar adds around the row are counted
// too.
int TMainForm::tabsLeft() const { return tabs->mapTo(this, QPoint(0, 0)).x(); }

void TMainForm::FormResize()
{
    if (!tabs)
        return;
    // Ten pixels stay free at the right. In a window 393 wide with tabs that begin at 150, this
    // leaves 233 for them.
    const int w = width() - tabsLeft() - 10;
    tabs->resize(qMax(0, w), tabs->height());
    // The row has a fixed width and would cut the tabs off, so it is set to end where they end:
    // tabs 233 wide at 145 make it 378.
    if (QWidget *row = tabs->parentWidget())
        row->setFixedWidth(tabs->x() + tabs->width());
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Both helpers work from width(), which already holds the new size when this event arrives.
    FormResize();
    StatusBarResize();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    StopSearch(); // a running search must not keep the program alive
    QMainWindow::closeEvent(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag with any URL is let in; whether it names a local file is checked only at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// In its fully encoded form a path is plain ASCII, so nothing is lost on the way: "a%FFb" comes
// back as three bytes with 0xFF in the middle, although that is not UTF-8.
void TMainForm::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    bool any = false;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // File managers percent-encode a name byte for byte, and the bytes
        // need not be UTF-8: take them back as they are.
        OpenFile(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        any = true;
    }
    // A drop of nothing but remote URLs is not accepted, so its source isn't told that something
    // was taken.
    if (any)
        event->acceptProposedAction();
}

// ------------------------------------------------------- window and edit commands

void TMainForm::updateWindowCommands()
{
    const bool any = MDIChildCount() > 0;
    for (QAction *a : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1, WindowArrangeAll1})
        a->setEnabled(any);
    // Closing needs a current window, while the commands above work on all of them and only need
    // one to exist.
    FileClose1->setEnabled(m_mdiArea->currentSubWindow() != nullptr);
}

// Meant to be called once for each text control: the connection isn't a unique one, so a second
// call would run the update twice per change.
void TMainForm::WatchTextControl(QPlainTextEdit *edit)
{
    connect(edit, &QPlainTextEdit::selectionChanged, this, &TMainForm::updateEditCommands);
}

void TMainForm::updateEditCommands()
{
    bool selection = false;
    QWidget *w = focusedTextControl();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        selection = edit->textCursor().hasSelection();
    else if (auto *line = qobject_cast<QLineEdit *>(w))
        selection = line->hasSelectedText();
    EditCopy1->setEnabled(selection);
    EditCut1->setEnabled(selection);
    const QClipboard *clipboard = QApplication::clipboard();
    // Unlike copy and cut, paste depends on the clipboard alone, not on the focus; without a
    // focused text control it simply does nothing.
    EditPaste1->setEnabled(clipboard && !clipboard->text().isEmpty());
}

void TMainForm::rebuildWindowList()
{
    // The separator is in this list as well, so a rebuild takes it out together with the entries
    // and none pile up.
    for (QAction *a : std::as_const(m_windowListActions)) {
        Window1->removeAction(a);
        delete a;
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowListActions.append(Window1->addSeparator());
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        auto *child = qobject_cast<TMDIChild *>(w);
        const QString caption = child ? labelText(child->Caption()) : w->windowTitle();
        // The caption is filled in last, so a "%1" in a file name isn't taken for a place to fill.
        // A first window called a&b gives "&1 a&&b", with 1 as its access key.
        QAction *a = Window1->addAction(QStringLiteral("&%1 %2").arg(++n).arg(caption));
        a->setCheckable(true);
        a->setChecked(w == m_mdiArea->currentSubWindow());
        // The window may be closed between the building of the menu and the choice; the guarded
        // pointer is null then.
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
        m_windowListActions.append(a);
    }
}

void TMainForm::tileWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    // Minimised windows are left out before counting, so they leave no gaps in the arrangement.
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!w->isMinimized())
            windows.append(w);
    if (windows.isEmpty())
        return;
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    // Multiplying before dividing spreads the remainder: three windows in a height of 100 go to 0,
    // 33 and 66. They overlap when they are larger than their share.
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows.at(i);
        // A maximised window fills the area whatever its place, so it goes back to normal size
        // before it is moved.
        if (w->isMaximized())
            w->showNormal();
        // Viewer windows have a fixed size: only their places change.
        if (orientation == Qt::Vertical)
            w->move(area.left(), area.top() + area.height() * i / n);
        else
            w->move(area.left() + area.width() * i / n, area.top());
    }
}

void TMainForm::minimizeAll()
{
    // Minimising the active window activates another, which reorders the
    // list: take it as it stands first.
    QList<QPointer<TMDIChild>> windows;
    for (int i = 0; i < MDIChildCount(); ++i)
        windows.append(MDIChildren(i));
    // Goes from the least recently used window to the most recent, so the active one is minimised
    // last.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it)
            (*it)->showMinimized();
}

// Lines the minimised windows up along the bottom edge, from left to right in the order they were
// made. They stay minimised, and the others are not moved.
void TMainForm::arrangeIcons()
{
    const QRect area = m_mdiArea->viewport()->rect();
    int x = area.left();
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized())
            continue;
        // bottom() is the last row inside the area, hence the 1: in an area of 300 rows it is 299,
        // and a window 30 high goes to 270.
        w->move(x, area.bottom() + 1 - w->height());
        x += w->width();
    }
}

// ------------------------------------------------------------------- entry

int PagraMain(int argc, char **argv)
{
    // Options are settled before the toolkit starts, so help, version and usage errors work where
    // no window can be opened.
    ProgramOptions options = ParseProgramOptions(argc, argv);
    switch (options.action) {
    case ProgramOptions::Action::Help:
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    case ProgramOptions::Action::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case ProgramOptions::Action::Error:
        std::fputs(options.error.c_str(), stderr);
        return UsageErrorStatus;
    case ProgramOptions::Action::Open:
        break;
    }

    std::string why;
    // Asked beforehand because QApplication ends the program by itself when it can't reach the
    // window system; this way the reason is printed and the status is 1.
    if (!platform::CanOpenWindows(why)) {
        std::fprintf(stderr, "pagra: %s\n", why.c_str());
        return 1;
    }

    // The toolkit sees no arguments: every one of them is a file name.
    int qtArgc = 1;
    // QApplication keeps a reference to the count and uses the array for as long as it lives, so
    // both are declared ahead of it and outlive it.
    char *qtArgv[] = {argv[0], nullptr};
    platform::GuardWindowSystemStart(true);
    QApplication app(qtArgc, qtArgv);
    platform::GuardWindowSystemStart(false);
    platform::InitApplication(QStringLiteral("Pagra"), QString::fromLatin1(ProgramVersion()));

    // Must be in place before the window is built, as its constructor chooses by it between the
    // about box and the file commands.
    CommandLineFiles = std::move(options.names);
    auto *mainForm = new TMainForm;
    Search = new TSearch(mainForm);
    mainForm->show();
    app.exec();
    // Widgets must be gone before the QApplication is, and app is destroyed when this function
    // returns.
    delete mainForm;
    return 0;
}
