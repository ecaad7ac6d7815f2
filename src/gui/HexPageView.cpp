#include "HexPageView.h"

#include "HexFormat.h"
#include "PageAccessibility.h"

#include <QAccessible>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The least time between two reports of a new page to assistive technology.
constexpr qint64 AnnounceInterval = 100; // ms

// One opaque text cell: the text drawn on silver, and where its pixels lie
// relative to the text's top-left corner.
struct Glyph {
    QImage image;
    QPoint offset;
};

// Glyph cells for every byte value, rendered once per font, colour and pixel
// ratio. Each cell holds exactly the pixels that drawing the text opaquely
// at that position gives, so blitting it reproduces the drawn text.
class GlyphCache {
public:
    static GlyphCache &instance(const QFont &font, const QColor &ink, qreal dpr)
    {
        static std::unique_ptr<GlyphCache> cache;
        if (!cache || cache->m_font != font || cache->m_ink != ink || cache->m_dpr != dpr)
            cache.reset(new GlyphCache(font, ink, dpr));
        return *cache;
    }

    const Glyph &hex(unsigned char b) const { return m_hex[b]; }
    const Glyph &character(unsigned char b) const { return m_char[b]; }

private:
    GlyphCache(const QFont &font, const QColor &ink, qreal dpr)
        : m_font(font), m_ink(ink), m_dpr(dpr)
    {
        const auto &hex = hexpage::hexTexts();
        for (int b = 0; b < 256; ++b) {
            m_hex[b] = render(QString::fromLatin1(hex[b].digits, 2));
            m_char[b] = render(QString(QLatin1Char(hexpage::charText(static_cast<unsigned char>(b)))));
        }
    }

    Glyph render(const QString &text) const
    {
        const QFontMetrics fm(m_font);
        const QRect cell(0, 0, fm.horizontalAdvance(text), fm.height());
        // Ink may reach a little outside the cell; render with a margin and
        // keep the union of the cell and the inked pixels.
        const int margin = fm.height();
        const QRect canvasRect = cell.adjusted(-margin, -margin, margin, margin);
        QImage canvas(canvasRect.size() * m_dpr, QImage::Format_RGB32);
        canvas.setDevicePixelRatio(m_dpr);
        const QRgb bg = HexPageView::silver().rgb();
        canvas.fill(bg);
        {
            QPainter p(&canvas);
            p.translate(-canvasRect.topLeft());
            p.setFont(m_font);
            p.setPen(m_ink);
            p.drawText(QPoint(0, fm.ascent()), text);
        }
        QRect ink; // in device pixels of the canvas
        for (int y = 0; y < canvas.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
            for (int x = 0; x < canvas.width(); ++x)
                if (row[x] != bg)
                    ink |= QRect(x, y, 1, 1);
        }
        // In logical pixels of the canvas.
        QRect keep(cell.topLeft() - canvasRect.topLeft(), cell.size());
        if (!ink.isNull()) {
            // Round the inked area out to whole logical pixels.
            const QRect logicalInk(QPoint(int(ink.left() / m_dpr), int(ink.top() / m_dpr)),
                                   QPoint(int(std::ceil((ink.right() + 1) / m_dpr)) - 1,
                                          int(std::ceil((ink.bottom() + 1) / m_dpr)) - 1));
            keep |= logicalInk;
        }
        Glyph g;
        g.image = canvas.copy(QRect(keep.topLeft() * m_dpr, keep.size() * m_dpr));
        g.image.setDevicePixelRatio(m_dpr);
        g.offset = keep.topLeft() + canvasRect.topLeft();
        return g;
    }

    QFont m_font;
    QColor m_ink;
    qreal m_dpr;
    std::array<Glyph, 256> m_hex;
    std::array<Glyph, 256> m_char;
};

// Draws a text as an opaque text output does: its cell in silver, then the
// glyphs in the painter's font and pen with the cell's top-left corner at at.
void drawOpaqueText(QPainter &p, QPoint at, const QString &text)
{
    const QFontMetrics fm = p.fontMetrics();
    p.fillRect(QRect(at, QSize(fm.horizontalAdvance(text), fm.height())), HexPageView::silver());
    p.drawText(at + QPoint(0, fm.ascent()), text);
}

} // namespace

HexPageView::HexPageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hexPage"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_lines.reserve(24);
    installPageAccessibility();
}

void HexPageView::clearPage()
{
    m_lines.clear();
    pageChanged();
}

void HexPageView::setLine(int k, const unsigned char *data, int count)
{
    if (k < 0)
        return;
    const auto index = static_cast<size_t>(k);
    // Pages are drawn top down: the next line is appended.
    if (index > m_lines.size())
        m_lines.resize(index);
    Line &line = index == m_lines.size() ? m_lines.emplace_back() : m_lines[index];
    line.count = qBound(0, count, 16);
    std::memcpy(line.bytes.data(), data, static_cast<size_t>(line.count));
    // A page is cleared before its lines are drawn, which already asked for
    // the paint and the report to assistive technology.
    if (!m_updatePending)
        pageChanged();
}

void HexPageView::setHighlight(int first, int last)
{
    if (first < 0 || last <= first)
        first = last = 0;
    if (first == m_highlightFirst && last == m_highlightLast)
        return;
    m_highlightFirst = first;
    m_highlightLast = last;
    requestPaint();
}

