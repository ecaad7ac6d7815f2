// Search texts read as hex bytes: the forms accepted and the messages for
// everything else.

#include "HexPattern.h"

#include <QTest>

// Checks the hex parser with a table: parse_data() supplies rows of input text, expected bytes and
// expected error, and parse() runs once for each row. Both results are compared every time, so an
// accepted text must leave the error empty and a rejected one must leave no bytes behind.
class TestHexPattern : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes"); // as hex, when accepted, with ?? for a wildcard
        QTest::addColumn<QString>("error");

        QTest::newRow("spaced") << "4a c3 b6" << QByteArray("4ac3b6") << "";
        QTest::newRow("upper case, no spaces") << "4AC3B6" << QByteArray("4ac3b6") << "";
        QTest::newRow("some spaces") << "4a c3b6" << QByteArray("4ac3b6") << "";
        QTest::newRow("tabs and runs of spaces") << "\t00   ff\t0a " << QByteArray("00ff0a") << "";
        QTest::newRow("one byte") << "00" << QByteArray("00") << "";
        // The 22 digits make 11 bytes; the upper-case half is expected in lower case because
        // toHex() writes it so.
        QTest::newRow("every digit") << "0123456789abcdefABCDEF" << QByteArray("0123456789abcdefabcdef") << "";

        QTest::newRow("wildcards") << "4D 5A ?? ?? 50 45" << QByteArray("4d5a????5045") << "";
        QTest::newRow("wildcard first and last, unspaced") << "??00??" << QByteArray("??00??") << "";
        QTest::newRow("only wildcards") << "?? ??" << QByteArray("????") << "";

        // Positions count from 1 and include blanks: the g has index 3 and is reported at 4.
        QTest::newRow("not a hex digit") << "4a g3" << QByteArray() << "Not a hex digit: 'g' at position 4";
        QTest::newRow("0x prefix") << "0x4a" << QByteArray() << "Not a hex digit: 'x' at position 2";
        QTest::newRow("comma") << "4a,c3" << QByteArray() << "Not a hex digit: ',' at position 3";
        QTest::newRow("letter beyond ASCII") << QString::fromUtf8("4a \xc3\xb6") << QByteArray()
                                             << QString::fromUtf8("Not a hex digit: '\xc3\xb6' at position 4");
        // The parser is handed UTF-16, where this character is a surrogate pair; the message must
        // show it whole.
        QTest::newRow("character beyond the BMP counts once") << QString::fromUcs4(
            U"\U0001F600 4") << QByteArray() << QString::fromUtf8("Not a hex digit: '\xf0\x9f\x98\x80' at position 1");
        QTest::newRow("line feed") << "4a\n" << QByteArray() << "Not a hex digit: U+000A at position 3";
        QTest::newRow("space inside a byte") << "4 a" << QByteArray() << "Space inside a byte at position 2";
        QTest::newRow("tab inside a byte") << "4a c\t3" << QByteArray() << "Tab inside a byte at position 5";
        QTest::newRow("odd count") << "4ac" << QByteArray() << "Odd number of hex digits";
        // A blank after a lone digit is an error of its own only if another digit follows, as in
        // "4 a".
        QTest::newRow("odd count, blanks behind") << "4a c \t" << QByteArray() << "Odd number of hex digits";
        QTest::newRow("last digit alone") << "4a c" << QByteArray() << "Odd number of hex digits";
        // The position is that of the question mark, whichever half of the byte it stands in: 5
        // here, 1 in "?a".
        QTest::newRow("half a byte wild, after a digit") << "4a 4?" << QByteArray() << "A wildcard is a whole byte, ??, at position 5";
        QTest::newRow("half a byte wild, before a digit") << "?a" << QByteArray() << "A wildcard is a whole byte, ??, at position 1";
        QTest::newRow("single wildcard") << "4a ?" << QByteArray() << "Odd number of hex digits";
        QTest::newRow("empty") << "" << QByteArray() << "No bytes given";
        QTest::newRow("blanks only") << " \t " << QByteArray() << "No bytes given";
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const HexPattern pattern = parseHexPattern(text.toStdU16String());
        QCOMPARE(QString::fromStdString(pattern.error), error);
        QByteArray shown;
        // A wildcard keeps its place in bytes, but its value there is not compared. The size check
        // lets anyByte be shorter than bytes; entries past its end count as plain bytes.
        for (std::size_t i = 0; i < pattern.bytes.size(); ++i)
            shown += i < pattern.anyByte.size() && pattern.anyByte[i]
                ? QByteArray("??")
                : QByteArray(1, pattern.bytes[i]).toHex();
        QCOMPARE(shown, bytes);
    }
};

QTEST_APPLESS_MAIN(TestHexPattern)
#include "tst_hexpattern.moc"
