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

#include <QImage>
#include <QRect>
#include <QSet>

#include <algorithm>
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

QSet<int> glyphColumns(const QImage &image, const QRect &r)
{
    QSet<int> columns;
    for (int x = r.left(); x <= r.right(); ++x)
        if (count(image, QRect(x, r.top(), 1, r.height()), isDark) > 0)
            columns.insert(x - r.left());
    return columns;
}

int usage()
{
    std::fputs("usage: pagra_shot layout PNG X Y W H PAGES\n"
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
