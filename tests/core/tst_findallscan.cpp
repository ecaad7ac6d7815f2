// Every match in a file, as the scan that goes on past each match lists
// them, against the offsets computed from the fixture: across blocks and
// chunks, overlapping, caseless, on UTF-16 code units, in and beside holes,
// and random files against a plain search.

#include "FileBytes.h"
#include "FileScan.h"
#include "SearchReference.h"
#include "SearchRequest.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

using filebytes::writeAt;

constexpr qint64 MiB = 1 << 20;

using Offsets = std::vector<int64_t>;

// Every place in hay[from, to) where a match lying wholly within it begins.
Offsets referenceAll(
    const std::string &hay, const reference::Units &units, std::size_t from, std::size_t to, std::size_t alignment = 1)
{
    Offsets all;
    if (!reference::usable(units))
        return all;
    std::vector<std::size_t> ends, next;
    for (std::size_t at = from; at < to; ++at)
        if (at % alignment == 0 && reference::matchLength(hay, at, units, to, ends, next) >= 0)
            all.push_back(static_cast<int64_t>(at));
    return all;
}

struct Listing {
    FileScan::Status status = FileScan::Status::End;
    int64_t offset = 0;
    Offsets starts;
};

Listing scanAll(const std::string &path, const SearchPattern &pattern, int64_t from, int64_t end, int64_t budget)
{
    FileScan scan(path);
    scan.start(pattern, from, end);
    Listing out;
    for (;;) {
        const FileScan::Step s = scan.stepAll(budget, out.starts);
        if (s.status != FileScan::Status::Reached) {
            out.status = s.status;
            out.offset = s.offset;
            return out;
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(reference::Units)

class TestFindAllScan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void listsEveryMatch_data()
    {
        QTest::addColumn<QByteArray>("filler");
        QTest::addColumn<QList<qint64>>("placed"); // where the text is written over the filler
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<reference::Units>("units");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<qint64>("budget");

        const QList<qint64> edges { 0, 380, 383, 384, 766, MiB - 3, MiB - 1, MiB, 2 * MiB - 5, 3 * MiB - 6 };
        QTest::newRow("across blocks and chunks")
            << QByteArray("x") << edges << QByteArray("needle")
            << reference::Units { { "n" }, { "e" }, { "e" }, { "d" }, { "l" }, { "e" } } << 1 << qint64(MiB);
        QTest::newRow("small steps") << QByteArray("x") << edges << QByteArray("needle")
                                     << reference::Units { { "needle" } } << 1 << qint64(1000);
        QTest::newRow("self-overlapping, across a chunk")
            << QByteArray("x") << QList<qint64> { 10, MiB - 4, 2 * MiB - 1 } << QByteArray("aaaaaaa")
            << reference::Units { { "a" }, { "a" }, { "a" } } << 1 << qint64(MiB);
        QTest::newRow("a file of the text's byte")
            << QByteArray("a") << QList<qint64> {} << QByteArray() << reference::Units { { "aa" } } << 1 << qint64(MiB);
        QTest::newRow("caseless") << QByteArray("x") << QList<qint64> { 7, MiB - 2 } << QByteArray("aBcAbC")
                                  << reference::Units { { "a", "A" }, { "b", "B" }, { "c", "C" } } << 1 << qint64(MiB);
        // "a" in UTF-16LE is 61 00: the same bytes at an odd offset straddle
        // two characters and are no match.
        QTest::newRow("UTF-16: whole code units only")
            << QByteArray("x") << QList<qint64> { 4, 9, 384, MiB - 1, MiB - 2 }
            << QByteArray(std::string("a\0a\0", 4).c_str(), 4) << reference::Units { { "a" }, { std::string(1, '\0') } }
            << 2 << qint64(MiB);
        QTest::newRow("lengths that differ, across a chunk")
            << QByteArray("x") << QList<qint64> { MiB - 2, MiB + 5 } << QByteArray("kkk")
            << reference::Units { { "k", "\xe2\x84\xaa" }, { "k" } } << 1 << qint64(MiB);
    }

    void listsEveryMatch()
    {
        QFETCH(QByteArray, filler);
        QFETCH(QList<qint64>, placed);
        QFETCH(QByteArray, text);
        QFETCH(reference::Units, units);
        QFETCH(int, alignment);
        QFETCH(qint64, budget);
        std::string content(static_cast<std::size_t>(3 * MiB), filler.at(0));
        for (qint64 at : placed)
            content.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(text.size()), text.toStdString());
        const std::string name = write("fixture.bin", content);
        const Offsets expected = referenceAll(content, units, 0, content.size(), static_cast<std::size_t>(alignment));
        QVERIFY(!expected.empty());

        const Listing got = scanAll(name, SearchPattern::fromUnits(units, static_cast<std::size_t>(alignment)), 0,
            static_cast<int64_t>(content.size()), budget);
        QCOMPARE(got.status, FileScan::Status::End);
        QCOMPARE(got.offset, int64_t(content.size()));
        QCOMPARE(got.starts.size(), expected.size());
        QVERIFY(got.starts == expected);
    }

    // Zeros are matched all through a hole, which is read then; a text
    // with other bytes is looked for only at the hole's edges.
    void holes_data()
    {
        QTest::addColumn<reference::Units>("units");
        const std::string z(1, '\0');
        QTest::newRow("zeros") << reference::Units { { z }, { z }, { z } };
        QTest::newRow("zeros then data") << reference::Units { { z }, { z }, { "d" } };
        QTest::newRow("data then zeros") << reference::Units { { "a" }, { z } };
    }

    void holes()
    {
        QFETCH(reference::Units, units);
        const std::string name = (m_dir.path() + QStringLiteral("/holes.bin")).toStdString();
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        const int64_t size = 5 * MiB;
        QVERIFY(::ftruncate(fd, static_cast<off_t>(size)) == 0);
        QVERIFY(writeAt(fd, "data", 2 * MiB + 100));
        QVERIFY(writeAt(fd, "xa", 4 * MiB));
        ::close(fd);
        std::string content(static_cast<std::size_t>(size), '\0');
        content.replace(static_cast<std::size_t>(2 * MiB + 100), 4, "data");
        content.replace(static_cast<std::size_t>(4 * MiB), 2, "xa");
        const Offsets expected = referenceAll(content, units, 0, content.size());
        QVERIFY(!expected.empty());
        const Listing got = scanAll(name, SearchPattern::fromUnits(units), 0, size, MiB);
        QCOMPARE(got.starts.size(), expected.size());
        QVERIFY(got.starts == expected);
    }

    // A regular expression's matches, each counted once at its leftmost
    // start however many ends it has, across blocks, chunks and steps.
    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QByteArray>("plants"); // "offset:text ..."
        QTest::addColumn<QList<qint64>>("expected");

        const QByteArray line = "ERROR_503_user=kim"; // _ for a space
        QTest::newRow("log lines at block and chunk edges, a near miss")
            << QStringLiteral("ERROR [0-9]{3} user=[a-z]+")
            << "100:ERROR_5x3_user=kim 380:" + line + " " + QByteArray::number(MiB - 6) + ":" + line + " "
                   + QByteArray::number(2 * MiB + 10) + ":" + line
            << QList<qint64> { 380, MiB - 6, 2 * MiB + 10 };
        QTest::newRow("a run is one match") << QStringLiteral("b+") << QByteArray("10:bbbb 1048574:bbbbbb 2000000:b")
                                            << QList<qint64> { 10, MiB - 2, 2000000 };
        QTest::newRow("unbounded, across a chunk")
            << QStringLiteral("<[^>]*>") << QByteArray("1000:<a> 1048000:<") + QByteArray(1000, 'q') + ">"
            << QList<qint64> { 1000, 1048000 };
    }

    void expressions()
    {
        QFETCH(QString, expression);
        QFETCH(QByteArray, plants);
        QFETCH(QList<qint64>, expected);
        std::string content(static_cast<std::size_t>(3 * MiB), 'x');
        for (const QByteArray &plant : plants.split(' ')) {
            const qsizetype colon = plant.indexOf(':');
            const std::string text = plant.mid(colon + 1).replace('_', ' ').toStdString();
            content.replace(static_cast<std::size_t>(plant.left(colon).toLongLong()), text.size(), text);
        }
        const std::string name = write("expression.bin", content);
        SearchRequest request;
        request.text = expression.toStdU16String();
        request.regex = true;
        const SearchPlan plan = planSearch(request, TextEncoding::Utf8);
        QVERIFY2(plan.error.empty(), plan.error.c_str());
        const Offsets want(expected.begin(), expected.end());
        for (int64_t budget : { int64_t(MiB), int64_t(1000) }) {
            const Listing got = scanAll(name, plan.pattern, 0, static_cast<int64_t>(content.size()), budget);
            QCOMPARE(got.status, FileScan::Status::End);
            QCOMPARE(QList<qint64>(got.starts.begin(), got.starts.end()), expected);
        }
    }

    void randomAgainstReference()
    {
        QRandomGenerator rng(27);
        for (int round = 0; round < 24; ++round) {
            const auto size = static_cast<std::size_t>(rng.bounded(qint64(MiB + MiB / 4)));
            std::string content(size, 'a');
            const unsigned alphabet = 2 + rng.bounded(3u);
            for (char &c : content)
                c = "abAc"[rng.bounded(alphabet)];
            const std::string name = write("random.bin", content);
            const std::size_t length = 1 + rng.bounded(round % 5 == 0 ? 300u : 8u);
            const std::size_t at = size > 0 ? rng.bounded(static_cast<quint32>(size)) : 0;
            const std::string text = size > 0 ? content.substr(at, length) : std::string("zz");
            const reference::Units units = reference::unitsFor(text, rng, round % 2 == 1);
            const std::size_t alignment = round % 4 == 2 ? 2 : 1;
            const auto from = static_cast<std::size_t>(rng.bounded(3u) == 0 ? rng.bounded(qint64(size + 1)) : 0);
            const int64_t budget = rng.bounded(2u) ? int64_t(rng.bounded(1u, 5000u)) : MiB;
            const Offsets expected = referenceAll(content, units, from, size, alignment);
            const Listing got = scanAll(
                name, SearchPattern::fromUnits(units, alignment), int64_t(from), static_cast<int64_t>(size), budget);
            if (got.starts != expected)
                qDebug() << "round" << round << "size" << size << "text at" << at << length << "from" << from;
            QCOMPARE(got.starts.size(), expected.size());
            QVERIFY(got.starts == expected);
        }
    }

private:
    std::string write(const char *file, const std::string &content)
    {
        const std::string name = (m_dir.path() + QLatin1Char('/') + QLatin1String(file)).toStdString();
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || !writeAt(fd, content, 0))
            qFatal("cannot write %s", name.c_str());
        ::close(fd);
        return name;
    }

    QTemporaryDir m_dir;
};

QTEST_APPLESS_MAIN(TestFindAllScan)
#include "tst_findallscan.moc"
