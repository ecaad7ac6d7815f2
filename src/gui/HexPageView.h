#pragma once
// The hex view: an image of up to 24 lines of 16 bytes, each byte as two
// hexadecimal digits beside the bytes as characters.

#include <QElapsedTimer>
#include <QWidget>

#include <array>
#include <vector>

// The hex page. The page is kept as the lines drawn on it and painted from
// pre-rendered glyph cells, so showing a page costs a copy of its bytes and
// the paint happens once per frame, however many pages were shown meanwhile.
class HexPageView : public QWidget {
    Q_OBJECT
public:
    explicit HexPageView(QWidget *parent);

    static QColor silver() { return QColor(192, 192, 192); }
    // The colours of the bytes of a match found.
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
    // The offset of the block on the page, which names it to assistive
    // technology.
    void setPageOffset(qint64 offset) { m_pageOffset = offset; }
    qint64 pageOffset() const { return m_pageOffset; }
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

protected:
    void paintEvent(QPaintEvent *event) override;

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

    void pageChanged();
    void announcePage();
};
