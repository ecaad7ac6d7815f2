// The finder fed a file in pieces, each with its offset: matches across
// pieces are found whatever the sizes, a piece that does not continue the
// one before never joins with it, and what it carries stays short.

#include "SearchReference.h"
#include "Finder.h"

#include <QTest>

#include <algorithm>

namespace {

const unsigned char *bytes(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

} // namespace

class TestFinderPieces : public QObject {
    Q_OBJECT

private slots:
    // A short read in the middle of a walk: 384 bytes, then none, then the
    // block at 768 with the text at its index 10.
    void offsetAfterShortRead()
    {
        Finder finder(std::string("needle"));
        finder.reset(0);
        const std::string block0(384, '.');
        std::string block2(384, '.');
        block2.replace(10, 6, "needle");
        QCOMPARE(finder.feed(0, bytes(block0), block0.size()), int64_t(-1));
        QCOMPARE(finder.feed(384, bytes(block0), 0), int64_t(-1));
        QCOMPARE(finder.feed(768, bytes(block2), block2.size()), int64_t(778));
    }

    void pieces_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<qint64>("secondAt");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("continues: joined") << QByteArray("..nee") << qint64(5) << QByteArray("dle..") << qint64(2);
        QTest::newRow("gap: not joined") << QByteArray("..nee") << qint64(6) << QByteArray("dle..") << qint64(-1);
        QTest::newRow("overlap: not joined") << QByteArray("..nee") << qint64(4) << QByteArray("edle.") << qint64(-1);
        QTest::newRow("back to the start") << QByteArray("needl") << qint64(0) << QByteArray("needle") << qint64(0);
        QTest::newRow("gap, match after it") << QByteArray("..nee") << qint64(100) << QByteArray("needle") << qint64(100);
        QTest::newRow("empty first piece") << QByteArray() << qint64(0) << QByteArray("needle") << qint64(0);
    }

    void pieces()
    {
        QFETCH(QByteArray, first);
        QFETCH(qint64, secondAt);
        QFETCH(QByteArray, second);
        QFETCH(qint64, expected);
        Finder finder(std::string("needle"));
        finder.reset(0);
        QCOMPARE(finder.feed(0, bytes(first.toStdString()), static_cast<std::size_t>(first.size())), int64_t(-1));
        QCOMPARE(finder.feed(secondAt, reinterpret_cast<const unsigned char *>(second.constData()),
                             static_cast<std::size_t>(second.size())),
                 int64_t(expected));
    }

    // The carry holds only what may still begin a match: a long text over
    // bytes that do not begin it carries nothing, whatever its length.
    void carryOnlyWhatMayMatch()
    {
        std::string text(10000, 'x');
        text.front() = 'T';
        Finder finder(text);
        finder.reset(0);
        const std::string block(384, 'y');
        for (int64_t k = 0; k < 100; ++k) {
            QCOMPARE(finder.feed(k * 384, bytes(block), block.size()), int64_t(-1));
            QCOMPARE(finder.carried(), std::size_t(0));
        }
        std::string tail = block;
        tail.replace(370, 4, "Tyyy"); // not the start of the text
        tail.replace(380, 4, "Txxx"); // may be
        QCOMPARE(finder.feed(100 * 384, bytes(tail), tail.size()), int64_t(-1));
        QCOMPARE(finder.carried(), std::size_t(4));
    }

    // Random files fed in random pieces, now and then with a gap or a jump
    // back; random texts with alternatives, cut from the file so that they
    // occur, often across pieces, some to begin at even offsets only. The
    // reference searches each run of pieces that continue one another; the
    // end reported is that of the shortest match there.
    void randomAgainstReference()
    {
        QRandomGenerator rng(1105);
        for (int round = 0; round < 4000; ++round) {
            std::string file(rng.bounded(2500u), '\0');
            const unsigned alphabet = 2 + rng.bounded(3u);
            for (char &c : file)
                c = static_cast<char>("aBc\0"[rng.bounded(alphabet)]);
            const std::size_t length = 1 + rng.bounded(round % 10 == 0 ? 900u : 12u);
            const std::size_t at = file.empty() ? 0 : rng.bounded(static_cast<unsigned>(file.size()));
            const reference::Units units = reference::unitsFor(file.substr(at, length), rng, round % 2 == 1);
            const std::size_t alignment = round % 4 == 3 ? 2 : 1;

            Finder finder(SearchPattern::fromUnits(units, alignment));
            finder.reset(0);
            std::string run;    // the bytes of the pieces that continue one another
            int64_t runAt = 0;  // their offset
            int64_t next = 0;
            int64_t got = -1, expected = -1, expectedEnd = -1;
            for (int64_t pos = 0; pos < static_cast<int64_t>(file.size()) && got < 0 && expected < 0;) {
                const unsigned kind = rng.bounded(10u);
                if (kind == 0)
                    pos += rng.bounded(1u, 40u); // a gap
                else if (kind == 1)
                    pos = std::max<int64_t>(0, pos - rng.bounded(1u, 40u)); // a jump back
                pos = std::min<int64_t>(pos, static_cast<int64_t>(file.size()));
                const auto size = std::min<std::size_t>(rng.bounded(kind == 2 ? 3u : 700u),
                                                        file.size() - static_cast<std::size_t>(pos));
                if (pos != next) {
                    run.clear();
                    runAt = pos;
                }
                run += file.substr(static_cast<std::size_t>(pos), size);
                const int64_t hit = reference::find(run, units, 0, run.size(), alignment, std::size_t(runAt));
                expected = hit < 0 ? -1 : runAt + hit;
                if (hit >= 0)
                    expectedEnd = expected + reference::matchLength(run, std::size_t(hit), units, run.size());
                got = finder.feed(pos, bytes(file) + pos, size);
                pos += static_cast<int64_t>(size);
                next = pos;
            }
            if (got != expected)
                qDebug() << "round" << round << "file size" << file.size() << "text length" << length;
            QCOMPARE(got, expected);
            if (got >= 0)
                QCOMPARE(finder.matchEnd(), expectedEnd);
        }
    }
};

QTEST_APPLESS_MAIN(TestFinderPieces)
#include "tst_finderpieces.moc"
