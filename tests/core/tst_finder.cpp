// The streaming matcher against a whole-buffer search: whatever the block
// sizes, it reports the first occurrence, and reports it with the block
// that holds the occurrence's last byte.

#include "Finder.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int64_t offset = -1; // file offset of the first byte, or -1
    int chunk = -1;      // index of the chunk that reported it
};

// Feeds data from start onwards in chunks of the given sizes (repeated).
Outcome runFinder(const std::string &data, int64_t start, const std::string &needle, const std::vector<int> &sizes)
{
    Finder finder(needle);
    finder.reset(start);
    Outcome out;
    auto pos = static_cast<std::size_t>(start);
    for (int chunk = 0; pos < data.size(); ++chunk) {
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(sizes[static_cast<std::size_t>(chunk) % sizes.size()]),
                                                 data.size() - pos);
        const int64_t hit = finder.feed(reinterpret_cast<const unsigned char *>(data.data() + pos), static_cast<int>(count));
        if (hit >= 0) {
            out.offset = hit;
            out.chunk = chunk;
            return out;
        }
        pos += count;
    }
    return out;
}

// The chunk that holds the byte at offset, with chunks as runFinder cuts them.
int chunkOf(int64_t offset, int64_t start, const std::vector<int> &sizes)
{
    int64_t pos = start;
    for (int chunk = 0;; ++chunk) {
        const int size = sizes[static_cast<std::size_t>(chunk) % sizes.size()];
        if (size > 0 && offset < pos + size)
            return chunk;
        pos += size;
    }
}

int64_t reference(const std::string &data, int64_t start, const std::string &needle)
{
    if (needle.empty())
        return -1;
    const auto it = std::search(data.begin() + start, data.end(), needle.begin(), needle.end());
    return it == data.end() ? -1 : it - data.begin();
}

} // namespace

class TestFinder : public QObject {
    Q_OBJECT

private slots:
    void fixedCases_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("chunk");

        QTest::newRow("at byte 0") << QByteArray("abcdef") << QByteArray("ab") << 4 << qint64(0) << 0;
        QTest::newRow("lowest index wins") << QByteArray("xaxaxa") << QByteArray("xa") << 6 << qint64(0) << 0;
        QTest::newRow("across one boundary") << QByteArray("..ABCD..") << QByteArray("ABCD") << 4 << qint64(2) << 1;
        QTest::newRow("longer than a block") << QByteArray("0123456789") << QByteArray("23456789") << 3 << qint64(2) << 3;
        QTest::newRow("ends at the last byte") << QByteArray("aaaab") << QByteArray("ab") << 2 << qint64(3) << 2;
        QTest::newRow("self-overlapping") << QByteArray("aaaaab") << QByteArray("aab") << 2 << qint64(3) << 2;
        QTest::newRow("not there") << QByteArray("abcabc") << QByteArray("abd") << 2 << qint64(-1) << -1;
        QTest::newRow("case matters") << QByteArray("ABC") << QByteArray("abc") << 384 << qint64(-1) << -1;
        QTest::newRow("empty text") << QByteArray("abc") << QByteArray() << 1 << qint64(-1) << -1;
        QTest::newRow("zero bytes are data") << QByteArray("a\0\0b", 4) << QByteArray("\0b", 2) << 2 << qint64(2) << 1;
        QTest::newRow("high bytes") << QByteArray("\x7f\x80\xff\xfe") << QByteArray("\xff\xfe") << 3 << qint64(2) << 1;
    }

    void fixedCases()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, needle);
        QFETCH(int, blockSize);
        QFETCH(qint64, offset);
        QFETCH(int, chunk);
        const Outcome out = runFinder(data.toStdString(), 0, needle.toStdString(), {blockSize});
        QCOMPARE(out.offset, offset);
        QCOMPARE(out.chunk, chunk);
    }

    // A search that starts at a later offset reports file offsets.
    void startOffset()
    {
        const std::string data = "ab..ab..ab";
        const Outcome out = runFinder(data, 3, "ab", {2});
        QCOMPARE(out.offset, int64_t(4));
        QCOMPARE(out.chunk, 1);
    }

    // reset() forgets the carry: an occurrence split over a reset is not joined.
    void resetDropsCarry()
    {
        Finder finder("ABCD");
        finder.reset(0);
        QCOMPARE(finder.feed(reinterpret_cast<const unsigned char *>("xxAB"), 4), int64_t(-1));
        finder.reset(100);
        QCOMPARE(finder.feed(reinterpret_cast<const unsigned char *>("CDAB"), 4), int64_t(-1));
        QCOMPARE(finder.feed(reinterpret_cast<const unsigned char *>("CD"), 2), int64_t(102));
    }

    // Empty chunks are allowed anywhere and change nothing.
    void emptyChunks()
    {
        const Outcome out = runFinder("..ABCD..", 0, "ABCD", {3, 0, 3});
        QCOMPARE(out.offset, int64_t(2));
        QCOMPARE(out.chunk, 2);
    }

    // Random data over a small alphabet (so texts occur, often overlapping
    // themselves and block edges), random texts, random block sizes.
    void randomAgainstWholeBuffer()
    {
        QRandomGenerator rng(20020301);
        for (int round = 0; round < 3000; ++round) {
            const int alphabet = 2 + static_cast<int>(rng.bounded(3));
            const int size = static_cast<int>(rng.bounded(3000));
            std::string data(static_cast<std::size_t>(size), '\0');
            for (char &c : data)
                c = static_cast<char>('a' + rng.bounded(alphabet));

            std::string needle;
            const int length = static_cast<int>(rng.bounded(round % 10 == 0 ? 900 : 12));
            if (size > 0 && rng.bounded(2) == 0) {
                // A piece of the data: found at least once.
                const int at = static_cast<int>(rng.bounded(size));
                needle = data.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
            } else {
                for (int i = 0; i < length; ++i)
                    needle += static_cast<char>('a' + rng.bounded(alphabet));
            }

            std::vector<int> sizes;
            if (round % 3 == 0) {
                sizes.push_back(384);
            } else {
                for (int i = 0; i < 5; ++i)
                    sizes.push_back(static_cast<int>(rng.bounded(1, 600)));
            }
            const int64_t start = size > 0 ? rng.bounded(size) : 0;

            const int64_t expected = reference(data, start, needle);
            const Outcome out = runFinder(data, start, needle, sizes);
            if (out.offset != expected)
                qDebug() << "round" << round << "size" << size << "needle length" << needle.size() << "start" << start;
            QCOMPARE(out.offset, expected);
            if (expected >= 0) {
                // Reported as soon as its last byte has been fed.
                const int64_t last = expected + static_cast<int64_t>(needle.size()) - 1;
                QCOMPARE(out.chunk, chunkOf(last, start, sizes));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestFinder)
#include "tst_finder.moc"
