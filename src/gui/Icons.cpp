/*
 * Draws the program's icons with vector commands at run time and hands them out as shared QIcon
 * objects. Each public function at the end passes a name and a drawing function to cached(), which
 * runs the drawing on the first request and afterwards returns the stored icon. The drawing
 * functions go through draw(), which prepares a transparent pixmap, lets them paint on it and adds
 * a faded variant for disabled commands. Pixmaps need a running GUI application, so no icon may be
 * asked for before it exists.
 */
#include "Icons.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace icons {

namespace {

// The drawing in grey and faded, so a command that is off looks off
// whatever the style makes of black and white artwork.
QPixmap disabled(const QPixmap &pm)
{
    // This format keeps colour and alpha independent, so the grey can be written without scaling
    // it by the alpha.
    QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Squeezes the greys into the lighter half: black becomes 128, white stays 255 and the
            // red used below (200, 0, 0) goes from 68 to 162. Alpha falls to two fifths, 255 to
            // 102, and transparent pixels stay transparent.
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    return QPixmap::fromImage(image);
}

// The callback paints in pixel coordinates from 0 to size, with antialiasing already on.
QIcon draw(int size, const std::function<void(QPainter &)> &paint)
{
    QPixmap pm(size, size);
    // A new pixmap's content is undefined, so it has to be cleared first.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // Painting must end before the pixmap is copied into the icon and read back for the disabled
    // variant.
    p.end();
    QIcon icon(pm);
    icon.addPixmap(disabled(pm), QIcon::Disabled);
    return icon;
}

QIcon draw16(const std::function<void(QPainter &)> &paint) { return draw(16, paint); }

// Callers pass coordinates ending in .5: a pen one pixel wide centred there fills whole pixels,
// where whole numbers would smear it over two. Pen and brush stay changed afterwards.
void page(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
}

void window(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // The title strip goes on after the white fill, which would cover it. It starts at the inner
    // edge of the outline: for a top of 1.5 it covers y 2 to 5.
    p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 3), QColor(0, 0, 128));
}

const QColor red(200, 0, 0);

// Each icon is drawn once and then shared: a new pixmap has a new cache key,
// and the toolkit keeps the key strings of every pixmap it ever scaled or
// greyed, so an icon drawn anew for each dialog would grow memory for good.
QHash<QString, QIcon> *iconCache()
{
    // The hash is made on the first call and never deleted, so the pointer stays valid during
    // shutdown; the post routine only empties it.
    static QHash<QString, QIcon> *cache = [] {
        auto *c = new QHash<QString, QIcon>;
        // Pixmaps go before the application does.
        qAddPostRoutine([] { iconCache()->clear(); });
        return c;
    }();
    return cache;
}

// The name is the whole key: two icons given the same name would both show whichever was drawn
// first. The hash has no lock, and pixmaps belong to the GUI thread, so icons are to be requested
// there.
QIcon cached(const char *name, QIcon (*make)())
{
    QHash<QString, QIcon> &cache = *iconCache();
    const QString key = QString::fromLatin1(name);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, make());
    return *it;
}

} // namespace

static QIcon drawOpenFolder()
{
    return draw16([](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(230, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        QPainterPath lid;
        lid.moveTo(3.5, 7.5);
        lid.lineTo(15.5, 7.5);
        lid.lineTo(13.5, 13.5);
        lid.lineTo(1.5, 13.5);
        lid.closeSubpath();
        // The lighter front is painted second, so that it covers the lower part of the folder's
        // back.
        p.setBrush(QColor(250, 225, 120));
        p.drawPath(lid);
    });
}

static QIcon drawCopyPages()
{
    return draw16([](QPainter &p) {
        page(p, QRectF(1.5, 1.5, 8, 10));
        // Drawn last to overlap the first sheet.
        page(p, QRectF(6.5, 4.5, 8, 10));
    });
}

static QIcon drawCascade()
{
    return draw16([](QPainter &p) {
        // Back to front, each window 2 right and 3 down from the one before, so every title strip
        // stays visible.
        window(p, QRectF(1.5, 1.5, 9, 7));
        window(p, QRectF(3.5, 4.5, 9, 7));
        window(p, QRectF(5.5, 7.5, 9, 7));
    });
}

static QIcon drawTileStacked()
{
    return draw16([](QPainter &p) {
        // The first outline ends at 7.5 and the second begins at 8.5, so the two one-pixel borders
        // touch without overlapping.
        window(p, QRectF(1.5, 1.5, 13, 6));
        window(p, QRectF(1.5, 8.5, 13, 6));
    });
}

static QIcon drawTileSideBySide()
{
    return draw16([](QPainter &p) {
        // The same split as the stacked icon with the axes exchanged.
        window(p, QRectF(1.5, 1.5, 6, 13));
        window(p, QRectF(8.5, 1.5, 6, 13));
    });
}

static QIcon drawArrowUp()
{
    return draw16([](QPainter &p) {
        QPainterPath a;
        a.moveTo(8, 1);
        a.lineTo(15, 9);
        a.lineTo(11, 9);
        a.lineTo(11, 15);
        a.lineTo(5, 15);
        a.lineTo(5, 9);
        a.lineTo(1, 9);
        a.closeSubpath();
        // Without a pen the shape ends exactly at the path, which keeps the tip inside the pixmap.
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawPath(a);
    });
}

static QIcon drawArrowDown()
{
    return draw16([](QPainter &p) {
        // The up arrow mirrored by y = 16 - y, so a change to one shape belongs in both.
        QPainterPath a;
        a.moveTo(8, 15);
        a.lineTo(15, 7);
        a.lineTo(11, 7);
        a.lineTo(11, 1);
        a.lineTo(5, 1);
        a.lineTo(5, 7);
        a.lineTo(1, 7);
        a.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawPath(a);
    });
}

static QIcon drawMagnifier()
{
    return draw16([](QPainter &p) {
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(QColor(120, 60, 0), 3, Qt::SolidLine, Qt::RoundCap));
        // The round cap reaches back over the ring and joins handle and lens; at the far end, 14.5
        // plus half the pen of 3 just meets the edge at 16.
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    });
}

