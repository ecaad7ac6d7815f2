// The chunked file search against a plain search over the whole file, for
// random files with holes and random texts at the edges of holes, pieces
// and chunks; huge sparse files searched without reading their holes; files
// that shrink, cannot be read, or fail part way through.

#include "FaultyMount.h"
#include "FileBytes.h"
#include "FileScan.h"
#include "SearchReference.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using filebytes::writeAt;
using filebytes::readWhole;

constexpr int64_t MiB = 1 << 20;

struct Outcome {
    FileScan::Status status = FileScan::Status::End;
    int64_t offset = -1;
    int64_t end = -1; // of the match found
    int steps = 0;
};

// Steps to the end, checking that each step moves on and stays in range.
Outcome scanAll(
    FileScan &scan, const reference::Units &units, int64_t from, int64_t end, int64_t budget, std::size_t alignment = 1)
{
    scan.start(SearchPattern::fromUnits(units, alignment), from, end);
    Outcome out;
    int64_t last = from;
    for (;;) {
        const FileScan::Step s = scan.step(budget);
        ++out.steps;
        if (s.status != FileScan::Status::Reached) {
            out.status = s.status;
            out.offset = s.offset;
            out.end = s.end;
            return out;
        }
        if (s.offset < last || s.offset >= end || scan.reached() != s.offset) {
            qWarning() << "reached" << s.offset << "after" << last << "end" << end;
            out.status = FileScan::Status::ReadError;
            return out;
        }
        if (out.steps % 2 == 0 && s.offset == last) { // two steps without moving
            qWarning() << "no progress at" << s.offset;
            out.status = FileScan::Status::ReadError;
            return out;
        }
        last = s.offset;
    }
}

} // namespace

Q_DECLARE_METATYPE(FileScan::Status)

class TestFileScan : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray path(const char *name) const { return QFile::encodeName(m_dir.filePath(QString::fromLatin1(name))); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void randomAgainstReference()
    {
        QRandomGenerator rng(151115);
        const QByteArray name = path("random.bin");
        for (int round = 0; round < 60; ++round) {
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            const int64_t size = rng.bounded(qint64(7 * MiB / 2));
            // Islands of data, often on whole file system blocks, the rest holes.
            std::vector<int64_t> edges { 0, size };
            const int islands = static_cast<int>(rng.bounded(7u));
            for (int i = 0; i < islands && size > 0; ++i) {
                int64_t at = rng.bounded(qint64(size));
                if (rng.bounded(2u))
                    at &= ~int64_t(4095);
                std::string data(rng.bounded(1u, 200000u), '\0');
                const unsigned alphabet = 2 + rng.bounded(4u);
                for (char &c : data)
                    c = "\0aBc"[rng.bounded(std::min(alphabet, 4u))];
                data = data.substr(0, static_cast<std::size_t>(std::min<int64_t>(size - at, int64_t(data.size()))));
                QVERIFY(writeAt(fd, data, at));
                edges.push_back(at);
                edges.push_back(at + static_cast<int64_t>(data.size()));
            }
            QCOMPARE(::ftruncate(fd, static_cast<off_t>(size)), 0);
            ::close(fd);
            const std::string content = readWhole(name);
            QCOMPARE(int64_t(content.size()), size);

            // A text at an edge of an island, of a chunk, or anywhere.
            for (int64_t k = MiB; k < size; k += MiB)
                edges.push_back(k);
            const unsigned kind = rng.bounded(3u);
            int64_t at = kind == 2 || size == 0 ? rng.bounded(qint64(size + 1))
                                                : edges[rng.bounded(static_cast<unsigned>(edges.size()))];
            at = std::clamp<int64_t>(at - rng.bounded(20u), 0, size);
            const std::size_t length = 1 + rng.bounded(round % 5 == 0 ? 6000u : 16u);
            std::string text = content.substr(static_cast<std::size_t>(at), length);
            if (text.empty() || rng.bounded(6u) == 0)
                text = std::string(length, 'c') + "Bz"; // in no file
            const reference::Units units = reference::unitsFor(text, rng, round % 2 == 1);

            const int64_t from = rng.bounded(3u) == 0 ? rng.bounded(qint64(size + 1)) : 0;
            const int64_t end = rng.bounded(4u) == 0 ? from + rng.bounded(qint64(size - from + 1)) : size;
            const int64_t budget = rng.bounded(2u) ? int64_t(rng.bounded(1u, 5000u)) : MiB;
            const std::size_t alignment = round % 4 == 2 ? 2 : 1;
            const int64_t expected = reference::find(
                content, units, static_cast<std::size_t>(from), static_cast<std::size_t>(end), alignment);

            FileScan scan(std::string(name.constData()));
            QVERIFY(scan.isOpen());
            const Outcome out = scanAll(scan, units, from, end, budget, alignment);
            if (out.offset != (expected >= 0 ? expected : end))
                qDebug() << "round" << round << "size" << size << "text" << at << length << "from" << from << "end"
                         << end;
            QCOMPARE(out.status, expected >= 0 ? FileScan::Status::Found : FileScan::Status::End);
            QCOMPARE(out.offset, expected >= 0 ? expected : end);
            if (expected >= 0)
                QCOMPARE(out.end,
                    expected + reference::matchLength(content, std::size_t(expected), units, std::size_t(end)));
        }
    }

