/*
 * Presents the lines of a HexPageView to Qt's accessibility layer as one text. The factory builds
 * the interface when Qt asks for the class by name, and queries are then answered from the view's
 * current state, with no copy kept here. Bytes and text offsets are converted by pageTextOffset
 * and pageByteAt, and screen positions by cellRect. All of them assume the layout that lineLength
 * counts, plus one character for the break between lines, so a change to the page's text format
 * must reach each of them.
 */
#include "PageAccessibility.h"

#include "HexPageView.h"
#include "TextPageView.h"
#include "HexFormat.h"

#include <QFontMetrics>

namespace {

// Characters in the text of a line of count bytes: "xx xx ... xx  ab...".
int lineLength(int count) { return count > 0 ? 4 * count + 1 : 0; }

// Qt offers the object's class name and then those of its base classes. Null means "not mine" and
// lets Qt go on looking, so the name test must stay ahead of the static_cast, which checks nothing
// itself.
QAccessibleInterface *pageViewFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("HexPageView") && object && object->isWidgetType())
        return new HexPageAccessible(static_cast<HexPageView *>(object));
    return nullptr;
}

} // namespace

// Each earlier line takes its own length and one line break, and each byte before b on its line
// takes three characters, two digits and a space. Byte 4 of the first line is therefore at offset
// 12.
int pageTextOffset(const HexPageView *page, int b)
{
    const int k = b / hexpage::BytesPerLine;
    int start = 0;
    for (int line = 0; line < k && line < page->lineCount(); ++line)
        start += lineLength(page->lineByteCount(line)) + 1;
    return start + 3 * (b % hexpage::BytesPerLine);
}

// Walks the lines until the offset falls inside one. With 3 bytes on a line the hex text ends at
// column 8: column 7 is the second digit of byte 2, column 5 is a space and gives -1, columns 8
// and 9 are the gap, and column 10 is the character of byte 0. A negative offset matches no line.
int pageByteAt(const HexPageView *page, int offset)
{
    int start = 0;
    for (int k = 0; k < page->lineCount(); ++k) {
        const int count = page->lineByteCount(k);
        const int col = offset - start;
        if (col >= 0 && col < lineLength(count)) {
            const int hexEnd = 3 * count - 1;
            if (col < hexEnd)
                return col % 3 < 2 ? k * hexpage::BytesPerLine + col / 3 : -1;
            return col >= hexEnd + 2 ? k * hexpage::BytesPerLine + col - hexEnd - 2 : -1;
        }
        start += lineLength(count) + 1;
    }
    return -1;
}

QString pageAccessibleName(qint64 offset) { return QStringLiteral("Offset %1").arg(offset); }

// The initialiser of a function's static runs once, on the first call, so later calls register
// nothing.
void installPageAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(pageViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

HexPageAccessible::HexPageAccessible(HexPageView *image)
    : QAccessibleWidget(image, QAccessible::EditableText)
{
}

HexPageView *HexPageAccessible::image() const { return static_cast<HexPageView *>(widget()); }

// The role given to the base class is EditableText, so the state has to say that the text cannot
// be changed.
QAccessible::State HexPageAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.editable = false;
    return s;
}

// A name or description set on the widget wins over the generated one.
QString HexPageAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return pageAccessibleName(image()->pageOffset());
    case QAccessible::Description:
        if (!widget()->accessibleDescription().isEmpty())
            return widget()->accessibleDescription();
        return QStringLiteral("Hex view");
    default:
        return QAccessibleWidget::text(t);
    }
}

// The cast matters because the result is a void pointer: the text interface is a second base class
// at its own address, and a plain "this" would point to the wrong part of the object.
void *HexPageAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

// selectedBytes() gives a half-open range within the page. Bytes 2 to 4 of the first line arrive
// as 2 and 5 and become offsets 6 and 14, the end being one past the last digit.
void HexPageAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const auto [first, last] = image()->selectedBytes();
    if (selectionIndex != 0 || last <= first) {
        *startOffset = *endOffset = 0;
        return;
    }
    // From the first selected byte's hex text to the end of the last's.
    *startOffset = pageTextOffset(image(), first);
    *endOffset = pageTextOffset(image(), last - 1) + 2;
}

int HexPageAccessible::selectionCount() const
{
    const auto [first, last] = image()->selectedBytes();
    return last > first ? 1 : 0;
}

// Shrinks the range to its cursor, so the caret stays where it was.
void HexPageAccessible::removeSelection(int selectionIndex)
{
    const ByteSelection &s = image()->selection();
    if (selectionIndex == 0 && s.isRange())
        image()->setSelection(ByteSelection::at(s.cursor));
}

