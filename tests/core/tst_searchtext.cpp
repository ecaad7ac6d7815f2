// A typed search text as the bytes to look for in each encoding, with and
// without case, and the texts an encoding cannot write.

#include "SearchText.h"

#include <QTest>

// Runs encodeSearchText over texts in four encodings and compares the result with tables, one for
// texts that can be written and one for those that cannot. The checks expect either units with an
// empty error or an error with no units. Units are compared as hex text made by shown, so a
// failure prints readable bytes. The declaration here lets Qt Test store a TextEncoding in a
// QVariant, which the encoding columns of both tables need.
Q_DECLARE_METATYPE(TextEncoding)

namespace {
// Units as hex, separated by spaces; a unit's alternatives by '/'.
QByteArray shown(const SearchUnits &search)
{
    // The order of units and of alternatives is kept, so the comparisons fix that order too.
    QByteArrayList units;
    for (const auto &unit : search.units) {
        QByteArrayList alternatives;
        for (const std::string &bytes : unit)
            alternatives << QByteArray::fromStdString(bytes).toHex();
        units << alternatives.join('/');
    }
    return units.join(' ');
}
} // namespace

class TestSearchText : public QObject {
    Q_OBJECT

private slots:
    void units_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QByteArray>("units");

        const auto utf8 = TextEncoding::Utf8, latin1 = TextEncoding::Latin1;
        const auto le = TextEncoding::Utf16LE, be = TextEncoding::Utf16BE;
        const QString jorg = QString::fromUtf8("J\xc3\xb6rg");
        // A character is one unit whatever its length: U+00F6 is c3b6 in UTF-8, f6 in Latin-1, and
        // f600 or 00f6 in UTF-16, depending on the byte order.
        QTest::newRow("Jorg UTF-8") << jorg << utf8 << true << QByteArray("4a c3b6 72 67");
        QTest::newRow("Jorg Latin-1") << jorg << latin1 << true << QByteArray("4a f6 72 67");
        QTest::newRow("Jorg UTF-16LE") << jorg << le << true << QByteArray("4a00 f600 7200 6700");
        QTest::newRow("Jorg UTF-16BE") << jorg << be << true << QByteArray("004a 00f6 0072 0067");
        // The typed character comes first and its other case after it, so J gives 4a/6a but r
        // gives 72/52.
        QTest::newRow("Jorg UTF-8, any case") << jorg << utf8 << false << QByteArray("4a/6a c3b6/c396 72/52 67/47");
        QTest::newRow("Jorg Latin-1, any case") << jorg << latin1 << false << QByteArray("4a/6a f6/d6 72/52 67/47");
        QTest::newRow("e acute UTF-8, any case")
            << QString::fromUtf8("\xc3\xa9") << utf8 << false << QByteArray("c3a9/c389");
        QTest::newRow("e acute Latin-1, any case")
            << QString::fromUtf8("\xc3\xa9") << latin1 << false << QByteArray("e9/c9");
        QTest::newRow("a UTF-16LE, any case") << "a" << le << false << QByteArray("6100/4100");
        QTest::newRow("A UTF-16BE, any case") << "A" << be << false << QByteArray("0041/0061");
        QTest::newRow("digits and signs have no case") << "1-." << utf8 << false << QByteArray("31 2d 2e");
        QTest::newRow("euro sign in UTF-8")
            << QString::fromUtf8("\xe2\x82\xac") << utf8 << true << QByteArray("e282ac");

        // Other cases of another length in the encoding are kept; those it
        // cannot write are left out.
        const QString y = QString::fromUtf8("\xc3\xbf");
        // The capital is U+0178, which Latin-1 lacks. Leaving it out is no error, since the typed
        // character itself can be written.
        QTest::newRow("y diaeresis Latin-1: capital not in Latin-1") << y << latin1 << false << QByteArray("ff");
        QTest::newRow("y diaeresis UTF-8") << y << utf8 << false << QByteArray("c3bf/c5b8");
        QTest::newRow("y diaeresis UTF-16BE") << y << be << false << QByteArray("00ff/0178");
        const QString sharpS = QString::fromUtf8("\xc3\x9f");
        // Alternatives are single characters: the capital here is U+1E9E, three bytes against two,
        // and the two-letter form SS is not among them.
        QTest::newRow("sharp s UTF-8: capital is longer") << sharpS << utf8 << false << QByteArray("c39f/e1ba9e");
        QTest::newRow("sharp s UTF-16LE") << sharpS << le << false << QByteArray("df00/9e1e");
        // Three characters are alike without case: k, K and U+212A. The typed one leads and the
        // others follow by code point.
        QTest::newRow("k UTF-8: Kelvin sign is longer") << "k" << utf8 << false << QByteArray("6b/4b/e284aa");
        QTest::newRow("s UTF-8: long s is longer") << "s" << utf8 << false << QByteArray("73/53/c5bf");
        QTest::newRow("k UTF-16LE: Kelvin sign") << "k" << le << false << QByteArray("6b00/4b00/2a21");
        QTest::newRow("micro sign Latin-1") << QString::fromUtf8("\xc2\xb5") << latin1 << false << QByteArray("b5");
        QTest::newRow("micro sign UTF-8")
            << QString::fromUtf8("\xc2\xb5") << utf8 << false << QByteArray("c2b5/ce9c/cebc");