    void hugeSparse_data()
    {
        QTest::addColumn<QByteArray>("data"); // written at the data's offset
        QTest::addColumn<reference::Units>("units");
        QTest::addColumn<qint64>("foundFromData"); // the match, from the data's offset
        const std::string z(1, '\0');
        QTest::newRow("text in the data") << QByteArray("..needle..") << reference::Units { { "needle" } } << qint64(2);
        QTest::newRow("text begins in the hole")
            << QByteArray("ne..") << reference::Units { { z }, { z }, { "n", "N" }, { "e" } } << qint64(-2);
        QTest::newRow("text ends in the hole after")
            << QByteArray("..ab") << reference::Units { { "a" }, { "b" }, { z }, { z } } << qint64(2);
        QTest::newRow("zeros only: the first hole's start")
            << QByteArray("x") << reference::Units { { z, "a" }, { z }, { z } } << qint64(-1);
    }

    // 64 GiB, mostly holes, data 1 MiB before its end: found in a few steps
    // of 1 MiB each, so the holes were not read.
    void hugeSparse()
    {
        QFETCH(QByteArray, data);
        QFETCH(reference::Units, units);
        QFETCH(qint64, foundFromData);
        const QByteArray name = path("huge.bin");
        const int64_t size = int64_t(64) << 30;
        const int64_t dataAt = size - MiB;
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || !writeAt(fd, data.toStdString(), dataAt)) {
            ::close(fd);
            QSKIP("no room for a 64 GiB sparse file here");
        }
        const off_t firstData = ::lseek(fd, 0, SEEK_DATA);
        ::close(fd);
        if (firstData != dataAt - dataAt % 4096)
            QSKIP("this file system does not tell holes from data");

