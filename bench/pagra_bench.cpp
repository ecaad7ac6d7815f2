// Measures what Pagra exists for: opening a huge file as fast and as small as
// a tiny one, paging, and searching. Drives the real windows under Qt's
// offscreen platform and prints one table, each figure beside a baseline
// measured in the same run.
//
//   pagra_bench [--keep] [--search-file PATH] [--runs N] [--only PART] [--device PATH]
//
// --device names a block device (scripts/bench makes a read-only loop device
// over a sparse 256 GiB image when run as root) to open beside the 1 KiB file.
//
// PART is one of open, paging, search, engine, memory (for profiling one of them);
// the rows of the other parts then show zeros.
// The search walks a 1 GiB file of pseudo-random text (made in /tmp unless
// --search-file names one; removed at the end unless --keep). Memory is
// measured in child processes of this program (--memory FILE), one per file,
// so that their peaks are their own.

#include "BlockReader.h"
#include "EngineBench.h"
#include "FileScan.h"
#include "MainWindow.h"
#include "ViewerWindow.h"
#include "PageViews.h"
#include "Platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string.h> // memmem
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 GiB = 1024 * MiB;
constexpr qint64 SearchFileSize = 1 * GiB;
constexpr qint64 HugeFileSize = 16 * GiB;
constexpr int FurtherWindows = 20;

// Printable, so that the text view shows whole blocks; not in the search file.
const QByteArray Needle = QByteArrayLiteral("Pagra bench needle, never in the file");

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
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "pagra_bench: %s\n", qPrintable(why));
    std::exit(2);
}

// Watches every event of the application: counts the paints each widget
// receives, closes the About box, and answers message boxes with OK, noting
// when each appeared.
class Watcher : public QObject {
public:
    QHash<const QObject *, int> paints;
    QStringList messages;
    Clock::time_point messageShown;
    bool closeDialogs = false;

    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints[obj];
        } else if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(obj);
                box && box->objectName() == QLatin1String("message")) {
                messageShown = Clock::now();
                messages << box->text();
                QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
            } else if (auto *dialog = qobject_cast<QDialog *>(obj); dialog && closeDialogs) {
                QTimer::singleShot(0, dialog, [dialog] { dialog->close(); });
            }
        }
        return false;
    }
};

Watcher *watcher = nullptr;

// Runs what is pending, deletions included, until nothing is left.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Runs pending events until widget has been painted more than before times.
void waitForPaint(const QWidget *widget, int before)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (watcher->paints.value(widget) <= before) {
        QCoreApplication::processEvents();
        if (Clock::now() > deadline)
            fail(QStringLiteral("%1 was not painted").arg(widget->objectName()));
    }
}

// The main window as the program builds it, with no names on its command
// line (the About box closed), shown and active.
MainWindow *newMainWindow()
{
    watcher->closeDialogs = true;
    auto *form = new MainWindow;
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

// Opens name in a new viewer window; returns the window and the time from
// the call to the end of its hex page's first paint.
std::pair<ViewerWindow *, double> openAndPaint(MainWindow *form, const QByteArray &name)
{
    const auto t0 = Clock::now();
    ViewerWindow *child = form->openFile(name);
    if (!child || !child->hexPage())
        fail(QStringLiteral("no hex page for ") + QString::fromLocal8Bit(name));
    waitForPaint(child->hexPage(), 0);
    return {child, msBetween(t0, Clock::now())};
}

void closeWindow(ViewerWindow *child)
{
    child->close();
    settle();
}

// ------------------------------------------------------------------ files

void writeAll(int fd, const char *data, size_t size, const QString &name)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            fail(QStringLiteral("cannot write ") + name);
        data += n;
        size -= static_cast<size_t>(n);
    }
}

QByteArray makeSmallFile(const QTemporaryDir &dir)
{
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("small.bin")));
    QByteArray data(static_cast<qsizetype>(KiB), '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        fail(QStringLiteral("cannot write ") + f.fileName());
    return path;
}

