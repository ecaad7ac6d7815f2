// The hex page's cursor and selection: where they fall on the page, and the
// clicks, drags and keys that move them.

#include "HexPageView.h"

#include "BlockReader.h"
#include "HexFormat.h"
#include "PageAccessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

namespace {

// An empty result is how keyPressEvent learns that a key is not a cursor key and must go to the
// base class.
std::optional<CursorKey> cursorKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return CursorKey::Left;
    case Qt::Key_Right:
        return CursorKey::Right;
    case Qt::Key_Up:
        return CursorKey::Up;
    case Qt::Key_Down:
        return CursorKey::Down;
    case Qt::Key_Home:
        return CursorKey::LineStart;
    case Qt::Key_End:
        return CursorKey::LineEnd;
    default:
        return std::nullopt;
    }
}

// The rows and columns a click hits: each line's pitch, each hex text with
// the gap after it, each character.
constexpr int LinePitch = hexpage::lineY(1) - hexpage::lineY(0);
// The hit tests divide by these pitches, so they hold only while the columns stay evenly spaced.
constexpr int HexPitch = hexpage::hexX(1) - hexpage::hexX(0);
constexpr int CharPitch = hexpage::charX(1) - hexpage::charX(0);

} // namespace

// The other methods number a byte as line times 16 plus column, so this sum bounds those numbers
// only while every line but the last is full.
int HexPageView::byteCount() const
{
    int n = 0;
    for (const Line &line : m_lines)
        n += line.count;
    return n;
}

// A new page settles the outstanding request, so m_pageAsked is cleared. The selection is in file
// offsets and stays as it is, but its cells move, hence the paint.
void HexPageView::setPageOffset(qint64 offset)
{
    if (offset == m_pageOffset)
        return;
    m_pageOffset = offset;
    m_pageAsked = -1;
    requestPaint();
}

// One end past the file drops the whole selection: at a size of 100 a cursor on 99 stays, one on
// 100 goes.
void HexPageView::setFileSize(qint64 size)
{
    m_fileSize = qMax<qint64>(size, 0);
    if (m_selection.hasCursor() && (m_selection.cursor >= m_fileSize || m_selection.anchor >= m_fileSize))
        applySelection(ByteSelection {});
}

// Any selection without a cursor becomes the default one, so that two of them compare equal and no
// change is reported.
void HexPageView::setSelection(const ByteSelection &selection)
{
    applySelection(selection.hasCursor() ? selection : ByteSelection {});
}

int HexPageView::cursorByte() const
{
    if (!m_selection.hasCursor())
        return -1;
    // The range is checked in 64 bits before the cast, as the cursor may be far from this page.
    const qint64 b = m_selection.cursor - m_pageOffset;
    return b >= 0 && b < byteCount() ? static_cast<int>(b) : -1;
}

std::pair<int, int> HexPageView::selectedBytes() const
{
    if (!m_selection.isRange())
        return { 0, 0 };
    // The selection is clipped to the page. With the page at 512 and bytes 500 to 520 selected,
    // this gives 0 and 9; a selection wholly on other pages ends with last <= first.
    const qint64 first = qMax<qint64>(m_selection.first() - m_pageOffset, 0);
    const qint64 last = qMin<qint64>(m_selection.last() + 1 - m_pageOffset, byteCount());
    if (last <= first)
        return { 0, 0 };
    return { static_cast<int>(first), static_cast<int>(last) };
}

int HexPageView::byteAt(const QPoint &point) const
{
    const int top = hexpage::lineY(0);
    if (point.y() < top)
        return -1;
    const int k = (point.y() - top) / LinePitch;
    int i = -1;
    if (point.x() >= hexpage::hexX(0) && point.x() < hexpage::hexX(hexpage::BytesPerLine))
        i = (point.x() - hexpage::hexX(0)) / HexPitch;
    else if (point.x() >= hexpage::charX(0) && point.x() < hexpage::charX(hexpage::BytesPerLine))
        i = (point.x() - hexpage::charX(0)) / CharPitch;
    // A line past the last one holds 0 bytes, so this also rejects points below the text.
    if (i < 0 || i >= lineByteCount(k))
        return -1;
    return k * hexpage::BytesPerLine + i;
}

