// What a person types, found in files: the text in a window's encoding, with
// or without case, or as hex bytes, or as a regular expression, searched by the chunked file scan and by
// the finder fed one 384-byte block at a time. Each file holds the expected
// bytes written out by hand at block, chunk and hole edges, with look-alikes
// before them that must not match.

#include "FileScan.h"
#include "Finder.h"
#include "SearchRequest.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Builds small files with bytes planted at chosen offsets, turns a typed text into a pattern
// through planSearch(), and checks where the pattern is found. Most tables run the same pattern
// through FileScan, which reads the file itself, and through Finder, which is handed consecutive
// blocks; both must give the same begin and end, whatever way the file is cut. Offsets count from
// the start of the file and an end is one past the last matching byte. The type is registered with
// the meta-type system so that rows can hold an encoding.
Q_DECLARE_METATYPE(TextEncoding)

namespace {

// Rows named after a chunk edge place their bytes around this offset, 1048576, in a file of two or
// three times the size.
constexpr qint64 MiB = 1 << 20;

// "offset:hex offset:hex ..." written into a file of size bytes, all dots
// (or all holes when sparse).
bool makeFile(const QByteArray &path, qint64 size, bool sparse, const QByteArray &plants)
{
    // O_TRUNC empties a file left under the same name, so no old bytes can stand between the
    // plants.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Sets the length first. Until something is written the file reads as zeros, and in a sparse
    // file the parts between the plants stay that way.
    bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (!sparse) {
        const QByteArray dots(static_cast<qsizetype>(size), '.');
        ok = ok && ::pwrite(fd, dots.constData(), static_cast<size_t>(size), 0) == size;
    }
    // Plants are written in order, so a later one would overwrite an earlier one it overlaps. They
    // must end within size, because pwrite() past the end would lengthen the file.
    for (const QByteArray &plant : plants.split(' ')) {
        const QList<QByteArray> parts = plant.split(':');
        const QByteArray bytes = QByteArray::fromHex(parts.value(1));
        // Once ok is false nothing more is written. A short write counts as a failure too, since
        // the number of bytes is compared and not only the sign.
        ok = ok && ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), parts.value(0).toLongLong()) == bytes.size();
    }
    ::close(fd);
    // Failures are gathered in ok instead of returned at once, so the descriptor is closed on this
    // path whatever went wrong.
    return ok;
}

// The text's bytes in UTF-16LE or UTF-16BE.
QByteArray utf16(const QString &text, TextEncoding encoding)
{
    // Works on 16-bit units, so a character beyond U+FFFF comes out as its two surrogates. "A" is
    // 41 00 in UTF-16LE and 00 41 otherwise; any encoding but Utf16LE is written high byte first.
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xff), high = static_cast<char>(c.unicode() >> 8);
        bytes.append(encoding == TextEncoding::Utf16LE ? low : high)
            .append(encoding == TextEncoding::Utf16LE ? high : low);
    }
    return bytes;
}