// A file of size bytes that takes no space: all holes.
QByteArray makeSparseFile(const QTemporaryDir &dir, qint64 size)
{
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("huge.bin")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        fail(QStringLiteral("cannot make the sparse file ") + QString::fromLocal8Bit(path));
    ::close(fd);
    return path;
}

// Lines of pseudo-random printable characters, size bytes in all, synced to
// the disk so that no write-back runs during the measurements; the pages stay
// in the page cache.
void makeSearchFile(const QByteArray &path, qint64 size)
{
    struct stat st {};
    if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size)
        return; // made by an earlier run
    std::fprintf(stderr, "pagra_bench: writing %s (%lld MiB)\n", path.constData(),
                 static_cast<long long>(size / MiB));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(QStringLiteral("cannot create ") + QString::fromLocal8Bit(path));
    static const char alphabet[] = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\n";
    static_assert(sizeof alphabet - 1 == 96);
    std::vector<char> chunk(static_cast<size_t>(4 * MiB));
    uint64_t x = 0x9e3779b97f4a7c15ull;
    for (qint64 done = 0; done < size;) {
        const size_t n = static_cast<size_t>(std::min<qint64>(size - done, static_cast<qint64>(chunk.size())));
        for (size_t i = 0; i < n; i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            for (size_t j = 0; j < 8 && i + j < n; ++j)
                chunk[i + j] = alphabet[((x >> (8 * j)) & 0xff) % 96];
        }
        writeAll(fd, chunk.data(), n, QString::fromLocal8Bit(path));
        done += static_cast<qint64>(n);
    }
    ::fsync(fd);
    ::close(fd);
}

// -------------------------------------------------------------- baselines

// memmem over the whole file read in 1 MiB chunks, each chunk overlapping the
// last by the needle's length less one. Returns the time; fails on a match.
double memmemScan(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("cannot open ") + QString::fromLocal8Bit(path));
    const size_t keep = static_cast<size_t>(Needle.size()) - 1;
    std::vector<char> buf(static_cast<size_t>(MiB) + keep);
    size_t have = 0;
    const auto t0 = Clock::now();
    for (;;) {
        const ssize_t n = ::read(fd, buf.data() + have, static_cast<size_t>(MiB));
        if (n <= 0)
            break;
        have += static_cast<size_t>(n);
        if (::memmem(buf.data(), have, Needle.constData(), static_cast<size_t>(Needle.size())))
            fail(QStringLiteral("the needle occurs in the search file"));
        const size_t carry = std::min(have, keep);
        std::memmove(buf.data(), buf.data() + have - carry, carry);
        have = carry;
    }
    const double ms = msBetween(t0, Clock::now());
    ::close(fd);
    return ms;
}

// The block reader alone walking the whole file, as a search walks it.
double readerScan(const QByteArray &path)
{
    BlockReader reader(path.toStdString());
    if (!reader.isOpen())
        fail(QStringLiteral("cannot open ") + QString::fromLocal8Bit(path));
    reader.setSequential(true);
    unsigned sum = 0; // keeps the reads from being optimised away
    const auto t0 = Clock::now();
    while (reader.blockIndex() < reader.lastBlock())
        sum += reader.nextBlock()[0];
    const double ms = msBetween(t0, Clock::now());
    std::fprintf(stderr, "%s", sum == 1 ? " " : "");
    return ms;
}

double grepScan(const QByteArray &path)
{
    QProcess grep;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    grep.setProcessEnvironment(env);
    const auto t0 = Clock::now();
    grep.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-F"), QString::fromLatin1(Needle),
                                        QFile::decodeName(path)});
    if (!grep.waitForFinished(120000))
        fail(QStringLiteral("grep did not run"));
    const double ms = msBetween(t0, Clock::now());
    if (grep.readAllStandardOutput().trimmed() != "0")
        fail(QStringLiteral("grep found the needle or failed"));
    return ms;
}

// ------------------------------------------------------------ measurements

struct Figures {
    double openSmall = 0, openHuge = 0;
    double openDevice = 0, openSmallBesideDevice = 0; // with --device only
    double pageHex = 0, paintHex = 0, pageText = 0, paintText = 0;
    double findMBs = 0, findCpuMBs = 0, grepMBs = 0, memmemMBs = 0, readerMBs = 0;
    double findSparseMs = -1, scanSparseMs = -1; // -1: no 1 TiB sparse file here
    double hwmSmall = 0, hwmHuge = 0, rssSmall = 0, rssHuge = 0; // MiB
    double firstWindow = 0, furtherWindow = 0, furtherWindowMax = 0; // MiB
};

