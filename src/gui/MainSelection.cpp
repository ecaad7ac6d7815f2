// The main window's commands on the hex view's selection: Copy, Copy as
// text, and the data inspector that follows the cursor.

#include "MainWindow.h"

#include "ByteCopy.h"
#include "Desktop.h"
#include "InspectorDock.h"
#include "StatusPanels.h"
#include "TextControlTracker.h"
#include "ViewerWindow.h"

#include <QAction>

void MainWindow::connectByteCommands()
{
    const MainControls &c = m_controls;
    m_byteCopy = new ByteCopy(this);
    connect(c.copyAsText, &QAction::triggered, this, &MainWindow::copyAsText);
    connect(
        m_byteCopy, &ByteCopy::copied, this, [this](const QString &text) { statusPanels()->setPanelText(0, text); });
    connect(m_byteCopy, &ByteCopy::refused, this, [this](const QString &why) {
        statusPanels()->setPanelText(0, why);
        m_desktop.beep();
    });

    m_inspectorDock = new InspectorDock(this);
    addDockWidget(Qt::RightDockWidgetArea, m_inspectorDock);
    m_inspectorDock->hide();
    connect(c.dataInspector, &QAction::triggered, m_inspectorDock, &QWidget::setVisible);
    // Closed by its own button, the item follows.
    connect(m_inspectorDock->toggleViewAction(), &QAction::toggled, c.dataInspector, &QAction::setChecked);
}

// The text control's selection first, as before; without one, the bytes
// selected in the hex view.
void MainWindow::copy()
{
    if (m_textControls->hasSelection())
        m_textControls->copy();
    else if (ViewerWindow *v = activeViewer())
        m_byteCopy->copy(v, ByteCopy::Form::Hex);
}

void MainWindow::copyAsText()
{
    if (ViewerWindow *v = activeViewer())
        m_byteCopy->copy(v, ByteCopy::Form::Text);
}
