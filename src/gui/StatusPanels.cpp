#include "StatusPanels.h"

#include "PanelWidths.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

#include <vector>

namespace {
const char *const panelNames[StatusPanels::Count] = {"Hint", "File name", "Block offset", "File size"};
const char *const cursorName = "Cursor";
const char *const encodingName = "Encoding";

// A listener hears what a panel holds and then its text: "Block offset: 768".
QString panelAccessibleName(const char *what, const QString &text)
{
    const QString name = QString::fromLatin1(what);
    return text.isEmpty() ? name : name + QLatin1String(": ") + text;
}

QLabel *newPanel(QWidget *row, const QString &objectName, const char *what)
{
    auto *label = new QLabel(row);
    label->setObjectName(objectName);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(panelAccessibleName(what, QString()));
    return label;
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
    for (int i = 0; i < Count; ++i)
        m_labels[static_cast<size_t>(i)] = newPanel(m_row, QStringLiteral("panel%1").arg(i), panelNames[i]);
    m_cursor = newPanel(m_row, QStringLiteral("cursorPanel"), cursorName);
    m_cursor->hide();
    m_encoding = newPanel(m_row, QStringLiteral("encodingPanel"), encodingName);
    m_encoding->setCursor(Qt::PointingHandCursor);
    m_encoding->installEventFilter(this);
    m_row->installEventFilter(this);
    addWidget(m_row, 1);
}

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row && event->type() == QEvent::Resize)
        placePanels();
    if (watched == m_encoding && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_encoding->rect().contains(mouse->position().toPoint())) {
            emit encodingPanelClicked();
            return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusPanels::setPanelText(int index, const QString &text)
{
    QLabel *label = m_labels[static_cast<size_t>(index)];
    if (label->text() != text) {
        label->setText(text);
        label->setAccessibleName(panelAccessibleName(panelNames[index], text));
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

void StatusPanels::setEncodingText(const QString &text)
{
    if (m_encoding->text() == text)
        return;
    m_encoding->setText(text);
    m_encoding->setAccessibleName(panelAccessibleName(encodingName, text));
    placePanels();
}

void StatusPanels::setCursorText(const QString &text)
{
    if (m_cursor->text() == text)
        return;
    m_cursor->setText(text);
    m_cursor->setAccessibleName(panelAccessibleName(cursorName, text));
    m_cursor->setVisible(!text.isEmpty());
    placePanels();
}

void StatusPanels::placePanels()
{
    // The encoding panel ends where the row ends, as wide as its text, the
    // cursor panel before it likewise. The four others fill the row up to
    // them: they start at the bar's left edge;
    // the last takes what is left, however wide panel 3 was set. The offset
    // and the size are never cut: they take the room they need from the
    // hint panel, then the name's.
    const int h = m_row->height();
    const int encodingWidth = m_encoding->sizeHint().width();
    const int cursorWidth = m_cursor->text().isEmpty() ? 0 : m_cursor->sizeHint().width();
    const int room = qMax(0, m_row->width() - encodingWidth - cursorWidth);
    m_cursor->setGeometry(room, 0, cursorWidth, h);
    m_encoding->setGeometry(room + cursorWidth, 0, encodingWidth, h);

    const std::vector<int> wanted(m_widths.begin(), m_widths.end());
    std::vector<int> least(Count, 0);
    for (int i = NumberPanel; i < Count; ++i)
        least[static_cast<size_t>(i)] = m_labels[static_cast<size_t>(i)]->sizeHint().width();
    const std::vector<int> widths = fitPanelWidths(wanted, least, {0, 1}, room);
    m_borrowing = widths != fitPanelWidths(wanted, std::vector<int>(Count, 0), {0, 1}, room);
    int x = 0;
    for (int i = 0; i < Count; ++i) {
        const int w = widths[static_cast<size_t>(i)];
        m_labels[static_cast<size_t>(i)]->setGeometry(x, 0, w, h);
        x += w;
    }
}
