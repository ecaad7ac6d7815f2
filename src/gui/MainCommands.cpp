// The main window's commands: what each action does.

#include "MainWindow.h"

#include "AboutBox.h"
#include "BlockReader.h"
#include "GoToDialog.h"
#include "Platform.h"
#include "SearchDialog.h"
#include "ViewerWindow.h"
#include "WindowArrangement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>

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
    connect(c.copy, &QAction::triggered, this, &MainWindow::copySelection);
    connect(c.cut, &QAction::triggered, this, &MainWindow::cutSelection);
    connect(c.paste, &QAction::triggered, this, &MainWindow::pasteText);
    connect(c.find, &QAction::triggered, this, &MainWindow::find);
    connect(c.findAgain, &QAction::triggered, this, &MainWindow::findAgain);
    connect(c.toggleView, &QAction::triggered, this, &MainWindow::toggleView);
    connect(c.pageUp, &QAction::triggered, this, &MainWindow::pageUp);
    connect(c.pageDown, &QAction::triggered, this, &MainWindow::pageDown);
    connect(c.goTo, &QAction::triggered, this, &MainWindow::goToPosition);
    connect(c.cascade, &QAction::triggered, m_mdiArea, &QMdiArea::cascadeSubWindows);
    connect(c.tileHorizontal, &QAction::triggered, this, [this] { arrangement::tile(m_mdiArea, Qt::Vertical); });
    connect(c.tileVertical, &QAction::triggered, this, [this] { arrangement::tile(m_mdiArea, Qt::Horizontal); });
    connect(c.minimizeAll, &QAction::triggered, this, [this] { arrangement::minimizeAll(m_mdiArea); });
    connect(c.arrangeAll, &QAction::triggered, this, [this] { arrangement::arrangeIcons(m_mdiArea); });
    connect(c.about, &QAction::triggered, this, &MainWindow::showAbout);
    connect(c.stopSearch, &QAction::triggered, this, &MainWindow::stopSearch);

    // The edit commands follow the focused text control's selection.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (auto *line = qobject_cast<QLineEdit *>(now))
            connect(line, &QLineEdit::selectionChanged, this, &MainWindow::updateCommands, Qt::UniqueConnection);
        updateCommands();
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::updateCommands);
}

void MainWindow::showOpenDialog()
{
    QFileDialog dialog(this, QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("openDialog"));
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
    openFile(QFile::encodeName(dialog.selectedFiles().constFirst()));
}

void MainWindow::closeAll()
{
    QPointer<MainWindow> self(this);
    QList<QPointer<QMdiSubWindow>> open;
    for (QMdiSubWindow *w : m_mdiArea->subWindowList())
        open.append(w);
    for (const QPointer<QMdiSubWindow> &w : std::as_const(open)) {
        if (w) {
            w->close();
            platform::ProcessMessages();
            if (!self)
                return;
        }
    }
    // A window opened meanwhile (a drop, say) stays open, and so do the
    // commands on it.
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
    GoToDialog dialog(this, limit);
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
    if (!v) {
        platform::MessageBeep();
        return;
    }
    QPointer<ViewerWindow> viewer(v);
    std::unique_ptr<SearchDialog> dialog;
    try {
        dialog.reset(new SearchDialog(this));
    } catch (const std::bad_alloc &) {
        platform::ShowMessage(QStringLiteral("Not enough memory"));
        return;
    }
    const bool accepted = dialog->ask();
    const QString text = dialog->text();
    dialog.reset();
    if (accepted) {
        m_lastSearchText = searchBytes(text);
        if (viewer)
            viewer->find(m_lastSearchText);
    }
}

void MainWindow::findAgain()
{
    if (ViewerWindow *v = activeViewer())
        v->find(m_lastSearchText);
    else
        platform::MessageBeep();
}

void MainWindow::showAbout()
{
    AboutBox box(this);
    box.exec();
}

void MainWindow::stopSearch()
{
    for (QMdiSubWindow *w : m_mdiArea->subWindowList())
        if (auto *v = qobject_cast<ViewerWindow *>(w))
            v->stopSearch();
}

// ------------------------------------------------------------ edit commands

namespace {
QWidget *focusedTextControl()
{
    QWidget *w = QApplication::focusWidget();
    if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QLineEdit *>(w))
        return w;
    return nullptr;
}
} // namespace

bool MainWindow::hasTextSelection() const
{
    QWidget *w = focusedTextControl();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w))
        return edit->textCursor().hasSelection();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->hasSelectedText();
    return false;
}

void MainWindow::copySelection()
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(focusedTextControl()))
        edit->copy();
    else if (auto *line = qobject_cast<QLineEdit *>(focusedTextControl()))
        line->copy();
}

void MainWindow::cutSelection()
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(focusedTextControl()))
        edit->cut();
    else if (auto *line = qobject_cast<QLineEdit *>(focusedTextControl()))
        line->cut();
}

void MainWindow::pasteText()
{
    if (auto *edit = qobject_cast<QPlainTextEdit *>(focusedTextControl()))
        edit->paste();
    else if (auto *line = qobject_cast<QLineEdit *>(focusedTextControl()))
        line->paste();
}