        FileScan scan(std::string(name.constData()));
        const Outcome out = scanAll(scan, units, 0, size, MiB);
        const int64_t expected = foundFromData == -1 ? 0 : dataAt + foundFromData;
        QCOMPARE(out.status, FileScan::Status::Found);
        QCOMPARE(out.offset, expected);
        QVERIFY2(out.steps < 20, qPrintable(QString::number(out.steps)));
        QFile::remove(QFile::decodeName(name));
    }

    // Zeros in UTF-16 from an odd offset in a hole: the first place they may
    // begin is the next even one, so the hole's first bytes read must reach
    // past the text's length; the rest of the hole is not read.
    void alignedZerosInAHole()
    {
        const QByteArray name = path("zeros.bin");
        const int64_t size = int64_t(64) << 30;
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || !writeAt(fd, "data", size - MiB)) {
            ::close(fd);
            QSKIP("no room for a 64 GiB sparse file here");
        }
        const bool holes = ::lseek(fd, 0, SEEK_DATA) == static_cast<off_t>(size - MiB);
        ::close(fd);
        if (!holes)
            QSKIP("this file system does not tell holes from data");

        FileScan scan(std::string(name.constData()));
        const std::string zero(2, '\0');
        const Outcome out = scanAll(scan, { { zero }, { zero } }, 1, size, MiB, 2);
        QCOMPARE(out.status, FileScan::Status::Found);
        QCOMPARE(out.offset, int64_t(2));
        QCOMPARE(out.end, int64_t(6));
        QVERIFY2(out.steps < 20, qPrintable(QString::number(out.steps)));
        QFile::remove(QFile::decodeName(name));
    }

    // A file cut shorter during the search ends it where the file now ends;
    // the text that stood after the cut is not reported.
    void fileShrinks()
    {
        const QByteArray name = path("shrinks.bin");
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        std::string data(3 * MiB, 'a');
        data.replace(5 * MiB / 2, 6, "needle");
        QVERIFY(writeAt(fd, data, 0));
        FileScan scan(fd);
        scan.start(SearchPattern::exact("needle"), 0, 3 * MiB);
        const FileScan::Step first = scan.step(1);
        QCOMPARE(first.status, FileScan::Status::Reached);
        QVERIFY(first.offset > 0);
        QCOMPARE(::ftruncate(fd, static_cast<off_t>(3 * MiB / 2)), 0);
        FileScan::Step s;
        do
            s = scan.step(1);
        while (s.status == FileScan::Status::Reached);
        QCOMPARE(s.status, FileScan::Status::End);
        QCOMPARE(s.offset, 3 * MiB / 2);
        QCOMPARE(scan.step(1).status, FileScan::Status::End); // and stays ended
        ::close(fd);
    }

    void borrowedKeepsPosition_data()
    {
        QTest::addColumn<bool>("spare");
        QTest::newRow("a descriptor of its own") << true;
        QTest::newRow("no descriptor to spare: reads through the borrowed one") << false;
    }

    // A borrowed descriptor keeps its position, whatever holes were looked for.
    void borrowedKeepsPosition()
    {
        QFETCH(bool, spare);
        const QByteArray name = path("borrowed.bin");
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::ftruncate(fd, static_cast<off_t>(4 * MiB)) == 0 && writeAt(fd, "needle", 3 * MiB));
        QCOMPARE(::lseek(fd, 123, SEEK_SET), off_t(123));
        // Without a spare descriptor the next one would eat into the reserve
        // left to the toolkit, so the scan makes do with the borrowed one.
        rlimit limit {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const rlimit saved = limit;
        if (!spare) {
            limit.rlim_cur = static_cast<rlim_t>(fd) + 65;
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        }
        {
            FileScan scan(fd);
            const Outcome out = scanAll(scan, { { "needle" } }, 0, 4 * MiB, 1);
            QCOMPARE(out.offset, 3 * MiB);
            QCOMPARE(::lseek(fd, 0, SEEK_CUR), off_t(123)); // while it reads too
        }
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        QCOMPARE(::lseek(fd, 0, SEEK_CUR), off_t(123));
        QVERIFY(::fcntl(fd, F_GETFD) >= 0);
        ::close(fd);
    }

    void readError()
    {
        const int fd = ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        {
            FileScan scan(fd);
            scan.start(SearchPattern::exact("x"), 0, 4096);
            const FileScan::Step s = scan.step(MiB);
            QCOMPARE(s.status, FileScan::Status::ReadError);
            QCOMPARE(s.offset, int64_t(0));
            QCOMPARE(scan.error(), EISDIR); // what the read said, for the message
        }
        QVERIFY(::fcntl(fd, F_GETFD) >= 0); // a borrowed descriptor stays open
        ::close(fd);
    }

    void readErrorPartWay_data()
    {
        QTest::addColumn<QList<qint64>>("needles");
        QTest::addColumn<qint64>("failAt");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<qint64>>("found");
        QTest::addColumn<FileScan::Status>("status");
        QTest::addColumn<qint64>("offset");
        constexpr qint64 M = MiB;
        const QList<qint64> none;
        const QList<qint64> before { 100, M + 100 };
        QTest::newRow("a match in the chunk before the failing one: found first")
            << QList<qint64> { M + 100 } << 2 * M << false << none << FileScan::Status::Found << M + 100;
        QTest::newRow("after a short read: the failure, where it is")
            << QList<qint64> { 3 * M } << 2 * M + 4096 << false << none << FileScan::Status::ReadError << 2 * M + 4096;
        QTest::newRow("all matches: those before the failure, then the failure")
            << (before + QList<qint64> { 3 * M }) << 2 * M + 4096 << true << before << FileScan::Status::ReadError
            << 2 * M + 4096;
    }

    // A read that fails part way through the file is told where it failed,
    // and only after the matches before it, even in the chunk just before.
    void readErrorPartWay()
    {
        QFETCH(QList<qint64>, needles);
        QFETCH(qint64, failAt);
        QFETCH(bool, all);
        QFETCH(QList<qint64>, found);
        QFETCH(FileScan::Status, status);
        QFETCH(qint64, offset);
        QTemporaryDir folder;
        QByteArray data(4 * MiB, 'a');
        for (qint64 at : needles)
            data.replace(at, 6, "needle");
        QFile file(folder.filePath(QStringLiteral("failing.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
        file.close();
        FaultyMount mount(folder.path(), { QStringLiteral("--fail"), QStringLiteral("failing.bin=%1").arg(failAt) });
        if (!mount.isMounted())
            QSKIP(qPrintable(mount.whyNot()));
        FileScan scan(std::string(mount.path(QStringLiteral("failing.bin")).constData()));
        QVERIFY(scan.isOpen());
        scan.start(SearchPattern::exact("needle"), 0);
        std::vector<int64_t> starts;
        FileScan::Step s;
        do
            s = all ? scan.stepAll(1, starts) : scan.step(1);
        while (s.status == FileScan::Status::Reached);
        QCOMPARE(s.status, status);
        QCOMPARE(s.offset, offset);
        QCOMPARE(QList<qint64>(starts.begin(), starts.end()), found);
        if (status == FileScan::Status::ReadError)
            QCOMPARE(scan.error(), EIO);
    }

    void notOpened()
    {
        FileScan missing(std::string(path("missing").constData()));
        QVERIFY(!missing.isOpen());
        missing.start(SearchPattern::exact("x"), 0, 10);
        QCOMPARE(missing.step(MiB).status, FileScan::Status::ReadError);
        FileScan folder(std::string(QFile::encodeName(m_dir.path()).constData()));
        QVERIFY(!folder.isOpen()); // only regular files
    }
};

QTEST_APPLESS_MAIN(TestFileScan)
#include "tst_filescan.moc"
