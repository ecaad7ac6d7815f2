// Search patterns: units of alternatives matched exactly, never by the bytes
// allowed at each position alone, alternatives of one length or of several;
// matches only where the alignment lets them begin; invalid units match
// nothing; which patterns a run of zero bytes holds.

#include "SearchReference.h"
#include "SearchPattern.h"

#include <QTest>

#include <cstring>
#include <memory>

Q_DECLARE_METATYPE(reference::Units)

namespace {

// Where the first match begins and the bytes it covers, or -1 and 0.
std::pair<int64_t, std::size_t> match(const SearchPattern &p, const std::string &hay, int64_t offset = 0)
{
    std::size_t length = 0;
    const std::size_t at = p.findIn(reinterpret_cast<const unsigned char *>(hay.data()), hay.size(), offset, &length);
    return { at == SearchPattern::npos ? -1 : static_cast<int64_t>(at), length };
}

int64_t findIn(const SearchPattern &p, const std::string &hay)
{
    return match(p, hay).first;
}

} // namespace

class TestSearchPattern : public QObject {
    Q_OBJECT

private slots:
    void firstMatch_data()
    {
        QTest::addColumn<reference::Units>("units");
        QTest::addColumn<QByteArray>("hay");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("length"); // the bytes the match covers

        using U = reference::Units;
        const U eAcute = {{"\xc3\xa9", "\xc3\x89"}};         // é É in UTF-8
        const U er = {{"\xd1\x80", "\xd0\xa0"}};             // р Р in UTF-8, different in both bytes
        const U jorg = {{"J", "j"}, {"\xc3\xb6", "\xc3\x96"}, {"r", "R"}, {"g", "G"}};
        QTest::newRow("UTF-8 small e acute") << eAcute << QByteArray("caf\xc3\xa9") << 3 << 2;
        QTest::newRow("UTF-8 capital E acute") << eAcute << QByteArray("CAF\xc3\x89") << 3 << 2;
        QTest::newRow("Cyrillic er, small") << er << QByteArray("..\xd1\x80") << 2 << 2;
        QTest::newRow("Cyrillic er, capital") << er << QByteArray("..\xd0\xa0") << 2 << 2;
        QTest::newRow("Cyrillic er: mixed bytes are no match") << er << QByteArray("\xd0\x80\xd1\xa0") << -1 << 0;
        QTest::newRow("mixed bytes, then a match") << er << QByteArray("\xd0\x80\xd1\xa0\xd1\x80") << 4 << 2;
        QTest::newRow("a name in any case") << jorg << QByteArray("xx jORG j\xc3\x96Rg") << 8 << 5;
        QTest::newRow("case units need every unit") << jorg << QByteArray("J\xc3\xb6rx J\xc3\xb6r") << -1 << 0;
        QTest::newRow("single byte sets")
            << U { { "a", "A" }, { std::string(1, '\0'), "\xff" } } << QByteArray("aa\xff", 3) << 1 << 2;
        QTest::newRow("zero bytes are data")
            << U { { std::string("\0", 1) }, { "b" } } << QByteArray("a\0\0b", 4) << 2 << 2;
        QTest::newRow("at the last place")
            << U { { "x", "X" } } << QByteArray("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaX") << 32 << 1;
        QTest::newRow("longer than the bytes") << U { { "ab" }, { "c", "C" } } << QByteArray("ab") << -1 << 0;
        QTest::newRow("no alternatives: nothing") << U { { "a" }, {} } << QByteArray("aaaa") << -1 << 0;
        QTest::newRow("an empty alternative: nothing") << U { { "a", "" } } << QByteArray("aaaa") << -1 << 0;
        QTest::newRow("no units: nothing") << U {} << QByteArray("abc") << -1 << 0;
        QTest::newRow("candidates everywhere")
            << U { { std::string(14, 'e') + "t" } } << QByteArray(5000, 'e') + QByteArray("et") << 4987 << 15;
        QTest::newRow("repeated alternatives") << U { { "q", "q" }, { "r", "r", "R" } } << QByteArray("qR") << 0 << 2;

        // Alternatives of other lengths: k, K and the Kelvin sign; s, S and
        // the long s; sharp s and its capital.
        const U ki = { { "k", "K", "\xe2\x84\xaa" }, { "i", "I" } };
        const U stra = { { "s", "S", "\xc5\xbf" }, { "t", "T" }, { "r", "R" }, { "a", "A" } };
        const U strasse = { { "s", "S" }, { "t" }, { "r" }, { "a" }, { "\xc3\x9f", "\xe1\xba\x9e" }, { "e" } };
        QTest::newRow("the longer alternative") << ki << QByteArray("k.\xe2\x84\xaai") << 2 << 4;
        QTest::newRow("the shorter alternative") << ki << QByteArray("\xe2\x84\xaa.Ki") << 4 << 2;
        QTest::newRow("the longer one first in the text") << stra << QByteArray("\xc5\xbftra") << 0 << 5;
        QTest::newRow("only its last byte") << stra << QByteArray("\xbftra") << -1 << 0;
        QTest::newRow("mixed unit inside") << strasse
                                           << QByteArray("stra\xc3\x9fx stra\xe1\xba\x9e"
                                                         "e")
                                           << 8 << 8;
        QTest::newRow("mixed unit, cut by the end") << strasse << QByteArray("stra\xe1\xba\x9e") << -1 << 0;
        // The first match begins at 0 although the run looked for ("a" or
        // "c") stands first at 1 and 2 (where "aa" matches from 1).
        QTest::newRow("a later place, an earlier start")
            << U { { "a", "baa" }, { "a", "c" } } << QByteArray("baac") << 0 << 4;
        QTest::newRow("alternatives that begin others: the shortest")
            << U { { "a", "ab" }, { "b", "bc" } } << QByteArray("xabc") << 1 << 2;
        QTest::newRow("all units mixed") << U { { "s", "\xc5\xbf" }, { "s", "\xc5\xbf" } } << QByteArray("s.\xc5\xbfs")
                                         << 2 << 3;
    }

