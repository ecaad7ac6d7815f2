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

    // QAccessibleTextInterface: no selection, the caret stays at 0.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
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

// The accessible name of a page view: where its block starts.
QString pageAccessibleName(qint64 offset);

// Makes HexPageView known to Qt's accessibility; safe to call more than once.
void installPageAccessibility();
