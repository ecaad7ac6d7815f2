// An expression whose matches lie within a line is looked for by its
// literal first: random logs fed in random pieces, with gaps and starts in
// a line's middle, give the same matches as the expression fed every byte.

#include "Finder.h"
#include "RegexProgram.h"

#include <QRandomGenerator>
#include <QTest>

#include <iterator>

namespace {

// A log line: words, numbers, and now and then the parts the expressions
// look for, whole or cut short.
std::string logLine(QRandomGenerator &rng)
{
    // ERR without a blank lets a line hold the start of a literal that then breaks off, as in
    // ERR503. ERR followed by the lone blank and 503 matches the expression whose OR is optional.
    static const char *const parts[] = { "ERROR ", "ERR", "error ", "user=", "User=", "kim", "503", " ", "x",
        "\xe2\x84\xaa", "\xc5\xbf", "ask ", "ASK ", "\xc3\xa9" };
    std::string line;
    // About one line in eight may run to 1999 words, long enough to spread over many pieces. The
    // others have 0 to 11 words, so lines that are nothing but a line feed occur too.
    const int words = rng.bounded(8) == 0 ? int(rng.bounded(2000u)) : int(rng.bounded(12u));
    for (int i = 0; i < words; ++i)
        line += parts[rng.bounded(int(std::size(parts)))];
    return line + '\n';
}

// A run of bytes to feed: offset counts from the start of the whole content, not from the start of
// the search, and size is at least 1.
struct Piece {
    int64_t offset;
    std::size_t size;
};

// Pieces of all sizes over content from start, now and then leaving a gap.
std::vector<Piece> cut(const std::string &content, int64_t start, QRandomGenerator &rng)
{
    std::vector<Piece> pieces;
    // A start equal to the content's size gives no pieces at all, which the callers must cope
    // with.
    for (auto at = static_cast<std::size_t>(start); at < content.size();) {
        // The size drawn is 1 to 20000 bytes one time in four and 1 to 300 otherwise, cut to what
        // is left. It is never 0, so the loop moves on.
        const std::size_t size = std::min<std::size_t>(
            content.size() - at, rng.bounded(4) == 0 ? 1 + rng.bounded(20000u) : 1 + rng.bounded(300u));
        pieces.push_back({ int64_t(at), size });
        at += size;
        // A gap is 0 to 99 bytes and may jump over the end: with 1000 bytes of content, 950 fed
        // and a gap of 99, the last 50 are in no piece.
        if (rng.bounded(30) == 0)
            at += rng.bounded(100u);
    }
    return pieces;
}

// Points into s without copying, so the string must outlive the pointer and stay unchanged while
// it is in use.
const unsigned char *bytes(const std::string &s, int64_t at)
{
    return reinterpret_cast<const unsigned char *>(s.data()) + at;
}

// A finder set to begin at start. When that is past 0 it is also told the byte before, since ^ may
// match at start if that byte is a line feed and not in the middle of a line. At 0 there is no
// such byte to read.
Finder finderFrom(const std::string &content, const SearchPattern &pattern, int64_t start)
{
    Finder finder(pattern);
    finder.reset(start);
    if (start > 0)
        finder.setByteBefore(start, static_cast<unsigned char>(content[std::size_t(start - 1)]));
    return finder;
}

// The starts of all matches, gathered in one list across the pieces by a single finder, so a match
// that crosses from one piece to the next is covered as well.
std::vector<int64_t> listAll(
    const std::string &content, const SearchPattern &pattern, int64_t start, const std::vector<Piece> &pieces)
{
    Finder finder = finderFrom(content, pattern, start);
    std::vector<int64_t> starts;
    for (const Piece &p : pieces)
        finder.feedAll(p.offset, bytes(content, p.offset), p.size, starts);
    // Finishing is right only if the finder has come to the content's real end. There it can
    // settle what the end decides, such as user=kim before $ on a last line without a line feed.
    // After a gap over the end, the tail is unknown.
    if (finder.nextOffset() == int64_t(content.size()))
        finder.finishAll(starts);
    return starts;
}

// Each match feed() reports, with its end, going on with the next piece.
std::vector<std::pair<int64_t, int64_t>> findEach(
    const std::string &content, const SearchPattern &pattern, int64_t start, const std::vector<Piece> &pieces)
{
    Finder finder = finderFrom(content, pattern, start);
    std::vector<std::pair<int64_t, int64_t>> found;
    // feed() is called once for each piece, so a piece adds at most one match here, however many
    // it holds. A negative result means none, and matchEnd() is read before the next call can
    // change it.
    for (const Piece &p : pieces)
        if (const int64_t hit = finder.feed(p.offset, bytes(content, p.offset), p.size); hit >= 0)
            found.emplace_back(hit, finder.matchEnd());
    if (finder.nextOffset() == int64_t(content.size()))
        if (const int64_t hit = finder.finish(); hit >= 0)
            found.emplace_back(hit, finder.matchEnd());
    return found;
}

} // namespace

