#pragma once
// What the benchmark's parts share: the clock and medians, the real windows
// driven under the offscreen platform, commands timed as baselines, a file
// pushed out of the page cache, and CPU-bound jobs that make the machine
// busy.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MainWindow;
class ViewerWindow;
class QWidget;

namespace bench {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b);
double median(std::vector<double> v);
// The value below which share (0..1) of v lies, by nearest rank.
double percentile(std::vector<double> v, double share);
[[noreturn]] void fail(const QString &why);

// VmHWM and VmRSS of this process, in KiB.
std::pair<long, long> memoryStatus();

// CPU time of this process, user and system, in ms.
double cpuMs();

// Watches every event of the application: counts the paints each widget
// receives, closes other dialogs while closeDialogs is set, and answers
// message boxes with OK, noting when each appeared.
class Watcher : public QObject {
public:
    QHash<const QObject *, int> paints;
    QStringList messages;
    Clock::time_point messageShown;
    bool closeDialogs = false;

    bool eventFilter(QObject *obj, QEvent *event) override;
};

// The application's one watcher, installed by main().
extern Watcher *watcher;

// Runs what is pending, deletions included, until nothing is left.
void settle();
// Runs events until done() holds, looked at each time the event loop runs
// out of events; fails after timeoutMs, naming what.
void waitUntil(const std::function<bool()> &done, const QString &what, int timeoutMs = 10000);
// Runs events for ms milliseconds.
void runEventsFor(int ms);
// Runs events until the window has its newest block and page has been
// painted since that block arrived. Call it right after the move or the
// opening, before events run.
void waitForPageShown(ViewerWindow *child, QWidget *page);
// The main window as the program builds it, with no names on its command
// line (the About box closed), shown and active.
MainWindow *newMainWindow();
// Opens name in a new viewer window; returns the window and the time from
// the call to the end of its hex page's first paint.
std::pair<ViewerWindow *, double> openAndPaint(MainWindow *form, const QByteArray &name);
void closeWindow(ViewerWindow *child);
// Moves the window to block 0 and waits until that block is there.
void goToFirstBlock(ViewerWindow *child);
// Waits until the search running in the window has ended and its message
// has been answered (messages get at least count entries).
void waitForFindEnd(ViewerWindow *child, int count = 1);

// Runs a command in the C locale and returns its time in seconds; fails when
// it does not end, or when expect is given and its output is not that.
double runCommand(const QString &program, const QStringList &args, const QByteArray &expect = QByteArray());

// Evicts the file from the page cache (its pages are clean); returns the
// share of its pages still cached afterwards.
double evictFromCache(const QByteArray &path);

// Jobs that keep CPUs busy while they live: `yes` writing to /dev/null, as a
// busy machine's other work.
class BusyJobs {
public:
    explicit BusyJobs(int count);
    ~BusyJobs();
    BusyJobs(const BusyJobs &) = delete;
    BusyJobs &operator=(const BusyJobs &) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> m_jobs;
};

// One row of a table: what is measured, Pagra's figure, the baseline's, what
// the baseline is, their ratio, the target and whether it was met.
std::string tableRow(const QString &what, const QString &pagra, const QString &base, const QString &baseWhat,
                     const QString &ratio, const QString &target, const QString &verdict);

QString ms(double v);
QString mbs(double v);
QString ratio(double a, double b);
QString met(bool ok);

} // namespace bench
