#pragma once
// The main window: an MDI frame with the menu, the command and file tool
// bars and the status bar; start-up and the program's entry.

#include <QByteArray>
#include <QMainWindow>

#include <array>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QTabBar;
class QToolBar;
class QToolButton;
class TMDIChild;
class TStatusPanels;

// The names given on the command line, opened when the main window is first
// shown.
extern std::vector<std::string> CommandLineFiles;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *owner = nullptr);
    ~TMainForm() override;

    QByteArray LastSearchText;

    // Viewer windows, most recently focused first.
    int MDIChildCount() const;
    TMDIChild *MDIChildren(int i) const;
    TMDIChild *ActiveMDIChild() const;
    QMdiArea *MDIArea() const { return m_mdiArea; }

    // The main window's client area (tool bars and status bar included).
    int ClientHeight() const { return height(); }
    int ClientWidth() const { return width(); }
    void SetClientHeight(int h);
    void SetClientWidth(int w);

    // Opening files and the list of open files.
    TMDIChild *OpenFile(const QByteArray &name);
    void FileOpen1Execute();
    void DisableFileCommands();
    void EnableFileCommands();
    void RebuildFileList();
    void SelectFileEntry(const QByteArray &name);
    void ActivateFile(const QByteArray &name);
    void RemoveFileEntry(const QByteArray &name);
    void lfichsClick();
    void tabsChange();
    void Cerrartodo1Click();

    // Commands.
    void FileExit1Execute();
    void SpeedButton2Click(); // Page Up
    void SpeedButton1Click(); // Page Down
    void SpeedButton4Click(); // Go to
    void SpeedButton5Click(); // Text/Hex view
    void Astext1Click();
    void Buscar1Click();        // Find
    void Buscardenuevo1Click(); // Find Again
    void HelpAbout1Execute();
    void StopSearch();
    // Esc stops searches only while one runs.
    void UpdateSearchCommands();

    // Status bar.
    void ShowFileStatus();
    void ShowPositionStatus();
    void ShowStatus();
    void SetPanelWidth(int index, double fraction);
    void StatusBarResize();
    int PanelWidth(int index) const;
    QString PanelText(int index) const;

    // Keeps the edit commands in step with a text control's selection.
    void WatchTextControl(QPlainTextEdit *edit);

    // Controls and commands, named for tests and for the accessibility tree.
    QToolBar *ToolBar2 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QComboBox *lfichs = nullptr;
    QTabBar *tabs = nullptr;
    TStatusPanels *StatusBar = nullptr;

    QMenu *File1 = nullptr;
    QMenu *Edit1 = nullptr;
    QMenu *View1 = nullptr;
    QMenu *Window1 = nullptr;
    QMenu *Help1 = nullptr;

    QAction *FileOpen1 = nullptr;
    QAction *FileClose1 = nullptr;
    QAction *FileExit1 = nullptr;
    QAction *EditCut1 = nullptr;
    QAction *EditCopy1 = nullptr;
    QAction *EditPaste1 = nullptr;
    QAction *WindowCascade1 = nullptr;
    QAction *WindowTileHorizontal1 = nullptr;
    QAction *WindowTileVertical1 = nullptr;
    QAction *WindowMinimizeAll1 = nullptr;
    QAction *WindowArrangeAll1 = nullptr;
    QAction *HelpAbout1 = nullptr;
    QAction *StopSearch1 = nullptr;

    QAction *Cerrartodo1 = nullptr;
    QAction *Buscar1 = nullptr;
    QAction *Buscardenuevo1 = nullptr;
    QAction *Astext1 = nullptr;
    QAction *Atrs1 = nullptr;
    QAction *Adelante1 = nullptr;
    QAction *Ira1 = nullptr;

    QToolButton *ToolButton1 = nullptr;
    QToolButton *ToolButton5 = nullptr;
    QToolButton *ToolButton8 = nullptr;
    QToolButton *ToolButton10 = nullptr;
    QToolButton *ToolButton11 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton5 = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void FormShow();
    void FormResize();
    void subWindowActivated(QMdiSubWindow *window);
    void updateWindowCommands();
    void updateEditCommands();
    void rebuildWindowList();
    void tileWindows(Qt::Orientation orientation);
    void minimizeAll();
    void arrangeIcons();
    int tabsLeft() const;

    QMdiArea *m_mdiArea = nullptr;
    QList<QAction *> m_windowListActions;
    bool m_shown = false;
};

extern TMainForm *MainForm;

// The program's entry: options, the file names, the main window and the
// event loop. Returns the exit code.
int PagraMain(int argc, char **argv);