    // Matches at every offset in long runs too, past the sixteen-place scan.
    void firstMatch()
    {
        QFETCH(reference::Units, units);
        QFETCH(QByteArray, hay);
        QFETCH(int, expected);
        QFETCH(int, length);
        const SearchPattern p = SearchPattern::fromUnits(units);
        for (int pad : {0, 1, 15, 16, 17, 100}) {
            const std::string padded = std::string(static_cast<std::size_t>(pad), '~') + hay.toStdString();
            const auto [at, covered] = match(p, padded);
            QCOMPARE(at, expected < 0 ? int64_t(-1) : int64_t(expected + pad));
            if (expected >= 0)
                QCOMPARE(covered, std::size_t(length));
        }
    }

    void validity()
    {
        QVERIFY(SearchPattern::fromUnits({{"a", "A"}}).valid());
        QVERIFY(!SearchPattern::fromUnits({ { "a", "" } }).valid());
        QVERIFY(SearchPattern::fromUnits({ { "a", "" } }).empty());
        QVERIFY(SearchPattern::exact("abc").isExact());
        QVERIFY(SearchPattern::fromUnits({{"a"}, {"b", "b"}}).isExact()); // one alternative each
        QCOMPARE(SearchPattern::fromUnits({{"a"}, {"bc"}}).literal(), std::string("abc"));
        QVERIFY(!SearchPattern::fromUnits({{"a", "A"}}).isExact());
        const SearchPattern e = SearchPattern::fromUnits({ { "\xc3\xa9", "\xc3\x89" }, { "x" } });
        QCOMPARE(e.shortest(), std::size_t(3));
        QCOMPARE(e.longest(), std::size_t(3));
        const SearchPattern k
            = SearchPattern::fromUnits({ { "k", "\xe2\x84\xaa" }, { "i", "I" }, { "s", "\xc5\xbf" } });
        QVERIFY(k.valid() && !k.isExact());
        QCOMPARE(k.shortest(), std::size_t(3));
        QCOMPARE(k.longest(), std::size_t(6));
    }

