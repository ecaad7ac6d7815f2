/*
 * Builds a main window's commands, menus, two tool bars and status bar, and hands them back as one
 * struct of pointers. The actions come first and are the hub: menus list them and tool buttons
 * trigger them, so both need them to exist already. The second tool bar goes on its own row, which
 * depends on the command bar being added before it. Little is wired here beyond button to action
 * and menu title to status panel; the effect of each command is connected elsewhere through the
 * returned struct. Qt parents, not the struct, own the objects.
 */
#include "MainControls.h"

#include "FileTabBar.h"
#include "Icons.h"
#include "StatusPanels.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A hint is "short|long": the short part is the tool tip, the long part goes
// to the status bar. A hint without "|" is both.
std::pair<QString, QString> splitHint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {hint, hint};
    // Only the first bar splits, so a later one would stay in the long part. "Abrir|Abrir un
    // fichero" has its bar at index 5: left(5) gives "Abrir" and mid(6) gives "Abrir un fichero".
    return {hint.left(bar), hint.mid(bar + 1)};
}

// Gives an action its tool tip and status text. The overload for widgets differs in having no text
// to fall back on and in naming the widget for screen readers.
void setHint(QAction *action, const QString &hint)
{
    const auto [tip, status] = splitHint(hint);
    // With no hint the tip comes from the menu text less its mnemonic marks: "Close A&ll" gives
    // "Close All", and the status text stays empty. text() returns a copy, so remove() leaves the
    // action's own text, and its mnemonic, alone.
    action->setToolTip(tip.isEmpty() ? action->text().remove(QLatin1Char('&')) : tip);
    action->setStatusTip(status);
}

void setHint(QWidget *widget, const QString &hint)
{
    const auto [tip, status] = splitHint(hint);
    widget->setToolTip(tip);
    widget->setStatusTip(status);
    // The tool buttons show only an icon, so the short hint is also the name that assistive tools
    // read out.
    widget->setAccessibleName(tip);
}

