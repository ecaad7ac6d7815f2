#pragma once
// The results pane under the window area: the matches Find all has listed
// in the active viewer's file, or in every open window's, with their count
// as it grows. Enter or a double-click on a row takes that file's window to
// the match.

#include <QDockWidget>
#include <QPointer>

class FindAllList;
class FindAllResults;
class MatchTable;
class QLabel;
class ViewerWindow;

class FindAllDock : public QDockWidget {
    Q_OBJECT
public:
    explicit FindAllDock(QWidget *parent);

    MatchTable *table() const { return m_table; }
    QLabel *countLabel() const { return m_count; }
    // Shows this list (null: none).
    void showResults(FindAllList *list);
    FindAllList *list() const { return m_list; }
    // The list shown when it is one window's.
    FindAllResults *results() const;
    // Opens the result after the current one (step 1; the first when none
    // is) or before it (step -1; the last when none is). False when there
    // is none.
    bool openNext(int step = 1);

signals:
    // The window was sent to a match: the holder brings it forward.
    void matchOpened(ViewerWindow *viewer);

private:
    void open(int row);
    void showSummary();

    QLabel *m_count = nullptr;
    MatchTable *m_table = nullptr;
    QPointer<FindAllList> m_list;
    QMetaObject::Connection m_summary;
};
