// The file search toward the start: the last match before a position,
// across blocks and chunks, in holes and at their edges, in UTF-16 and with
// alternatives of different lengths, checked against a plain search over
// the whole file; huge sparse files searched without reading their holes;
// files that shrink or cannot be read.

#include "FileBytes.h"
#include "FileScan.h"
#include "SearchReference.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using filebytes::writeAt;
using filebytes::readWhole;

// A qint64, not an int, so that sums such as 5 * MiB - 2 stream into the qint64 columns without a
// cast.
constexpr qint64 MiB = 1 << 20;
// Where the second chunk of a backward walk from `before` ends for a text of
// n bytes: the first holds the places [chunkEdge, before).
constexpr qint64 chunkEdge(qint64 before, qint64 n)
{
    // A match that begins at the last place of a chunk needs n - 1 more bytes, so a chunk of
    // ChunkSize bytes holds n - 1 fewer places. For "needle", n is 6 and the edge lies ChunkSize -
    // 5 before the start of the walk.
    return before - (qint64(FileScan::ChunkSize) - (n - 1));
}

// Bytes laid over a file's fill at offset at. Pieces are written in order, so where two overlap
// the later one wins.
struct Piece {
    int64_t at;
    std::string bytes;
};
using Pieces = std::vector<Piece>;

// What a whole backward search came to. For a search that found nothing, offset is 0, the start of
// the file, and not -1; steps counts the last step too.
struct Outcome {
    FileScan::Status status = FileScan::Status::End;
    int64_t offset = -1;
    int64_t end = -1;
    int steps = 0;
    bool steady = true; // each step came nearer the start
};

// Steps a search until it gives anything but Reached. A match must begin before `before` but may
// run on up to end, so the two limits are separate.
Outcome scanBack(FileScan &scan, const SearchPattern &pattern, int64_t before, int64_t end, int64_t budget)
{
    scan.startBackward(pattern, before, end);
    Outcome out;
    // Taken before the first step, so that this step too must get below the starting point.
    int64_t last = scan.reached();
    for (;;) {
        const FileScan::Step s = scan.step(budget);
        ++out.steps;
        if (s.status != FileScan::Status::Reached) {
            out.status = s.status;
            out.offset = s.offset;
            out.end = s.end;
            return out;
        }
        // The comparison is strict: a step that reports progress without moving clears steady for
        // good. The offset in the step must also agree with what the scan itself says it has
        // reached.
        out.steady = out.steady && s.offset < last && s.offset == scan.reached();
        last = s.offset;
    }
}

// True when the file system keeps the file's first hole unwritten.
bool hasHoleAt(const QByteArray &path, int64_t offset)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // SEEK_HOLE gives the first hole at or after offset, so the result equals offset only when
    // offset itself lies in a hole. A file system that does not track holes names the file's end
    // instead, and a failed open or seek gives -1; both read as false.
    const off_t hole = ::lseek(fd, static_cast<off_t>(offset), SEEK_HOLE);
    ::close(fd);
    return hole == static_cast<off_t>(offset);
}

// Built by count, because std::string("\0") would be empty, and an empty alternative makes a
// pattern unusable.
const std::string z(1, '\0');

} // namespace

// Stands outside the unnamed namespace, as the macro specializes a Qt template, and ahead of the
// slots that use Pieces as a column type.
Q_DECLARE_METATYPE(Pieces)

class TestBackwardScan : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray path(const char *name) const { return QFile::encodeName(m_dir.filePath(QString::fromLatin1(name))); }

    // A file of size bytes: fill (holes where it is 0), then the pieces.
    QByteArray makeFile(const char *name, int64_t size, char fill, const Pieces &pieces)
    {
        const QByteArray p = path(name);
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // O_TRUNC has dropped what an earlier row left under the same name; growing the empty file
        // again leaves one hole that reads as zeros.
        bool ok = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        // The fill is built in memory at the file's full size, which suits files of a few MiB. A
        // fill of 0 writes nothing, which is what makes the 64 GiB file possible.
        if (ok && fill != 0)
            ok = writeAt(fd, std::string(static_cast<std::size_t>(size), fill), 0);
        for (const Piece &piece : pieces)
            ok = ok && writeAt(fd, piece.bytes, piece.at);
        if (fd >= 0)
            ::close(fd);
        // An empty name reports any failure above, so callers test it before they open the file.
        return ok ? p : QByteArray();
    }

