#pragma once
// The results pane under the window area: the matches Find all has listed
// in the active viewer's file, with their count as it grows. Enter or a
// double-click on a row takes that file's window to the match.

#include <QDockWidget>
#include <QPointer>

class FindAllResults;
class QLabel;
class QTableView;
class ViewerWindow;

class FindAllDock : public QDockWidget {
    Q_OBJECT
public:
    explicit FindAllDock(QWidget *parent);

    QTableView *table() const { return m_table; }
    QLabel *countLabel() const { return m_count; }
    // Shows these results (null: none).
    void showResults(FindAllResults *results);
    FindAllResults *results() const { return m_results; }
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
    QTableView *m_table = nullptr;
    QPointer<FindAllResults> m_results;
    QMetaObject::Connection m_summary;
};