    // A match begins only at a multiple of the alignment from the file's
    // start; hay lies at offset in the file.
    void alignment_data()
    {
        QTest::addColumn<reference::Units>("units");
        QTest::addColumn<QByteArray>("hay");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("expected");

        using U = reference::Units;
        const auto le = [](char c) { return std::string { c, '\0' }; }; // a letter in UTF-16LE
        const U ab = { { le('A') }, { le('B') } };
        const U anyCase = { { le('A'), le('a') }, { le('B'), le('b') } };
        const U mixed = { { "k", "\xe2\x84\xaa" }, { "i" } };
        QTest::newRow("odd passed over") << ab << QByteArray("\0A\0B\0.A\0B\0", 10) << qint64(0) << 6;
        QTest::newRow("odd hay, even in the file") << ab << QByteArray("\0A\0B\0", 5) << qint64(1) << 1;
        QTest::newRow("only odd") << ab << QByteArray("\0A\0B\0", 5) << qint64(0) << -1;
        QTest::newRow("any case") << anyCase << QByteArray(".a\0b\0A\0B\0", 9) << qint64(0) << -1;
        QTest::newRow("any case, even") << anyCase << QByteArray(".a\0b\0A\0B\0", 9) << qint64(1) << 1;
        QTest::newRow("many odd ones first")
            << ab << QByteArray(".") + QByteArray("A\0B\0", 4).repeated(50) + "." << qint64(0) << -1;
        QTest::newRow("other lengths") << mixed << QByteArray("ki.\xe2\x84\xaai") << qint64(1) << 3;
    }

    void alignment()
    {
        QFETCH(reference::Units, units);
        QFETCH(QByteArray, hay);
        QFETCH(qint64, offset);
        QFETCH(int, expected);
        const SearchPattern p = SearchPattern::fromUnits(units, 2);
        QCOMPARE(p.alignment(), std::size_t(2));
        QCOMPARE(match(p, hay.toStdString(), offset).first, int64_t(expected));
        QCOMPARE(match(p, hay.toStdString(), offset + 2).first, int64_t(expected)); // whole code units further on
    }

    void matchesZeros_data()
    {
        QTest::addColumn<reference::Units>("units");
        QTest::addColumn<bool>("zeros");
        const std::string z1(1, '\0'), z2(2, '\0');
        QTest::newRow("all zero bytes") << reference::Units {{z2}, {z1}} << true;
        QTest::newRow("zero among alternatives") << reference::Units {{"a", z1}, {z2, "bc"}} << true;
        QTest::newRow("one unit without zeros") << reference::Units {{z1}, {"a", "A"}} << false;
        QTest::newRow("zero in one byte of two") << reference::Units {{std::string("\0a", 2)}} << false;
        QTest::newRow("empty") << reference::Units {} << false;
    }

    void matchesZeros()
    {
        QFETCH(reference::Units, units);
        QFETCH(bool, zeros);
        QCOMPARE(SearchPattern::fromUnits(units).matchesZeros(), zeros);
    }