private slots:
    // QtTest runs this first and skips the other tests when it fails, as none could make its
    // files.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void lastMatch_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<char>("fill");
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<reference::Units>("units");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("expected"); // -1: none
        QTest::addColumn<bool>("holes"); // the rows' offsets ask for holes to be kept

        const reference::Units needle { { "needle" } };
        const Pieces two { { 100, "needle" }, { 900, "needle" } };
        QTest::newRow("the last of two") << qint64(2000) << 'x' << two << needle << 1 << qint64(2000) << qint64(900)
                                         << false;
        // `before` is exclusive: with 900 the match at 900 is out, and with 901, in the next row,
        // it is in although it ends at 906.
        QTest::newRow("before the last: the one before")
            << qint64(2000) << 'x' << two << needle << 1 << qint64(900) << qint64(100) << false;
        QTest::newRow("one byte into the last: the last")
            << qint64(2000) << 'x' << two << needle << 1 << qint64(901) << qint64(900) << false;
        QTest::newRow("before the first: none")
            << qint64(2000) << 'x' << two << needle << 1 << qint64(100) << qint64(-1) << false;
        // The walk starts at 503, inside the match at 500 to 505, so bytes past the start must be
        // read to see it whole.
        QTest::newRow("before one's end: it lies past the start") << qint64(1000) << 'x' << Pieces { { 500, "needle" } }
                                                                  << needle << 1 << qint64(503) << qint64(500) << false;
        QTest::newRow("across a block edge") << qint64(1000) << 'x' << Pieces { { 381, "needle" } } << needle << 1
                                             << qint64(1000) << qint64(381) << false;
        QTest::newRow("at offset 0") << qint64(1000) << 'x' << Pieces { { 0, "needle" } } << needle << 1 << qint64(1000)
                                     << qint64(0) << false;
        QTest::newRow("ends at the file's end") << qint64(1000) << 'x' << Pieces { { 994, "needle" } } << needle << 1
                                                << qint64(1000) << qint64(994) << false;
        QTest::newRow("none at all") << qint64(1000) << 'x' << Pieces {} << needle << 1 << qint64(1000) << qint64(-1)
                                     << false;
        QTest::newRow("before 0: none") << qint64(1000) << 'x' << Pieces { { 0, "needle" } } << needle << 1 << qint64(0)
                                        << qint64(-1) << false;
        // The file has 1000 bytes, so a start of 5000 has to act as 1000.
        QTest::newRow("before past the end: within the file") << qint64(1000) << 'x' << Pieces { { 994, "needle" } }
                                                              << needle << 1 << qint64(5000) << qint64(994) << false;

        const qint64 B = 3 * MiB;
        // 6 is the length of "needle".
        const qint64 edge = chunkEdge(B, 6);
        // Begins in the second chunk with its last three bytes in the first, so the second chunk
        // must read past its own edge.
        QTest::newRow("across the chunk edge")
            << B << 'x' << Pieces { { edge - 3, "needle" } } << needle << 1 << B << edge - 3 << false;
        // The second piece overwrites the tail of the first, leaving "neeneedle": the one whole
        // match begins exactly at the edge, the lowest place of the first chunk.
        QTest::newRow("at the chunk edge")
            << B << 'x' << Pieces { { edge - 3, "needle" }, { edge, "needle" } } << needle << 1 << B << edge << false;
        // One place below the edge, so five of the six bytes lie beyond it.
        QTest::newRow("across the third chunk's edge") << B << 'x' << Pieces { { chunkEdge(edge, 6) - 1, "needle" } }
                                                       << needle << 1 << B << chunkEdge(edge, 6) - 1 << false;
        // Starts from a known match, as a repeated search would: the one at `before` itself must
        // not be found again.
        QTest::newRow("one a MiB before a match in the next chunk")
            << B << 'x' << Pieces { { MiB, "needle" }, { 2 * MiB + 7, "needle" } } << needle << 1 << qint64(2 * MiB + 7)
            << MiB << false;

        // The four letters fill offsets 2 to 5, so "aa" begins at 2, 3 and 4. The three rows start
        // from 8, 4 and 2 and expect 4, 3 and none.
        QTest::newRow("aa in aaaa: the last place")
            << qint64(8) << 'x' << Pieces { { 2, "aaaa" } } << reference::Units { { "aa" } } << 1 << qint64(8)
            << qint64(4) << false;
        QTest::newRow("aa in aaaa: before it, overlapping")
            << qint64(8) << 'x' << Pieces { { 2, "aaaa" } } << reference::Units { { "aa" } } << 1 << qint64(4)
            << qint64(3) << false;
        QTest::newRow("aa in aaaa: before the first")
            << qint64(8) << 'x' << Pieces { { 2, "aaaa" } } << reference::Units { { "aa" } } << 1 << qint64(2)
            << qint64(-1) << false;

        // UTF-16: "a" at odd offsets is not a character.
        const reference::Units a16 { { "a" }, { z } };
        QTest::newRow("UTF-16: odd places passed over")
            << qint64(1000) << 'x' << Pieces { { 10, std::string("a\0", 2) }, { 501, std::string("a\0", 2) } } << a16
            << 2 << qint64(1000) << qint64(10) << false;
        // Clearing the lowest bit makes the offset even; with alignment 2 an odd one could not
        // match.
        QTest::newRow("UTF-16: across the chunk edge")
            << B << 'x' << Pieces { { (edge - 1) & ~int64_t(1), std::string("a\0", 2) } } << a16 << 2 << B
            << ((edge - 1) & ~qint64(1)) << false;

        // Caseless UTF-8: k, K and the Kelvin sign.
        const reference::Units km { { "k", "K", "\xe2\x84\xaa" }, { "m", "M" } };
        // The Kelvin sign takes three bytes in UTF-8, so a match of the two units is two or four
        // bytes long. M may follow \xaa directly because it is no hexadecimal digit; a letter from
        // A to F would be drawn into the escape.
        QTest::newRow("caseless, three bytes for one")
            << qint64(1000) << 'x' << Pieces { { 10, "km" }, { 700, "\xe2\x84\xaaM" } } << km << 1 << qint64(1000)
            << qint64(700) << false;
        QTest::newRow("caseless, before it") << qint64(1000) << 'x' << Pieces { { 10, "km" }, { 700, "\xe2\x84\xaaM" } }
                                             << km << 1 << qint64(700) << qint64(10) << false;
        QTest::newRow("caseless, across the chunk edge")
            << B << 'x' << Pieces { { edge - 2, "\xe2\x84\xaaM" } } << km << 1 << B << edge - 2 << false;

        // Sparse: data at 1 MiB and 5 MiB, holes around.
        const Pieces islands { { MiB, "ab" }, { 5 * MiB, "cd" } };
        const qint64 S = 8 * MiB;
        QTest::newRow("holes: text in the data")
            << S << '\0' << islands << reference::Units { { "ab" } } << 1 << S << MiB << true;
        // "b" is the last byte of the piece at 1 MiB, so both zeros after it come from the hole.
        QTest::newRow("holes: text begins in the data, ends in the hole")
            << S << '\0' << islands << reference::Units { { "b" }, { z }, { z } } << 1 << S << MiB + 1 << true;
        QTest::newRow("holes: text begins in the hole, ends in the data")
            << S << '\0' << islands << reference::Units { { z }, { z }, { "c" } } << 1 << qint64(5 * MiB + 1)
            << 5 * MiB - 2 << true;
        // Place 5 MiB holds "c" and place 5 MiB - 1 would need that byte as its second zero, which
        // leaves 5 MiB - 2 as the last pair.
        QTest::newRow("holes: zeros, the last place in the hole")
            << S << '\0' << islands << reference::Units { { z }, { z } } << 1 << qint64(5 * MiB + 1) << 5 * MiB - 2
            << true;
        QTest::newRow("holes: zeros at the file's end")
            << S << '\0' << islands << reference::Units { { z }, { z }, { z } } << 1 << S << S - 3 << true;
        // The start is odd, yet the places must stay even counted from the file's beginning: the
        // highest even place below 4 MiB + 1 is 4 MiB.
        QTest::newRow("holes: zeros in UTF-16 from an odd place")
            << S << '\0' << islands << reference::Units { { z, "a" }, { z } } << 2 << qint64(4 * MiB + 1) << 4 * MiB
            << true;
        QTest::newRow("holes: none before the data")
            << S << '\0' << islands << reference::Units { { "x" } } << 1 << S << qint64(-1) << true;
    }

    void lastMatch()
    {
        QFETCH(qint64, size);
        QFETCH(char, fill);
        QFETCH(Pieces, pieces);
        QFETCH(reference::Units, units);
        QFETCH(int, alignment);
        QFETCH(qint64, before);
        QFETCH(qint64, expected);
        QFETCH(bool, holes);
        const QByteArray name = makeFile("table.bin", size, fill, pieces);
        QVERIFY(!name.isEmpty());
        const std::string content = readWhole(name);
        // The row's own offsets, as a plain search finds them.
        QCOMPARE(
            reference::findLast(content, units, std::size_t(before), content.size(), std::size_t(alignment)), expected);
        // Only a note: holes and written zeros read the same, so the expected offsets hold on any
        // file system.
        if (holes && !hasHoleAt(name, 0))
            qInfo("this file system keeps no holes: they are read as zeros");

        const SearchPattern pattern = SearchPattern::fromUnits(units, std::size_t(alignment));
        // The result must not depend on how the work is cut up, so each row runs with large steps
        // and with the smallest ones.
        for (const qint64 budget : { MiB, qint64(1) }) {
            FileScan scan(std::string(name.constData()));
            const Outcome out = scanBack(scan, pattern, before, size, budget);
            QVERIFY(out.steady);
            QCOMPARE(out.status, expected >= 0 ? FileScan::Status::Found : FileScan::Status::End);
            QCOMPARE(out.offset, expected >= 0 ? expected : 0);
            // With alternatives of different lengths several ends are possible; the shortest match
            // is the one expected.
            if (expected >= 0)
                QCOMPARE(
                    out.end, expected + reference::matchLength(content, std::size_t(expected), units, content.size()));
            QCOMPARE(scan.step(budget).status, out.status); // and stays ended
        }
    }

    // Each round makes a sparse file with random pieces, picks a text mostly from around an edge
    // in it, and compares the scan with the reference search over the same bytes.
    void randomAgainstReference()
    {
        // The fixed seed repeats the same rounds on every run, so a printed round number can be
        // reproduced. One more or one fewer draw anywhere changes all that follow.
        QRandomGenerator rng(270527);
        const QByteArray name = path("random.bin");
        for (int round = 0; round < 60; ++round) {
            // The size may be 0, which is why the draws below guard against an empty file.
            const int64_t size = rng.bounded(qint64(7 * MiB / 2));
            Pieces pieces;
            std::vector<int64_t> edges { 0, size };
            const int islands = static_cast<int>(rng.bounded(7u));
            for (int i = 0; i < islands && size > 0; ++i) {
                int64_t at = rng.bounded(qint64(size));
                // About half the pieces start on a multiple of 4096, so that with file-system
                // blocks of that size data begins right at the hole's edge.
                if (rng.bounded(2u))
                    at &= ~int64_t(4095);
                std::string data(rng.bounded(1u, 200000u), '\0');
                // Gives 2 to 5, cut to 4 below: 2 means zero and "a", while 4 and 5 both mean all
                // four bytes. So few different bytes make near misses and overlapping matches
                // common, and the zeros blend into the holes.
                const unsigned alphabet = 2 + rng.bounded(4u);
                for (char &c : data)
                    c = "\0aBc"[rng.bounded(std::min(alphabet, 4u))];
                // A piece that ran past the end would lengthen the file, and the size check below
                // would fail.
                data.resize(static_cast<std::size_t>(std::min<int64_t>(size - at, int64_t(data.size()))));
                edges.push_back(at);
                edges.push_back(at + static_cast<int64_t>(data.size()));
                pieces.push_back({ at, std::move(data) });
            }
            QVERIFY(!makeFile("random.bin", size, '\0', pieces).isEmpty());
            const std::string content = readWhole(name);
            QCOMPARE(int64_t(content.size()), size);

            for (int64_t k = MiB; k < size; k += MiB)
                edges.push_back(k);
            const unsigned kind = rng.bounded(3u);
            // One round in three takes any place; the others take an edge: a piece's start or end,
            // a multiple of 1 MiB, or either end of the file.
            int64_t at = kind == 2 || size == 0 ? rng.bounded(qint64(size + 1))
                                                : edges[rng.bounded(static_cast<unsigned>(edges.size()))];
            // Moves back by 0 to 19 bytes, so that the text often begins before the edge and runs
            // across it.
            at = std::clamp<int64_t>(at - rng.bounded(20u), 0, size);
            const std::size_t length = 1 + rng.bounded(round % 5 == 0 ? 6000u : 16u);
            // at may equal the size, for which substr gives an empty text; the next lines replace
            // it.
            std::string text = content.substr(static_cast<std::size_t>(at), length);
            if (text.empty() || rng.bounded(6u) == 0)
                text = std::string(length, 'c') + "Bz"; // in no file
            // Odd rounds get alternatives. A changed byte may then let even the made-up text
            // match, so the reference decides what is expected.
            const reference::Units units = reference::unitsFor(text, rng, round % 2 == 1);

            const int64_t before = rng.bounded(3u) == 0 ? rng.bounded(qint64(size + 1)) : size;
            // end is drawn from `before` to the size and so is not below `before`. When the two
            // are equal, a match must lie wholly ahead of the start.
            const int64_t end = rng.bounded(4u) == 0 ? before + rng.bounded(qint64(size - before + 1)) : size;
            const int64_t budget = rng.bounded(2u) ? int64_t(rng.bounded(1u, 5000u)) : MiB;
            // Alignment 2 falls on rounds 2, 6, 10 and so on, which are even and therefore have no
            // alternatives.
            const std::size_t alignment = round % 4 == 2 ? 2 : 1;
            const int64_t expected = reference::findLast(
                content, units, static_cast<std::size_t>(before), static_cast<std::size_t>(end), alignment);

            FileScan scan(std::string(name.constData()));
            const Outcome out = scanBack(scan, SearchPattern::fromUnits(units, alignment), before, end, budget);
            // Printed ahead of the checks, because the first failing one leaves the function.
            if (out.offset != std::max<int64_t>(expected, 0))
                qDebug() << "round" << round << "size" << size << "text" << at << length << "before" << before << "end"
                         << end;
            QVERIFY(out.steady);
            QCOMPARE(out.status, expected >= 0 ? FileScan::Status::Found : FileScan::Status::End);
            QCOMPARE(out.offset, std::max<int64_t>(expected, 0));
            if (expected >= 0)
                QCOMPARE(out.end,
                    expected + reference::matchLength(content, std::size_t(expected), units, std::size_t(end)));
        }
    }

    void hugeSparse_data()
    {
        QTest::addColumn<reference::Units>("units");
        // The zeros row gives -2, which the test turns into the size less 2.
        QTest::addColumn<qint64>("expected"); // from the file's end when negative
        // The piece at 1 MiB begins with two dots, hence the 2.
        QTest::newRow("text in the data near the start") << reference::Units { { "needle" } } << MiB + 2;
        QTest::newRow("zeros: at the end") << reference::Units { { z }, { z } } << qint64(-2);
        QTest::newRow("no text: the start, holes unread") << reference::Units { { "absent" } } << qint64(0);
    }

    // 64 GiB, mostly holes, data 1 MiB after its start: found from the end
    // in a few steps of 1 MiB each, so the holes were not read.
    void hugeSparse()
    {
        QFETCH(reference::Units, units);
        QFETCH(qint64, expected);
        // Widened before the shift, as 64 << 30 does not fit an int.
        const int64_t size = int64_t(64) << 30;
        const QByteArray name = makeFile("huge.bin", size, '\0', { { MiB, "..needle.." } });
        if (name.isEmpty())
            QSKIP("no room for a 64 GiB sparse file here");
        // Without hole support the scan would have to read all 64 GiB, and the limit on steps
        // would mean nothing.
        if (!hasHoleAt(name, 0))
            QSKIP("this file system does not tell holes from data");
        FileScan scan(std::string(name.constData()));
        const Outcome out = scanBack(scan, SearchPattern::fromUnits(units), size, size, MiB);
        // The text "absent" marks the row without a match, so renaming it in the table means
        // changing it here.
        QCOMPARE(out.status, units.front().front() == "absent" ? FileScan::Status::End : FileScan::Status::Found);
        QCOMPARE(out.offset, expected < 0 ? size + expected : expected);
        // Reading everything in steps of 1 MiB would take 65536 of them.
        QVERIFY2(out.steps < 20, qPrintable(QString::number(out.steps)));
        QFile::remove(QFile::decodeName(name));
    }

    // A file cut shorter during the search: matches past the cut are not
    // reported, those before it are.
    void fileShrinks()
    {
        const QByteArray name
            = makeFile("shrinks.bin", 4 * MiB, 'a', { { MiB / 2, "needle" }, { 7 * MiB / 2, "needle" } });
        QVERIFY(!name.isEmpty());
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // The scan works on the test's own descriptor, which stays open for the cut below and is
        // closed by the test.
        FileScan scan(fd);
        scan.startBackward(SearchPattern::exact("needle"), 3 * MiB, 4 * MiB);
        // The smallest budget leaves the search unfinished, so the cut falls in the middle of it.
        QCOMPARE(scan.step(1).status, FileScan::Status::Reached);
        // The walk now stands above the new end at 1 MiB and has to pass over bytes that are gone
        // before it reaches the match at half a MiB.
        QCOMPARE(::ftruncate(fd, static_cast<off_t>(MiB)), 0);
        FileScan::Step s;
        do
            s = scan.step(1);
        while (s.status == FileScan::Status::Reached);
        QCOMPARE(s.status, FileScan::Status::Found);
        QCOMPARE(s.offset, MiB / 2);
        ::close(fd);
    }

    // A borrowed descriptor keeps its position, however holes were looked for.
    void borrowedKeepsPosition()
    {
        const QByteArray name = makeFile("borrowed.bin", 4 * MiB, '\0', { { MiB, "needle" } });
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // Seeking with SEEK_HOLE or SEEK_DATA moves a descriptor's position, so a start other than
        // 0 shows whether the scan leaves it as it was.
        QCOMPARE(::lseek(fd, 123, SEEK_SET), off_t(123));
        {
            // The block destroys the scan before the position is checked, so its destructor is
            // covered as well.
            FileScan scan(fd);
            const Outcome out = scanBack(scan, SearchPattern::exact("needle"), 4 * MiB, 4 * MiB, 1);
            QCOMPARE(out.offset, MiB);
        }
        // Seeking by 0 from the current position reports it without moving it.
        QCOMPARE(::lseek(fd, 0, SEEK_CUR), off_t(123));
        ::close(fd);
    }

    void readError()
    {
        // A folder opens for reading, but reading its bytes fails with EISDIR. Unlike a file
        // without read permission, this fails for root as well.
        const int fd = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        FileScan scan(fd);
        scan.startBackward(SearchPattern::exact("x"), 4096, 4096);
        const FileScan::Step s = scan.step(MiB);
        QCOMPARE(s.status, FileScan::Status::ReadError);
        QCOMPARE(s.offset, qint64(0));
        QCOMPARE(scan.error(), EISDIR);
        ::close(fd);
    }
};

// Makes a main() without an application object, as nothing here needs an event loop. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestBackwardScan)
#include "tst_backwardscan.moc"
