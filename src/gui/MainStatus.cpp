// The main window's status bar and the bars that follow its width.

#include "MainWindow.h"

#include "BlockReader.h"
#include "Platform.h"
#include "StatusPanels.h"
#include "ViewerWindow.h"

#include <QStatusTipEvent>
#include <QTabBar>

void MainWindow::showFileStatus()
{
    StatusPanels *panels = statusPanels();
    if (ViewerWindow *v = activeViewer()) {
        const FileState *reader = v->reader();
        // The caption names the file as given ("(standard input)" for a pipe).
        panels->setPanelText(1, reader ? platform::DisplayName(v->caption()) : QString());
        panels->setPanelText(3, QString::number(reader ? reader->fileSize() : 0));
    } else {
        panels->setPanelText(3, QString());
        panels->setPanelText(1, QString());
    }
    showEncodingStatus();
}

void MainWindow::showEncodingStatus()
{
    const ViewerWindow *v = activeViewer();
    statusPanels()->setEncodingText(v ? QString::fromLatin1(displayName(v->encoding())) : QString());
}

void MainWindow::showPositionStatus()
{
    if (ViewerWindow *v = activeViewer())
        statusPanels()->setPanelText(2, QString::number(v->blockOffset()));
}

void MainWindow::showStatus()
{
    showFileStatus();
    showPositionStatus();
    showCursorStatus();
}

// The cursor's offset in decimal and hex, and how many bytes are selected
// when more than the cursor's.
void MainWindow::showCursorStatus()
{
    const ViewerWindow *v = activeViewer();
    const ByteSelection selection = v ? v->selection() : ByteSelection {};
    QString text;
    if (selection.hasCursor()) {
        text = QStringLiteral("Cursor %1 (0x%2)").arg(selection.cursor).arg(selection.cursor, 0, 16);
        if (selection.isRange())
            text += QStringLiteral(", %1 selected").arg(selection.length());
    }
    statusPanels()->setCursorText(text);
}

// A running search's progress and where a stopped one ended show in the
// hints panel.
namespace {
const QString SearchingPrefix = QStringLiteral("Searching\u2026 ");
}

void MainWindow::showSearchProgress(int percent)
{
    statusPanels()->setPanelText(0, SearchingPrefix + QStringLiteral("%1 % \u2014 Esc stops").arg(percent));
}

void MainWindow::showSearchStopped(qint64 offset)
{
    statusPanels()->setPanelText(0, QStringLiteral("Search stopped at %1").arg(offset));
}

// Once no search runs, its progress is gone from the panel.
void MainWindow::clearSearchProgress()
{
    for (ViewerWindow *v : openViewers())
        if (v->isSearching())
            return;
    if (panelText(0).startsWith(SearchingPrefix))
        statusPanels()->setPanelText(0, QString());
}

QString MainWindow::panelText(int index) const { return statusPanels()->panelText(index); }
int MainWindow::panelWidth(int index) const { return statusPanels()->panelWidth(index); }

// The panels take fixed shares of the main window's width. That width is the
// window's own, without the frame the window manager draws around it: the
// frame is not known before the window is mapped, may change without a
// resize, and the designed size is the window's own.
void MainWindow::resizePanels()
{
    static constexpr double Shares[StatusPanels::Count] = {0.5, 0.2, 0.15, 0.15};
    for (int i = 0; i < StatusPanels::Count; ++i)
        statusPanels()->setPanelWidth(i, static_cast<int>(width() * Shares[i]));
}

// The tabs reach to 10 pixels short of the window's right edge.
void MainWindow::fitFileTabs()
{
    QTabBar *tabs = fileTabs();
    const int w = width() - tabs->mapTo(this, QPoint(0, 0)).x() - 10;
    tabs->resize(qMax(0, w), tabs->height());
    if (QWidget *row = tabs->parentWidget())
        row->setFixedWidth(tabs->x() + tabs->width());
}

bool MainWindow::event(QEvent *e)
{
    // Hints go to panel 0, leaving the other panels in place.
    if (e->type() == QEvent::StatusTip) {
        if (StatusPanels *panels = statusPanels())
            panels->setPanelText(0, static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}