    void nonZeroByte_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("at"); // where a byte other than 0 stands, or -1
        QTest::addColumn<int>("offset"); // the hay's file offset
        for (int at : { 0, 1, 15, 16, 63, 64, 65, 127, 200, 4095 })
            QTest::addRow("at %d of 4096", at) << 4096 << at << 0;
        QTest::newRow("the last of 100") << 100 << 99 << 0;
        QTest::newRow("the last of 64") << 64 << 63 << 0;
        QTest::newRow("one byte") << 1 << 0 << 0;
        QTest::newRow("zeros only") << 4096 << -1 << 0;
        QTest::newRow("at an odd file offset") << 300 << 130 << 7;
    }

    // The next byte of data: the first that is not 0, whatever its value.
    void nonZeroByte()
    {
        QFETCH(int, size);
        QFETCH(int, at);
        QFETCH(int, offset);
        const SearchPattern p = SearchPattern::nonZeroByte();
        QVERIFY(!p.matchesZeros()); // holes are skipped
        QCOMPARE(p.longest(), std::size_t(1));
        for (const unsigned char value : { 0x01, 0x80, 0xff }) {
            std::string hay(static_cast<std::size_t>(size), '\0');
            if (at >= 0) {
                hay[static_cast<std::size_t>(at)] = static_cast<char>(value);
                if (at + 1 < size)
                    hay[static_cast<std::size_t>(at + 1)] = 'x'; // later bytes do not count
            }
            QCOMPARE(match(p, hay, offset), std::make_pair(int64_t(at), std::size_t(at >= 0 ? 1 : 0)));
        }
    }

    // The start of a match: each unit as far as the bytes go, a cut unit
    // against its alternatives' first bytes.
    void prefixMatches()
    {
        const SearchPattern p = SearchPattern::fromUnits({{"a", "A"}, {"\xd1\x80", "\xd0\xa0"}, {"z"}});
        auto prefix = [&p](const char *s) {
            return p.prefixMatches(reinterpret_cast<const unsigned char *>(s), std::strlen(s));
        };
        QVERIFY(prefix("A"));
        QVERIFY(prefix("a\xd0"));
        QVERIFY(prefix("a\xd0\xa0"));
        QVERIFY(!prefix("a\xd0\x80")); // mixed bytes
        QVERIFY(!prefix("b"));
        QVERIFY(prefix("a\xd1\x80z")); // the whole pattern
        QVERIFY(!prefix("a\xd1\x80y"));
    }

    // A copy matches on its own after the pattern it was copied from is gone
    // (a search queued while another runs keeps a copy), even when the
    // original's memory is taken by another pattern of the same shape.
    void copyOutlivesOriginal()
    {
        auto original = std::make_unique<SearchPattern>(
            SearchPattern::fromUnits({{"\xd1\x80", "\xd0\xa0"}, {"\xd0\xb0", "\xd0\x90"}}));
        const SearchPattern copy = *original;
        original.reset();
        const SearchPattern other = SearchPattern::fromUnits({{"\xd1\x81", "\xd0\xa1"}, {"\xd0\xb1", "\xd0\x91"}});
        QCOMPARE(findIn(copy, "..\xd0\xa0\xd0\xb0"), int64_t(2));
        QCOMPARE(findIn(copy, "\xd1\x81\xd0\xb1\xd0\xa0\xd0\x80"), int64_t(-1)); // mixed bytes in a unit
        QCOMPARE(findIn(other, "\xd0\xa1\xd0\x91"), int64_t(0));
    }

    // Random patterns with alternatives over a small alphabet, now and then
    // aligned, against the plain reference: where the first match begins and
    // the bytes it covers.
    void randomAgainstReference()
    {
        QRandomGenerator rng(4242);
        for (int round = 0; round < 4000; ++round) {
            std::string hay(rng.bounded(200u), '\0');
            for (char &c : hay)
                c = "aAbB\xd0\xd1\x80\xa0"[rng.bounded(round % 2 ? 8u : 4u)];
            const std::size_t at = hay.empty() ? 0 : rng.bounded(static_cast<unsigned>(hay.size()));
            const std::string bytes = hay.substr(at, 1 + rng.bounded(round % 7 == 0 ? 40u : 6u));
            const reference::Units units = reference::unitsFor(bytes, rng, true);
            const std::size_t alignment = round % 3 == 0 ? 2 : 1;
            const int64_t offset = rng.bounded(4);
            const SearchPattern p = SearchPattern::fromUnits(units, alignment);
            const int64_t expected = reference::find(hay, units, 0, hay.size(), alignment, std::size_t(offset));
            const auto [got, length] = match(p, hay, offset);
            QCOMPARE(got, expected);
            if (expected >= 0)
                QCOMPARE(int64_t(length), reference::matchLength(hay, std::size_t(expected), units, hay.size()));
        }
    }
};

QTEST_APPLESS_MAIN(TestSearchPattern)
#include "tst_searchpattern.moc"
