// Searching on several threads at once: the pieces come in file order and
// together find what a plain search finds, with small pieces and parts so
// that every edge is met often; a file that ends early or fails part way
// stops it where it should; dropping it with a read hung in the kernel
// returns at once; and a whole file scan that goes this way finds matches
// across its pieces' edges.

#include "FaultyMount.h"
#include "FileBytes.h"
#include "FileScan.h"
#include "ParallelScan.h"
#include "SearchReference.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

constexpr int64_t MiB = 1 << 20;

struct Collected {
    std::vector<int64_t> starts;
    int64_t first = -1;
    std::size_t firstLength = 0;
    int64_t reached = 0; // just past the last byte read
    int error = 0;
    bool ordered = true; // each piece began where the one before ended, none too long
};

// Takes pieces until one says there are no more: from `from` on, or for
// Mode::Last from `to` down.
Collected collect(ParallelScan &scan, int64_t from, int64_t to, int64_t largest, bool down = false)
{
    Collected c;
    c.reached = down ? to : from;
    for (;;) {
        const ParallelScan::Piece &p = scan.next();
        c.ordered = c.ordered && (down ? p.offset + int64_t(p.size) : p.offset) == c.reached;
        c.starts.insert(c.starts.end(), p.starts.begin(), p.starts.end());
        if (p.first >= 0 && c.first < 0) {
            c.first = p.first;
            c.firstLength = p.firstLength;
        }
        c.ordered = c.ordered && p.size <= std::size_t(largest);
        c.reached = down ? p.offset : p.offset + int64_t(p.size);
        if (p.last || (down && p.first >= 0)) {
            c.error = p.error;
            return c;
        }
    }
}

