// What Copy and Copy as text put on the clipboard for a run of bytes: the
// hex texts, and the bytes decoded in each encoding with every byte kept.

#include "BlockText.h"
#include "HexFormat.h"

#include <QTest>

// Compares two renderings of a run of bytes with fixed expectations: bytesAsHex gives hex pairs,
// and decodeBytes gives text in a chosen encoding. Both take a pointer and a length, so the
// helpers only adapt Qt types. Rows come from the _data slot of each test. Unlike the block
// decoder, decodeBytes does not stop at a zero.
Q_DECLARE_METATYPE(TextEncoding)

namespace {
const unsigned char *bytesOf(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

QString asQString(const std::u16string &text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}
} // namespace

class TestByteCopy : public QObject {
    Q_OBJECT

private slots:
    void hex_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("MZ") << QByteArray::fromHex("4d5a9000") << QByteArray("4d 5a 90 00");
        QTest::newRow("one") << QByteArray::fromHex("0a") << QByteArray("0a");
        QTest::newRow("none") << QByteArray() << QByteArray();
        QByteArray all;
        QByteArray allText;
        for (int b = 0; b < 256; ++b) {
            all += char(b);
            // The separator goes before every value but the first, so none leads or trails. Single
            // digits are padded: 10 gives 0a, not a.
            allText += (b ? " " : "") + QByteArray::number(b, 16).rightJustified(2, '0');
        }
        QTest::newRow("every value") << all << allText;
    }

    void hex()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(QByteArray::fromStdString(hexpage::bytesAsHex(bytesOf(bytes), std::size_t(bytes.size()))), text);
    }

    // Zeros and CR LF are copied as they are, unlike the text view shows
    // them; a bad byte is one replacement mark.
    void text_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The length of 8 is given on both sides, so the zero stays in the input and in the
        // expected text, and CR LF remains two characters.
        QTest::newRow("UTF-8 through a zero and CR LF")
            << TextEncoding::Utf8 << QByteArray("a\0b\r\nc\xc3\xa9", 8) << QString::fromUtf8("a\0b\r\nc\xc3\xa9", 8);
        // The stray continuation byte gives one mark and the unfinished sequence two, one per
        // byte.
        QTest::newRow("UTF-8 cut at both ends") << TextEncoding::Utf8 << QByteArray("\xa9x\xe2\x82")
                                                << QString(QChar(0xfffd)) + "x" + QString(2, QChar(0xfffd));
        QTest::newRow("Latin-1") << TextEncoding::Latin1 << QByteArray("\xe9\0\xff", 3)
                                 << QString::fromLatin1("\xe9\0\xff", 3);
        QTest::newRow("UTF-16LE through a zero")
            << TextEncoding::Utf16LE << QByteArray("a\0\0\0b\0", 6) << QString::fromUtf8("a\0b", 3);
        // The third byte is a zero without its other half, so it becomes a mark.
        QTest::newRow("UTF-16BE odd length")
            << TextEncoding::Utf16BE << QByteArray("\0a\0", 3) << "a" + QString(QChar(0xfffd));
        // Hex input avoids a literal with a zero byte, which would need its length stated.
        QTest::newRow("UTF-16LE pair") << TextEncoding::Utf16LE << QByteArray::fromHex("3dd800de")
                                       << QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::newRow("none") << TextEncoding::Utf8 << QByteArray() << QString();
    }

    void text()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Comparing whole strings also checks the length, so a text cut at a zero would fail.
        QCOMPARE(asQString(decodeBytes(bytesOf(bytes), std::size_t(bytes.size()), encoding)), text);
    }
};

QTEST_APPLESS_MAIN(TestByteCopy)
#include "tst_bytecopy.moc"
