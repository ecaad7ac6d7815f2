// Measures what Pagra exists for: opening a huge file as fast and as small as
// a tiny one, paging, and searching. Drives the real windows under Qt's
// offscreen platform and prints one table, each figure beside a baseline
// measured in the same run.
//
//   pagra_bench [--keep] [--search-file PATH] [--paging-file PATH] [--runs N] [--only PART] [--device PATH]
//               [--busy]
//
// --busy runs two CPU-bound jobs (yes > /dev/null) beside the measurements,
// as a busy machine's other work.
// --device names a block device (scripts/bench makes a read-only loop device
// over a sparse 256 GiB image when run as root) to open beside the 1 KiB file.
//
// PART is one of open, paging, search, concurrent, engine, seek, findall, windows, memory, input (for
// profiling one of them); the rows of the other parts then show zeros.
// The search walks a 1 GiB file of pseudo-random text (made in /tmp unless
// --search-file names one; removed at the end unless --keep); two searches at
// once walk it and a copy beside it (PATH.2, removed likewise); Find all
// walks a copy with log lines planted (PATH.log, likewise). Paging pages
// through that file too, or through --paging-file (left as it is: a log, a
// text in another script, a program). Memory is
// measured in child processes of this program (--memory FILE), one per file,
// so that their peaks are their own; so is memory while 1 GiB arrives on
// standard input (--memory-input SIZE), and while Find all lists ten million
// matches (--memory-findall FILE TEXT).

#include "BenchSupport.h"
#include "EngineBench.h"
#include "FindAllBench.h"
#include "InputBench.h"
#include "SeekBench.h"
#include "MainWindow.h"
#include "PagingBench.h"
#include "Platform.h"
#include "SearchBench.h"
#include "TwoSearchesBench.h"
#include "ViewerWindow.h"
#include "WindowBench.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

constexpr qint64 KiB = 1024;
constexpr qint64 MiB = 1024 * KiB;
constexpr qint64 GiB = 1024 * MiB;
constexpr qint64 SearchFileSize = 1 * GiB;
constexpr qint64 HugeFileSize = 16 * GiB;
constexpr int FurtherWindows = 20;

// Printable, so that the text view shows whole blocks; not in the search file.
const QByteArray Needle = QByteArrayLiteral("Pagra bench needle, never in the file");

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

// ------------------------------------------------------------ measurements

struct Figures {
    double openSmall = 0, openHuge = 0;
    double openDevice = 0, openSmallBesideDevice = 0; // with --device only
    double pageHex = 0, paintHex = 0, pageText = 0, paintText = 0;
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

void printTable(const Figures &f, const std::string &searchRows)
{
    auto row = [](const char *what, const QString &pagra, const QString &base, const char *baseWhat,
                  const QString &ratio, const char *target, const QString &verdict) {
        std::printf("%s", tableRow(QString::fromUtf8(what), pagra, base, QString::fromUtf8(baseWhat), ratio,
                                   QString::fromUtf8(target), verdict).c_str());
    };
    auto mib = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral(" MiB"); };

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
    row("", QString(), ms(f.pageHex), "Page Down, hex view", ratio(f.pageText, f.pageHex), "ratio <= 2.0",
        met(f.pageText <= 2 * f.pageHex));
    std::printf("%s", searchRows.c_str());
    row("peak RSS, one window, 16 GiB file", mib(f.hwmHuge), mib(f.hwmSmall), "same, 1 KiB file",
        mib(f.hwmHuge - f.hwmSmall), "difference < 1 MiB", met(std::abs(f.hwmHuge - f.hwmSmall) < 1));
    row("RSS, one window, 16 GiB file", mib(f.rssHuge), mib(f.rssSmall), "same, 1 KiB file",
        mib(f.rssHuge - f.rssSmall), "difference < 1 MiB", met(std::abs(f.rssHuge - f.rssSmall) < 1));
    row("RSS added by each further window", mib(f.furtherWindow), mib(f.firstWindow), "added by the first window",
        ratio(f.furtherWindow, f.firstWindow), "< 1.5 MiB", met(f.furtherWindow < 1.5));
    row("  the most that one added", mib(f.furtherWindowMax), QString(), "", QString(), "< 1.5 MiB",
        met(f.furtherWindowMax < 1.5));
    std::printf("MB = 10^6 bytes. Find reads the file in 256 KiB pieces and shows the block it has reached\n"
                "at most every 10 ms, reading on a thread of the window's own; a text (not an expression)\n"
                "is read and searched in 4 MiB shares on one thread a core, up to four. Cold: the file's pages\n"
                "evicted with posix_fadvise(DONTNEED) before Find and before cat. Loop lateness: how much\n"
                "longer than 10 ms each interval between ticks of a 10 ms timer on the window thread was,\n"
                "while every search still ran (two at once: until the first ended).\n");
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
    bench::Watcher events;
    watcher = &events;
    app.installEventFilter(&events);

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--memory"))
        return memoryChild(QFile::encodeName(args[2]));
    if (args.size() == 3 && args[1] == QLatin1String("--memory-input"))
        return inputMemoryChild(args[2].toLongLong());
    if (args.size() == 4 && args[1] == QLatin1String("--memory-findall"))
        return findAllMemoryChild(QFile::encodeName(args[2]), args[3].toLatin1());

