/*
 * Shows what the bytes at the followed viewer's cursor read as. Selection moves and block changes
 * both lead to refresh(), which fills the inspector from the loaded block when that holds enough
 * bytes, and otherwise asks the viewer for a range read that arrived() takes in. One read at most
 * is awaited at a time: m_pending holds its id, and 0 means none.
 */
#include "InspectorDock.h"

#include "ByteValues.h"
#include "DataInspector.h"
#include "ViewerWindow.h"

namespace {
constexpr qint64 InspectedBytes = static_cast<qint64>(bytevalues::MaxBytes);
}

InspectorDock::InspectorDock(QWidget *parent)
    : QDockWidget(QStringLiteral("Data inspector"), parent)
{
    setObjectName(QStringLiteral("inspectorDock"));
    setAccessibleName(QStringLiteral("Data inspector"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_inspector = new DataInspector(this);
    setWidget(m_inspector);
    // Hidden, it reads nothing; shown, it catches up.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refresh();
    });
}

void InspectorDock::follow(ViewerWindow *viewer)
{
    if (viewer == m_viewer)
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_viewer = viewer;
    // The old viewer is disconnected, so its answer can't come any more; an id left here would
    // keep refresh() from ever asking again.
    m_pending = 0;
    if (viewer) {
        m_connections = {
            connect(viewer, &ViewerWindow::selectionChanged, this, &InspectorDock::refresh),
            // The block the cursor's bytes are in may have arrived.
            connect(viewer, &ViewerWindow::blockMoved, this, &InspectorDock::refresh),
            connect(viewer, &ViewerWindow::rangeRead, this, &InspectorDock::arrived),
        };
    }
    refresh();
}

void InspectorDock::refresh()
{
    if (!isVisible())
        return;
    const ByteSelection selection = m_viewer ? m_viewer->selection() : ByteSelection {};
    const FileState *file = m_viewer ? m_viewer->reader() : nullptr;
    if (!file || !selection.hasCursor()) {
        m_inspector->clearValues();
        return;
    }
    const qint64 cursor = selection.cursor;
    const qint64 begin = file->blockOffset();
    const qint64 end = begin + file->bytesRead();
    // A block read short is the last: the file ends with it.
    const bool fileEndsHere = file->bytesRead() < file->blockSize();
    // With a full block covering 0 to 4095, a cursor at 4095 needs bytes past the block and goes
    // to the range read. In a short last block nothing follows, so the few bytes left are shown.
    if (cursor >= begin && cursor < end && (cursor + InspectedBytes <= end || fileEndsHere)) {
        const auto *data = reinterpret_cast<const char *>(file->data()) + (cursor - begin);
        m_inspector->showBytes(QByteArray(data, static_cast<qsizetype>(qMin(InspectedBytes, end - cursor))));
        return;
    }
    // One read at a time: its answer looks again where the cursor is then.
    if (m_pending == 0)
        m_pending = m_viewer->readRange(cursor, InspectedBytes);
}

void InspectorDock::arrived(const RangeRead &range)
{
    if (range.id != m_pending)
        return;
    m_pending = 0;
    const ByteSelection selection = m_viewer ? m_viewer->selection() : ByteSelection {};
    // The cursor may have moved while the read ran; bytes for another offset are dropped and the
    // search for the right ones starts over.
    if (selection.hasCursor() && selection.cursor == range.offset)
        m_inspector->showBytes(range.bytes);
    else
        refresh();
}
