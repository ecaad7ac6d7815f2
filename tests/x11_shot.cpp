// Reads screenshots of Pagra on a real X server for tests/x11_check.sh.
//
//   pagra_shot layout PNG X Y W H PAGES
//       Checks that the rectangle holds Pagra's main window with its command
//       tool bar (red paging arrows), its file tool bar (the list's blue
//       name, the tabs' yellow names), its status bar (dark panel texts) and
//       at least PAGES silver pages that carry dark glyphs. Prints one line
//       "page X Y W H DARK" for each page found, left to right. Exit status 1
//       and a reason on stderr when something is missing.
//   pagra_shot changed BEFORE AFTER X Y W H
//       Prints how many pixels of the rectangle differ between two shots.
//   pagra_shot columns BEFORE AFTER X Y W H
//       Prints, in percent, how alike the two shots' glyph columns are in the
//       rectangle: the pixel columns holding dark pixels in each, compared as
//       sets (shared columns / columns in either).
//   pagra_shot front PNG X Y W H
//       Finds the page on top: the silver page in the rectangle that no
//       other window covers (silver and grey glyphs fill its whole box) and
//       that is at least a full hex page in size. Prints "front X Y W H"
//       and "page X Y W H" for every other silver page; exit status 1 when
//       there is no such page.
//   pagra_shot contrast PNG X Y W H
//       The contrast ratio (WCAG) of yellow names against what lies behind
//       them, for each run of yellow text in the rectangle: the commonest
//       yellow against the commonest other colour around it. Prints one
//       "name X W RATIO" line per run and "least RATIO".
//   pagra_shot ink PNG X Y W H
//       The runs of glyph columns in the rectangle (dark pixels, leaving
//       out frame lines that span most of its height), gaps of 6 pixels or
//       more between runs: one "run X0 X1" line each, left to right.
//   pagra_shot iconrow PNG X Y W H
//       Finds the red paging arrows in the rectangle and prints "X Y W H" of
//       the command bar's icons from the window arrangements to the view
//       button, which are off while no file is open.
//   pagra_shot strength PNG X Y W H
//       Prints "STRONG COLOUR": the pixels of the rectangle that stand out
//       against its most common grey level, and those with a clear colour.

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QRgb Silver = qRgb(192, 192, 192);

bool isDark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }
bool isBlack(QRgb c) { return qRed(c) < 8 && qGreen(c) < 8 && qBlue(c) < 8; }
bool isRed(QRgb c) { return qRed(c) >= 150 && qGreen(c) <= 70 && qBlue(c) <= 70; }
bool isBlue(QRgb c) { return qBlue(c) >= 150 && qRed(c) <= 90 && qGreen(c) <= 90; }
bool isYellow(QRgb c) { return qRed(c) >= 180 && qGreen(c) >= 180 && qBlue(c) <= 100; }

QImage load(const char *path)
{
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "pagra_shot: cannot read %s\n", path);
        std::exit(2);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QRect rectArg(char **argv, const QImage &image)
{
    const QRect r(std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
    return r.intersected(image.rect());
}

template <typename Pred>
int count(const QImage &image, const QRect &r, Pred pred)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            n += pred(line[x]) ? 1 : 0;
    }
    return n;
}

struct Page {
    QRect box;
    int dark = 0;
};

// Silver areas of at least minArea pixels inside r: their bounding boxes and
// the glyph pixels within them.
std::vector<Page> silverPages(const QImage &image, const QRect &r, int minArea)
{
    std::vector<Page> pages;
    std::vector<char> seen(static_cast<size_t>(r.width()) * r.height(), 0);
    auto at = [&](int x, int y) -> char & { return seen[static_cast<size_t>(y - r.top()) * r.width() + (x - r.left())]; };
    std::vector<QPoint> stack;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (at(x, y) || image.pixel(x, y) != Silver)
                continue;
            int area = 0;
            int x0 = x, x1 = x, y0 = y, y1 = y;
            stack.push_back({x, y});
            at(x, y) = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++area;
                x0 = qMin(x0, p.x());
                x1 = qMax(x1, p.x());
                y0 = qMin(y0, p.y());
                y1 = qMax(y1, p.y());
                const QPoint next[] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
                for (const QPoint &q : next) {
                    if (r.contains(q) && !at(q.x(), q.y()) && image.pixel(q) == Silver) {
                        at(q.x(), q.y()) = 1;
                        stack.push_back(q);
                    }
                }
            }
            if (area >= minArea) {
                Page page;
                page.box = QRect(QPoint(x0, y0), QPoint(x1, y1));
                page.dark = count(image, page.box, isDark);
                pages.push_back(page);
            }
        }
    }
    std::sort(pages.begin(), pages.end(), [](const Page &a, const Page &b) { return a.box.left() < b.box.left(); });
    return pages;
}