QByteArray readFile(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    // A file that cannot be opened looks like an empty one. The finder then gets no blocks, and a
    // row that expects a match fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the whole plan, not just the pattern, because the callers also check its error text.
SearchPlan plannedExpression(const QString &text, TextEncoding encoding, bool matchCase, bool backward = false)
{
    SearchRequest request;
    request.backward = backward;
    request.text = text.toStdU16String();
    request.regex = true;
    request.matchCase = matchCase;
    return planSearch(request, encoding);
}

// Drops the plan's error and keeps the pattern. found() therefore checks that the pattern is valid
// and not empty before it searches.
SearchPattern planned(const QString &text, bool hex, TextEncoding encoding, bool matchCase)
{
    SearchRequest request;
    request.text = text.toStdU16String();
    request.hex = hex;
    request.matchCase = matchCase;
    return planSearch(request, encoding).pattern;
}

using Match = std::pair<qint64, qint64>; // begin and end, or -1 and -1

// The scan over the whole file in its chunks.
Match scanned(const QByteArray &path, const SearchPattern &pattern)
{
    // Steps until the status is something other than Reached, which means only that the scan has
    // more to do. Whatever ends the scan without a match, the end of the file or another status,
    // gives { -1, -1 }.
    FileScan scan(path.toStdString());
    scan.start(pattern, 0);
    FileScan::Step s;
    do
        s = scan.step(64 * 1024);
    while (s.status == FileScan::Status::Reached);
    return s.status == FileScan::Status::Found ? Match { s.offset, s.end } : Match { -1, -1 };
}

// The finder fed the file one 384-byte block at a time, as a window reads it.
Match fedInBlocks(const QByteArray &content, const SearchPattern &pattern)
{
    // The finder keeps its state between feeds, which is what lets a match begin in one block and
    // end in another. The blocks must therefore come in order, without gaps, after reset() has set
    // the starting offset.
    Finder finder(pattern);
    finder.reset(0);
    for (qsizetype at = 0; at < content.size(); at += 384) {
        // The last block may be shorter: 4096 bytes are ten blocks of 384 and one of 256.
        const auto count = static_cast<std::size_t>(std::min<qsizetype>(384, content.size() - at));
        const int64_t hit = finder.feed(at, reinterpret_cast<const unsigned char *>(content.constData() + at), count);
        // Tested with >= 0 because a match at offset 0 is valid. The end is read before the finder
        // is used again.
        if (hit >= 0)
            return { hit, finder.matchEnd() };
    }
    // Some matches are settled only when no more bytes can come, such as "[a-z]+$" on the last
    // line of a file without a line feed. Without this call they would be lost.
    const int64_t last = finder.finish(); // what matches only at the end
    return last >= 0 ? Match { last, finder.matchEnd() } : Match { -1, -1 };
}

} // namespace

// The slots share no state: each row that needs a file makes it in its own temporary directory,
// which is removed when the row is done. Only expected results and patterns pass between the
// tables and the helpers above.
class TestTypedSearch : public QObject {
    Q_OBJECT

private slots:
    void found_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<QByteArray>("plants");
        QTest::addColumn<qint64>("expected");

