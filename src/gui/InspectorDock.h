#pragma once
// The data inspector beside the window area: what the bytes at the active
// viewer's cursor read as. The bytes come from the block shown when it holds
// them, else from the viewer's reader on its thread.

#include "FileReader.h"

#include <QDockWidget>
#include <QList>
#include <QPointer>

class DataInspector;
class ViewerWindow;

class InspectorDock : public QDockWidget {
    Q_OBJECT
public:
    explicit InspectorDock(QWidget *parent);

    DataInspector *inspector() const { return m_inspector; }
    // Follows this window's cursor; null: no window, every value blank.
    void follow(ViewerWindow *viewer);

private:
    void refresh();
    void arrived(const RangeRead &range);

    DataInspector *m_inspector = nullptr;
    QPointer<ViewerWindow> m_viewer;
    QList<QMetaObject::Connection> m_connections;
    unsigned m_pending = 0; // the read on its way, or 0
};