int HexPageView::nearestByte(const QPoint &point) const
{
    const int count = byteCount();
    if (count == 0)
        return -1;
    const int top = hexpage::lineY(0);
    const int k = qBound(0, (point.y() - top) / LinePitch, lineCount() - 1);
    // Left of the middle of the gap between the columns: the hex column.
    const int middle = (hexpage::hexX(hexpage::BytesPerLine) + hexpage::charX(0)) / 2;
    const int i
        = point.x() < middle ? (point.x() - hexpage::hexX(0)) / HexPitch : (point.x() - hexpage::charX(0)) / CharPitch;
    const int b = k * hexpage::BytesPerLine + qBound(0, i, hexpage::BytesPerLine - 1);
    return qMin(b, count - 1);
}

void HexPageView::placeCursor(int b, bool extend)
{
    if (b < 0 || b >= byteCount())
        return;
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    applySelection(::placeCursor(m_selection, m_pageOffset + b, extend));
}

void HexPageView::applySelection(const ByteSelection &selection)
{
    if (selection == m_selection)
        return;
    // Stored before the signal, so a slot that reads the selection sees the new one, and one that
    // sets the same selection again returns above without a second signal.
    m_selection = selection;
    requestPaint();
    emit selectionChanged(m_selection.anchor, m_selection.cursor);
    reportCaret();
}

void HexPageView::reportCaret()
{
    if (!QAccessible::isActive() || cursorByte() < 0)
        return;
    QAccessibleTextCursorEvent moved(this, pageTextOffset(this, cursorByte()));
    QAccessible::updateAccessibility(&moved);
    const auto [first, last] = selectedBytes();
    if (last > first) {
        // The end offset is exclusive: the start of the last selected byte's hex text plus its two
        // digits.
        QAccessibleTextSelectionEvent selected(this, pageTextOffset(this, first), pageTextOffset(this, last - 1) + 2);
        QAccessible::updateAccessibility(&selected);
    }
}

void HexPageView::keyPressEvent(QKeyEvent *event)
{
    const std::optional<CursorKey> key = cursorKey(event->key());
    // Arrow keys can carry the keypad flag, which must not count as a modifier here.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!key || (modifiers & ~Qt::ShiftModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const CursorField field { m_fileSize, m_pageOffset, BlockReader::DefaultBlockSize };
    const CursorMove move = moveCursor(m_selection, *key, modifiers & Qt::ShiftModifier, field);
    applySelection(move.selection);
    // The cursor's block is asked for unless it is shown or on its way; the
    // block asked for last may no longer be the one the cursor is on.
    const qint64 shown = m_pageOffset / BlockReader::DefaultBlockSize;
    const qint64 wanted = shown + move.pageStep;
    // With block 5 shown, a move to block 6 asks once; further keys within 6 find it coming. A
    // move back to 5 before it arrives differs from 6 and asks for 5.
    const qint64 coming = m_pageAsked >= 0 ? m_pageAsked : shown;
    if (move.selection.hasCursor() && wanted != coming) {
        // Set before the signal: a slot may change the page at once, which resets this to -1, and
        // a later assignment would undo that.
        m_pageAsked = wanted;
        emit pageRequested(move.selection.cursor);
    }
}

void HexPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int b = byteAt(event->position().toPoint());
    // A press outside the cells starts no drag, so later moves are ignored too.
    if (b < 0)
        return;
    m_dragging = true;
    placeCursor(b, event->modifiers() & Qt::ShiftModifier);
}

void HexPageView::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is checked as well, in case the release never reached this widget.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    placeCursor(nearestByte(event->position().toPoint()), true);
}

void HexPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}
