// Every match in a file, as the scan that goes on past each match lists
// them, against the offsets computed from the fixture: across blocks and
// chunks, overlapping, caseless, on UTF-16 code units, in and beside holes,
// and random files against a plain search.

#include "FileBytes.h"
#include "FileScan.h"
#include "RegexProgram.h"
#include "SearchReference.h"
#include "SearchRequest.h"
#include "SearchText.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

using filebytes::writeAt;

// Fixtures place their texts a few bytes either side of multiples of this, and it is also the
// larger step budget. Being 64-bit, it keeps sums such as 2 * MiB + 10 in the type of the offsets.
constexpr qint64 MiB = 1 << 20;

using Offsets = std::vector<int64_t>;

// How a whole scan went: the first status other than Reached, the offset told with it, and the
// starts gathered by all the steps.
struct Listing {
    FileScan::Status status = FileScan::Status::End;
    int64_t offset = 0;
    Offsets starts;
};

// Every step appends to the same vector, so a match must be listed by one step only: one told
// again after a step's edge would show as a duplicate start.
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

// QTest columns and QFETCH carry values by metatype, so without this the units could not be table
// data.
Q_DECLARE_METATYPE(reference::Units)

class TestFindAllScan : public QObject {
    Q_OBJECT

private slots:
    // If this fails, QTest runs none of the tests, so they can write into the folder without
    // checking it again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void listsEveryMatch_data()
    {
        QTest::addColumn<QByteArray>("filler");
        QTest::addColumn<QList<qint64>>("placed"); // where the text is written over the filler
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<reference::Units>("units");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<qint64>("budget");

        // The texts are written in this order and later ones overwrite earlier ones. Of those at
        // 380, 383 and 384 only the last stays whole, with beginnings of the text just before it;
        // likewise only MiB stays of the three around it. The text at 2 * MiB - 5 has its last
        // byte past the edge, and the one at 3 * MiB - 6 ends with the file.
        const QList<qint64> edges { 0, 380, 383, 384, 766, MiB - 3, MiB - 1, MiB, 2 * MiB - 5, 3 * MiB - 6 };
        QTest::newRow("across blocks and chunks")
            << QByteArray("x") << edges << QByteArray("needle")
            << reference::Units { { "n" }, { "e" }, { "e" }, { "d" }, { "l" }, { "e" } } << 1 << qint64(MiB);
        // Same places, but the text is one unit of six bytes instead of six units of one.
        QTest::newRow("small steps") << QByteArray("x") << edges << QByteArray("needle")
                                     << reference::Units { { "needle" } } << 1 << qint64(1000);
        // Seven letters hold five overlapping starts of a three-letter text: 10 to 14 for the
        // first run, and MiB - 4 to MiB for the second, whose last match begins right on the edge.
        QTest::newRow("self-overlapping, across a chunk")
            << QByteArray("x") << QList<qint64> { 10, MiB - 4, 2 * MiB - 1 } << QByteArray("aaaaaaa")
            << reference::Units { { "a" }, { "a" }, { "a" } } << 1 << qint64(MiB);
        // Nothing is placed, so every offset but the last is a start: 3 * MiB - 1 of them.
        QTest::newRow("a file of the text's byte")
            << QByteArray("a") << QList<qint64> {} << QByteArray() << reference::Units { { "aa" } } << 1 << qint64(MiB);
        // Each placed text holds two matches, three bytes apart. The one at MiB - 2 has its last
        // byte past the edge.
        QTest::newRow("caseless") << QByteArray("x") << QList<qint64> { 7, MiB - 2 } << QByteArray("aBcAbC")
                                  << reference::Units { { "a", "A" }, { "b", "B" }, { "c", "C" } } << 1 << qint64(MiB);
        // "a" in UTF-16LE is 61 00: the same bytes at an odd offset straddle
        // two characters and are no match.
        QTest::newRow("UTF-16: whole code units only")
            << QByteArray("x") << QList<qint64> { 4, 9, 384, MiB - 1, MiB - 2 }
            << QByteArray(std::string("a\0a\0", 4).c_str(), 4) << reference::Units { { "a" }, { std::string(1, '\0') } }
            << 2 << qint64(MiB);
        // The first unit is one byte or three, so a match may take two bytes or four. Each "kkk"
        // holds two overlapping matches, such as MiB - 2 and MiB - 1.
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
        // Starts must be multiples of this. With 2, the text placed at 4 gives the starts 4 and 6,
        // and the one at 9 gives none.
        QFETCH(int, alignment);
        QFETCH(qint64, budget);
        std::string content(static_cast<std::size_t>(3 * MiB), filler.at(0));
        // Replacing as many bytes as are written keeps the file at 3 MiB, as long as each text
        // fits before the end.
        for (qint64 at : placed)
            content.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(text.size()), text.toStdString());
        const std::string name = write("fixture.bin", content);
        const Offsets expected = reference::findAll(content, units, 0, content.size(), static_cast<std::size_t>(alignment));
        // Two empty lists would be equal too, so a row without matches would prove nothing.
        QVERIFY(!expected.empty());