void measureOpen(MainWindow *form, const QByteArray &small, const QByteArray &huge, int runs, Figures &fig)
{
    std::vector<double> smallTimes, hugeTimes;
    for (int r = -5; r < runs; ++r) { // five rounds to warm up
        // Alternate the order so that neither file always comes first.
        const bool smallFirst = r % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const bool isSmall = (k == 0) == smallFirst;
            auto [child, ms] = openAndPaint(form, isSmall ? small : huge);
            if (r >= 0)
                (isSmall ? smallTimes : hugeTimes).push_back(ms);
            closeWindow(child);
        }
    }
    fig.openSmall = median(smallTimes);
    fig.openHuge = median(hugeTimes);
}

// Page Down pressed on the main window, until the page has been painted; and
// the paint of the same page alone.
std::pair<double, double> measurePaging(ViewerWindow *child, QWidget *page, int runs)
{
    std::vector<double> pageTimes, paintTimes;
    const int64_t start = child->reader()->blockIndex();
    for (int r = -20; r < runs; ++r) {
        const int before = watcher->paints.value(page);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : child->window();
        const auto t0 = Clock::now();
        QTest::keyClick(target, Qt::Key_PageDown);
        waitForPaint(page, before);
        if (r >= 0)
            pageTimes.push_back(msBetween(t0, Clock::now()));
    }
    if (child->reader()->blockIndex() != start + 20 + runs)
        fail(QStringLiteral("Page Down did not move the window one block a time"));
    for (int r = -20; r < runs; ++r) {
        const auto t0 = Clock::now();
        page->repaint();
        if (r >= 0)
            paintTimes.push_back(msBetween(t0, Clock::now()));
    }
    return {median(pageTimes), median(paintTimes)};
}

// CPU time of this process, user and system, in ms.
double cpuMs()
{
    rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval &t) { return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_usec) / 1000; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Find through a window over 1 TiB of holes with the needle in its last MiB,
// beside the file scan alone in the same steps.
void measureSparseSearch(MainWindow *form, const QByteArray &path, int runs, Figures &fig)
{
    const int64_t size = int64_t(1) << 40;
    const int64_t needleAt = size - MiB / 2;
    bool made = false;
    if (const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); fd >= 0) {
        made = ::ftruncate(fd, static_cast<off_t>(size)) == 0
            && ::pwrite(fd, Needle.constData(), static_cast<size_t>(Needle.size()), static_cast<off_t>(needleAt))
                == Needle.size();
        ::close(fd);
    }
    if (!made) {
        QFile::remove(QFile::decodeName(path));
        return;
    }
    auto [child, openMs] = openAndPaint(form, path);
    Q_UNUSED(openMs);
    std::vector<double> finds, scans;
    const QString expected = QStringLiteral("Found at: ") + QString::number(needleAt);
    for (int r = 0; r < runs; ++r) {
        child->goToBlock(0);
        settle();
        watcher->messages.clear();
        const auto t0 = Clock::now();
        child->find(Needle);
        if (watcher->messages != QStringList {expected})
            fail(QStringLiteral("the sparse search ended with: ") + watcher->messages.join(QLatin1String(" | ")));
        finds.push_back(msBetween(t0, watcher->messageShown));

        FileScan scan(path.toStdString());
        const auto t1 = Clock::now();
        scan.start(SearchPattern::exact(Needle.toStdString()), 0);
        FileScan::Step step;
        do
            step = scan.step(FileScan::ChunkSize);
        while (step.status == FileScan::Status::Reached);
        scans.push_back(msBetween(t1, Clock::now()));
        if (step.status != FileScan::Status::Found || step.offset != needleAt)
            fail(QStringLiteral("the file scan did not find the needle in the sparse file"));
    }
    closeWindow(child);
    QFile::remove(QFile::decodeName(path));
    fig.findSparseMs = median(finds);
    fig.scanSparseMs = median(scans);
}

