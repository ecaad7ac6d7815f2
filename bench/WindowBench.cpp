/*
 * Times window operations at several window counts to show whether a command's cost per window
 * stays flat or grows. measureWindows runs a few rounds at each count, takes the median of each
 * row and formats the table with a verdict for the menu commands. Each round starts from an empty
 * MDI area, opens n windows on one file, runs the steps on them in a fixed order and closes them
 * all, so the next count starts empty again.
 */
#include "WindowBench.h"

#include "BenchSupport.h"
#include "MainWindow.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::Clock;

// The first and last counts give the growth figure, and the table's text names them as 800/100, so
// a change here needs that text changed too.
constexpr int WindowCounts[] = {100, 200, 400, 800};
constexpr int Sizes = sizeof WindowCounts / sizeof WindowCounts[0];

// Microseconds per window that step and the events it leaves take.
double perWindow(int windows, const std::function<void()> &step)
{
    // The whole step is timed once and divided: 5 ms over 100 windows gives 50 microseconds.
    const auto t0 = Clock::now();
    step();
    bench::settle(); // what the step left pending counts too
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / windows;
}

// This is the order in the table, not the order of measuring: Open runs before Move. Rows, at the
// end, sizes the arrays, and RowNames must follow the same order.
enum Row { Move, Open, Cascade, TileHorizontal, TileVertical, MinimizeAll, ShowAll, CloseAll, Rows };

const char *const RowNames[Rows] = {
    "move each window once",
    "open a window",
    "Tile (cascade)",
    "Horizontal mosaic",
    "Vertical mosaic",
    "Minimize All",
    "Show all",
    "Close All",
};

bool isCommand(int row)
{
    // Relies on the menu commands under test standing together in Row, from Cascade to ShowAll.
    return row >= Cascade && row <= ShowAll;
}

// One round at n windows: figures[row] gets the time per window of each row.
void measureRound(MainWindow *form, const QByteArray &file, int n, std::vector<double> (&figures)[Rows])
{
    const MainControls &c = form->controls();
    QMdiArea *area = form->mdiArea();
    // The wait is inside the timed step, so reading the first blocks counts towards opening.
    figures[Open].push_back(perWindow(n, [&] {
        std::vector<ViewerWindow *> opened;
        for (int i = 0; i < n; ++i)
            opened.push_back(form->openFile(file));
        // Each window reads its first block on its own thread.
        bench::waitUntil(
            [&opened] {
                return std::none_of(opened.begin(), opened.end(), [](ViewerWindow *w) { return w->isReading(); });
            },
            QStringLiteral("the first blocks"), 60000);
    }));
    if (area->subWindowList().size() != n)
        bench::fail(QStringLiteral("the windows did not open"));
    // One pixel to the right, so that every call really changes a position.
    figures[Move].push_back(perWindow(n, [&] {
        for (QMdiSubWindow *w : area->subWindowList())
            w->move(w->pos() + QPoint(1, 0));
    }));
    figures[Cascade].push_back(perWindow(n, [&] { c.cascade->trigger(); }));
    figures[TileHorizontal].push_back(perWindow(n, [&] { c.tileHorizontal->trigger(); }));
    figures[TileVertical].push_back(perWindow(n, [&] { c.tileVertical->trigger(); }));
    figures[MinimizeAll].push_back(perWindow(n, [&] { c.minimizeAll->trigger(); }));
    // Show all is timed next and needs minimized windows to restore.
    for (QMdiSubWindow *w : area->subWindowList())
        if (!w->isMinimized())
            bench::fail(QStringLiteral("Minimize All left a window as it was"));
    figures[ShowAll].push_back(perWindow(n, [&] { c.arrangeAll->trigger(); }));
    // The figure includes the wait for the reader threads to end.
    figures[CloseAll].push_back(perWindow(n, [&] {
        c.closeAll->trigger();
        // The readers' threads end on their own; the next round starts clean.
        bench::waitUntil([] { return FileReader::runningThreads() == 0; }, QStringLiteral("the readers' end"), 60000);
    }));
    if (!area->subWindowList().isEmpty())
        bench::fail(QStringLiteral("Close All left windows open"));
}

} // namespace

std::string measureWindows(MainWindow *form, const QByteArray &file, int runs)
{
    double figures[Rows][Sizes] = {};
    for (int s = 0; s < Sizes; ++s) {
        std::vector<double> rounds[Rows];
        // One to three rounds whatever runs says: 5 gives 3, and 0 gives 1, so the median always
        // has a value.
        for (int r = 0; r < std::max(1, std::min(runs, 3)); ++r)
            measureRound(form, file, WindowCounts[s], rounds);
        for (int row = 0; row < Rows; ++row)
            figures[row][s] = bench::median(rounds[row]);
    }

    std::string out = "\nWindow menu over many windows: microseconds per window (medians)\n";
    char line[256];
    std::snprintf(line, sizeof line, "%-34s", "windows");
    out += line;
    for (int n : WindowCounts) {
        std::snprintf(line, sizeof line, " %9d", n);
        out += line;
    }
    std::snprintf(line, sizeof line, " %9s  %-26s %s\n", "800/100", "target", "");
    out += line;
    for (int row = 0; row < Rows; ++row) {
        std::snprintf(line, sizeof line, "%-34s", RowNames[row]);
        out += line;
        for (int s = 0; s < Sizes; ++s) {
            std::snprintf(line, sizeof line, " %9.1f", figures[row][s]);
            out += line;
        }
        // Time per window at the largest count over that at the smallest. A linear command keeps
        // it near 1; a purely quadratic one would reach 8, as 800 is 8 times 100. A zero divisor
        // gives 0.
        const double growth = figures[row][0] > 0 ? figures[row][Sizes - 1] / figures[row][0] : 0;
        const bool command = isCommand(row);
        std::snprintf(line, sizeof line, " %9.2f  %-26s %s\n", growth,
            command ? "800/100 <= 2 (linear: 1)" : (row == Move ? "baseline" : ""),
            command ? (growth <= 2 ? "met" : "MISSED") : "");
        out += line;
    }
    out += "800/100 is the time per window at 800 windows over that at 100: a command whose cost per\n"
           "window grows with the count of windows is quadratic.\n";
    return out;
}