        const Listing got = scanAll(name, SearchPattern::fromUnits(units, static_cast<std::size_t>(alignment)), 0,
            static_cast<int64_t>(content.size()), budget);
        QCOMPARE(got.status, FileScan::Status::End);
        QCOMPARE(got.offset, int64_t(content.size()));
        // The counts come first because a failure prints them, while the comparison of the lists
        // only says that they differ.
        QCOMPARE(got.starts.size(), expected.size());
        QVERIFY(got.starts == expected);
    }

    // Zeros are matched all through a hole, which is read then; a text
    // with other bytes is looked for only at the hole's edges.
    void holes_data()
    {
        QTest::addColumn<reference::Units>("units");
        const std::string z(1, '\0');
        // Starts everywhere except where three bytes would touch "data" or "xa" or run past the
        // end: 5242880 - 2 - 6 - 4 = 5242868.
        QTest::newRow("zeros") << reference::Units { { z }, { z }, { z } };
        // One match, at 2 * MiB + 98, two bytes before "data".
        QTest::newRow("zeros then data") << reference::Units { { z }, { z }, { "d" } };
        // Two matches: the last letter of "data", at 2 * MiB + 103, and that of "xa", at 4 * MiB +
        // 1. The first "a" of "data" is followed by "t".
        QTest::newRow("data then zeros") << reference::Units { { "a" }, { z } };
    }

    void holes()
    {
        QFETCH(reference::Units, units);
        // Made by hand, since write() stores every byte and would leave no holes.
        const std::string name = (m_dir.path() + QStringLiteral("/holes.bin")).toStdString();
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        const int64_t size = 5 * MiB;
        QVERIFY(::ftruncate(fd, static_cast<off_t>(size)) == 0);
        // With 4096-byte blocks this data lies inside a block, with stored zeros on both sides,
        // while "xa" begins right at a block's start, where the hole before it ends.
        QVERIFY(writeAt(fd, "data", 2 * MiB + 100));
        QVERIFY(writeAt(fd, "xa", 4 * MiB));
        ::close(fd);
        // The same bytes in memory, holes as zeros. The expected starts come from these, so they
        // hold even on a file system that keeps no holes.
        std::string content(static_cast<std::size_t>(size), '\0');
        content.replace(static_cast<std::size_t>(2 * MiB + 100), 4, "data");
        content.replace(static_cast<std::size_t>(4 * MiB), 2, "xa");
        const Offsets expected = reference::findAll(content, units, 0, content.size());
        QVERIFY(!expected.empty());
        const Listing got = scanAll(name, SearchPattern::fromUnits(units), 0, size, MiB);
        QCOMPARE(got.starts.size(), expected.size());
        QVERIFY(got.starts == expected);
    }

    // A regular expression's matches, each counted once at its leftmost
    // start however many ends it has, across blocks, chunks and steps. The
    // same with the expression looked for by its literal first, and without:
    // the lines with the literal go to the expression whole, however the
    // file's pieces cut them.
    void expressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("lineLength"); // a line feed ends each line of the fill; 0: none
        QTest::addColumn<QByteArray>("plants"); // "offset:text ...", _ for a space, ~ for a line feed
        QTest::addColumn<qint64>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("latin1");
        QTest::addColumn<QList<qint64>>("expected");

        // The expected starts stand before the options, unlike in the columns, so that most rows
        // can leave the options out.
        auto row = [](const char *name, const QString &expression, int lineLength, const QByteArray &plants,
                       const QList<qint64> &expected, qint64 from = 0, bool matchCase = true, bool latin1 = false) {
            QTest::newRow(name) << expression << lineLength << plants << from << matchCase << latin1 << expected;
        };
        const QString log = QStringLiteral("ERROR [0-9]{3} user=[a-z]+");
        // 18 bytes long, so copies with one byte between them start 19 apart, as in 5001, 5020 and
        // 5039.
        const QByteArray line = "ERROR_503_user=kim";
        auto at = [](qint64 offset) { return QByteArray::number(offset) + ":"; };
        // The near miss has a letter among its digits. The text at MiB - 6 is cut just before its
        // digits.
        row("log lines at block and chunk edges, a near miss", log, 0,
            "100:ERROR_5x3_user=kim 380:" + line + " " + at(MiB - 6) + line + " " + at(2 * MiB + 10) + line,
            { 380, MiB - 6, 2 * MiB + 10 });
        // Unlike the overlapping texts above, four letters from 10 on give the one start 10, not
        // 11 to 13 as well.
        row("a run is one match", QStringLiteral("b+"), 0, "10:bbbb 1048574:bbbbbb 2000000:b",
            { 10, MiB - 2, 2000000 });
        row("unbounded, across a chunk", QStringLiteral("<[^>]*>"), 0,
            QByteArray("1000:<a> 1048000:<") + QByteArray(1000, 'q') + ">", { 1000, 1048000 });
        row("a line across a chunk edge", log, 100, at(MiB - 11) + "~" + line + "~", { MiB - 10 });
        row("the literal across a chunk edge", log, 100, at(MiB - 4) + "~" + line + "~", { MiB - 3 });
        // The line begins at MiB - 2999 and its match at MiB - 498, so the start of the line is
        // far behind when the edge is reached.
        row("a long line across a chunk edge", log, 100,
            at(MiB - 3000) + "~" + QByteArray(2500, 'y') + "_" + line + QByteArray(2000, 'y') + "~",
            { MiB - 3000 + 2502 });
        // The first ERROR lies across the edge and is followed by another instead of a space. The
        // match begins with the second, at MiB + 1.
        row("after the literal's first bytes", log, 100, at(MiB - 5) + "~ERRORERROR_123_user=x~", { MiB + 1 });
        row("consecutive lines", log, 100, at(5000) + "~" + line + "~" + line + "~" + line + "~", { 5001, 5020, 5039 });
        row("a match that begins before its literal", QStringLiteral("[a-z]+ ERROR [0-9]{3}"), 100,
            "5000:~abc_ERROR_123~", { 5001 });
        row("two on a line", log, 100, at(5000) + "~" + line + "_" + line + "~", { 5001, 5020 });
        row("line edges at the file's ends", QStringLiteral("^ERROR [0-9]{3}$"), 100,
            "0:ERROR_123~ 500:~ERROR_456~ 600:~ERROR_4567~ 3145718:~ERROR_789", { 0, 501, 3 * MiB - 9 });
        // The scan starts at 602, on the E of "xERROR 456". That is no line start, which only the
        // byte before the range can tell.
        row("line edges from a line's middle", QStringLiteral("^ERROR [0-9]{3}$"), 100,
            "500:~ERROR_456~ 600:~xERROR_456~ 700:~ERROR_789~ 3145718:~ERROR_789", { 701, 3 * MiB - 9 }, 602);
        // Here the byte before the start, at 600, is a line feed, so ^ holds at 601.
        row("a line from its middle, after a line feed", QStringLiteral("^ERROR [0-9]{3}$"), 100, "600:~ERROR_456~",
            { 601 }, 601);
        row("the first line from its middle", log, 100, "500:~xx_ERROR_456_user=ab~", { 504 }, 503);
        row("no line feed in 3 MiB", log, 0,
            at(10) + line + " " + at(MiB - 3) + line + " " + at(2 * MiB + 5) + line + "_" + line,
            { 10, MiB - 3, 2 * MiB + 5, 2 * MiB + 24 });
        // The long s takes two bytes and the Kelvin sign three, so the four bytes of "ask " stand
        // in the file as five or six.
        row("caseless, other lengths", QStringLiteral("ask [0-9]+"), 100,
            "1000:~A\xc5\xbfK_12~ 2000:~AS\xe2\x84\xaa_3~ 3000:~ASK_4~ 4000:~as_5~", { 1001, 2001, 3001 }, 0, false);
        // T is taken for t, but the byte c9 is not taken for e9, so 2001 is not expected.
        row("caseless, Latin-1", QString::fromUtf8("\xc3\xa9t\xc3\xa9 [0-9]+"), 100,
            "1000:~\xe9T\xe9_12~ 2000:~\xc9t\xc9_3~ 3000:~\xe9t_4~", { 1001 }, 0, false, true);
    }

    void expressions()
    {
        QFETCH(QString, expression);
        QFETCH(int, lineLength);
        QFETCH(QByteArray, plants);
        QFETCH(qint64, from);
        QFETCH(bool, matchCase);
        QFETCH(bool, latin1);
        QFETCH(QList<qint64>, expected);
        std::string content(static_cast<std::size_t>(3 * MiB), 'x');
        for (std::size_t i = 0; lineLength > 0 && i < content.size(); ++i)
            if (i % std::size_t(lineLength) == std::size_t(lineLength - 1))
                content[i] = '\n';
        for (const QByteArray &plant : plants.split(' ')) {
            const qsizetype colon = plant.indexOf(':');
            // Done after the split at spaces, or a space within a text would end its plant.
            QByteArray text = plant.mid(colon + 1).replace('_', ' ').replace('~', '\n');
            content.replace(
                static_cast<std::size_t>(plant.left(colon).toLongLong()), std::size_t(text.size()), text.toStdString());
        }
        const std::string name = write("expression.bin", content);
        SearchRequest request;
        request.text = expression.toStdU16String();
        request.regex = true;
        request.matchCase = matchCase;
        const SearchPlan plan = planSearch(request, latin1 ? TextEncoding::Latin1 : TextEncoding::Utf8);
        QVERIFY2(plan.error.empty(), plan.error.c_str());
        // The rows without lines whose expression does not begin with ERROR, such as "b+", are
        // those expected to have no literal to look for.
        const bool literalFirst = lineLength > 0 || expression.startsWith(QLatin1String("ERROR"));
        QCOMPARE(bool(plan.pattern.regexProgram()->lineLiteral()), literalFirst);
        RegexProgram::Options options;
        options.caseless = !matchCase;
        options.utf8 = !latin1;
        // The same expression without the literal search, so both ways must give the same starts,
        // each with large and small steps.
        options.literalFirst = false;
        std::string bytes;
        for (const auto &unit :
            encodeSearchText(request.text, latin1 ? TextEncoding::Latin1 : TextEncoding::Utf8, true).units)
            bytes += unit.front();
        const SearchPattern whole = SearchPattern::regex(RegexProgram::compile(bytes, options).program);
        for (const SearchPattern &pattern : { plan.pattern, whole }) {
            for (int64_t budget : { int64_t(MiB), int64_t(1000) }) {
                const Listing got = scanAll(name, pattern, from, static_cast<int64_t>(content.size()), budget);
                QCOMPARE(got.status, FileScan::Status::End);
                QCOMPARE(QList<qint64>(got.starts.begin(), got.starts.end()), expected);
            }
        }
    }

    void randomAgainstReference()
    {
        QRandomGenerator rng(27);
        for (int round = 0; round < 24; ++round) {
            // Below 1.25 MiB, so some files can pass the first MiB edge, and a size of 0 is
            // possible.
            const auto size = static_cast<std::size_t>(rng.bounded(qint64(MiB + MiB / 4)));
            std::string content(size, 'a');
            const unsigned alphabet = 2 + rng.bounded(3u);
            for (char &c : content)
                c = "abAc"[rng.bounded(alphabet)];
            const std::string name = write("random.bin", content);
            const std::size_t length = 1 + rng.bounded(round % 5 == 0 ? 300u : 8u);
            // The text is cut from the file itself, so it does occur there, and is shorter when
            // cut near the end. An empty file gets a text it cannot hold.
            const std::size_t at = size > 0 ? rng.bounded(static_cast<quint32>(size)) : 0;
            const std::string text = size > 0 ? content.substr(at, length) : std::string("zz");
            const reference::Units units = reference::unitsFor(text, rng, round % 2 == 1);
            const std::size_t alignment = round % 4 == 2 ? 2 : 1;
            // May equal the size, which leaves an empty range. Expected lists may therefore be
            // empty here.
            const auto from = static_cast<std::size_t>(rng.bounded(3u) == 0 ? rng.bounded(qint64(size + 1)) : 0);
            const int64_t budget = rng.bounded(2u) ? int64_t(rng.bounded(1u, 5000u)) : MiB;
            const Offsets expected = reference::findAll(content, units, from, size, alignment);
            const Listing got = scanAll(
                name, SearchPattern::fromUnits(units, alignment), int64_t(from), static_cast<int64_t>(size), budget);
            if (got.starts != expected)
                qDebug() << "round" << round << "size" << size << "text at" << at << length << "from" << from;
            QCOMPARE(got.starts.size(), expected.size());
            QVERIFY(got.starts == expected);
        }
    }

private:
    // Replaces what an earlier row or round left under the same name, and returns the full path.
    std::string write(const char *file, const std::string &content)
    {
        const std::string name = (m_dir.path() + QLatin1Char('/') + QLatin1String(file)).toStdString();
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // QVERIFY can only leave a void function, so a failed write ends the whole program.
        if (fd < 0 || !writeAt(fd, content, 0))
            qFatal("cannot write %s", name.c_str());
        ::close(fd);
        return name;
    }

    QTemporaryDir m_dir;
};

QTEST_APPLESS_MAIN(TestFindAllScan)
#include "tst_findallscan.moc"