// The baselines run in the same rounds as the search, so that a busy machine
// slows all three alike.
void measureSearch(MainWindow *form, const QByteArray &path, int runs, Figures &fig)
{
    const double mb = static_cast<double>(SearchFileSize) / 1e6;
    std::vector<double> memmemRates, grepRates, readerRates, findRates, findCpuRates;
    memmemScan(path); // into the page cache

    auto [child, openMs] = openAndPaint(form, path);
    Q_UNUSED(openMs);
    for (int r = 0; r < runs; ++r) {
        memmemRates.push_back(mb / (memmemScan(path) / 1000));
        grepRates.push_back(mb / (grepScan(path) / 1000));
        readerRates.push_back(mb / (readerScan(path) / 1000));

        child->goToBlock(0);
        settle();
        watcher->messages.clear();
        const double cpu0 = cpuMs();
        const auto t0 = Clock::now();
        child->find(Needle);
        const double cpu = cpuMs() - cpu0;
        if (watcher->messages != QStringList{QStringLiteral("Not found")})
            fail(QStringLiteral("the search ended with: ") + watcher->messages.join(QLatin1String(" | ")));
        if (child->reader()->blockIndex() != child->reader()->lastBlock())
            fail(QStringLiteral("the search stopped before the last block"));
        findRates.push_back(mb / (msBetween(t0, watcher->messageShown) / 1000));
        findCpuRates.push_back(mb / (cpu / 1000));
    }
    closeWindow(child);
    measureSparseSearch(form, path + ".sparse", runs, fig);
    fig.memmemMBs = median(memmemRates);
    fig.grepMBs = median(grepRates);
    fig.readerMBs = median(readerRates);
    fig.findMBs = median(findRates);
    fig.findCpuMBs = median(findCpuRates);
}

// VmHWM and VmRSS of this process, in KiB.
std::pair<long, long> memoryStatus()
{
    long hwm = 0, rss = 0;
    if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            std::sscanf(line, "VmHWM: %ld", &hwm);
            std::sscanf(line, "VmRSS: %ld", &rss);
        }
        std::fclose(f);
    }
    return {hwm, rss};
}

// Child process: the main window alone, then one viewer window on name, then
// FurtherWindows more; prints "memory HWM RSS0 RSS1 ... RSS(1+FurtherWindows)"
// in KiB, RSS0 before the first viewer window.
int memoryChild(const QByteArray &name)
{
    MainWindow *form = newMainWindow();
    std::vector<long> rss{memoryStatus().second};
    openAndPaint(form, name);
    settle();
    const long hwm = memoryStatus().first;
    rss.push_back(memoryStatus().second);
    for (int i = 0; i < FurtherWindows; ++i) {
        openAndPaint(form, name);
        settle();
        rss.push_back(memoryStatus().second);
    }
    std::printf("memory %ld", hwm);
    for (long v : rss)
        std::printf(" %ld", v);
    std::printf("\n");
    delete form;
    return 0;
}

std::vector<long> runMemoryChild(const QByteArray &name)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), QFile::decodeName(name)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        fail(QStringLiteral("the memory child failed"));
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3 + FurtherWindows + 1 || words[0] != "memory")
        fail(QStringLiteral("the memory child printed nothing useful"));
    std::vector<long> values;
    for (qsizetype i = 1; i < words.size(); ++i)
        values.push_back(words[i].toLong());
    return values;
}

void measureMemory(const QByteArray &small, const QByteArray &huge, int runs, Figures &fig)
{
    std::vector<double> hwmSmall, hwmHuge, rssSmall, rssHuge, first, further;
    double furtherMax = 0;
    for (int r = 0; r < runs; ++r) {
        for (int k = 0; k < 2; ++k) {
            const std::vector<long> v = runMemoryChild(k == 0 ? small : huge);
            (k == 0 ? hwmSmall : hwmHuge).push_back(v[0] / 1024.0);
            (k == 0 ? rssSmall : rssHuge).push_back(v[2] / 1024.0);
            first.push_back((v[2] - v[1]) / 1024.0);
            further.push_back((v.back() - v[2]) / 1024.0 / FurtherWindows);
            for (size_t i = 3; i < v.size(); ++i)
                furtherMax = std::max(furtherMax, (v[i] - v[i - 1]) / 1024.0);
        }
    }
    fig.hwmSmall = median(hwmSmall);
    fig.hwmHuge = median(hwmHuge);
    fig.rssSmall = median(rssSmall);
    fig.rssHuge = median(rssHuge);
    fig.firstWindow = median(first);
    fig.furtherWindow = median(further);
    fig.furtherWindowMax = furtherMax;
}

