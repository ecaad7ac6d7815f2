#include "CachedScrollBar.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cstring>
#include <deque>

namespace {

// Everything in the style option that the style draws from.
struct StateKey {
    QSize size;
    qreal dpr = 1;
    const QStyle *style = nullptr;
    qint64 palette = 0;
    int state = 0, direction = 0, orientation = 0, upsideDown = 0;
    int subControls = 0, activeSubControls = 0;
    int minimum = 0, maximum = 0, sliderPosition = 0, sliderValue = 0, pageStep = 0, singleStep = 0;

    bool operator==(const StateKey &o) const
    {
        return size == o.size && dpr == o.dpr && style == o.style && palette == o.palette && state == o.state
            && direction == o.direction && orientation == o.orientation && upsideDown == o.upsideDown
            && subControls == o.subControls && activeSubControls == o.activeSubControls && minimum == o.minimum
            && maximum == o.maximum && sliderPosition == o.sliderPosition && sliderValue == o.sliderValue
            && pageStep == o.pageStep && singleStep == o.singleStep;
    }
};

StateKey keyOf(const QStyleOptionSlider &opt, const QStyle *style, qreal dpr)
{
    StateKey k;
    k.size = opt.rect.size();
    k.dpr = dpr;
    k.style = style;
    k.palette = opt.palette.cacheKey();
    k.state = int(opt.state);
    k.direction = int(opt.direction);
    k.orientation = int(opt.orientation);
    k.upsideDown = opt.upsideDown;
    k.subControls = int(opt.subControls);
    k.activeSubControls = int(opt.activeSubControls);
    k.minimum = opt.minimum;
    k.maximum = opt.maximum;
    k.sliderPosition = opt.sliderPosition;
    k.sliderValue = opt.sliderValue;
    k.pageStep = opt.pageStep;
    k.singleStep = opt.singleStep;
    return k;
}

struct Drawn {
    StateKey key;
    QImage image; // null when the style left pixels uncovered
};

// Shared by all such scroll bars; a few dozen kilobytes each entry.
constexpr std::size_t CacheSize = 16;

std::deque<Drawn> &cache()
{
    static std::deque<Drawn> drawn;
    return drawn;
}

bool isOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

void CachedScrollBar::paintEvent(QPaintEvent *event)
{
    // Pressed and hovered parts are drawn by the style as they change.
    if (underMouse() || isSliderDown()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    const qreal dpr = devicePixelRatioF();
    const StateKey key = keyOf(opt, style(), dpr);
    auto &drawn = cache();
    const Drawn *hit = nullptr;
    for (const Drawn &d : drawn)
        if (d.key == key) {
            hit = &d;
            break;
        }
    if (!hit) {
        // Drawn once on transparency: an image the style covers wholly is
        // the same on any background, and can stand for the drawing.
        QImage image(opt.rect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        }
        if (!isOpaque(image))
            image = QImage();
        // Where the style covers the bar wholly, what lies behind it need
        // not be drawn first.
        if (testAttribute(Qt::WA_OpaquePaintEvent) != !image.isNull()) {
            setAttribute(Qt::WA_OpaquePaintEvent, !image.isNull());
            if (image.isNull())
                update();
        }
        if (drawn.size() >= CacheSize)
            drawn.pop_front();
        drawn.push_back({key, image});
        hit = &drawn.back();
    }
    if (hit->image.isNull()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.drawImage(QPoint(0, 0), hit->image);
}