int layout(const QImage &image, const QRect &window, int wantedPages)
{
    int faults = 0;
    auto fail = [&faults](const char *what) {
        std::fprintf(stderr, "pagra_shot: %s\n", what);
        ++faults;
    };
    if (window.width() < 300 || window.height() < 300) {
        fail("the main window is not on the screen, or too small");
        return 1;
    }
    // The screen behind the windows is black.
    if (count(image, window, isBlack) * 20 > window.width() * window.height())
        fail("the main window's area is largely black: the window is not drawn");

    const QRect bars(window.left(), window.top(), window.width(), qMin(100, window.height()));
    const int red = count(image, bars, isRed);
    const int blue = count(image, bars, isBlue);
    const int yellow = count(image, bars, isYellow);
    std::printf("bars red=%d blue=%d yellow=%d\n", red, blue, yellow);
    if (red < 20)
        fail("no command tool bar: the red paging arrows are missing");
    if (blue < 10)
        fail("no file tool bar: the file list's blue name is missing");
    if (yellow < 5)
        fail("no file tool bar: the tabs' yellow names are missing");

    const QRect status(window.left(), window.bottom() - 21, window.width(), 22);
    const int statusDark = count(image, status, isDark);
    const int statusLight = count(image, status, [](QRgb c) { return qGray(c) > 200; });
    std::printf("status dark=%d light=%d\n", statusDark, statusLight);
    if (statusDark < 30 || statusLight * 2 < status.width() * status.height())
        fail("no status bar with texts at the bottom of the main window");

    const std::vector<Page> pages = silverPages(image, window, 3000);
    int inked = 0;
    for (const Page &p : pages) {
        std::printf("page %d %d %d %d %d\n", p.box.x(), p.box.y(), p.box.width(), p.box.height(), p.dark);
        inked += p.dark >= 300 ? 1 : 0;
    }
    if (inked < wantedPages) {
        std::fprintf(stderr, "pagra_shot: %d silver page(s) with glyphs, %d wanted\n", inked, wantedPages);
        ++faults;
    }
    return faults == 0 ? 0 : 1;
}

// A full hex page with no other window on it: at least this size, and
// silver or glyphs throughout.
constexpr int FullPageWidth = 540;
constexpr int FullPageHeight = 370;

int front(const QImage &image, const QRect &window)
{
    const std::vector<Page> pages = silverPages(image, window, 3000);
    const Page *top = nullptr;
    for (const Page &p : pages) {
        const QRect &b = p.box;
        // Glyphs are drawn in greys between black and silver; anything else
        // (a lighter frame line, a coloured title bar) is another window.
        const int covered = count(image, b, [](QRgb c) {
            return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) <= qRed(Silver);
        });
        const bool whole = b.width() >= FullPageWidth && b.height() >= FullPageHeight
            && covered * 1000 >= b.width() * b.height() * 998;
        if (whole && !top)
            top = &p;
        else
            std::printf("page %d %d %d %d\n", b.x(), b.y(), b.width(), b.height());
    }
    if (!top) {
        std::fputs("pagra_shot: no whole hex page on top of the others\n", stderr);
        return 1;
    }
    std::printf("front %d %d %d %d\n", top->box.x(), top->box.y(), top->box.width(), top->box.height());
    return 0;
}

double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