// Creates the actions and stores them in c, with no slot connected. It has to run before the other
// builders: they pass these pointers to menus and dereference them for the buttons, and until now
// they are null.
void buildActions(QMainWindow *window, MainControls &c)
{
    auto make = [window](const char *name, const QString &text, const QString &hint = QString()) {
        // The window is the parent, so it deletes the action; menus and buttons that use an action
        // don't own it.
        auto *a = new QAction(text, window);
        a->setObjectName(QString::fromLatin1(name));
        setHint(a, hint);
        return a;
    };

    c.open = make("openAction", QStringLiteral("&Open"), QStringLiteral("Abrir|Abrir un fichero"));
    c.open->setIcon(icons::openFolder());
    // The first key in the list is the primary one, which the menu shows beside the item; the
    // second works just the same.
    c.open->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
    c.reload = make("reloadAction", QStringLiteral("&Reload"), QStringLiteral("Recargar|Volver a leer el fichero activo"));
    c.reload->setShortcut(QKeySequence(Qt::Key_F5));
    c.close = make("closeAction", QStringLiteral("&Close"), QStringLiteral("Cerrar|Cerrar fichero activo"));
    c.closeAll = make("closeAllAction", QStringLiteral("Close A&ll"));
    c.exit = make("exitAction", QStringLiteral("E&xit"), QStringLiteral("Salir|Salir de la aplicación"));

    c.copy = make("copyAction", QStringLiteral("&Copy"), QStringLiteral("Copiar|Copiar texto seleccionado de fichero activo"));
    c.copy->setIcon(icons::copyPages());
    // Shortcuts here keep Qt's default context, the whole window. The key runs the command
    // whichever child has the focus, unless that child claims it first, as a line edit does with
    // its editing keys.
    c.copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    c.copyAsText = make("copyAsTextAction", QStringLiteral("Copy as &text"),
        QStringLiteral("Copiar como texto|Copiar los bytes seleccionados como texto de la ventana activa"));
    c.cut = make("cutAction", QStringLiteral("Cu&t"));
    c.cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    c.paste = make("pasteAction", QStringLiteral("&Paste"));
    c.paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // Cut and paste have no menu item: their shortcuts work on their own.
    window->addAction(c.cut);
    // An action's shortcut fires only once the action belongs to some widget. The others get that
    // from their menu; without these calls the keys for cut and paste would do nothing.
    window->addAction(c.paste);

    c.find = make("findAction", QStringLiteral("&Find"), QStringLiteral("Buscar|Busca un texto en el fichero activo"));
    c.find->setIcon(icons::magnifier());
    c.find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    c.findAgain = make("findAgainAction", QStringLiteral("Find &Again"));
    c.findAgain->setShortcut(QKeySequence(Qt::Key_F3));
    c.findAll = make("findAllAction", QStringLiteral("Find &All"),
        QStringLiteral("Buscar todo|Listar todas las coincidencias en el fichero activo o en todos los abiertos"));
    c.findAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    c.findPrevious = make("findPreviousAction", QStringLiteral("Find &Previous"),
        QStringLiteral("Buscar anterior|Busca el texto hacia el principio del fichero activo"));
    c.findPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));

    c.toggleView = make("toggleViewAction", QStringLiteral("&Text/Hex view"));
    c.toggleView->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    c.pageUp = make("pageUpAction", QStringLiteral("Page &Up"));
    c.pageUp->setShortcut(QKeySequence(Qt::Key_PageUp));
    c.pageDown = make("pageDownAction", QStringLiteral("Page &Down"));
    c.pageDown->setShortcut(QKeySequence(Qt::Key_PageDown));
    c.goTo = make("goToAction", QStringLiteral("&Go to ..."), QStringLiteral("Ir a|Ir a una línea determinada en fichero activo"));
    c.goTo->setIcon(icons::gotoPage());
    c.goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    c.nextData = make("nextDataAction", QStringLiteral("Next &Data"),
        QStringLiteral("Datos siguientes|Ir al siguiente bloque con algún byte distinto de cero"));
    c.nextData->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    c.previousData = make("previousDataAction", QStringLiteral("Previous D&ata"),
        QStringLiteral("Datos anteriores|Ir al bloque anterior con algún byte distinto de cero"));
    c.previousData->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    c.followEnd = make("followEndAction", QStringLiteral("Follow &end"),
                       QStringLiteral("Seguir el final|Seguir el final del fichero activo mientras crece"));
    // Being checkable, the action flips its state before triggered is sent, so a slot receives the
    // new state as its argument.
    c.followEnd->setCheckable(true);
    c.dataInspector = make("dataInspectorAction", QStringLiteral("Data &inspector"),
        QStringLiteral("Inspector de datos|Mostrar qué valen los bytes en el cursor"));
    // The checked state is what triggered passes on to the inspector dock's setVisible. A plain
    // action would pass false each time, and the dock could not be opened from here.
    c.dataInspector->setCheckable(true);

    c.toggleMark = make("toggleMarkAction", QStringLiteral("Toggle &mark"),
                        QStringLiteral("Marcar|Marcar o desmarcar el bloque actual del fichero activo"));
    c.toggleMark->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    c.nextMark = make("nextMarkAction", QStringLiteral("&Next mark"),
                      QStringLiteral("Marca siguiente|Ir a la marca siguiente del fichero activo"));
    c.nextMark->setShortcut(QKeySequence(Qt::Key_F2));
    c.previousMark = make("previousMarkAction", QStringLiteral("&Previous mark"),
                          QStringLiteral("Marca anterior|Ir a la marca anterior del fichero activo"));
    c.previousMark->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2));

    // The hints of the window commands hold no bar, so each serves whole as both tool tip and
    // status text.
    c.cascade = make("cascadeAction", QStringLiteral("&Tile"), QStringLiteral("Cascada"));
    c.cascade->setIcon(icons::cascade());
    c.tileHorizontal = make("tileHorizontalAction", QStringLiteral("&Horizontal mosaic"), QStringLiteral("Mosaico Horizontal"));
    c.tileHorizontal->setIcon(icons::tileStacked());
    c.tileVertical = make("tileVerticalAction", QStringLiteral("&Vertical mosaic"), QStringLiteral("Mosaico Vertical"));
    c.tileVertical->setIcon(icons::tileSideBySide());
    c.minimizeAll = make("minimizeAllAction", QStringLiteral("&Minimize All"), QStringLiteral("Minimizar todas las ventanas"));
    c.arrangeAll = make("arrangeAllAction", QStringLiteral("&Show all"), QStringLiteral("Restaurar todas las ventanas"));

    c.about = make("aboutAction", QStringLiteral("&About ..."), QStringLiteral("Acerca de|Información sobre la aplicación"));

    c.stopSearch = make("stopSearchAction", QStringLiteral("Stop search"));
    c.stopSearch->setShortcut(QKeySequence(Qt::Key_Escape));
    // Off at the start: a disabled action doesn't take its shortcut, so Esc stays free for other
    // widgets until the action is enabled.
    c.stopSearch->setEnabled(false);
    // It is in no menu, so the window itself must hold it for Esc to work.
    window->addAction(c.stopSearch);
}

