/*
 * Times FileScan alone, with no window, in both directions: for a text that is absent, for one
 * written block among holes, and for a file of written zeros. runScan drives each scan to its end,
 * makeFile builds the two extra files beside the search file, and measureSeeks turns the medians
 * into table rows. The forward text rate measured first is the baseline for the later rates, so
 * that part must stay ahead of the others.
 */
#include "SeekBench.h"

#include "BenchSupport.h"
#include "FileScan.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bench;

namespace {

// Runs a scan to its end; the milliseconds it took, and where it ended.
std::pair<double, FileScan::Step> runScan(
    const QByteArray &path, const SearchPattern &pattern, bool backward, int64_t from)
{
    FileScan scan(path.toStdString());
    // The clock starts once the FileScan exists, so constructing it is not counted.
    const auto t0 = Clock::now();
    if (backward)
        scan.startBackward(pattern, from);
    else
        scan.start(pattern, from);
    FileScan::Step step;
    // Reached means that the step used up its chunk without an answer, so the scan goes on; any
    // other status ends it and goes back to the caller with its offset.
    do
        step = scan.step(FileScan::ChunkSize);
    while (step.status == FileScan::Status::Reached);
    return { msBetween(t0, Clock::now()), step };
}

int64_t sizeOf(const QByteArray &path)
{
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// A file of size bytes with `bytes` written at `at` (holes elsewhere), or
// of zeros written throughout; empty when it cannot be made.
QByteArray makeFile(const QByteArray &path, int64_t size, bool written, int64_t at = 0, const QByteArray &bytes = {})
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Growing an empty file with ftruncate leaves it all holes, which is how 1 TiB can fit on a
    // much smaller disk. A file system that refuses the size makes ok false.
    bool ok = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (ok && written) {
        const std::string zeros(1 << 20, '\0');
        // Writing the zeros gives the file real data blocks, so a scan can't skip them as it can
        // skip holes.
        for (int64_t done = 0; ok && done < size; done += int64_t(zeros.size()))
            ok = ::pwrite(fd, zeros.data(), zeros.size(), static_cast<off_t>(done)) == ssize_t(zeros.size());
    }
    if (ok && !bytes.isEmpty())
        ok = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), static_cast<off_t>(at)) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    // A half-made file is removed at once, and the empty name returned tells the caller to leave
    // out that measurement.
    if (!ok)
        QFile::remove(QFile::decodeName(path));
    return ok ? path : QByteArray();
}

} // namespace

std::string measureSeeks(const QByteArray &searchFile, const QByteArray &needle, int runs)
{
    const int64_t size = sizeOf(searchFile);
    const double mb = static_cast<double>(size) / 1e6;
    const SearchPattern text = SearchPattern::exact(needle.toStdString());
    runScan(searchFile, text, false, 0); // into the page cache
    std::vector<double> forward, backward;
    for (int r = 0; r < runs; ++r) {
        // Megabytes per second: 1000 MB scanned in 500 ms gives 1000 / 0.5 = 2000. The backward
        // scan starts from the file's end, so both directions cover the same bytes in the same
        // round.
        forward.push_back(mb / (runScan(searchFile, text, false, 0).first / 1000));
        backward.push_back(mb / (runScan(searchFile, text, true, size).first / 1000));
    }
    const double fw = median(forward), bw = median(backward);
    std::string out;
    out += tableRow(QStringLiteral("Find backward, 1 GiB file in page cache"), mbs(bw), mbs(fw),
        QStringLiteral("Find forward"), ratio(bw, fw), QStringLiteral("ratio >= 0.8"), met(bw >= 0.8 * fw));

    // One written block in the middle of 1 TiB of holes, from the start.
    const int64_t tib = int64_t(1) << 40;
    // The block is filled with 'd' because nonZeroByte must find it; a block of zeros would count
    // as no data.
    const QByteArray sparse = makeFile(searchFile + ".data-sparse", tib, false, tib / 2, QByteArray(384, 'd'));
    if (!sparse.isEmpty()) {
        std::vector<double> next, previous;
        for (int r = 0; r < runs; ++r) {
            const auto [ms, step] = runScan(sparse, SearchPattern::nonZeroByte(), false, 384);
            // Checking the offset keeps a scan that stopped early or ran past the block from
            // passing as a fast one.
            if (step.status != FileScan::Status::Found || step.offset != tib / 2)
                fail(QStringLiteral("next data missed the written block"));
            next.push_back(ms);
            const auto [backMs, backStep] = runScan(sparse, SearchPattern::nonZeroByte(), true, tib - 384);
            // Going backward, the first non-zero byte met is the block's last one: 384 bytes from
            // tib / 2 end at tib / 2 + 383.
            if (backStep.status != FileScan::Status::Found || backStep.offset != tib / 2 + 383)
                fail(QStringLiteral("previous data missed the written block"));
            previous.push_back(backMs);
        }
        QFile::remove(QFile::decodeName(sparse));
        out += tableRow(QStringLiteral("Next data, 1 TiB sparse, one block in the middle"), ms(median(next)), QString(),
            QString(), QString(), QStringLiteral("< 1000 ms"), met(median(next) < 1000));
        out += tableRow(QStringLiteral("Previous data, the same from the end"), ms(median(previous)), QString(),
            QString(), QString(), QStringLiteral("< 1000 ms"), met(median(previous) < 1000));
    } else {
        // This one row stands for both directions when the sparse file can't be made.
        out += tableRow(QStringLiteral("Next data, 1 TiB sparse, one block in the middle"), QStringLiteral("skipped"),
            QString(), QString(), QString(), QString(), QStringLiteral("no 1 TiB sparse file here"));
    }

    // 1 GiB of written zeros: no data anywhere, every byte looked at.
    const QByteArray zeros = makeFile(searchFile + ".zeros", size, true);
    if (!zeros.isEmpty()) {
        // An untimed pass first, as with the search file, so that the timed ones find the file in
        // the page cache.
        runScan(zeros, SearchPattern::nonZeroByte(), false, 0);
        std::vector<double> next, previous;
        for (int r = 0; r < runs; ++r) {
            next.push_back(mb / (runScan(zeros, SearchPattern::nonZeroByte(), false, 0).first / 1000));
            previous.push_back(mb / (runScan(zeros, SearchPattern::nonZeroByte(), true, size).first / 1000));
        }
        QFile::remove(QFile::decodeName(zeros));
        const double n = median(next), p = median(previous);
        // These rates compare fairly with fw because the zeros file is made with the search file's
        // size, and both scans run to the end without a match.
        out += tableRow(QStringLiteral("Next data, 1 GiB of written zeros"), mbs(n), mbs(fw),
            QStringLiteral("Find forward"), ratio(n, fw), QStringLiteral("ratio >= 1.0"), met(n >= fw));
        out += tableRow(QStringLiteral("Previous data, 1 GiB of written zeros"), mbs(p), mbs(fw),
            QStringLiteral("Find forward"), ratio(p, fw), QStringLiteral("ratio >= 1.0"), met(p >= fw));
    }
    return out;
}