// ------------------------------------------------------------------ table

void printTable(const Figures &f)
{
    auto row = [](const char *what, const QString &pagra, const QString &base, const char *baseWhat,
                  const QString &ratio, const char *target, const char *verdict) {
        std::printf("%-34s %11s %11s  %-24s %9s  %-24s %s\n", what, qPrintable(pagra), qPrintable(base), baseWhat,
                    qPrintable(ratio), target, verdict);
    };
    auto met = [](bool ok) { return ok ? "met" : "MISSED"; };
    auto ms = [](double v) { return QString::number(v, 'f', 3) + QStringLiteral(" ms"); };
    auto mbs = [](double v) { return QString::number(v, 'f', 0) + QStringLiteral(" MB/s"); };
    auto mib = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral(" MiB"); };
    auto ratio = [](double a, double b) { return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-"); };

    std::printf("%-34s %11s %11s  %-24s %9s  %-24s %s\n", "measure (medians)", "pagra", "baseline", "baseline is",
                "ratio", "target", "");
    row("open + first page, 16 GiB file", ms(f.openHuge), ms(f.openSmall), "same, 1 KiB file",
        ratio(f.openHuge, f.openSmall), "ratio <= 1.10, < 5 ms", met(f.openHuge <= 1.10 * f.openSmall && f.openHuge < 5));
    if (f.openDevice > 0)
        row("open + first page, block device", ms(f.openDevice), ms(f.openSmallBesideDevice), "same, 1 KiB file",
            ratio(f.openDevice, f.openSmallBesideDevice), "ratio <= 1.10, < 5 ms",
            met(f.openDevice <= 1.10 * f.openSmallBesideDevice && f.openDevice < 5));
    else
        row("open + first page, block device", QStringLiteral("-"), QString(), "not measured: no --device", QString(),
            "", "");
    row("Page Down + paint, hex view", ms(f.pageHex), ms(f.paintHex), "the paint alone", ratio(f.pageHex, f.paintHex),
        "< 0.5 ms", met(f.pageHex < 0.5));
    row("Page Down + paint, text view", ms(f.pageText), ms(f.paintText), "the paint alone",
        ratio(f.pageText, f.paintText), "", "");
    row("Find, 1 GiB file in page cache", mbs(f.findMBs), mbs(f.grepMBs), "grep -c -F", ratio(f.findMBs, f.grepMBs),
        "ratio >= 1.0", met(f.findMBs >= f.grepMBs));
    row("", QString(), mbs(f.memmemMBs), "memmem, 1 MiB reads", ratio(f.findMBs, f.memmemMBs), "ratio >= 0.8",
        met(f.findMBs >= 0.8 * f.memmemMBs));
    row("", QString(), mbs(f.readerMBs), "the reader alone", ratio(f.findMBs, f.readerMBs), "", "");
    row("Find, per second of its CPU time", mbs(f.findCpuMBs), QString(), "", QString(), "", "");
    if (f.findSparseMs >= 0)
        row("Find, 1 TiB sparse, text at end", ms(f.findSparseMs), ms(f.scanSparseMs), "the file scan alone",
            ratio(f.findSparseMs, f.scanSparseMs), "< 1000 ms", met(f.findSparseMs < 1000));
    else
        row("Find, 1 TiB sparse, text at end", QStringLiteral("skipped"), QString(), "", QString(), "",
            "no 1 TiB sparse file here");
    row("peak RSS, one window, 16 GiB file", mib(f.hwmHuge), mib(f.hwmSmall), "same, 1 KiB file",
        mib(f.hwmHuge - f.hwmSmall), "difference < 1 MiB", met(std::abs(f.hwmHuge - f.hwmSmall) < 1));
    row("RSS, one window, 16 GiB file", mib(f.rssHuge), mib(f.rssSmall), "same, 1 KiB file",
        mib(f.rssHuge - f.rssSmall), "difference < 1 MiB", met(std::abs(f.rssHuge - f.rssSmall) < 1));
    row("RSS added by each further window", mib(f.furtherWindow), mib(f.firstWindow), "added by the first window",
        ratio(f.furtherWindow, f.firstWindow), "< 1.5 MiB", met(f.furtherWindow < 1.5));
    row("  the most that one added", mib(f.furtherWindowMax), QString(), "", QString(), "< 1.5 MiB",
        met(f.furtherWindowMax < 1.5));
    std::printf("MB = 10^6 bytes. Find reads the file in 1 MiB pieces and shows the block it has reached\n"
                "each time events run (at least every 10 ms); the reader alone is one 384-byte read per\n"
                "block, as a walk through every block would read.\n");
}