// Fills the menu bar from the finished actions. An action's enabled and checked state lives in the
// action, so its menu item and its button need no syncing of their own.
void buildMenus(QMainWindow *window, MainControls &c)
{
    // menuBar() creates the bar on its first call and returns the same one afterwards, which
    // buildMainControls relies on when it connects to it.
    QMenuBar *bar = window->menuBar();
    auto menu = [bar](const char *name, const QString &title, const QString &hint) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        // The hint is kept on the action that stands for the menu in the bar; the hovered
        // connection in buildMainControls reads it back from there.
        m->menuAction()->setStatusTip(hint);
        return m;
    };
    bar->setObjectName(QStringLiteral("menuBar"));

    c.fileMenu = menu("fileMenu", QStringLiteral("&File"), QStringLiteral("Gestión de Archivos"));
    c.fileMenu->addActions({c.open, c.reload, c.close, c.closeAll});
    c.fileMenu->addSeparator();
    c.fileMenu->addAction(c.exit);

    c.editMenu = menu("editMenu", QStringLiteral("&Edit"), QStringLiteral("Edición de fichero"));
    c.editMenu->addActions({ c.copy, c.copyAsText });
    c.editMenu->addSeparator();
    c.editMenu->addActions({c.find, c.findAgain, c.findPrevious, c.findAll});

    // With an empty hint, highlighting this title blanks the first status panel instead of leaving
    // the previous hint in it.
    c.viewMenu = menu("viewMenu", QStringLiteral("&View"), QString());
    c.viewMenu->addAction(c.toggleView);
    c.viewMenu->addSeparator();
    c.viewMenu->addActions({ c.pageUp, c.pageDown, c.nextData, c.previousData, c.goTo, c.followEnd, c.dataInspector });

    c.bookmarksMenu = menu("bookmarksMenu", QStringLiteral("&Bookmarks"), QStringLiteral("Marcas del fichero activo"));
    c.bookmarksMenu->addActions({ c.toggleMark, c.nextMark, c.previousMark });

    c.windowMenu = menu("windowMenu", QStringLiteral("&Window"), QStringLiteral("Gestión de ventana"));
    c.windowMenu->addActions({c.cascade, c.tileHorizontal, c.tileVertical, c.minimizeAll, c.arrangeAll});

    c.helpMenu = menu("helpMenu", QStringLiteral("&Help"), QStringLiteral("Ayuda"));
    c.helpMenu->addAction(c.about);
}

// An 8 pixel gap between groups of controls, placed by hand as the rows have no layout. The parent
// owns it, so callers may ignore the result.
QFrame *spacer(QWidget *parent, int x, int height)
{
    auto *s = new QFrame(parent);
    s->setGeometry(x, 0, 8, height);
    s->setCursor(Qt::SplitHCursor);
    return s;
}

// Places an icon button at x in a row. Each is 23 wide, so neighbours in a group stand 23 apart,
// as at 67, 90 and 113; y 2 plus height 22 ends at 24, inside the 26 pixel row.
QToolButton *button(QWidget *parent, const char *name, int x, const QIcon &icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 2, 23, 22);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    setHint(b, hint);
    return b;
}

// A button that runs an action follows its enabled state.
QToolButton *follow(QToolButton *b, QAction *a)
{
    // enabledChanged reports later changes only, so the present state has to be copied once by
    // hand.
    b->setEnabled(a->isEnabled());
    QObject::connect(a, &QAction::enabledChanged, b, &QWidget::setEnabled);
    // The click goes through the action, so button, menu item and shortcut all reach the same
    // slots. The button keeps its own icon and hint.
    QObject::connect(b, &QToolButton::clicked, a, &QAction::trigger);
    return b;
}