        // Other scripts.
        QTest::newRow("Latin Extended-A")
            << QString::fromUtf8("\xc5\x81\xc5\x91") << utf8 << false << QByteArray("c581/c582 c591/c590");
        // Capital sigma has two small forms, U+03C2 for the end of a word and U+03C3; typing the
        // capital looks for both.
        QTest::newRow("Greek sigma") << QString::fromUtf8("\xce\xa3") << utf8 << false << QByteArray("cea3/cf82/cf83");
        QTest::newRow("Greek, case kept")
            << QString::fromUtf8("\xce\xa9\xce\xbc") << utf8 << true << QByteArray("cea9 cebc");
        QTest::newRow("Cyrillic") << QString::fromUtf8("\xd0\x96\xd1\x91") << utf8 << false
                                  << QByteArray("d096/d0b6 d191/d081");
        QTest::newRow("Cyrillic UTF-16BE") << QString::fromUtf8("\xd0\x96") << be << false << QByteArray("0416/0436");
        QTest::newRow("beyond the BMP UTF-8")
            << QString::fromUcs4(U"\U0001F600") << utf8 << true << QByteArray("f09f9880");
        // U+1F600 is the surrogate pair D83D DE00, each half written low byte first. Both halves
        // stay in one unit, because a unit stands for a character, not for a UTF-16 code unit.
        QTest::newRow("beyond the BMP UTF-16LE: one unit")
            << QString::fromUcs4(U"\U0001F600") << le << false << QByteArray("3dd800de");
        QTest::newRow("Deseret, any case")
            << QString::fromUcs4(U"\U00010400") << utf8 << false << QByteArray("f0909080/f09090a8");
        // An empty text is no error: it gives no units, which shown turns into an empty string.
        QTest::newRow("empty") << "" << utf8 << false << QByteArray();
    }

    void units()
    {
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(bool, matchCase);
        QFETCH(QByteArray, units);
        const SearchUnits search = encodeSearchText(text.toStdU16String(), encoding, matchCase);
        QVERIFY2(search.error.empty(), search.error.c_str());
        QCOMPARE(shown(search), units);
    }

    void cannotWrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QString>("error");
        QTest::newRow("euro sign in Latin-1")
            << QString::fromUtf8("a\xe2\x82\xac") << TextEncoding::Latin1
            << QString::fromUtf8("The character \"\xe2\x82\xac\" (U+20AC) cannot be written in Latin-1.");
        QTest::newRow("beyond the BMP in Latin-1")
            << QString::fromUcs4(U"\U0001F600") << TextEncoding::Latin1
            << QString::fromUtf8("The character \"\xf0\x9f\x98\x80\" (U+1F600) cannot be written in Latin-1.");
        // A surrogate without its partner is no character, so the message gives its number alone,
        // without a quoted sign.
        QTest::newRow("lone surrogate") << "a" + QString(QChar(0xd800)) << TextEncoding::Utf8
                                        << "The character U+D800 cannot be written in UTF-8.";
        // Two bytes could hold this code unit in UTF-16, yet it is refused there as well.
        QTest::newRow("lone surrogate UTF-16")
            << QString(QChar(0xdc00)) << TextEncoding::Utf16BE << "The character U+DC00 cannot be written in UTF-16BE.";
    }

    void cannotWrite()
    {
        QFETCH(QString, text);
        QFETCH(TextEncoding, encoding);
        QFETCH(QString, error);
        for (bool matchCase : { true, false }) {
            const SearchUnits search = encodeSearchText(text.toStdU16String(), encoding, matchCase);
            QCOMPARE(QString::fromStdString(search.error), error);
            // One character that cannot be written empties the whole result: in the first row the
            // "a" before the euro sign leaves no unit either.
            QVERIFY(search.units.empty());
        }
    }
};

// The main() made here creates no application object. The moc output has to be included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_APPLESS_MAIN(TestSearchText)
#include "tst_searchtext.moc"