// Compiles each expression twice, with and without the literal search, and runs both programs over
// the same content and the same pieces. The program that looks at every byte is the measure for
// the other.
class TestLiteralFirst : public QObject {
    Q_OBJECT

private slots:
    void sameAsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<bool>("caseless");
        QTest::addColumn<bool>("utf8");

        QTest::newRow("log line") << QByteArray("ERROR [0-9]{3} user=[a-z]+") << false << true;
        QTest::newRow("line start") << QByteArray("^ERROR [0-9]+") << false << true;
        QTest::newRow("line end") << QByteArray("user=[a-z]+$") << false << true;
        QTest::newRow("whole line") << QByteArray("^ERROR .*$") << false << true;
        QTest::newRow("optional part") << QByteArray("ERR(OR)? [0-9]{2}") << false << true;
        QTest::newRow("caseless") << QByteArray("ask [0-9a-z]+") << true << true;
        QTest::newRow("caseless, line start") << QByteArray("^user=\\w+") << true << true;
        QTest::newRow("caseless, Latin-1") << QByteArray("user=[a-z]+") << true << false;
        // The E is written as \x45 because a hex escape takes in every hex digit after it: \xa9
        // followed by a plain E would be read as one longer escape.
        QTest::newRow("Latin-1") << QByteArray("\xc3\xa9\x45RROR [0-9]") << false << false;
    }

    void sameAsEveryByte()
    {
        QFETCH(QByteArray, expression);
        QFETCH(bool, caseless);
        QFETCH(bool, utf8);
        RegexProgram::Options options;
        options.caseless = caseless;
        options.utf8 = utf8;
        const RegexProgram::Compiled literalFirst = RegexProgram::compile(expression.toStdString(), options);
        // The one option that differs between the two programs, so a difference in their matches
        // can come from nothing else.
        options.literalFirst = false;
        const RegexProgram::Compiled everyByte = RegexProgram::compile(expression.toStdString(), options);
        QVERIFY(literalFirst.program && everyByte.program);
        // Without these two checks the test could pass by comparing one way of searching with
        // itself.
        QVERIFY(literalFirst.program->lineLiteral());
        QVERIFY(!everyByte.program->lineLiteral());
        const SearchPattern quick = SearchPattern::regex(literalFirst.program);
        const SearchPattern plain = SearchPattern::regex(everyByte.program);

        // A fixed seed makes a failure repeatable. No draw depends on the expression, so each row
        // of the table meets the same 40 logs, starts and pieces.
        QRandomGenerator rng(27);
        std::size_t matches = 0;
        for (int round = 0; round < 40; ++round) {
            std::string content;
            const int lines = int(rng.bounded(400u));
            for (int i = 0; i < lines; ++i)
                content += logLine(rng);
            // Zero lines can be drawn, and pop_back() on an empty string is undefined.
            if (!content.empty() && rng.bounded(2))
                content.pop_back(); // a last line without a line feed
            // One round in three starts anywhere from 0 to the content's size, both included,
            // which is why 1 is added to the bound.
            const int64_t start = rng.bounded(3) == 0 ? int64_t(rng.bounded(quint32(content.size() + 1))) : 0;
            const std::vector<Piece> pieces = cut(content, start, rng);
            const std::vector<int64_t> all = listAll(content, plain, start, pieces);
            QCOMPARE(listAll(content, quick, start, pieces), all);
            QCOMPARE(findEach(content, quick, start, pieces), findEach(content, plain, start, pieces));
            matches += all.size();
        }
        // Two empty lists are equal as well, so the rounds together must have found something.
        QVERIFY(matches > 0);
    }
};

QTEST_APPLESS_MAIN(TestLiteralFirst)
#include "tst_literalfirst.moc"