QToolBar *newBar(QMainWindow *window, const QString &title, const char *name)
{
    auto *bar = new QToolBar(title, window);
    // QMainWindow's saveState and restoreState tell tool bars apart by object name, so each name
    // should be unique and stay the same.
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

void buildCommandBar(QMainWindow *window, MainControls &c)
{
    c.commandBar = newBar(window, QStringLiteral("Commands"), "commandBar");
    auto *row = new QWidget(c.commandBar);
    row->setObjectName(QStringLiteral("commandButtons"));
    // The children are placed by hand, so the tool bar can't work out the row's size from them.
    // The last button starts at 244 and ends at 267; 2 more pixels make the margin. Moving or
    // adding a button means changing this width too.
    row->setFixedSize(267 + 2, 26);

    c.openButton = follow(button(row, "openButton", 5, icons::openFolder(), QStringLiteral("Open")), c.open);
    auto *separator = new QFrame(row);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    separator->setGeometry(28, 2, 8, 22);
    c.copyButton = follow(button(row, "copyButton", 36, icons::copyPages(), QStringLiteral("Copy")), c.copy);
    spacer(row, 59, 26);
    c.cascadeButton = follow(button(row, "cascadeButton", 67, icons::cascade(), QStringLiteral("Cascade")), c.cascade);
    c.tileHorizontalButton = follow(button(row, "tileHorizontalButton", 90, icons::tileStacked(),
                                           QStringLiteral("horizontal mosaic")),
                                    c.tileHorizontal);
    c.tileVerticalButton = follow(button(row, "tileVerticalButton", 113, icons::tileSideBySide(),
                                         QStringLiteral("vertical mosaic")),
                                  c.tileVertical);
    spacer(row, 136, 26);
    c.pageUpButton = follow(button(row, "pageUpButton", 144, icons::arrowUp(), QStringLiteral("Page Up")), c.pageUp);
    c.pageDownButton = follow(button(row, "pageDownButton", 167, icons::arrowDown(), QStringLiteral("Page Down")), c.pageDown);
    c.findButton = follow(button(row, "findButton", 190, icons::magnifier(), QStringLiteral("Find ...")), c.find);
    c.goToButton = follow(button(row, "goToButton", 213, icons::gotoPage(), QStringLiteral("Go to ...")), c.goTo);
    spacer(row, 236, 26);
    // The view command itself is never off; its button is off with the
    // other file commands.
    c.toggleViewButton = button(row, "toggleViewButton", 244, icons::textPage(), QStringLiteral("hex/text view"));
    QObject::connect(c.toggleViewButton, &QToolButton::clicked, c.toggleView, &QAction::trigger);
    c.commandBar->addWidget(row);
    window->addToolBar(Qt::TopToolBarArea, c.commandBar);
    // The break puts the next bar added to this area on a new line, so it must come after the
    // command bar and before the file bar.
    window->addToolBarBreak(Qt::TopToolBarArea);
}

// Builds the second row: a gap at 0 to 8, the list to 137, another gap to 145, then the tabs. The
// tabs' width is only a starting value, since MainWindow::fitFileTabs stretches them later.
void buildFileBar(QMainWindow *window, MainControls &c)
{
    c.fileBar = newBar(window, QStringLiteral("Files"), "fileBar");
    auto *row = new QWidget(c.fileBar);
    row->setObjectName(QStringLiteral("fileControls"));
    spacer(row, 0, 24);

    auto *list = c.fileList = new QComboBox(row);
    list->setObjectName(QStringLiteral("fileList"));
    list->setAccessibleName(QStringLiteral("Open files"));
    // Screen readers on Linux hear the text of a combo box (and the current
    // tab of a tab bar) as its name, and what it is from its label.
    auto *listLabel = new QLabel(QStringLiteral("Open files"), row);
    listLabel->setObjectName(QStringLiteral("fileListLabel"));
    listLabel->setBuddy(list);
    listLabel->hide();
    // Must come before the lineEdit() call below, which returns null for a combo box that isn't
    // editable.
    list->setEditable(true);
    // Text typed into the field is not added as an entry, so the list holds just what code puts
    // there.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMaxVisibleItems(8);
    list->setGeometry(8, 2, 129, 21);
    QFont listFont(QStringLiteral("MS Sans Serif"));
    listFont.setPointSize(8);
    list->setFont(listFont);
    QPalette listPalette = list->palette();
    // Which of these roles colours the text depends on the part drawn and on the widget style, so
    // all three are set alike.
    listPalette.setColor(QPalette::Text, Qt::blue);
    listPalette.setColor(QPalette::ButtonText, Qt::blue);
    listPalette.setColor(QPalette::WindowText, Qt::blue);
    list->setPalette(listPalette);
    list->lineEdit()->setAccessibleName(QStringLiteral("Open files"));
    spacer(row, 137, 24);

    // The variable has the member's type, QTabBar, as it takes the value of the inner assignment;
    // FileTabBar's own additions aren't reachable through it.
    auto *tabs = c.fileTabs = new FileTabBar(row);
    tabs->setObjectName(QStringLiteral("fileTabs"));
    tabs->setAccessibleName(QStringLiteral("Open file tabs"));
    auto *tabsLabel = new QLabel(QStringLiteral("Open file tabs"), row); // as the list's label
    tabsLabel->setObjectName(QStringLiteral("fileTabsLabel"));
    tabsLabel->setBuddy(tabs);
    tabsLabel->hide();
    tabs->setGeometry(145, 2, 240, 22);
    tabs->setExpanding(false);
    // Tabs that don't fit the width are reached with scroll arrows; with expanding off, few tabs
    // keep their natural width instead of filling the bar.
    tabs->setUsesScrollButtons(true);
    tabs->setDrawBase(false);
    // The tabs take the main window's own font: yellow, 8 point.
    QFont tabFont(QStringLiteral("Default"));
    tabFont.setPointSize(8);
    tabs->setFont(tabFont);
    // Yellow names are unreadable on the light button face: the tabs are
    // drawn on a dark blue-grey instead, against which yellow stands out.
    QPalette tabPalette = tabs->palette();
    // Each group is set by name, so the names stay yellow when the window loses the focus and turn
    // a dull yellow when the bar is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        tabPalette.setColor(group, QPalette::WindowText, off ? QColor(150, 150, 100) : QColor(Qt::yellow));
        tabPalette.setColor(group, QPalette::ButtonText, off ? QColor(150, 150, 100) : QColor(Qt::yellow));
        tabPalette.setColor(group, QPalette::Button, QColor(40, 48, 72));
        tabPalette.setColor(group, QPalette::Window, QColor(56, 64, 92));
        tabPalette.setColor(group, QPalette::Light, QColor(96, 104, 132));
        tabPalette.setColor(group, QPalette::Dark, QColor(24, 28, 44));
    }
    tabs->setPalette(tabPalette);
    // Fits the starting width, 385. fitFileTabs later sets it to the tabs' x plus their new width:
    // with the row at the window's left edge and a window 800 wide, the tabs get 800 - 145 - 10 =
    // 645 and the row 790.
    row->setFixedSize(145 + 240, 26);
    c.fileBar->addWidget(row);
    window->addToolBar(Qt::TopToolBarArea, c.fileBar);
}

} // namespace

// Call it once per window. The struct is returned by value, but copies share the same objects, and
// its pointers are valid only as long as the window keeps those objects.
MainControls buildMainControls(QMainWindow *window)
{
    MainControls c;
    buildActions(window, c);
    buildMenus(window, c);
    buildCommandBar(window, c);
    buildFileBar(window, c);
    c.statusPanels = new StatusPanels(window);
    // The window takes ownership of the status bar here.
    window->setStatusBar(c.statusPanels);
    // A highlighted menu title shows its hint as its items do.
    StatusPanels *panels = c.statusPanels;
    // The lambda holds the panels' pointer rather than c, which is gone after the return. With
    // panels as context object, the connection ends when they are destroyed.
    QObject::connect(window->menuBar(), &QMenuBar::hovered, panels,
                     [panels](QAction *title) { panels->setPanelText(0, title->statusTip()); });
    return c;
}
