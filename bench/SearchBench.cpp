#include "SearchBench.h"

#include "BenchSupport.h"
#include "FileScan.h"
#include "MainWindow.h"
#include "ViewerWindow.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string.h> // memmem
#include <sys/stat.h>
#include <unistd.h>

using namespace bench;

namespace {

constexpr int64_t MiB = 1 << 20;

// memmem over the whole file read in 1 MiB chunks, each chunk overlapping the
// last by the needle's length less one. Returns ms; fails on a match.
double memmemScan(const QByteArray &path, const QByteArray &needle)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("cannot open ") + QString::fromLocal8Bit(path));
    const size_t keep = static_cast<size_t>(needle.size()) - 1;
    std::vector<char> buf(static_cast<size_t>(MiB) + keep);
    size_t have = 0;
    const auto t0 = Clock::now();
    for (;;) {
        const ssize_t n = ::read(fd, buf.data() + have, static_cast<size_t>(MiB));
        if (n <= 0)
            break;
        have += static_cast<size_t>(n);
        if (::memmem(buf.data(), have, needle.constData(), static_cast<size_t>(needle.size())))
            fail(QStringLiteral("the needle occurs in the search file"));
        const size_t carry = std::min(have, keep);
        std::memmove(buf.data(), buf.data() + have - carry, carry);
        have = carry;
    }
    const double ms = msBetween(t0, Clock::now());
    ::close(fd);
    return ms;
}

double grepScan(const QByteArray &path, const QByteArray &needle)
{
    return 1000 * runCommand(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-F"),
                                                      QString::fromLatin1(needle), QFile::decodeName(path)}, "0");
}

double catScan(const QByteArray &path)
{
    return 1000 * runCommand(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$0\" > /dev/null"),
                                                    QFile::decodeName(path)});
}

struct FindTimes {
    double ms = 0;    // from the call to the message shown
    double cpuMs = 0; // this process's CPU time meanwhile
};

// Find from block 0 through the whole file: "Not found", ending on the last
// block. With cold, the file is pushed out of the page cache first; returns
// nothing when that failed.
std::optional<FindTimes> findThrough(ViewerWindow *child, const QByteArray &path, const QByteArray &needle, bool cold)
{
    goToFirstBlock(child);
    if (cold && evictFromCache(path) > 0.1)
        return std::nullopt;
    watcher->messages.clear();
    const double cpu0 = cpuMs();
    const auto t0 = Clock::now();
    child->find(needle);
    waitForFindEnd(child);
    const double cpu = cpuMs() - cpu0;
    if (watcher->messages != QStringList {QStringLiteral("Not found")})
        fail(QStringLiteral("the search ended with: ") + watcher->messages.join(QLatin1String(" | ")));
    if (child->reader()->blockIndex() != child->reader()->lastBlock())
        fail(QStringLiteral("the search stopped before the last block"));
    return FindTimes {msBetween(t0, watcher->messageShown), cpu};
}

// Find through a window over 1 TiB of holes with the needle in its last MiB,
// beside the file scan alone in the same steps. Returns the two medians in
// ms, or -1 for both when no such file can be made here.
std::pair<double, double> sparseSearch(MainWindow *form, const QByteArray &path, const QByteArray &needle, int runs)
{
    const int64_t size = int64_t(1) << 40;
    const int64_t needleAt = size - MiB / 2;
    bool made = false;
    if (const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); fd >= 0) {
        made = ::ftruncate(fd, static_cast<off_t>(size)) == 0
            && ::pwrite(fd, needle.constData(), static_cast<size_t>(needle.size()), static_cast<off_t>(needleAt))
                == needle.size();
        ::close(fd);
    }
    if (!made) {
        QFile::remove(QFile::decodeName(path));
        return {-1, -1};
    }
    ViewerWindow *child = openAndPaint(form, path).first;
    std::vector<double> finds, scans;
    const QString expected = QStringLiteral("Found at: ") + QString::number(needleAt);
    for (int r = 0; r < runs; ++r) {
        goToFirstBlock(child);
        watcher->messages.clear();
        const auto t0 = Clock::now();
        child->find(needle);
        waitForFindEnd(child);
        if (watcher->messages != QStringList {expected})
            fail(QStringLiteral("the sparse search ended with: ") + watcher->messages.join(QLatin1String(" | ")));
        finds.push_back(msBetween(t0, watcher->messageShown));

        FileScan scan(path.toStdString());
        const auto t1 = Clock::now();
        scan.start(SearchPattern::exact(needle.toStdString()), 0);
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
    return {median(finds), median(scans)};
}