QRect HexPageView::highlightRect() const
{
    const QFontMetrics fm(font());
    QRect area;
    const int cellWidth = fm.horizontalAdvance(QStringLiteral("00"));
    for (int b = m_highlightFirst; b < m_highlightLast; ++b) {
        const int y = hexpage::lineY(b / hexpage::BytesPerLine);
        const int i = b % hexpage::BytesPerLine;
        area |= QRect(hexpage::hexX(i), y, cellWidth, fm.height());
        area |= QRect(hexpage::charX(i), y, fm.horizontalAdvance(QLatin1Char('W')), fm.height());
    }
    return area;
}

QByteArray HexPageView::lineBytes(int k) const
{
    if (k < 0 || k >= lineCount())
        return {};
    const Line &line = m_lines[static_cast<size_t>(k)];
    return QByteArray(reinterpret_cast<const char *>(line.bytes.data()), line.count);
}

QString HexPageView::pageText() const
{
    QString text;
    for (const Line &line : m_lines) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromStdString(hexpage::lineAsText(line.bytes.data(), line.count));
    }
    return text;
}

void HexPageView::requestPaint()
{
    // update() is not free; one request per frame is enough.
    if (!m_updatePending) {
        m_updatePending = true;
        update();
    }
}

void HexPageView::pageChanged()
{
    requestPaint();
    if (!m_announcePending && QAccessible::isActive()) {
        m_announcePending = true;
        const qint64 since = m_lastAnnounce.isValid() ? m_lastAnnounce.elapsed() : AnnounceInterval;
        QTimer::singleShot(int(qMax<qint64>(0, AnnounceInterval - since)), this, &HexPageView::announcePage);
    }
}

void HexPageView::announcePage()
{
    m_announcePending = false;
    m_lastAnnounce.start();
    if (!QAccessible::isActive())
        return;
    if (m_announcedOffset != m_pageOffset) {
        m_announcedOffset = m_pageOffset;
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    QString text = pageText();
    if (text != m_announcedText) {
        QAccessibleTextUpdateEvent changed(this, 0, m_announcedText, text);
        m_announcedText = std::move(text);
        QAccessible::updateAccessibility(&changed);
        reportCaret();
    }
}

void HexPageView::paintEvent(QPaintEvent *)
{
    m_updatePending = false;
    QPainter p(this);
    p.fillRect(rect(), silver());
    const QColor ink = palette().color(QPalette::WindowText);
    const qreal dpr = devicePixelRatioF();
    // At a fractional pixel ratio the cells start between device pixels, and
    // a glyph rendered once would not match the text drawn in place there.
    const GlyphCache *glyphs = dpr == std::floor(dpr) ? &GlyphCache::instance(font(), ink, dpr) : nullptr;
    p.setFont(font());
    p.setPen(ink);
    for (size_t k = 0; k < m_lines.size(); ++k) {
        const Line &line = m_lines[k];
        const int y = hexpage::lineY(static_cast<int>(k));
        for (int i = 0; i < line.count; ++i) {
            const unsigned char b = line.bytes[static_cast<size_t>(i)];
            const QPoint hexAt(hexpage::hexX(i), y);
            const QPoint charAt(hexpage::charX(i), y);
            if (glyphs) {
                const Glyph &h = glyphs->hex(b);
                p.drawImage(hexAt + h.offset, h.image);
                const Glyph &c = glyphs->character(b);
                p.drawImage(charAt + c.offset, c.image);
            } else {
                drawOpaqueText(p, hexAt, QString::fromLatin1(hexpage::hexTexts()[b].digits, 2));
                drawOpaqueText(p, charAt, QString(QLatin1Char(hexpage::charText(b))));
            }
        }
    }
    // A selection, then the match found: their cells drawn again in the
    // highlight's colours; last the cursor's cells in reverse.
    const auto [selectedFirst, selectedLast] = selectedBytes();
    paintCells(p, selectedFirst, selectedLast, highlight(), highlightedText(), true);
    paintCells(p, m_highlightFirst, m_highlightLast, highlight(), highlightedText(), true);
    if (const int cursor = cursorByte(); cursor >= 0)
        paintCells(p, cursor, cursor + 1, ink, silver(), false);
}

void HexPageView::paintCells(QPainter &p, int first, int last, const QColor &back, const QColor &text, bool band)
{
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(text);
    for (int b = first; b < last; ++b) {
        const auto k = static_cast<size_t>(b / hexpage::BytesPerLine);
        const int i = b % hexpage::BytesPerLine;
        if (k >= m_lines.size() || i >= m_lines[k].count)
            break;
        const unsigned char byte = m_lines[k].bytes[static_cast<size_t>(i)];
        const int y = hexpage::lineY(static_cast<int>(k));
        const QString hex = QString::fromLatin1(hexpage::hexTexts()[byte].digits, 2);
        const QString shown(QLatin1Char(hexpage::charText(byte)));
        // The cells of a band run on to the next one, so it reads as one.
        const bool more = band && i + 1 < hexpage::BytesPerLine && b + 1 < last;
        const int hexWidth = more ? hexpage::hexX(i + 1) - hexpage::hexX(i) : fm.horizontalAdvance(hex);
        const int charWidth = more ? hexpage::charX(i + 1) - hexpage::charX(i) : fm.horizontalAdvance(shown);
        p.fillRect(QRect(hexpage::hexX(i), y, hexWidth, fm.height()), back);
        p.drawText(QPoint(hexpage::hexX(i), y + fm.ascent()), hex);
        p.fillRect(QRect(hexpage::charX(i), y, charWidth, fm.height()), back);
        p.drawText(QPoint(hexpage::charX(i), y + fm.ascent()), shown);
    }
}