    bool keep = false;
    int runs = 5;
    QString only;
    QByteArray device;
    bool busy = false;
    QByteArray searchFile = "/tmp/pagra-bench-1GiB.txt";
    QByteArray pagingFile;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--keep"))
            keep = true;
        else if (args[i] == QLatin1String("--search-file") && i + 1 < args.size())
            searchFile = QFile::encodeName(args[++i]);
        else if (args[i] == QLatin1String("--paging-file") && i + 1 < args.size())
            pagingFile = QFile::encodeName(args[++i]);
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--device") && i + 1 < args.size())
            device = QFile::encodeName(args[++i]);
        else if (args[i] == QLatin1String("--busy"))
            busy = true;
        else
            fail(QStringLiteral("usage: pagra_bench [--keep] [--search-file PATH] [--paging-file PATH] [--runs N] "
                                "[--only PART] [--device PATH] [--busy]"));
    }
    auto part = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };

    const QString loadStart = loadAverage();
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    const QByteArray small = makeSmallFile(dir);
    const QByteArray huge = makeSparseFile(dir, HugeFileSize);
    if ((part("paging") && pagingFile.isEmpty()) || part("search") || part("concurrent") || part("engine")
        || part("seek") || part("findall"))
        makeSearchFile(searchFile, SearchFileSize);
    const QByteArray secondSearchFile = searchFile + ".2";
    if (part("concurrent"))
        makeSearchFile(secondSearchFile, SearchFileSize);

    Figures fig;
    std::optional<BusyJobs> jobs;
    if (busy)
        jobs.emplace(2);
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
        auto [child, openMs] = openAndPaint(form, pagingFile.isEmpty() ? searchFile : pagingFile);
        Q_UNUSED(openMs);
        settle();
        const PagingTimes t = measurePaging(child, 200 * runs);
        fig.pageHex = t.pageHex;
        fig.paintHex = t.paintHex;
        fig.pageText = t.pageText;
        fig.paintText = t.paintText;
        closeWindow(child);
    }

    std::string searchRows;
    if (part("search"))
        searchRows = measureWindowSearch(form, searchFile, Needle, runs);
    if (part("concurrent"))
        searchRows += measureTwoSearches(form, searchFile, secondSearchFile, Needle, runs);
    std::string engine;
    if (part("engine"))
        engine = measureEngine(searchFile, Needle, runs);
    if (part("seek"))
        engine += measureSeeks(searchFile, Needle, runs);
    if (part("findall"))
        engine += measureFindAll(form, searchFile, Needle, runs, keep);
    std::string windows;
    if (part("windows"))
        windows = measureWindows(form, small, runs);
    delete form;
    settle();

    if (part("memory"))
        measureMemory(small, huge, qMax(1, runs / 2), fig);
    if (part("findall"))
        engine += measureFindAllMemory(qMax(1, runs / 2));
    std::string input;
    if (part("input"))
        input = measureInputMemory(qMax(1, runs / 2));

    jobs.reset();
    if (!keep) {
        QFile::remove(QFile::decodeName(searchFile));
        QFile::remove(QFile::decodeName(secondSearchFile));
    }
    std::printf("Pagra benchmark, %s build, offscreen platform, %s; load average %s at the start, %s at the end.\n",
                PAGRA_BUILD_TYPE, busy ? "two CPU-bound jobs beside it" : "nothing started beside it",
                qPrintable(loadStart), qPrintable(loadAverage()));
    if (!pagingFile.isEmpty())
        std::printf("Paging through %s.\n", pagingFile.constData());
    printTable(fig, searchRows);
    std::printf("%s", engine.c_str());
    std::printf("%s", windows.c_str());
    std::printf("%s", input.c_str());
    return 0;
}
