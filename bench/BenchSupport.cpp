/*
 * Gives the benchmarks their statistics, process figures, window driving, timed commands and table
 * formatting. The window helpers turn Qt's event loop into blocking calls: runUntil() spins a
 * nested loop, and the waits are built on its stop condition. The global watcher supplies the
 * paint counts and messages they test, so it must be set and installed before a window is driven.
 * A wait or a command that goes wrong ends the process through fail(), so callers have no error to
 * handle.
 */
#include "BenchSupport.h"

#include "Desktop.h"
#include "MainWindow.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "ViewerWindow.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

Watcher *watcher = nullptr;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the two middle values: {1, 2, 4, 10} gives (2 + 4) / 2 = 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double share)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(v.size())));
    // Ranks count from 1: share 0.95 of 10 values gives ceil(9.5) = 10, the last one. The clamp
    // keeps share 0 from asking for the element before the first.
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

void fail(const QString &why)
{
    std::fprintf(stderr, "pagra_bench: %s\n", qPrintable(why));
    std::exit(2);
}

// VmHWM and VmRSS of this process, in KiB.
std::pair<long, long> memoryStatus()
{
    long hwm = 0, rss = 0;
    if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            // A line with another label leaves the variable alone, so both patterns can be tried
            // on each line, and a label that is not there yields 0.
            std::sscanf(line, "VmHWM: %ld", &hwm);
            std::sscanf(line, "VmRSS: %ld", &rss);
        }
        std::fclose(f);
    }
    return {hwm, rss};
}

double cpuMs()
{
    rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval &t) { return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

bool Watcher::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // Counted before the widget handles the paint, since a filter sees the event first.
        ++paints[obj];
    } else if (event->type() == QEvent::Show) {
        // A message box with another object name falls to the branch below, as a QMessageBox is a
        // QDialog too.
        if (auto *box = qobject_cast<QMessageBox *>(obj); box && box->objectName() == QLatin1String("message")) {
            messageShown = Clock::now();
            messages << box->text();
            // The click waits for the next turn of the loop, as the box is still being shown here.
            // With box as the context, the call is dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        } else if (auto *dialog = qobject_cast<QDialog *>(obj); dialog && closeDialogs) {
            QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
        }
    }
    return false;
}

namespace {

// Runs the event loop until stop() holds, looked at whenever the loop has
// run out of events and is about to sleep; returns false after timeoutMs.
bool runUntil(const std::function<bool()> &stop, int timeoutMs)
{
    QEventLoop loop;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // The signal comes when no event is left to process, so stop() sees the state after a burst of
    // events, not in the middle of one.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (stop())
            loop.quit();
    });
    deadline.start(timeoutMs);
    loop.exec();
    return !timedOut;
}

} // namespace

void settle()
{
    // A deletion may post further events or deletions, hence several rounds. Deferred deletions
    // are sent explicitly, because a nested loop can leave those posted outside it; the stop
    // condition that holds at once then ends the loop at its first idle moment.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runUntil([] { return true; }, 10000);
    }
}

void waitUntil(const std::function<bool()> &done, const QString &what, int timeoutMs)
{
    // A condition that already holds is accepted without running any events.
    if (!done() && !runUntil(done, timeoutMs))
        fail(QStringLiteral("waited in vain for ") + what);
}

void runEventsFor(int ms)
{
    // The condition does not hold at any time, so the deadline is the normal way out and the
    // result is ignored.
    runUntil([] { return false; }, ms);
}

void waitForPageShown(ViewerWindow *child, QWidget *page)
{
    // A page that reads like the one before may leave nothing to paint: an
    // update once the block is there makes the paint that shows it.
    int paintsBefore = -1;
    const QMetaObject::Connection arrived = QObject::connect(child, &ViewerWindow::blockMoved, page, [&] {
        // Replaces the -1 that stands for "no block yet", so paints made before the block arrived
        // cannot end the wait.
        paintsBefore = watcher->paints.value(page);
        page->update();
    });
    waitUntil([&] { return paintsBefore >= 0 && !child->isReading() && watcher->paints.value(page) > paintsBefore; },
        QStringLiteral("the page of ") + QString::fromLocal8Bit(child->caption()));
    // The lambda refers to locals of this call, so it must be disconnected before they go.
    QObject::disconnect(arrived);
}