int openRead(const QByteArray &name)
{
    return ::open(name.constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

class TestParallelScan : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray path(const char *name) const { return QFile::encodeName(m_dir.filePath(QLatin1String(name))); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (ParallelScan::threadsFor(std::thread::hardware_concurrency()) == 0)
            QSKIP("one core: scans read and search on one thread");
    }

    void randomAgainstReference()
    {
        QRandomGenerator rng(4242);
        const QByteArray name = path("random.bin");
        for (int round = 0; round < 80; ++round) {
            const auto size = static_cast<std::size_t>(rng.bounded(200000));
            std::string content(size, 'a');
            const unsigned alphabet = 2 + rng.bounded(3u);
            for (char &c : content)
                c = "abAc"[rng.bounded(alphabet)];
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0 && filebytes::writeAt(fd, content, 0));
            const std::size_t length = 1 + rng.bounded(round % 5 == 0 ? 300u : 8u);
            const std::size_t at = size > 0 ? rng.bounded(static_cast<quint32>(size)) : 0;
            const std::string text = size > 0 ? content.substr(at, length) : std::string("zz");
            const reference::Units units = reference::unitsFor(text, rng, round % 2 == 1);
            const std::size_t alignment = round % 4 == 2 ? 2 : 1;
            const auto from = static_cast<int64_t>(rng.bounded(3u) == 0 ? rng.bounded(qint64(size + 1)) : 0);
            const int64_t to = rng.bounded(4u) == 0 ? from + rng.bounded(qint64(size) - from + 1) : int64_t(size);
            // Parts as short as one byte, and pieces of one part or many.
            const auto readSize = static_cast<std::size_t>(rng.bounded(1, 3000));
            const std::size_t pieceSize = readSize * (1 + rng.bounded(4u));
            const SearchPattern pattern = SearchPattern::fromUnits(units, alignment);
            const auto mode = std::array { ParallelScan::Mode::First, ParallelScan::Mode::All,
                ParallelScan::Mode::Last }[std::size_t(round % 3)];
            ParallelScan scan(fd, pattern, mode, from, to, to, pieceSize, readSize);
            ::close(fd); // the scan reads through a descriptor of its own
            if (from >= to || pattern.empty()) {
                QVERIFY(!scan.isRunning());
                continue;
            }
            QVERIFY(scan.isRunning());
            const Collected got = collect(scan, from, to, int64_t(pieceSize), mode == ParallelScan::Mode::Last);
            QVERIFY(got.ordered);
            QCOMPARE(got.error, 0);
            const std::size_t f = std::size_t(from), t = std::size_t(to);
            const std::vector<int64_t> every = reference::findAll(content, units, f, t, alignment);
            if (mode == ParallelScan::Mode::All) {
                QCOMPARE(got.reached, to);
                QVERIFY(got.starts == every);
            } else {
                const int64_t expected = mode == ParallelScan::Mode::First
                    ? reference::find(content, units, f, t, alignment)
                    : (every.empty() ? -1 : every.back());
                QCOMPARE(got.first, expected);
                if (expected >= 0)
                    QCOMPARE(
                        int64_t(got.firstLength), reference::matchLength(content, std::size_t(expected), units, t));
            }
        }
    }

    // Asked past the file's end: the pieces stop where it ends, without an
    // error, with the matches before.
    void fileEndsFirst()
    {
        std::string content(10000, 'x');
        content.replace(9990, 6, "needle");
        const int fd = ::open(path("short.bin").constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && filebytes::writeAt(fd, content, 0));
        ParallelScan scan(fd, SearchPattern::exact("needle"), ParallelScan::Mode::All, 0, 50000, 50000, 4096, 1024);
        const Collected got = collect(scan, 0, 0, 4096);
        ::close(fd);
        QCOMPARE(got.reached, int64_t(10000));
        QCOMPARE(got.error, 0);
        QCOMPARE(got.starts, std::vector<int64_t> { 9990 });
        QCOMPARE(scan.next().size, std::size_t(0)); // and nothing after
    }

    void readFails_data()
    {
        QTest::addColumn<qint64>("failAt");
        QTest::addColumn<qint64>("reached");
        QTest::addColumn<QList<qint64>>("found");
        // needles at 1000 and 9000, read 1024 bytes at a time (an edge at 9216)
        QTest::newRow("in the first part") << qint64(500) << qint64(500) << QList<qint64> {};
        QTest::newRow("after a match, in a later piece")
            << qint64(12000) << qint64(12000) << QList<qint64> { 1000, 9000 };
        QTest::newRow("inside a match: the one before only") << qint64(9003) << qint64(9003) << QList<qint64> { 1000 };
    }

    // A read failing part way through: the matches before it, then the
    // failure where it is.
    void readFails()
    {
        QFETCH(qint64, failAt);
        QFETCH(qint64, reached);
        QFETCH(QList<qint64>, found);
        QTemporaryDir folder;
        std::string content(40000, 'x');
        content.replace(1000, 6, "needle");
        content.replace(9000, 6, "needle");
        QFile file(folder.filePath(QStringLiteral("failing.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content.data(), qint64(content.size())) == 40000);
        file.close();
        FaultyMount mount(folder.path(), { QStringLiteral("--fail"), QStringLiteral("failing.bin=%1").arg(failAt) });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        const int fd = openRead(mount.path(QStringLiteral("failing.bin")));
        QVERIFY(fd >= 0);
        ParallelScan scan(fd, SearchPattern::exact("needle"), ParallelScan::Mode::All, 0, 40000, 40000, 4096, 1024);
        const Collected got = collect(scan, 0, 0, 4096);
        ::close(fd);
        QCOMPARE(got.error, EIO);
        QCOMPARE(got.reached, reached);
        QCOMPARE(QList<qint64>(got.starts.begin(), got.starts.end()), found);
    }

    // A read that a lost network mount keeps waiting does not keep the
    // scan that is done with it: dropping it returns at once, and its
    // threads end when the reads come back.
    void droppedWhileAReadHangs()
    {
        QTemporaryDir folder;
        const QString hold = folder.filePath(QStringLiteral("hold"));
        const QString log = folder.filePath(QStringLiteral("reads"));
        QFile file(folder.filePath(QStringLiteral("slow.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(100000, 'x')) == 100000);
        file.close();
        QFile holding(hold);
        QVERIFY(holding.open(QIODevice::WriteOnly));
        holding.close();
        FaultyMount mount(folder.path(),
            { QStringLiteral("--hold"), QStringLiteral("slow.bin=") + hold, QStringLiteral("--log"),
                QStringLiteral("slow.bin=") + log });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        const int fd = openRead(mount.path(QStringLiteral("slow.bin")));
        QVERIFY(fd >= 0);
        const auto dropped = std::make_shared<std::atomic<bool>>(false);
        {
            auto scan = std::make_unique<ParallelScan>(
                fd, SearchPattern::exact("y"), ParallelScan::Mode::All, 0, 100000, 100000, 4096, 4096);
            QVERIFY(scan->isRunning());
            QTRY_VERIFY(QFile::exists(log)); // a read has come in and waits
            std::thread([dropped, scan = std::move(scan)]() mutable {
                scan.reset();
                *dropped = true;
            }).detach();
        }
        QTRY_VERIFY_WITH_TIMEOUT(*dropped, 60000);
        ::close(fd);
        QVERIFY(QFile::remove(hold));
    }

    // A file long enough that a scan of it runs on several threads: matches
    // on each side of the edges between pieces and between their reads,
    // found one at a time either way and all at once, also through a window
    // whose last block runs past the file's end.
    void wholeFile()
    {
        const int64_t size = 10 * MiB + 12345;
        std::string content(std::size_t(size), '.');
        const std::vector<int64_t> needles { 0, 256 * 1024 - 3, 4 * MiB - 3, 4 * MiB + 3, 8 * MiB - 1, size - 6 };
        for (int64_t at : needles)
            content.replace(std::size_t(at), 6, "needle");
        const QByteArray name = path("whole.bin");
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && filebytes::writeAt(fd, content, 0));
        const std::vector<int64_t> expected = reference::findAll(content, { { "needle" } }, 0, content.size());
        QCOMPARE(expected, needles);
        for (const int64_t end : { size, size + 300 }) {
            FileScan scan(fd);
            scan.start(SearchPattern::exact("needle"), 0, end);
            std::vector<int64_t> starts;
            FileScan::Step s;
            do
                s = scan.stepAll(FileScan::ChunkSize, starts);
            while (s.status == FileScan::Status::Reached);
            QCOMPARE(s.status, FileScan::Status::End);
            QCOMPARE(s.offset, size);
            QVERIFY(starts == expected);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                scan.start(SearchPattern::exact("needle"), i == 0 ? 0 : expected[i - 1] + 1, end);
                do
                    s = scan.step(FileScan::ChunkSize);
                while (s.status == FileScan::Status::Reached);
                QCOMPARE(s.status, FileScan::Status::Found);
                QCOMPARE(s.offset, expected[i]);
                QCOMPARE(s.end, expected[i] + 6);
            }
            // And back: each one before the last found, from the end.
            int64_t before = end;
            for (auto i = expected.size(); i-- > 0;) {
                scan.startBackward(SearchPattern::exact("needle"), before, end);
                do
                    s = scan.step(FileScan::ChunkSize);
                while (s.status == FileScan::Status::Reached);
                QCOMPARE(s.status, FileScan::Status::Found);
                QCOMPARE(s.offset, expected[i]);
                QCOMPARE(s.end, expected[i] + 6);
                before = s.offset;
            }
            scan.startBackward(SearchPattern::exact("needle"), before, end);
            do
                s = scan.step(FileScan::ChunkSize);
            while (s.status == FileScan::Status::Reached);
            QCOMPARE(s.status, FileScan::Status::End);
        }
        ::close(fd);
    }
};

QTEST_APPLESS_MAIN(TestParallelScan)
#include "tst_parallelscan.moc"
