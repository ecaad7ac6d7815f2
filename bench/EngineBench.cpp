/*
 * Times the search engine without windows against grep, memmem and cat, and returns a text table.
 * measureEngine() builds the patterns, then measures the cached file, a Finder fed small blocks
 * from memory, the evicted file and a huge sparse one; the rates are collected in vectors and
 * their medians go into the table. The order matters: the file is read into the page cache before
 * the cached rounds and again after the evicting ones. Apart from the sparse file, the texts must
 * not occur in what is searched, since a hit would end a scan early and spoil its rate.
 */
#include "EngineBench.h"

#include "BenchSupport.h"

#include "FileScan.h"
#include "Finder.h"
#include "SearchRequest.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string.h> // memmem
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t MiB = 1 << 20;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "pagra_bench: %s\n", why.c_str());
    std::exit(2);
}

int64_t fileSize(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// The scan as a window drives it, in steps of 16 MiB; returns seconds and
// the offset found (-1 for none).
std::pair<double, int64_t> scanFile(const QByteArray &path, const SearchPattern &pattern)
{
    // The clock starts before the file is opened, so opening is part of the time.
    const auto t0 = Clock::now();
    FileScan scan(path.toStdString());
    if (!scan.isOpen())
        fail("cannot open " + path.toStdString());
    scan.start(pattern, 0);
    FileScan::Step s;
    // Reached is the one status that asks for another step; the others end the scan with an answer
    // or an error.
    do
        s = scan.step(16 * MiB);
    while (s.status == FileScan::Status::Reached);
    if (s.status == FileScan::Status::ReadError)
        fail("read error in " + path.toStdString());
    return {secondsSince(t0), s.status == FileScan::Status::Found ? s.offset : -1};
}

// memmem over 1 MiB reads, each overlapping the last by the text's length
// less one.
double memmemScan(const QByteArray &path, const std::string &text)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + path.toStdString());
    // One byte less than the text is enough to catch a match lying across two reads: a 37-byte
    // text carries 36 bytes. The text must not be empty, or the subtraction wraps round.
    const std::size_t keep = text.size() - 1;
    // Room for the carried bytes and a full read behind them.
    std::vector<char> buf(static_cast<std::size_t>(MiB) + keep);
    std::size_t have = 0;
    const auto t0 = Clock::now();
    for (;;) {
        const ssize_t n = ::read(fd, buf.data() + have, static_cast<std::size_t>(MiB));
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
        if (::memmem(buf.data(), have, text.data(), text.size()))
            fail("the text occurs in the search file");
        // After short reads there may be fewer bytes than keep, hence the minimum. The two ranges
        // can overlap when the text is long, so the move has to be memmove.
        const std::size_t carry = std::min(have, keep);
        std::memmove(buf.data(), buf.data() + have - carry, carry);
        have = carry;
    }
    const double s = secondsSince(t0);
    ::close(fd);
    return s;
}

std::string randomText(std::size_t size, uint64_t seed)
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?";
    std::string text(size, ' ');
    for (char &c : text) {
        // A xorshift generator: the same seed gives the same text in each run. The seed must not
        // be 0, which the shifts would leave at 0, repeating one letter.
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        // sizeof counts the terminating NUL, which the - 1 keeps out of the text.
        c = alphabet[seed % (sizeof alphabet - 1)];
    }
    return text;
}

// The Finder alone fed 384-byte blocks from memory, as the old walk fed it.
double blockFeed(const std::vector<unsigned char> &bytes, const SearchPattern &pattern)
{
    Finder finder(pattern);
    finder.reset(0);
    const auto t0 = Clock::now();
    // The blocks follow on without overlap, so a match across a border is the finder's own matter.
    // The last block may be shorter: 1000 bytes are fed as 384, 384 and 232.
    for (std::size_t pos = 0; pos < bytes.size(); pos += 384)
        if (finder.feed(static_cast<int64_t>(pos), bytes.data() + pos, std::min<std::size_t>(384, bytes.size() - pos)) >= 0)
            fail("the text occurs in the search file");
    return secondsSince(t0);
}