template <typename Pred>
QRgb commonest(const QImage &image, const QRect &r, Pred pred)
{
    QHash<QRgb, int> seen;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (pred(image.pixel(x, y)))
                ++seen[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// Runs of columns for which inked(x) holds, split at gaps of `gap` columns
// or more.
template <typename Pred>
std::vector<QRect> columnRuns(const QRect &r, int gap, Pred inked)
{
    std::vector<QRect> runs;
    int start = -1, last = -1;
    for (int x = r.left(); x <= r.right() + gap; ++x) {
        if (x <= r.right() && inked(x)) {
            if (start < 0)
                start = x;
            last = x;
        } else if (start >= 0 && x - last >= gap) {
            runs.emplace_back(QPoint(start, r.top()), QPoint(last, r.bottom()));
            start = -1;
        }
    }
    return runs;
}

int contrast(const QImage &image, const QRect &r)
{
    const auto runs
        = columnRuns(r, 8, [&](int x) { return count(image, QRect(x, r.top(), 1, r.height()), isYellow) > 0; });
    if (runs.empty()) {
        std::fputs("pagra_shot: no yellow names in the rectangle\n", stderr);
        return 1;
    }
    double least = 1e9;
    for (const QRect &run : runs) {
        // The run's rows, and a margin around it for what lies behind.
        int top = r.bottom(), bottom = r.top();
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (count(image, QRect(run.left(), y, run.width(), 1), isYellow) > 0) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        const QRect box = QRect(run.left() - 2, top - 2, run.width() + 4, bottom - top + 5).intersected(image.rect());
        const QRgb ink = commonest(image, box, isYellow);
        const QRgb behind = commonest(image, box, [](QRgb c) { return !isYellow(c); });
        const double ratio = contrastRatio(ink, behind);
        std::printf("name %d %d %.2f\n", run.left(), run.width(), ratio);
        least = qMin(least, ratio);
    }
    std::printf("least %.2f\n", least);
    return 0;
}

int ink(const QImage &image, const QRect &r)
{
    const auto runs = columnRuns(r, 6, [&](int x) {
        const int dark = count(image, QRect(x, r.top(), 1, r.height()), isDark);
        return dark > 0 && dark * 10 < r.height() * 6;
    });
    for (const QRect &run : runs)
        std::printf("run %d %d\n", run.left(), run.right());
    return 0;
}

QSet<int> glyphColumns(const QImage &image, const QRect &r)
{
    QSet<int> columns;
    for (int x = r.left(); x <= r.right(); ++x)
        if (count(image, QRect(x, r.top(), 1, r.height()), isDark) > 0)
            columns.insert(x - r.left());
    return columns;
}

int iconRow(const QImage &image, const QRect &r)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (isRed(image.pixel(x, y))) {
                x0 = qMin(x0, x);
                y0 = qMin(y0, y);
                x1 = qMax(x1, x);
                y1 = qMax(y1, y);
            }
    if (x1 < 0 || x1 - x0 < 30) {
        std::fputs("pagra_shot: no red paging arrows\n", stderr);
        return 1;
    }
    // The cascade button's icon begins 78 pixels left of the up arrow; the
    // view button's icon ends 78 pixels right of the down arrow.
    std::printf("%d %d %d %d\n", x0 - 80, y0 - 3, x1 - x0 + 160, y1 - y0 + 7);
    return 0;
}

void strength(const QImage &image, const QRect &r)
{
    QHash<int, int> greys;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++greys[qGray(image.pixel(x, y))];
    int background = 0;
    for (auto it = greys.cbegin(); it != greys.cend(); ++it)
        if (it.value() > greys.value(background))
            background = it.key();
    int strong = 0, colour = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            strong += qAbs(qGray(c) - background) > 70 ? 1 : 0;
            colour += qMax(qRed(c), qMax(qGreen(c), qBlue(c))) - qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 60 ? 1 : 0;
        }
    std::printf("%d %d\n", strong, colour);
}

int usage()
{
    std::fputs("usage: pagra_shot layout PNG X Y W H PAGES\n"
               "       pagra_shot front|contrast|ink|iconrow|strength PNG X Y W H\n"
               "       pagra_shot changed|columns BEFORE AFTER X Y W H\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const QByteArray mode = argv[1];
    if (mode == "layout" && argc == 8) {
        const QImage image = load(argv[2]);
        return layout(image, rectArg(argv + 3, image), std::atoi(argv[7]));
    }
    if ((mode == "front" || mode == "contrast" || mode == "ink") && argc == 7) {
        const QImage image = load(argv[2]);
        const QRect r = rectArg(argv + 3, image);
        if (mode == "front")
            return front(image, r);
        return mode == "contrast" ? contrast(image, r) : ink(image, r);
    }
    if ((mode == "iconrow" || mode == "strength") && argc == 7) {
        const QImage image = load(argv[2]);
        const QRect r = rectArg(argv + 3, image);
        if (mode == "iconrow")
            return iconRow(image, r);
        strength(image, r);
        return 0;
    }
    if ((mode == "changed" || mode == "columns") && argc == 8) {
        const QImage before = load(argv[2]);
        const QImage after = load(argv[3]);
        if (before.size() != after.size()) {
            std::fputs("pagra_shot: the shots differ in size\n", stderr);
            return 2;
        }
        const QRect r = rectArg(argv + 4, before);
        if (mode == "changed") {
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
            std::printf("%d\n", n);
        } else {
            const QSet<int> a = glyphColumns(before, r);
            const QSet<int> b = glyphColumns(after, r);
            const int both = static_cast<int>(QSet<int>(a).intersect(b).size());
            const int either = static_cast<int>(QSet<int>(a).unite(b).size());
            std::printf("%d\n", either == 0 ? 100 : both * 100 / either);
        }
        return 0;
    }
    return usage();
}