// The system's load average over the last minute.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine().split(' ').value(0)) : QStringLiteral("?");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_ACCESSIBILITY"))
        qputenv("QT_ACCESSIBILITY", "0");
    QApplication app(argc, argv);
    platform::InitApplication(QStringLiteral("Pagra"), QStringLiteral("1.00"));
    Watcher events;
    watcher = &events;
    app.installEventFilter(&events);

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--memory"))
        return memoryChild(QFile::encodeName(args[2]));

    bool keep = false;
    int runs = 5;
    QString only;
    QByteArray device;
    QByteArray searchFile = "/tmp/pagra-bench-1GiB.txt";
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--keep"))
            keep = true;
        else if (args[i] == QLatin1String("--search-file") && i + 1 < args.size())
            searchFile = QFile::encodeName(args[++i]);
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--device") && i + 1 < args.size())
            device = QFile::encodeName(args[++i]);
        else
            fail(QStringLiteral("usage: pagra_bench [--keep] [--search-file PATH] [--runs N] [--only PART] "
                                "[--device PATH]"));
    }
    auto part = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };

    const QString loadStart = loadAverage();
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QByteArray small = makeSmallFile(dir);
    const QByteArray huge = makeSparseFile(dir, HugeFileSize);
    if (part("paging") || part("search") || part("engine"))
        makeSearchFile(searchFile, SearchFileSize);

    Figures fig;
    MainWindow *form = newMainWindow();
    if (part("open"))
        measureOpen(form, small, huge, 20 * runs, fig);
    if (part("open") && !device.isEmpty()) {
        Figures besideDevice;
        measureOpen(form, small, device, 20 * runs, besideDevice);
        fig.openDevice = besideDevice.openHuge;
        fig.openSmallBesideDevice = besideDevice.openSmall;
    }

    if (part("paging")) {
        auto [child, openMs] = openAndPaint(form, searchFile);
        Q_UNUSED(openMs);
        settle();
        std::tie(fig.pageHex, fig.paintHex) = measurePaging(child, child->hexPage(), 200 * runs);
        child->setTextMode(true);
        settle();
        if (!child->textPage())
            fail(QStringLiteral("no text view"));
        std::tie(fig.pageText, fig.paintText) = measurePaging(child, child->textPage()->viewport(), 200 * runs);
        closeWindow(child);
    }

    if (part("search"))
        measureSearch(form, searchFile, runs, fig);
    std::string engine;
    if (part("engine"))
        engine = measureEngine(searchFile, Needle, runs);
    delete form;
    settle();

    if (part("memory"))
        measureMemory(small, huge, qMax(1, runs / 2), fig);

    if (!keep)
        QFile::remove(QFile::decodeName(searchFile));
    std::printf("Pagra benchmark, %s build, offscreen platform; load average %s at the start, %s at the end.\n",
                PAGRA_BUILD_TYPE, qPrintable(loadStart), qPrintable(loadAverage()));
    printTable(fig);
    std::printf("%s", engine.c_str());
    return 0;
}