void row(std::string &out, const char *what, const std::string &pagra, const std::string &base, const char *baseWhat,
         const std::string &ratio, const char *target, const char *verdict)
{
    // The same column widths as in bench::tableRow(), so the tables line up.
    char line[512];
    std::snprintf(line, sizeof line, "%-34s %11s %11s  %-24s %9s  %-24s %s\n", what, pagra.c_str(), base.c_str(),
                  baseWhat, ratio.c_str(), target, verdict);
    out += line;
}

std::string mbs(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.0f MB/s", v);
    return s;
}

std::string ms(double v)
{
    char s[32];
    std::snprintf(s, sizeof s, "%.2f ms", v);
    return s;
}

std::string ratio(double a, double b)
{
    char s[32];
    // Formats 0.0 for a base of 0 merely to avoid the division; the caller then gets "-" instead.
    std::snprintf(s, sizeof s, "%.2f", b > 0 ? a / b : 0.0);
    return b > 0 ? s : "-";
}

const char *met(bool ok)
{
    return ok ? "met" : "MISSED";
}

} // namespace

std::string measureEngine(const QByteArray &searchFile, const QByteArray &needleBytes, int runs)
{
    const std::string needle = needleBytes.toStdString();
    const QString file = QFile::decodeName(searchFile);
    // Rates are in millions of bytes, not MiB: a file of 1 GiB counts as 1073.7.
    const double mb = static_cast<double>(fileSize(searchFile)) / 1e6;

    std::vector<std::vector<std::string>> caseUnits;
    for (char c : needle) {
        // Bit 0x20 is what separates the cases of an ASCII letter: 'P' is 0x50, and 0x50 | 0x20 is
        // 0x70, 'p'. Flipping the bit below gives the other case. Bytes from 0x80 up fail the
        // range test and stay as single choices.
        const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        caseUnits.push_back(letter ? std::vector<std::string> {std::string(1, c), std::string(1, static_cast<char>(c ^ 0x20))}
                                   : std::vector<std::string> {std::string(1, c)});
    }
    const SearchPattern exact = SearchPattern::exact(needle);
    const SearchPattern anyCase = SearchPattern::fromUnits(caseUnits);
    // Typed in any case in UTF-8: "s" stands for the long s too and "K" for
    // the Kelvin sign, both longer than the letters.
    SearchRequest mixedRequest;
    mixedRequest.text = u"Pagra's Kelvin bench needle, never in the file";
    mixedRequest.matchCase = false;
    const SearchPattern otherLengths = planSearch(mixedRequest, TextEncoding::Utf8).pattern;
    // The length is given because the first byte is a NUL, at which a plain C string would end: 4
    // bytes, 5 letters and 2 bytes make 11.
    const std::string hexBytes("\x00\xff\x00\xff" "Pagra\x00\xff", 11);
    const SearchPattern hex = SearchPattern::exact(hexBytes);
    const std::string longText = randomText(10000, 0x51ed270b27a8f1d3ull);
    const SearchPattern longPattern = SearchPattern::exact(longText);

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    // grep -f takes each line of this file as a pattern. The alphabet of randomText() has no
    // newline, so the file is one pattern.
    const QString longTextFile = dir.filePath(QStringLiteral("long.txt"));
    {
        // The enclosing block closes the file, which writes out its buffer before grep reads it.
        QFile f(longTextFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(longText.data(), static_cast<qint64>(longText.size())) != 10000)
            fail("cannot write the long text");
    }

    std::vector<double> scan, grep, memmemRate, ciScan, ciGrep, mixedScan, hexScan, hexMemmem, longScan, longGrep,
        longMemmem;
    scanFile(searchFile, exact); // into the page cache
    // The measures take turns within a round, so a slow spell of the machine is spread over them
    // instead of falling on one.
    for (int r = 0; r < runs; ++r) {
        auto found = scanFile(searchFile, exact);
        if (found.second >= 0)
            fail("the needle occurs in the search file");
        scan.push_back(mb / found.first);
        // With -c grep goes on to the end of the file instead of stopping at a match, and the
        // expected 0 confirms that the needle is absent.
        grep.push_back(mb / bench::runCommand(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-F"), QString::fromStdString(needle), file}, "0"));
        memmemRate.push_back(mb / memmemScan(searchFile, needle));
        ciScan.push_back(mb / scanFile(searchFile, anyCase).first);
        ciGrep.push_back(mb / bench::runCommand(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-F"), QStringLiteral("-i"), QString::fromStdString(needle), file}, "0"));
        const auto mixed = scanFile(searchFile, otherLengths);
        if (mixed.second >= 0)
            fail("the text with letters of other lengths occurs in the search file");
        mixedScan.push_back(mb / mixed.first);
        hexScan.push_back(mb / scanFile(searchFile, hex).first);
        hexMemmem.push_back(mb / memmemScan(searchFile, hexBytes));
        longScan.push_back(mb / scanFile(searchFile, longPattern).first);
        longGrep.push_back(mb / bench::runCommand(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-F"), QStringLiteral("-f"), longTextFile, file}, "0"));
        longMemmem.push_back(mb / memmemScan(searchFile, longText));
    }

    // The finder fed 384-byte blocks: a long text costs what a short one does.
    std::vector<unsigned char> head(static_cast<std::size_t>(std::min<int64_t>(256 * MiB, fileSize(searchFile))));
    {
        // Loaded beforehand, so that reading the file stays out of the finder's time. A single
        // pread() has to deliver the whole head, which is at most 256 MiB.
        const int fd = ::open(searchFile.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::pread(fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
            fail("cannot read the search file");
        ::close(fd);
    }
    const double headMb = static_cast<double>(head.size()) / 1e6;
    std::vector<double> blocksShort, blocksLong;
    for (int r = 0; r < runs; ++r) {
        blocksShort.push_back(headMb / blockFeed(head, exact));
        blocksLong.push_back(headMb / blockFeed(head, longPattern));
    }

    // Cold: the file evicted before each read, by Pagra's scan and by cat,
    // each first in every other round: the disk below may keep what was just
    // read in a cache of its own.
    // Cold reads vary more than cached ones: at least five of each.
    std::vector<double> coldScan, coldCat;
    double stillCached = 0;
    for (int r = 0; r < 2 * std::max(5, runs); ++r) {
        for (int k = 0; k < 2; ++k) {
            // The worst share of all rounds is kept: one poor eviction above 0.1 drops the cold
            // row from the table, as some of its times would be cache reads.
            stillCached = std::max(stillCached, bench::evictFromCache(searchFile));
            // In even rounds the scan goes first (k = 0), in odd ones second (k = 1), so each
            // round adds one time to both lists. With runs = 3 there are 10 rounds.
            if ((k == 0) == (r % 2 == 0))
                coldScan.push_back(mb / scanFile(searchFile, exact).first);
            else
                coldCat.push_back(mb / bench::runCommand(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat \"$0\" > /dev/null"), file}));
        }
    }
    scanFile(searchFile, exact); // back into the page cache for what follows

    // 1 TiB of holes with the needle in its last MiB.
    const QByteArray sparse = QFile::encodeName(dir.filePath(QStringLiteral("sparse.bin")));
    const int64_t sparseSize = int64_t(1) << 40;
    // Half a MiB before the end: 1,099,511,627,776 - 524,288 = 1,099,511,103,488.
    const int64_t needleAt = sparseSize - MiB / 2;
    bool sparseMade = false;
    if (const int fd = ::open(sparse.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); fd >= 0) {
        // ftruncate() sets the length without writing data, so the file takes little disk space. A
        // file system that cannot hold such a length makes it fail, and the row is then reported
        // as skipped.
        sparseMade = ::ftruncate(fd, static_cast<off_t>(sparseSize)) == 0
            && ::pwrite(fd, needle.data(), needle.size(), static_cast<off_t>(needleAt)) == static_cast<ssize_t>(needle.size());
        ::close(fd);
    }
    std::vector<double> sparseScan, sparseGrep;
    if (sparseMade) {
        for (int r = 0; r < runs; ++r) {
            const auto found = scanFile(sparse, exact);
            // The exact offset is compared, so a scan that lost count on its way through the holes
            // would not pass.
            if (found.second != needleAt)
                fail("the needle was not found in the sparse file");
            sparseScan.push_back(found.first * 1000);
            // grep counts lines: the holes read as zeros without a newline, so the needle lies in
            // a single line and the count is 1.
            sparseGrep.push_back(bench::runCommand(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-F"), QString::fromStdString(needle), QFile::decodeName(sparse)}, "1") * 1000);
        }
    }
    // Done even when sparseMade is false, as the file may have been created before a later step
    // failed.
    QFile::remove(QFile::decodeName(sparse));

    std::string out = "\nThe search engine alone (the chunked file scan in 16 MiB steps, no window):\n";
    row(out, "measure (medians)", "pagra", "baseline", "baseline is", "ratio", "target", "");
    const double s = median(scan), g = median(grep), m = median(memmemRate);
    // The verdict compares the medians themselves, not the rounded ratio: 0.996 is printed as 1.00
    // and still missed.
    row(out, "Scan, 1 GiB file in page cache", mbs(s), mbs(g), "grep -c -F", ratio(s, g), "ratio >= 1.0", met(s >= g));
    row(out, "", "", mbs(m), "memmem, 1 MiB reads", ratio(s, m), "ratio >= 0.8", met(s >= 0.8 * m));
    const double cs = median(ciScan), cg = median(ciGrep);
    row(out, "Scan, other cases too", mbs(cs), mbs(cg), "grep -c -F -i", ratio(cs, cg), "ratio >= 1.0", met(cs >= cg));
    // An empty target and verdict mark a row given for comparison alone.
    row(out, "", "", mbs(s), "Scan, exact", ratio(cs, s), "", "");
    const double os = median(mixedScan);
    row(out, "Scan, other cases of other lengths", mbs(os), mbs(cs), "Scan, other cases too", ratio(os, cs),
        "ratio >= 0.5", met(os >= 0.5 * cs));
    const double hs = median(hexScan), hm = median(hexMemmem);
    row(out, "Scan, bytes 00 ff 00 ff ...", mbs(hs), mbs(hm), "memmem, 1 MiB reads", ratio(hs, hm), "ratio >= 0.8", met(hs >= 0.8 * hm));
    const double ls = median(longScan), lg = median(longGrep), lm = median(longMemmem);
    row(out, "Scan, 10,000-byte text", mbs(ls), mbs(lg), "grep -c -F -f", ratio(ls, lg), "ratio >= 1.0", met(ls >= lg));
    row(out, "", "", mbs(lm), "memmem, 1 MiB reads", ratio(ls, lm), "", "");
    const double bl = median(blocksLong), bs = median(blocksShort);
    row(out, "Finder, 384-byte blocks, long text", mbs(bl), mbs(bs), "same, 37-byte text", ratio(bl, bs), "ratio >= 0.5", met(bl >= 0.5 * bs));
    if (stillCached > 0.1) {
        row(out, "Scan, cold cache", "skipped", "", "", "", "", "the file could not be evicted");
    } else {
        const double c = median(coldScan), k = median(coldCat);
        row(out, "Scan, cold cache", mbs(c), mbs(k), "cat FILE > /dev/null", ratio(c, k), "ratio >= 0.9", met(c >= 0.9 * k));
    }
    if (sparseMade) {
        const double t = median(sparseScan), tg = median(sparseGrep);
        // These are times, not rates, so here a ratio below 1 means that Pagra was faster. The
        // target is a fixed limit and does not depend on grep.
        row(out, "Scan, 1 TiB sparse, text at end", ms(t), ms(tg), "grep -c -F", ratio(t, tg), "< 1000 ms", met(t < 1000));
    } else {
        row(out, "Scan, 1 TiB sparse, text at end", "skipped", "", "", "", "", "no 1 TiB sparse file here");
    }
    char note[256];
    std::snprintf(note, sizeof note,
                  "Cold: the file's pages evicted with posix_fadvise(DONTNEED) before each read (%.1f%% still cached\n"
                  "at worst). The sparse file holds data only in its last MiB.\n",
                  stillCached * 100);
    return out + note;
}