MainWindow *newMainWindow()
{
    watcher->closeDialogs = true;
    // The program's own desktop: the messages are real boxes, answered as
    // they come.
    static QtDesktop desktop;
    // The window is returned to the caller, so the desktop it is built on is static and outlives
    // this call.
    auto *form = new MainWindow(desktop);
    form->startWith({});
    watcher->closeDialogs = false;
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        fail(QStringLiteral("main window not exposed"));
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        fail(QStringLiteral("main window not active"));
    settle();
    return form;
}

std::pair<ViewerWindow *, double> openAndPaint(MainWindow *form, const QByteArray &name)
{
    const auto t0 = Clock::now();
    ViewerWindow *child = form->openFile(name);
    if (!child || !child->hexPage())
        fail(QStringLiteral("no hex page for ") + QString::fromLocal8Bit(name));
    waitForPageShown(child, child->hexPage());
    return {child, msBetween(t0, Clock::now())};
}

void closeWindow(ViewerWindow *child)
{
    child->close();
    settle();
}

void goToFirstBlock(ViewerWindow *child)
{
    child->goToBlock(0);
    waitUntil([child] { return !child->isReading() && child->reader()->blockIndex() == 0; }, QStringLiteral("block 0"));
}

void waitForFindEnd(ViewerWindow *child, int count)
{
    // A search through a file pushed out of the cache may take a while.
    waitUntil([child, count] { return !child->isSearching() && watcher->messages.size() >= count; },
        QStringLiteral("the search's end"), 600000);
}

double runCommand(const QString &program, const QStringList &args, const QByteArray &expect)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    const auto t0 = Clock::now();
    p.start(program, args);
    if (!p.waitForFinished(300000))
        fail(QStringLiteral("did not end: ") + program + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
    const double s = msBetween(t0, Clock::now()) / 1000;
    // A null expect skips the check. The output is compared rather than the exit status, since
    // grep -c exits with 1 when it counts 0.
    if (!expect.isNull() && p.readAllStandardOutput().trimmed() != expect)
        fail(QStringLiteral("unexpected output from ") + program);
    return s;
}

double evictFromCache(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // Reported as fully cached, so a caller does not take the file for evicted.
    if (fd < 0)
        return 1;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    struct stat st {};
    const size_t size = ::fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    double cached = 1;
    if (void *map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0); size > 0 && map != MAP_FAILED) {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        // mincore() fills one byte for each page, its lowest bit set when the page is resident.
        // The size is rounded up: 10,000 bytes in pages of 4096 need (10000 + 4095) / 4096 = 3
        // entries.
        std::vector<unsigned char> in((size + page - 1) / page);
        if (::mincore(map, size, in.data()) == 0)
            cached = static_cast<double>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }))
                / static_cast<double>(std::max<size_t>(in.size(), 1));
        ::munmap(map, size);
    }
    ::close(fd);
    return cached;
}

BusyJobs::BusyJobs(int count)
{
    for (int i = 0; i < count; ++i) {
        auto job = std::make_unique<QProcess>();
        // QProcess would otherwise collect the endless output in memory.
        job->setStandardOutputFile(QProcess::nullDevice());
        job->start(QStringLiteral("yes"), QStringList());
        if (!job->waitForStarted())
            fail(QStringLiteral("cannot start the busy jobs (yes)"));
        m_jobs.push_back(std::move(job));
    }
}

BusyJobs::~BusyJobs()
{
    for (auto &job : m_jobs) {
        job->kill();
        // Waiting for the end means the job no longer takes CPU time once the destructor returns.
        job->waitForFinished();
    }
}

std::string tableRow(const QString &what, const QString &pagra, const QString &base, const QString &baseWhat,
                     const QString &ratio, const QString &target, const QString &verdict)
{
    char line[512];
    std::snprintf(line, sizeof line, "%-34s %11s %11s  %-24s %9s  %-24s %s\n", qPrintable(what), qPrintable(pagra),
                  qPrintable(base), qPrintable(baseWhat), qPrintable(ratio), qPrintable(target), qPrintable(verdict));
    return line;
}

QString ms(double v) { return QString::number(v, 'f', 3) + QStringLiteral(" ms"); }
QString mbs(double v) { return QString::number(v, 'f', 0) + QStringLiteral(" MB/s"); }
QString ratio(double a, double b) { return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-"); }
QString met(bool ok) { return ok ? QStringLiteral("met") : QStringLiteral("MISSED"); }

} // namespace bench