static QIcon drawGotoPage()
{
    return draw16([](QPainter &p) {
        page(p, QRectF(6.5, 1.5, 8, 13));
        p.setPen(QPen(red, 2));
        // The shaft and both barbs end at (10, 8), and they come after the page because the arrow
        // runs into it.
        p.drawLine(QPointF(1, 8), QPointF(10, 8));
        p.drawLine(QPointF(7, 5), QPointF(10, 8));
        p.drawLine(QPointF(7, 11), QPointF(10, 8));
    });
}

static QIcon drawTextPage()
{
    return draw16([](QPainter &p) {
        page(p, QRectF(2.5, 1.5, 11, 13));
        p.setPen(QPen(Qt::darkGray, 1));
        // Five lines of text, from 4.5 to 12.5, inside a page that ends at 14.5.
        for (int y = 4; y <= 12; y += 2)
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
    });
}

static QIcon drawTick()
{
    return draw16([](QPainter &p) {
        p.setPen(QPen(red, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 13), QPointF(14, 3)}));
    });
}

static QIcon drawNoSign()
{
    return draw16([](QPainter &p) {
        p.setPen(QPen(red, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 12, 12));
        // The bar's ends lie about 5.7 from the centre, within the ring's stroke of 5 to 7, so no
        // gap shows.
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
    });
}

static QIcon drawWasteBin()
{
    return draw16([](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(QRectF(3.5, 4.5, 9, 10));
        // The lid is wider than the bin, 2 to 14 against 3.5 to 12.5.
        p.drawLine(QPointF(2, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(6.5, 6), QPointF(6.5, 13));
        p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
    });
}

static QIcon drawProgram()
{
    // The only drawing here on a 32-pixel canvas.
    return draw(32, [](QPainter &p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(QRectF(3.5, 1.5, 22, 29));
        p.setPen(QPen(QColor(0, 0, 128), 1));
        for (int y = 5; y <= 27; y += 3)
            p.drawLine(QPointF(6.5, y + 0.5), QPointF(22.5, y + 0.5));
        p.setPen(QPen(Qt::black, 2));
        // An alpha of 200 lets the text lines drawn before show faintly through the lens.
        p.setBrush(QColor(200, 230, 255, 200));
        p.drawEllipse(QRectF(14, 14, 12, 12));
        p.setPen(QPen(QColor(120, 60, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(25, 25), QPointF(30, 30));
    });
}

// Each call returns a QIcon by value, which shares its pixmaps with the cached one, so callers may
// keep or drop it freely.
QIcon openFolder() { return cached("openFolder", drawOpenFolder); }
QIcon copyPages() { return cached("copyPages", drawCopyPages); }
QIcon cascade() { return cached("cascade", drawCascade); }
QIcon tileStacked() { return cached("tileStacked", drawTileStacked); }
QIcon tileSideBySide() { return cached("tileSideBySide", drawTileSideBySide); }
QIcon arrowUp() { return cached("arrowUp", drawArrowUp); }
QIcon arrowDown() { return cached("arrowDown", drawArrowDown); }
QIcon magnifier() { return cached("magnifier", drawMagnifier); }
QIcon gotoPage() { return cached("gotoPage", drawGotoPage); }
QIcon textPage() { return cached("textPage", drawTextPage); }
QIcon tick() { return cached("tick", drawTick); }
QIcon noSign() { return cached("noSign", drawNoSign); }
QIcon wasteBin() { return cached("wasteBin", drawWasteBin); }
QIcon program() { return cached("program", drawProgram); }

} // namespace icons