int64_t fileSize(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

} // namespace

// The baselines run in the same rounds as the search, so that a busy machine
// slows them all alike.
std::string measureWindowSearch(MainWindow *form, const QByteArray &path, const QByteArray &needle, int runs)
{
    const double mb = static_cast<double>(fileSize(path)) / 1e6;
    std::vector<double> memmemRates, grepRates, catRates, findRates, findCpuRates;
    memmemScan(path, needle); // into the page cache

    ViewerWindow *child = openAndPaint(form, path).first;
    for (int r = 0; r < runs; ++r) {
        memmemRates.push_back(mb / (memmemScan(path, needle) / 1000));
        grepRates.push_back(mb / (grepScan(path, needle) / 1000));
        catRates.push_back(mb / (catScan(path) / 1000));
        const FindTimes t = *findThrough(child, path, needle, false);
        findRates.push_back(mb / (t.ms / 1000));
        findCpuRates.push_back(mb / (t.cpuMs / 1000));
    }

    // Cold: the file pushed out of the page cache before Find and before cat,
    // each first in every other round: the disk below may keep what was just
    // read in a cache of its own.
    // Cold reads vary more than cached ones: at least five of each.
    std::vector<double> coldFind, coldCat;
    bool evicted = true;
    for (int r = 0; r < 2 * std::max(5, runs) && evicted; ++r) {
        for (int k = 0; k < 2 && evicted; ++k) {
            if ((k == 0) == (r % 2 == 0)) {
                const std::optional<FindTimes> t = findThrough(child, path, needle, true);
                evicted = t.has_value();
                if (t)
                    coldFind.push_back(mb / (t->ms / 1000));
            } else {
                evicted = evictFromCache(path) <= 0.1;
                if (evicted)
                    coldCat.push_back(mb / (catScan(path) / 1000));
            }
        }
    }
    memmemScan(path, needle); // back into the page cache for what follows
    closeWindow(child);
    const auto [sparseFind, sparseScan] = sparseSearch(form, path + ".sparse", needle, runs);

    const double find = median(findRates), grep = median(grepRates), mm = median(memmemRates), cat = median(catRates);
    std::string out;
    out += tableRow(QStringLiteral("Find, 1 GiB file in page cache"), mbs(find), mbs(grep), QStringLiteral("grep -c -F"),
                    ratio(find, grep), QStringLiteral("ratio >= 1.0"), met(find >= grep));
    out += tableRow(QString(), QString(), mbs(mm), QStringLiteral("memmem, 1 MiB reads"), ratio(find, mm),
                    QStringLiteral("ratio >= 0.8"), met(find >= 0.8 * mm));
    out += tableRow(QString(), QString(), mbs(cat), QStringLiteral("cat FILE > /dev/null"), ratio(find, cat), QString(),
                    QString());
    out += tableRow(QStringLiteral("Find, per second of its CPU time"), mbs(median(findCpuRates)), QString(), QString(),
                    QString(), QString(), QString());
    if (evicted) {
        const double cf = median(coldFind), cc = median(coldCat);
        out += tableRow(QStringLiteral("Find, 1 GiB file, cold cache"), mbs(cf), mbs(cc),
                        QStringLiteral("cat FILE > /dev/null"), ratio(cf, cc), QStringLiteral("ratio >= 0.9"),
                        met(cf >= 0.9 * cc));
    } else {
        out += tableRow(QStringLiteral("Find, 1 GiB file, cold cache"), QStringLiteral("skipped"), QString(), QString(),
                        QString(), QString(), QStringLiteral("the file could not be evicted"));
    }
    if (sparseFind >= 0)
        out += tableRow(QStringLiteral("Find, 1 TiB sparse, text at end"), ms(sparseFind), ms(sparseScan),
                        QStringLiteral("the file scan alone"), ratio(sparseFind, sparseScan),
                        QStringLiteral("< 1000 ms"), met(sparseFind < 1000));
    else
        out += tableRow(QStringLiteral("Find, 1 TiB sparse, text at end"), QStringLiteral("skipped"), QString(),
                        QString(), QString(), QString(), QStringLiteral("no 1 TiB sparse file here"));
    return out;
}
