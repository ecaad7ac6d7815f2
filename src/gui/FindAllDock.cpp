/*
 * Shows one list of matches at a time with its summary above it, and sends viewer windows to the
 * matches. showResults() swaps the table's model together with the connection that keeps the label
 * current. The list is held by a QPointer, so code here checks for one that has gone. Activating a
 * row and openNext() both end in open(), which emits matchOpened() only if the viewer could show
 * the match.
 */
#include "FindAllDock.h"

#include "FindAllList.h"
#include "FindAllResults.h"
#include "MatchTable.h"
#include "ViewerWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The match's own colours, which stand out on a selected row too.
const QColor MatchBackground(255, 222, 0);
const QColor MatchText(Qt::black);

// Draws a line of context with its match marked.
class ContextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A file's heading, or a line still being read, has no span and is drawn the usual way.
        const QVariant span = index.data(FindAllList::MatchSpanRole);
        if (!span.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text emptied the style draws only the rest of the cell, such as its selection;
        // otherwise the line would show twice, under the three pieces drawn below.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QPoint match = span.toPoint();
        const QRect r = opt.rect.adjusted(3, 0, -3, 0);
        const QFontMetrics fm(opt.font);
        const QString before = text.left(match.x());
        const QString found = text.mid(match.x(), match.y());
        // The pieces are placed by measured width: for a span of (25, 4), the first 25 characters
        // are measured to find where the 4 marked ones begin, and the rest follows after their
        // width.
        const int x = r.left() + fm.horizontalAdvance(before);
        painter->save();
        const QColor ink
            = opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        painter->fillRect(QRect(x, r.top() + 1, fm.horizontalAdvance(found), r.height() - 2), MatchBackground);
        painter->setPen(ink);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, before);
        painter->setPen(MatchText);
        painter->drawText(r.adjusted(x - r.left(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, found);
        painter->setPen(ink);
        painter->drawText(r.adjusted(x - r.left() + fm.horizontalAdvance(found), 0, 0, 0),
            Qt::AlignLeft | Qt::AlignVCenter, text.mid(match.x() + match.y()));
        painter->restore();
    }
};

} // namespace

FindAllDock::FindAllDock(QWidget *parent)
    : QDockWidget(QStringLiteral("Find all"), parent)
{
    setObjectName(QStringLiteral("findAllDock"));
    setAccessibleName(QStringLiteral("Find all results"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    m_count = new QLabel(body);
    m_count->setObjectName(QStringLiteral("findAllCount"));
    m_count->setAccessibleName(QStringLiteral("Matches found"));
    m_table = new MatchTable(body);
    m_table->setObjectName(QStringLiteral("findAllTable"));
    m_table->setAccessibleName(QStringLiteral("Matches"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->header()->setStretchLastSection(true);
    // The view does not take ownership of a delegate, so the table is made its parent.
    m_table->setItemDelegateForColumn(FindAllList::ContextColumn, new ContextDelegate(m_table));
    layout->addWidget(m_count);
    layout->addWidget(m_table);
    setWidget(body);
    connect(m_table, &QAbstractItemView::activated, this, [this](const QModelIndex &index) { open(index.row()); });
}

void FindAllDock::showResults(FindAllList *list)
{
    if (list == m_list && m_table->model() == list)
        return;
    // The former list may live on and go on signalling; without this the label would be refreshed
    // for a list no longer shown.
    disconnect(m_summary);
    m_list = list;
    m_table->setModel(list);
    if (list)
        m_summary = connect(list, &FindAllList::summaryChanged, this, &FindAllDock::showSummary);
    showSummary();
}

FindAllResults *FindAllDock::results() const
{
    return qobject_cast<FindAllResults *>(m_list.data());
}

void FindAllDock::showSummary()
{
    m_count->setText(m_list ? m_list->summary() : QString());
}

bool FindAllDock::openNext(int step)
{
    if (!m_list)
        return false;
    const int rows = m_list->rowCount();
    // Before the first result, the step forward takes the first and the
    // step back the last. Rows that list no match (a file's heading) are
    // passed over.
    int row = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : (step > 0 ? -1 : rows);
    // Moves before it looks, so the current row is not opened again: from -1 a step of 1 tries row
    // 0, and from 5 rows a step of -1 tries row 4. There is no wrapping at either end.
    for (row += step; row >= 0 && row < rows; row += step)
        if (m_list->matchAt(row).viewer) {
            m_table->setCurrentIndex(m_list->index(row, 0));
            m_table->scrollTo(m_table->currentIndex());
            open(row);
            return true;
        }
    return false;
}

void FindAllDock::open(int row)
{
    if (!m_list)
        return;
    // A heading's match has a null viewer, so activating a heading does nothing.
    const FindAllList::Match match = m_list->matchAt(row);
    if (!match.viewer || !match.viewer->showMatchAt(match.begin, match.end))
        return;
    emit matchOpened(match.viewer);
}
