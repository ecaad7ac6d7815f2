#include "StatusPanels.h"

#include "PanelWidths.h"

#include <QLabel>
#include <QResizeEvent>

#include <vector>

namespace {
const char *const panelNames[StatusPanels::Count] = {"Hint", "File name", "Block offset", "File size"};

// A listener hears what a panel holds and then its text: "Block offset: 768".
QString panelAccessibleName(int index, const QString &text)
{
    const QString what = QString::fromLatin1(panelNames[index]);
    return text.isEmpty() ? what : what + QLatin1String(": ") + text;
}
} // namespace

StatusPanels::StatusPanels(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusPanels"));
    setSizeGripEnabled(true);
    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("panelRow"));
    m_row->setMinimumSize(0, fontMetrics().height() + 4);
    for (int i = 0; i < Count; ++i) {
        auto *label = new QLabel(m_row);
        label->setObjectName(QStringLiteral("panel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setAccessibleName(panelAccessibleName(i, QString()));
        m_labels[static_cast<size_t>(i)] = label;
    }
    m_row->installEventFilter(this);
    addWidget(m_row, 1);
}

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row && event->type() == QEvent::Resize)
        placePanels();
    return QStatusBar::eventFilter(watched, event);
}

void StatusPanels::setPanelText(int index, const QString &text)
{
    QLabel *label = m_labels[static_cast<size_t>(index)];
    if (label->text() != text) {
        label->setText(text);
        label->setAccessibleName(panelAccessibleName(index, text));
        // A longer number takes room; a shorter one gives back what was taken.
        if (index >= NumberPanel && (m_borrowing || label->sizeHint().width() > label->width()))
            placePanels();
    }
}

QString StatusPanels::panelText(int index) const { return m_labels[static_cast<size_t>(index)]->text(); }

void StatusPanels::setPanelWidth(int index, int width)
{
    m_widths[static_cast<size_t>(index)] = qMax(0, width);
    placePanels();
}

void StatusPanels::placePanels()
{
    // The row starts at the bar's left edge; the last panel takes what is
    // left of the row, however wide panel 3 was set, and ends where the row
    // ends, its frame in sight. The offset and the size are never cut: they
    // take the room they need from the hint panel, then the name's.
    const std::vector<int> wanted(m_widths.begin(), m_widths.end());
    std::vector<int> least(Count, 0);
    for (int i = NumberPanel; i < Count; ++i)
        least[static_cast<size_t>(i)] = m_labels[static_cast<size_t>(i)]->sizeHint().width();
    const std::vector<int> widths = fitPanelWidths(wanted, least, {0, 1}, m_row->width());
    m_borrowing = widths != fitPanelWidths(wanted, std::vector<int>(Count, 0), {0, 1}, m_row->width());
    const int h = m_row->height();
    int x = 0;
    for (int i = 0; i < Count; ++i) {
        const int w = widths[static_cast<size_t>(i)];
        m_labels[static_cast<size_t>(i)]->setGeometry(x, 0, w, h);
        x += w;
    }
}