// The end offset is exclusive, so the last byte is looked up one character before it: 6 and 14
// give bytes 2 and 4. If either end falls on a space, a gap or a line break, the selection is left
// as it was. Page bytes become file offsets by adding the page's own.
void HexPageAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    const int first = pageByteAt(image(), startOffset);
    const int last = pageByteAt(image(), endOffset - 1);
    if (selectionIndex != 0 || first < 0 || last < 0)
        return;
    const qint64 page = image()->pageOffset();
    image()->setSelection({ page + first, page + last });
}

int HexPageAccessible::cursorPosition() const
{
    const int b = image()->cursorByte();
    return b >= 0 ? pageTextOffset(image(), b) : 0;
}

void HexPageAccessible::setCursorPosition(int position)
{
    image()->placeCursor(pageByteAt(image(), position), false);
}

// An end that is negative or too large means the end of the text, and a start outside the text is
// clamped to it, so mid() gets a range that exists.
QString HexPageAccessible::text(int startOffset, int endOffset) const
{
    const QString all = image()->pageText();
    startOffset = qBound(0, startOffset, int(all.size()));
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    if (endOffset <= startOffset)
        return {};
    return all.mid(startOffset, endOffset - startOffset);
}

// Breaks stand only between lines, so the first line adds none.
int HexPageAccessible::characterCount() const
{
    const HexPageView *page = image();
    int n = 0;
    for (int k = 0; k < page->lineCount(); ++k)
        n += (k ? 1 : 0) + lineLength(page->lineByteCount(k));
    return n;
}

// Neighbouring cells meet without holes, so a point between two bytes still hits a character. The
// space after a byte reaches to the next byte's digits, and the second half of the gap takes the
// odd pixel: 15 pixels split into 7 and 8. An empty line gets one cell at the first hex position.
QRect HexPageAccessible::cellRect(int k, int col, const QFontMetrics &fm) const
{
    const int count = image()->lineByteCount(k);
    const int advance = fm.horizontalAdvance(QLatin1Char('0'));
    const int y = hexpage::lineY(k);
    auto cell = [&](int x, int w) { return QRect(x, y, qMax(w, 1), fm.height()); };
    if (count <= 0)
        return cell(hexpage::hexX(0), advance);
    const int hexEnd = 3 * count - 1; // the first of the two spaces
    if (col < hexEnd) {
        const int i = col / 3;
        const int digit = col % 3;
        const int x = hexpage::hexX(i) + digit * advance;
        return cell(x, digit < 2 ? advance : hexpage::hexX(i + 1) - x);
    }
    if (col <= hexEnd + 1) {
        // The gap between the last hex text and the first character.
        const int from = hexpage::hexX(count - 1) + 2 * advance;
        const int half = (hexpage::charX(0) - from) / 2;
        return col == hexEnd ? cell(from, half) : cell(from + half, hexpage::charX(0) - from - half);
    }
    const int i = qMin(col - hexEnd - 2, count); // past the end: the line's end
    return cell(hexpage::charX(i), advance);
}

// Screen readers may name any offset, and some ask for every offset of a
// range they did not bound: outside the page's text nothing is measured.
QRect HexPageAccessible::characterRect(int offset) const
{
    // A line's break belongs to that line: with 3 bytes, offset 13 is column 13, which cellRect
    // places just after the last character. This gives a caret at the line's end a rectangle.
    if (offset < 0)
        return {};
    const HexPageView *page = image();
    int start = 0;
    for (int k = 0; k < page->lineCount(); ++k) {
        const int length = lineLength(page->lineByteCount(k));
        if (offset <= start + length) {
            const QFontMetrics fm(page->font());
            return cellRect(k, offset - start, fm).translated(page->mapToGlobal(QPoint(0, 0)));
        }
        start += length + 1;
    }
    return {};
}

// The inverse of characterRect, except that line breaks are not hit: a point outside the cells
// gives -1.
int HexPageAccessible::offsetAtPoint(const QPoint &point) const
{
    const HexPageView *page = image();
    const QPoint p = page->mapFromGlobal(point);
    const QFontMetrics fm(page->font());
    int start = 0;
    for (int k = 0; k < page->lineCount(); ++k) {
        const int length = lineLength(page->lineByteCount(k));
        // Only the lines level with the point are searched cell by cell.
        const int top = hexpage::lineY(k);
        if (p.y() >= top && p.y() < top + fm.height()) {
            for (int col = 0; col < length; ++col)
                if (cellRect(k, col, fm).contains(p))
                    return start + col;
        }
        start += length + 1;
    }
    return -1;
}

QString HexPageAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    // One run of plain text without attributes.
    const int count = characterCount();
    // An offset equal to the count is accepted, since a caret can stand after the last character.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return {};
}
