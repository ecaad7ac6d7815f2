#pragma once
// The hex view: an image of up to 24 lines of 16 bytes, each byte as two
// hexadecimal digits beside the bytes as characters, with a cursor on a byte
// and a selection of bytes that reach across pages.

#include "ByteSelection.h"

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

// The hex page. The page is kept as the lines drawn on it and painted from
// pre-rendered glyph cells, so showing a page costs a copy of its bytes and
// the paint happens once per frame, however many pages were shown meanwhile.
//
// The cursor and the selection are kept as file offsets, so paging keeps
// them; the page draws what falls on its block. There is no cursor until a
// click or a cursor key puts one on the page. Clicks, drags and the cursor
// keys move it and report selectionChanged; a key that takes the cursor off
// the page asks for the block it went to with pageRequested.
class HexPageView : public QWidget {
    Q_OBJECT
public:
    explicit HexPageView(QWidget *parent);

    static QColor silver() { return QColor(192, 192, 192); }
    // The colours of the bytes of a match found and of a selection. The
    // cursor's byte is drawn in reverse, silver on the page's ink.
    static QColor highlight() { return QColor(0, 0, 128); }
    static QColor highlightedText() { return Qt::white; }

    // Clears the page to silver.
    void clearPage();
    // Puts line k of the page: count bytes (at most 16) from data.
    void setLine(int k, const unsigned char *data, int count);
    // Highlights the bytes [first, last) of the page, hex cells and
    // characters; first == last (or negative) highlights none.
    void setHighlight(int first, int last);
    // The area the highlighted cells cover, or an empty one.
    QRect highlightRect() const;

    int lineCount() const { return static_cast<int>(m_lines.size()); }
    // The bytes of line k, as drawn.
    QByteArray lineBytes(int k) const;
    // How many bytes line k holds (0 past the last line), without a copy.
    int lineByteCount(int k) const { return k >= 0 && k < lineCount() ? m_lines[static_cast<size_t>(k)].count : 0; }
    // The page as text, one line per drawn line (for assistive technology).
    QString pageText() const;
    // Bytes on the page.
    int byteCount() const;
    // The offset of the block on the page, which names it to assistive
    // technology and places the cursor and the selection on it.
    void setPageOffset(qint64 offset);
    qint64 pageOffset() const { return m_pageOffset; }

    // The file's size, which bounds the cursor's moves; a cursor the file
    // no longer reaches goes.
    void setFileSize(qint64 size);
    qint64 fileSize() const { return m_fileSize; }
    // The cursor and the selection; setting them reports selectionChanged
    // when they change.
    void setSelection(const ByteSelection &selection);
    const ByteSelection &selection() const { return m_selection; }
    // The byte of the page the cursor stands on, or -1 when it is not on
    // this page.
    int cursorByte() const;
    // The bytes [first, last) of the page that a selection of more than the
    // cursor's byte covers; first == last when none.
    std::pair<int, int> selectedBytes() const;
    // The byte of the page whose hex cell or character holds point, or -1.
    int byteAt(const QPoint &point) const;
    // The cursor onto byte b of the page, the anchor kept with extend.
    void placeCursor(int b, bool extend);
    // A word about the page that assistive technology says instead of its
    // offset (a read that failed); empty: the offset again.
    void setPageNote(const QString &note)
    {
        if (note != accessibleName()) // each setting is reported, changed or not
            setAccessibleName(note);
    }
    // True while a report of the page to assistive technology is due.
    bool isReportDue() const { return m_announcePending; }

    QSize sizeHint() const override { return {570, 420}; }

signals:
    // The cursor or the selection changed: the bytes from anchor to cursor,
    // both included, as file offsets; both -1 when the cursor went.
    void selectionChanged(qint64 anchor, qint64 cursor);
    // A cursor key took the cursor off the page: the block that holds offset
    // should be shown. Asked once per block until the page changes.
    void pageRequested(qint64 offset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Line {
        std::array<unsigned char, 16> bytes{};
        int count = 0;
    };
    std::vector<Line> m_lines;
    int m_highlightFirst = 0, m_highlightLast = 0;
    bool m_updatePending = false;
    qint64 m_pageOffset = 0;
    // Assistive technology hears of the page at most once per event-loop
    // turn and AnnounceInterval, however many pages were shown meanwhile.
    bool m_announcePending = false;
    QElapsedTimer m_lastAnnounce;
    qint64 m_announcedOffset = -1;
    QString m_announcedText;
    ByteSelection m_selection;
    qint64 m_fileSize = 0;
    qint64 m_pageAsked = -1; // the block last asked for, until the page changes
    bool m_dragging = false;

    void pageChanged();
    void requestPaint();
    void announcePage();
    // The byte of the page nearest to point, for a drag that leaves the cells.
    int nearestByte(const QPoint &point) const;
    void applySelection(const ByteSelection &selection);
    void reportCaret();
    // The cells of the bytes [first, last) of the page drawn in the colours
    // given; with band, the cells of a line run on into one band.
    void paintCells(QPainter &p, int first, int last, const QColor &back, const QColor &text, bool band);
};
