#pragma once
// The hex page as assistive technology reads it: a read-only, multi-line
// text whose lines are the lines of the page, named after the offset of the
// block it shows.

#include <QAccessibleWidget>

class HexPageView;
class QFontMetrics;

class HexPageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HexPageAccessible(HexPageView *image);

    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface: the caret at the cursor's byte, the
    // selection over the bytes selected on the page.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    HexPageView *image() const;
    // Where character col of line k of the page is drawn, in the image's
    // own coordinates, for the page's font metrics fm.
    QRect cellRect(int k, int col, const QFontMetrics &fm) const;
};

// Where byte b of the page starts in the page's text: its first hex digit.
int pageTextOffset(const HexPageView *page, int b);
// The byte of the page whose hex text or character holds the text's
// offset, or -1 (the line breaks, the gap between the columns).
int pageByteAt(const HexPageView *page, int offset);

// The accessible name of a page view: where its block starts.
QString pageAccessibleName(qint64 offset);

// Makes HexPageView known to Qt's accessibility; safe to call more than once.
void installPageAccessibility();