        const auto utf8 = TextEncoding::Utf8, latin1 = TextEncoding::Latin1, le = TextEncoding::Utf16LE;
        const QString jorg = QString::fromUtf8("J\xc3\xb6rg");
        // The match begins at 382, two bytes before the block edge at 384, so the two bytes of the
        // ö, c3 and b6, fall into different blocks. Before it stand a small j at 100 and the
        // Latin-1 spelling at 200, neither of which may match.
        QTest::newRow("UTF-8, case matters, across a block edge")
            << jorg << false << utf8 << true << qint64(4096) << false
            << QByteArray("100:6ac3b67267 200:4af67267 382:4ac3b67267") << qint64(382);
        // The reverse of the row above: the UTF-8 spelling at 10 must be passed over and the
        // single byte f6 found.
        QTest::newRow("Latin-1 bytes in a Latin-1 window")
            << jorg << false << latin1 << true << qint64(4096) << false
            << QByteArray("10:4ac3b67267 1000:4af67267") << qint64(1000);
        // The capital Ö typed is c3 96 and the small one in the file is c3 b6. The chunk edge
        // falls between those two bytes.
        QTest::newRow("UTF-8, any case, across a chunk edge")
            << QString::fromUtf8("j\xc3\x96RG") << false << utf8 << false << 2 * MiB << false
            << QByteArray("1048574:4ac3b67267") << MiB - 2;
        // The bytes at 100 take d0 from the capital letter and 80 from the small one, which
        // together are another character. Case has to be folded by whole characters, not byte by
        // byte. At 5000 stands the word in capitals.
        QTest::newRow("Cyrillic, any case, mixed bytes no match")
            << QString::fromUtf8("\xd1\x80\xd0\xb8\xd0\xbc") << false << utf8 << false << qint64(8192) << false
            << QByteArray("100:d080d0b8d0bc 5000:d0a0d098d09c") << qint64(5000);
        // Eight bytes from 2992 end exactly at the size, 3000, so the final byte must be looked
        // at.
        QTest::newRow("UTF-16LE at the last byte")
            << jorg << false << le << true << qint64(3000) << false
            << QByteArray("2992:4a00f60072006700") << qint64(2992);
        // Only ff 0a is written, at 2 MiB. The 00 before it is the last byte of the hole, so a
        // scan that skips holes still has to count their zeros. At 100 the byte before ff 0a is
        // 01, which is no match.
        QTest::newRow("hex with 00 and ff, beginning in a hole")
            << QStringLiteral("00 ff 0a") << true << utf8 << true << 3 * MiB << true
            << QByteArray("100:01ff0a 2097152:ff0a") << 2 * MiB - 1;
        // The near miss at 100 differs only in its last byte, 46 for 45. The real match has 4d 5a
        // ff before the edge at 384 and ff 50 45 after it, so the edge lies between the two
        // wildcards.
        QTest::newRow("hex wildcards across a block edge, after a near miss")
            << QStringLiteral("4D 5A ?? ?? 50 45") << true << utf8 << true << qint64(4096) << false
            << QByteArray("100:4d5a00005046 381:4d5affff5045") << qint64(381);
        // Only the 7f at 1 MiB is data. The three bytes before it are zeros of the hole, and a
        // wildcard accepts a zero, so the match begins at 1 MiB - 3.
        QTest::newRow("hex wildcards matching zeros in a hole, across a chunk edge")
            << QStringLiteral("?? 00 ?? 7f") << true << utf8 << true << 2 * MiB << true
            << QByteArray("1048576:7f") << MiB - 3;
        // The match begins one byte before the first fixed byte, so the reported offset has to
        // include the leading wildcard.
        QTest::newRow("hex wildcard first, across a chunk edge")
            << QStringLiteral("?? 50 45") << true << utf8 << true << 2 * MiB << false
            << QByteArray("1048575:5045") << MiB - 2;
        // Bytes 300 to 799 touch three blocks of 384 and no block can hold them all, so the finder
        // has to carry the match through a whole block.
        QTest::newRow("longer than a block, any case")
            << QString(500, QLatin1Char('q')) << false << utf8 << false << qint64(4096) << false
            << QByteArray("300:") + QByteArray(500, 'Q').toHex() << qint64(300);
        // -1 stands for no match. Only the Latin-1 spelling is in the file, and the search is for
        // UTF-8.
        QTest::newRow("not there")
            << jorg << false << utf8 << true << qint64(4096) << false
            << QByteArray("10:4af67267") << qint64(-1);
    }

    void found()
    {
        QFETCH(QString, text);
        QFETCH(bool, hex);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, matchCase);
        QFETCH(qint64, size);
        QFETCH(bool, sparse);
        QFETCH(QByteArray, plants);
        QFETCH(qint64, expected);

        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("typed.bin")));
        QVERIFY(makeFile(path, size, sparse, plants));

        const SearchPattern pattern = planned(text, hex, encoding, matchCase);
        // Checked before the search, so that a text refused by the planner fails here and is not
        // taken for a text that was not found.
        QVERIFY(pattern.valid() && !pattern.empty());

        // Steps the scan here instead of calling scanned(), because that helper hides the final
        // status and the offset reached.
        FileScan scan(path.toStdString());
        scan.start(pattern, 0);
        FileScan::Step s;
        do
            s = scan.step(64 * 1024);
        while (s.status == FileScan::Status::Reached);
        QCOMPARE(s.status, expected >= 0 ? FileScan::Status::Found : FileScan::Status::End);
        // Without a match the scan must have gone through the entire file: for "not there" the
        // offset has to be 4096.
        QCOMPARE(qint64(s.offset), expected >= 0 ? expected : size);
    }

    // A letter whose other case takes another number of bytes in UTF-8,
    // either way round, in a word: "x" + letter + "y" typed, found as
    // "X" + other + "Y" across a block edge and across a chunk edge, after
    // "x" + other + "z".
    void otherLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("other"); // hex
        QTest::addColumn<qint64>("at");

        struct Pair {
            const char *name;
            char32_t letter;
            const char *other;
        };
        // In each pair the two letters differ in UTF-8 length, for example 53 against c5 bf, or 6b
        // against e2 84 aa. A pattern of one fixed length cannot find both.
        const Pair pairs[] = {
            { "long s, S", U'\u017f', "53" },
            { "S, long s", U'S', "c5bf" },
            { "Kelvin sign, k", U'\u212a', "6b" },
            { "k, Kelvin sign", U'k', "e284aa" },
            { "capital sharp s, sharp s", U'\u1e9e', "c39f" },
            { "sharp s, capital sharp s", U'\u00df', "e1ba9e" },
            { "ohm sign, omega", U'\u2126', "cf89" },
            { "omega, ohm sign", U'\u03c9', "e284a6" },
            { "A stroke, small", U'\u023a', "e2b1a5" },
            { "a stroke, capital", U'\u2c65', "c8ba" },
            { "angstrom sign, a ring", U'\u212b', "c3a5" },
            { "a ring, angstrom sign", U'\u00e5', "e284ab" },
        };
        for (const Pair &p : pairs) {
            // The length 1 is passed because the letter is a single character without a
            // terminating zero after it.
            const QString text = QLatin1Char('x') + QString::fromUcs4(&p.letter, 1) + QLatin1Char('y');
            // The "X" stands at 766 and the other letter begins at 767, the last byte of the
            // block. A letter of two or three bytes is cut by the edge at 768; after a letter of
            // one byte the "Y" begins there.
            QTest::addRow("%s, across a block edge", p.name) << text << QByteArray(p.other) << qint64(2 * 384 - 2);
            QTest::addRow("%s, across a chunk edge", p.name) << text << QByteArray(p.other) << MiB - 2;
        }
    }

    void otherLength()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, other);
        QFETCH(qint64, at);

        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("cases.bin")));
        // For "long s, S" across a block edge this gives "100:78537a 766:585359": xSz as the
        // look-alike, then XSY.
        const QByteArray plants = "100:78" + other + "7a " + QByteArray::number(at) + ":58" + other + "59";
        QVERIFY(makeFile(path, 2 * MiB, false, plants));
        const SearchPattern pattern = planned(text, false, TextEncoding::Utf8, false);
        // Two hex digits make a byte, and "X" and "Y" add one each. With the Kelvin sign, e284aa,
        // the end is at + 2 + 3.
        const Match expected { at, at + 2 + other.size() / 2 };
        QCOMPARE(scanned(path, pattern), expected);
        QCOMPARE(fedInBlocks(readFile(path), pattern), expected);
        // With case kept, the other letter is not the one typed.
        QCOMPARE(scanned(path, planned(text, false, TextEncoding::Utf8, true)).first, qint64(-1));
    }

    // Regular expressions: each match with its leftmost start and its end,
    // the one that ends first winning, across block, chunk and hole edges.
    void expression_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sparse");
        QTest::addColumn<QByteArray>("plants");
        QTest::addColumn<qint64>("begin"); // -1: none
        QTest::addColumn<qint64>("end");

        const auto utf8 = TextEncoding::Utf8, latin1 = TextEncoding::Latin1;
        // The last part has no upper bound, so the match ends where the letters do: at the dot
        // that fills the file behind each plant.
        const QString log = QStringLiteral("ERROR [0-9]{3} user=[a-z]+");
        const QByteArray hit = QByteArray("ERROR 503 user=kim").toHex(); // 18 bytes
        const QByteArray miss = QByteArray("ERROR 50x user=kim").toHex();
        // The near miss has an x where the third digit should be. The match runs from 380 across
        // the edge at 384, and 380 + 18 = 398 is its end.
        QTest::newRow("log line across a block edge, after a near miss")
            << log << utf8 << true << qint64(4096) << false << "10:" + miss + " 380:" + hit << qint64(380) << qint64(398);
        // 1048570 is 6 bytes before 1 MiB, so "ERROR " lies in front of the edge and the other 12
        // bytes behind it.
        QTest::newRow("log line across a chunk edge")
            << log << utf8 << true << 2 * MiB << false << "1048570:" + hit << MiB - 6 << MiB + 12;
        QTest::newRow("any case") << log << utf8 << false << qint64(4096) << false
                                  << "700:" + QByteArray("error 404 USER=Ana").toHex() << qint64(700) << qint64(718);
        QTest::newRow("case kept: another case is not found")
            << log << utf8 << true << qint64(4096) << false << "700:" + QByteArray("error 404 user=ana").toHex()
            << qint64(-1) << qint64(-1);
        // "a.*z" ends first at the first z, from its leftmost start, the first
        // a; then it grows to the last z on the line.
        QTest::newRow("unbounded, leftmost start, first end")
            << QStringLiteral("a.*z") << utf8 << true << 2 * MiB << false
            << QByteArray("1048000:61 1048500:61 1049000:7a 1049050:7a 1049070:0a 1049080:7a") << qint64(1048000)
            << qint64(1049051);
        // A dot does not match the line feed at 200, so the a and the z on either side of it
        // belong to no common match.
        QTest::newRow("not across a line") << QStringLiteral("a.*z") << utf8 << true << qint64(4096) << false
                                           << QByteArray("100:61 200:0a 300:7a") << qint64(-1) << qint64(-1);
        // At 100 the text stands inside a line. The real one begins at 384, the first byte of a
        // block, while its line feed is the last byte of the block before, so the finder must
        // remember what came before a block.
        QTest::newRow("line start") << QStringLiteral("^id=") << utf8 << true << qint64(4096) << false
                                    << QByteArray("100:69643d 383:0a69643d") << qint64(384) << qint64(387);
        // The three letters are the last bytes of the file. That a line ends at 1000 is known only
        // once the input is over.
        QTest::newRow("line end at the file's end, no line feed")
            << QStringLiteral("[a-z]+$") << utf8 << true << qint64(1000) << false << QByteArray("997:616263")
            << qint64(997) << qint64(1000);
        // The line feed at 502 ends the line but is not part of the match. The letters at 997
        // would match as well, but the earlier place is reported.
        QTest::newRow("line end before a line feed")
            << QStringLiteral("[a-z]+$") << utf8 << true << qint64(1000) << false << QByteArray("500:61620a 997:616263")
            << qint64(500) << qint64(502);
        // The "id=" at 1048575 is cut by the chunk edge and has a dot before it, so the new chunk
        // must not count as a new line. The line feed at 1048600 makes the next one match, from
        // 1048601, which is 1 MiB + 25.
        QTest::newRow("line start at a chunk edge")
            << QStringLiteral("^id=") << utf8 << true << 2 * MiB << false
            << QByteArray("1048575:69643d 1048600:0a69643d") << MiB + 25 << MiB + 28;
        // The dot takes both bytes of the ö, so the match is five bytes long, 100 to 105.
        QTest::newRow("UTF-8: a dot is a character")
            << QString::fromUtf8("J.rg") << utf8 << true << qint64(4096) << false
            << QByteArray("100:4ac3b67267") << qint64(100) << qint64(105);
        // The é counts two bytes, so the eight characters take nine and end at 2009.
        QTest::newRow("UTF-8, any case beyond ASCII")
            << QString::fromUtf8("ÉCOLE [0-9]+") << utf8 << false << qint64(4096) << false
            << "2000:" + QString::fromUtf8("école 12").toUtf8().toHex() << qint64(2000) << qint64(2009);
        // With one byte to a character, the two bytes between J and r at 100 are too many for one
        // dot. At 200 there is just f6.
        QTest::newRow("Latin-1: a dot is a byte") << QString::fromUtf8("J.rg") << latin1 << true << qint64(4096) << false
                                                  << QByteArray("100:4ac3b67267 200:4af67267") << qint64(200) << qint64(204);
        // The letters in the brackets have to be turned into f6 and fc. Had they stayed UTF-8
        // bytes, the b6 72 67 inside the plant at 100 could match.
        QTest::newRow("Latin-1 letter typed, its byte found")
            << QString::fromUtf8("[öü]rg") << latin1 << true << qint64(4096) << false
            << QByteArray("100:c3b67267 300:f67267") << qint64(300) << qint64(303);
        // Three zeros from the end of the hole and the Z at 2 MiB make four bytes, from 2 MiB - 3
        // to 2 MiB + 1.
        QTest::newRow("zeros in a hole, then data")
            << QStringLiteral("\\x00{3}Z") << utf8 << true << 3 * MiB << true << QByteArray("2097152:5a")
            << 2 * MiB - 3 << 2 * MiB + 1;
        // The byte 59 is a Y, so the file has some data to search but no Z.
        QTest::newRow("nothing in a sparse file") << QStringLiteral("Z+") << utf8 << true << 3 * MiB << true
                                                  << QByteArray("100:59") << qint64(-1) << qint64(-1);
    }

    void expression()
    {
        QFETCH(QString, expression);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, matchCase);
        QFETCH(qint64, size);
        QFETCH(bool, sparse);
        QFETCH(QByteArray, plants);
        QFETCH(qint64, begin);
        QFETCH(qint64, end);

        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("expression.bin")));
        QVERIFY(makeFile(path, size, sparse, plants));
        const SearchPlan plan = plannedExpression(expression, encoding, matchCase);
        // Compared as text, so that a refused expression shows its message in the test's output
        // before any search is made.
        QCOMPARE(QString::fromStdString(plan.error), QString());
        const Match expected { begin, end };
        QCOMPARE(scanned(path, plan.pattern), expected);
        QCOMPARE(fedInBlocks(readFile(path), plan.pattern), expected);
    }

    // A search that begins inside a line does not take its start for the
    // line's: ^ matches there only after a line feed, however the scan and
    // the finder restart.
    void expressionFromInsideLine_data()
    {
        // "from" is handed to start(), and the bytes before it are not part of the search. Still,
        // at 100 the dot in front decides that no line begins there.
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("expected");
        // "id=" at 100 inside a line, at 2001 after a line feed.
        QTest::newRow("from inside a line") << qint64(100) << qint64(2001);
        // Here the search begins right behind the line feed at 2000, so the very first byte has to
        // count as a line's start.
        QTest::newRow("from a line's start") << qint64(2001) << qint64(2001);
        QTest::newRow("from the file's start") << qint64(0) << qint64(2001);
    }

    void expressionFromInsideLine()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, expected);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("lines.txt")));
        QVERIFY(makeFile(path, 4096, false, QByteArray("100:69643d 2000:0a69643d")));
        const SearchPlan plan = plannedExpression(QStringLiteral("^id="), TextEncoding::Utf8, true);
        FileScan scan(path.toStdString());
        scan.start(plan.pattern, from);
        FileScan::Step s;
        do
            s = scan.step(64 * 1024);
        while (s.status == FileScan::Status::Reached);
        QCOMPARE(s.status, FileScan::Status::Found);
        QCOMPARE(qint64(s.offset), expected);
        std::vector<int64_t> all;
        // Started again, because the first search stopped at its match and this one is to begin at
        // the same place.
        scan.start(plan.pattern, from);
        // The body is empty on purpose: stepAll() adds the offsets it finds to the vector, and the
        // condition keeps calling it until the scan has no more to do.
        while (scan.stepAll(1000, all).status == FileScan::Status::Reached) {
        }
        // Compares the whole list, so a false match at 100 or a match reported twice fails as
        // well.
        QCOMPARE(all, std::vector<int64_t> {expected});
    }

    // What cannot be searched is said, in Hyperscan's words with the place.
    void expressionRefused_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("error");
        // This text and the next two are the library's own wording, so another release of
        // Hyperscan may word them differently and fail these rows.
        QTest::newRow("unclosed group") << QStringLiteral("(ab") << TextEncoding::Utf8
                                        << QStringLiteral("Missing close parenthesis for group started at index 0.");
        QTest::newRow("back-reference") << QStringLiteral("(a)\\1") << TextEncoding::Utf8
                                        << QStringLiteral("Back-references are unsupported.");
        // "x*" also matches no characters at all, which would be a match at each position.
        QTest::newRow("matches nothing at all") << QStringLiteral("x*") << TextEncoding::Utf8
                                                << QStringLiteral("Pattern matches empty buffer; use HS_FLAG_ALLOWEMPTY");
        QTest::newRow("backward") << QStringLiteral("ab") << TextEncoding::Utf8
                                  << QStringLiteral("Regular expressions are searched forward only");
        QTest::newRow("UTF-16 window") << QStringLiteral("ab") << TextEncoding::Utf16LE
                                       << QStringLiteral("Regular expressions are searched in UTF-8 and Latin-1 windows only");
        // U+20AC lies above ff, the last character Latin-1 has a byte for. The message names both
        // the character and its number.
        QTest::newRow("Latin-1 cannot write it") << QStringLiteral("€+") << TextEncoding::Latin1
                                                 << QStringLiteral("The character \"€\" (U+20AC) cannot be written in Latin-1.");
    }

    void expressionRefused()
    {
        QFETCH(QString, expression);
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, error);
        // The row's tag decides the direction. If the row is renamed this must change too, or "ab"
        // is planned forward and not refused.
        const bool backward = QByteArray(QTest::currentDataTag()) == "backward";
        const SearchPlan plan = plannedExpression(expression, encoding, true, backward);
        // A refused expression must leave nothing to search with, so that a caller who overlooks
        // the error cannot run half a pattern.
        QVERIFY(plan.pattern.empty());
        // contains() allows the plan to put words of its own around the expected text. The full
        // message is printed when the check fails.
        QVERIFY2(QString::fromStdString(plan.error).contains(error), plan.error.c_str());
    }

    // In UTF-16 a text begins at an even offset from the start of the file:
    // "AB" at an odd offset lies inside other characters (in UTF-16LE the
    // characters U+4100 U+4200 hold it, the file's 00 41 00 42 00), and it is
    // passed over however blocks and chunks cut the file. Hex bytes are
    // bytes: found where they first stand.
    void utf16Alignment_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("plants");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("bytesAt"); // the text's bytes at any offset

        const auto le = TextEncoding::Utf16LE, be = TextEncoding::Utf16BE;
        const QString ab = QStringLiteral("AB");
        // The bytes 41 00 42 00 begin at 101 inside the first plant, an odd offset, and only the
        // copy at 2000 is even. A search for the same bytes as hex has no such rule and stops at
        // 101.
        QTest::newRow("LE, an odd one first")
            << le << ab << QByteArray("100:004100420000 2000:41004200") << qint64(2000) << qint64(101);
        // The 2e bytes on both sides are the dots that fill the file, so the odd copy again lies
        // across the characters around it.
        QTest::newRow("BE, an odd one first")
            << be << ab << QByteArray("100:2e004100422e 2000:00410042") << qint64(2000) << qint64(101);
        QTest::newRow("LE, only an odd one") << le << ab << QByteArray("100:004100420000") << qint64(-1) << qint64(101);
        QTest::newRow("BE, only an odd one") << be << ab << QByteArray("100:2e004100422e") << qint64(-1) << qint64(101);
        // The odd copy occupies 765 to 768 and is split by the edge at 768. Putting the pieces
        // together must not lose the fact that it began at an odd offset.
        QTest::newRow("LE, an odd one across a block edge")
            << le << ab << QByteArray("765:41004200 1000:41004200") << qint64(1000) << qint64(765);
        // 1048573 is 1 MiB - 3, so three bytes stand before the edge and one behind it. The even
        // copy is at 1 MiB + 100.
        QTest::newRow("BE, an odd one across a chunk edge")
            << be << ab << QByteArray("1048573:00410042 1048676:00410042") << MiB + 100 << MiB - 3;
        // U+4141 twice is 41 41 41 41 either way: an odd start and the even
        // one after it are carried over the edge together.
        const QString aa = QString(2, QChar(0x4141));
        // Five bytes of 41 hold two overlapping copies, from 1 MiB - 3 and from 1 MiB - 2.
        // Dropping the odd one must not drop the even one that begins a byte later.
        QTest::newRow("LE, odd and even across a chunk edge")
            << le << aa << QByteArray("1048573:4141414141") << MiB - 2 << MiB - 3;
        // The same at the edge of a block: 765 is odd and refused, 766 is even and found.
        QTest::newRow("BE, odd and even across a block edge")
            << be << aa << QByteArray("765:4141414141") << qint64(766) << qint64(765);
    }

    void utf16Alignment()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, text);
        QFETCH(QByteArray, plants);
        QFETCH(qint64, expected);
        QFETCH(qint64, bytesAt);

        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("utf16.bin")));
        QVERIFY(makeFile(path, 2 * MiB, false, plants));
        const QByteArray content = readFile(path);
        const QByteArray bytes = utf16(text, encoding);
        const Match match = expected >= 0 ? Match { expected, expected + bytes.size() } : Match { -1, -1 };
        // Alignment has to hold for both settings, since text with and without case may be turned
        // into different patterns.
        for (bool matchCase : { true, false }) {
            const SearchPattern pattern = planned(text, false, encoding, matchCase);
            QCOMPARE(scanned(path, pattern), match);
            QCOMPARE(fedInBlocks(content, pattern), match);
        }
        // Searches for the same bytes typed as hex, with the same UTF-16 encoding passed on. That
        // it finds the odd offset shows that the rule belongs to text, not to the window's
        // encoding.
        QCOMPARE(scanned(path, planned(QString::fromLatin1(bytes.toHex()), true, encoding, true)).first, bytesAt);
    }
};

QTEST_APPLESS_MAIN(TestTypedSearch)
#include "tst_typedsearch.moc"
