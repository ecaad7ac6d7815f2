// A block's bytes as the text view's text in each encoding: what bad bytes
// become, where the text ends, and which bytes each character came from.

#include "BlockText.h"

#include <QList>
#include <QTest>

// Decodes short byte strings and compares the text, the byte offset each code unit came from and
// the number of bytes the text covers. The helpers turn Qt types into what decodeBlock takes and
// its result into types the rows can state. Beyond the fixed rows, cutAnywhere derives its
// expectations from a decoded whole and tests cuts against them, and characterRange goes the other
// way, from a range of bytes to a range of code units. The offsets run parallel to the text, so
// both halves of a surrogate pair carry the same offset.
Q_DECLARE_METATYPE(TextEncoding)

namespace {
BlockText decode(const QByteArray &bytes, TextEncoding encoding)
{
    // The size goes along with the pointer, so zero bytes inside a row's data reach the decoder
    // instead of ending the input here.
    return decodeBlock(
        reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<std::size_t>(bytes.size()), encoding);
}

// Code units as they are (QString::fromStdU16String would take a leading
// U+FEFF or U+FFFE for a byte order mark).
QString asQString(const std::u16string &text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

// Order and repeats are kept; the narrowing to int only lets rows write plain QList<int> values,
// and the inputs here are a few bytes long.
QList<int> offsetsOf(const BlockText &block)
{
    QList<int> offsets;
    for (std::size_t o : block.byteOffsets)
        offsets << static_cast<int>(o);
    return offsets;
}

// A text in UTF-8 or UTF-16 of either byte order.
QByteArray encoded(const QString &text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return text.toUtf8();
    // Latin1 would also come this way and be written as little-endian UTF-16, so callers must pass
    // only the encodings named above.
    QByteArray bytes;
    for (QChar c : text) {
        // Shifting splits the unit the same way on any host: U+00F6 becomes 00 f6 in big-endian
        // and f6 00 in little-endian. A surrogate pair is two units, written one after the other.
        const char high = static_cast<char>(c.unicode() >> 8), low = static_cast<char>(c.unicode() & 0xff);
        bytes.append(encoding == TextEncoding::Utf16BE ? high : low)
            .append(encoding == TextEncoding::Utf16BE ? low : high);
    }
    return bytes;
}

const QString mark(QChar(0xfffd));
// The count matters as much as the character, since a broken UTF-8 sequence gives one mark per
// byte, not one for the whole sequence.
QString marks(int n)
{
    return QString(n, QChar(0xfffd));
}
} // namespace

class TestBlockText : public QObject {
    Q_OBJECT

private slots:
    void decoding_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("offsets");
        // Bytes the text accounts for: the whole input, or those before the zero that ends the
        // text.
        QTest::addColumn<int>("byteCount");

        const auto utf8 = TextEncoding::Utf8;
        QTest::newRow("UTF-8 ascii") << utf8 << QByteArray("abc") << "abc" << QList<int> { 0, 1, 2 } << 3;
        // The two-byte character starts at 1, so the next is at 3; the three-byte one covers 6 to
        // 8; the four-byte one at 10 is two code units, hence 10 twice, and the exclamation mark
        // follows at 14.
        QTest::newRow("UTF-8 two, three and four bytes")
            << utf8 << QByteArray("J\xc3\xb6rg \xe2\x82\xac \xf0\x9f\x98\x80!")
            << QString::fromUtf8("J\xc3\xb6rg \xe2\x82\xac \xf0\x9f\x98\x80!")
            << QList<int> { 0, 1, 3, 4, 5, 6, 9, 10, 10, 14 } << 15;
        QTest::newRow("UTF-8 highest code point") << utf8 << QByteArray("\xf4\x8f\xbf\xbfz")
                                                  << QString::fromUcs4(U"\U0010FFFFz") << QList<int> { 0, 0, 4 } << 5;
        // Continuation bytes without their lead byte are marked singly, each from its own offset,
        // so the text after them stays in place.
        QTest::newRow("UTF-8 cut at the start")
            << utf8 << QByteArray("\x82\xac end") << marks(2) + " end" << QList<int> { 0, 1, 2, 3, 4, 5 } << 6;
        QTest::newRow("UTF-8 four bytes cut at the start")
            << utf8 << QByteArray("\x9f\x98\x80x") << marks(3) + "x" << QList<int> { 0, 1, 2, 3 } << 4;
        QTest::newRow("UTF-8 cut at the end")
            << utf8 << QByteArray("ab\xe2\x82") << "ab" + marks(2) << QList<int> { 0, 1, 2, 3 } << 4;
        QTest::newRow("UTF-8 four bytes cut at the end")
            << utf8 << QByteArray("a\xf0\x9f\x98") << "a" + marks(3) << QList<int> { 0, 1, 2, 3 } << 4;
        // The literal is split because a hex escape takes in all hex digits after it: written
        // together, ff and the letter b would be one escape.
        QTest::newRow("UTF-8 invalid bytes")
            << utf8
            << QByteArray("a\xff"
                          "b\xfe\x80"
                          "c\xf8")
            << "a" + mark + "b" + marks(2) + "c" + mark << QList<int> { 0, 1, 2, 3, 4, 5, 6 } << 7;
        // An unfinished sequence must not swallow the ASCII byte that breaks it: A and B both
        // survive, at offsets 1 and 4.
        QTest::newRow("UTF-8 lead byte before ASCII")
            << utf8
            << QByteArray("\xc3"
                          "A\xe2\x82"
                          "B")
            << mark + "A" + marks(2) + "B" << QList<int> { 0, 1, 2, 3, 4 } << 5;
        // c0 af would be a slash (2f) spelled in two bytes. UTF-8 allows only the shortest form,
        // so both bytes become marks.
        QTest::newRow("UTF-8 overlong, two bytes")
            << utf8 << QByteArray("\xc0\xaf\xc1\xbf") << marks(4) << QList<int> { 0, 1, 2, 3 } << 4;
        QTest::newRow("UTF-8 overlong, three bytes")
            << utf8 << QByteArray("\xe0\x80\xaf.") << marks(3) + "." << QList<int> { 0, 1, 2, 3 } << 4;
        // These four bytes would give 20ac, the euro sign, which has a three-byte form.
        QTest::newRow("UTF-8 overlong, four bytes")
            << utf8 << QByteArray("\xf0\x82\x82\xac.") << marks(4) + "." << QList<int> { 0, 1, 2, 3, 4 } << 5;
        // ed a0 80 would be U+D800, a surrogate, and is refused; ed 9f bf is U+D7FF, the last code
        // point below the surrogates, and must pass.
        QTest::newRow("UTF-8 encoded surrogate") << utf8 << QByteArray("\xed\xa0\x80\xed\x9f\xbf")
                                                 << marks(3) + QChar(0xd7ff) << QList<int> { 0, 1, 2, 3 } << 6;
        // One past the highest code point: f4 90 80 80 would be U+110000.
        QTest::newRow("UTF-8 beyond U+10FFFF")
            << utf8 << QByteArray("\xf4\x90\x80\x80") << marks(4) << QList<int> { 0, 1, 2, 3 } << 4;
        // The explicit length of 6 keeps the zero and the bytes after it in the input; without it
        // the array would end at the zero and the row would prove nothing.
        QTest::newRow("UTF-8 zero byte ends the text") << utf8 << QByteArray("a\xc3\xb6\0\xc3\xb6", 6)
                                                       << QString::fromUtf8("a\xc3\xb6") << QList<int> { 0, 1 } << 3;
        // The zero ends the text even where a third sequence byte was due, and the two bytes
        // before it still show as marks.
        QTest::newRow("UTF-8 zero byte inside a sequence")
            << utf8 << QByteArray("\xe2\x82\0x", 4) << marks(2) << QList<int> { 0, 1 } << 2;
        // CR LF becomes one LF that keeps the CR's offset, so b comes from byte 3. In the closing
        // CR CR LF, only the second CR joins the LF: offsets 7 and 8.
        QTest::newRow("UTF-8 CR LF, lone CR, lone LF") << utf8 << QByteArray("a\r\nb\rc\n\r\r\n") << "a\nb\rc\n\r\n"
                                                       << QList<int> { 0, 1, 3, 4, 5, 6, 7, 8 } << 10;
        QTest::newRow("UTF-8 byte order mark is a character")
            << utf8 << QByteArray("\xef\xbb\xbfx") << QString(QChar(0xfeff)) + "x" << QList<int> { 0, 3 } << 4;
        QTest::newRow("UTF-8 control characters kept")
            << utf8 << QByteArray("\x01\t\x1b\x7f\xc2\x85") << QString::fromUcs4(U"\x01\t\x1b\x7f\x85")
            << QList<int> { 0, 1, 2, 3, 4 } << 6;

        const auto latin1 = TextEncoding::Latin1;
        // Bytes 80 and 9f become U+0080 and U+009F, with no remapping to printable characters.
        QTest::newRow("Latin-1 every byte a character")
            << latin1 << QByteArray("caf\xe9 \xff\x80\x9f") << QString::fromLatin1("caf\xe9 \xff\x80\x9f")
            << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7 } << 8;
        QTest::newRow("Latin-1 UTF-8 bytes shown one by one")
            << latin1 << QByteArray("J\xc3\xb6rg") << QString::fromLatin1("J\xc3\xb6rg") << QList<int> { 0, 1, 2, 3, 4 }
            << 5;
        QTest::newRow("Latin-1 CR LF") << latin1 << QByteArray("a\r\n\rb") << "a\n\rb" << QList<int> { 0, 1, 3, 4 }
                                       << 5;
        QTest::newRow("Latin-1 zero byte ends the text")
            << latin1 << QByteArray("Hello\0more", 10) << "Hello" << QList<int> { 0, 1, 2, 3, 4 } << 5;
        QTest::newRow("Latin-1 first byte zero") << latin1 << QByteArray("\0abc", 4) << "" << QList<int> {} << 0;

        const auto le = TextEncoding::Utf16LE;
        QTest::newRow("UTF-16LE text") << le << QByteArray("J\0\xf6\0r\0", 6) << QString::fromUtf8("J\xc3\xb6r")
                                       << QList<int> { 0, 2, 4 } << 6;
        // Units d83d and de00 join into U+1F600, and both report byte 0, where the pair starts.
        QTest::newRow("UTF-16LE surrogate pair") << le << QByteArray("\x3d\xd8\x00\xde!\0", 6)
                                                 << QString::fromUcs4(U"\U0001F600!") << QList<int> { 0, 0, 4 } << 6;
        // The leftover byte cannot form a unit, yet it shows as a mark and is counted in the 3
        // bytes.
        QTest::newRow("UTF-16LE odd byte count")
            << le << QByteArray("a\0b", 3) << "a" + mark << QList<int> { 0, 2 } << 3;
        // Only the unpaired unit is replaced, by one mark for its two bytes; the unit after it is
        // read afresh as a character.
        QTest::newRow("UTF-16LE unpaired high surrogate") << le
                                                          << QByteArray("\x3d\xd8"
                                                                        "a\0",
                                                                 4)
                                                          << mark + "a" << QList<int> { 0, 2 } << 4;
        QTest::newRow("UTF-16LE unpaired low surrogate, pair cut at the start")
            << le
            << QByteArray("\x00\xde"
                          "a\0",
                   4)
            << mark + "a" << QList<int> { 0, 2 } << 4;
        QTest::newRow("UTF-16LE high surrogate cut at the end")
            << le << QByteArray("a\0\x3d\xd8", 4) << "a" + mark << QList<int> { 0, 2 } << 4;
        // The last byte is zero but only half a unit, so it gives a second mark and does not count
        // as the zero that ends a text.
        QTest::newRow("UTF-16LE high surrogate, then an odd byte")
            << le << QByteArray("\x3d\xd8\x00", 3) << marks(2) << QList<int> { 0, 2 } << 3;
        QTest::newRow("UTF-16LE zero unit ends the text")
            << le << QByteArray("a\0\0\0b\0", 6) << "a" << QList<int> { 0 } << 2;
        // The low byte is zero but the unit is 6100, so the text goes on: the end is looked for by
        // unit, not by byte.
        QTest::newRow("UTF-16LE zero byte in a unit does not")
            << le << QByteArray("\0\x61", 2) << QString(QChar(0x6100)) << QList<int> { 0 } << 2;
        QTest::newRow("UTF-16LE byte order marks are characters")
            << le << QByteArray("\xff\xfe\xfe\xff", 4) << QString(QChar(0xfeff)) + QChar(0xfffe) << QList<int> { 0, 2 }
            << 4;
        // Here CR LF takes four bytes, so x comes from byte 4.
        QTest::newRow("UTF-16LE CR LF") << le << QByteArray("\r\0\n\0x\0", 6) << "\nx" << QList<int> { 0, 4 } << 6;

        const auto be = TextEncoding::Utf16BE;
        QTest::newRow("UTF-16BE text") << be << QByteArray("\0J\0\xf6", 4) << QString::fromUtf8("J\xc3\xb6")
                                       << QList<int> { 0, 2 } << 4;
        QTest::newRow("UTF-16BE surrogate pair")
            << be << QByteArray("\xd8\x3d\xde\x00", 4) << QString::fromUcs4(U"\U0001F600") << QList<int> { 0, 0 } << 4;
        QTest::newRow("UTF-16BE odd byte count")
            << be << QByteArray("\0a\x01", 3) << "a" + mark << QList<int> { 0, 2 } << 3;
        QTest::newRow("UTF-16BE unpaired low surrogate")
            << be << QByteArray("\xdc\x00\0a", 4) << mark + "a" << QList<int> { 0, 2 } << 4;
        // After the unpaired d800, the second high surrogate must still be free to pair with de00,
        // giving offsets 0, 2, 2.
        QTest::newRow("UTF-16BE two high surrogates, then a pair")
            << be << QByteArray("\xd8\x00\xd8\x3d\xde\x00", 6) << mark + QString::fromUcs4(U"\U0001F600")
            << QList<int> { 0, 2, 2 } << 6;

        for (TextEncoding e : allTextEncodings)
            QTest::addRow("%s empty", displayName(e)) << e << QByteArray() << "" << QList<int> {} << 0;
    }

    void decoding()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QList<int>, offsets);
        QFETCH(int, byteCount);
        const BlockText block = decode(bytes, encoding);
        QCOMPARE(asQString(block.text), text);
        QCOMPARE(offsetsOf(block), offsets);
        QCOMPARE(static_cast<int>(block.byteCount), byteCount);
    }

    // Whatever single byte comes first, the text after it shows unchanged
    // and from the same bytes.
    void badByteShiftsNothing()
    {
        // Zero is left out because it would end the text before xyz.
        for (int b = 1; b < 256; ++b) {
            const QByteArray bytes = QByteArray(1, static_cast<char>(b)) + "xyz";
            const BlockText block = decode(bytes, TextEncoding::Utf8);
            const QString text = asQString(block.text);
            QVERIFY2(text.size() == 4 && text.endsWith("xyz"), qPrintable(QString::number(b, 16)));
            QCOMPARE(offsetsOf(block), (QList<int> { 0, 1, 2, 3 }));
        }
    }

    // A text cut anywhere, as at a block's edges: each character wholly on
    // either side shows as in the whole text, and each byte of one cut in
    // two shows as one mark.
    void cutAnywhere_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<int>("unit");
        for (TextEncoding e : allTextEncodings) {
            // The unit is the step between cuts: 2 bytes for UTF-16, so that no cut falls inside a
            // code unit. Latin-1 has no character that a cut could split.
            if (e != TextEncoding::Latin1)
                QTest::addRow("%s", displayName(e)) << e << (e == TextEncoding::Utf8 ? 1 : 2);
        }
    }

    void cutAnywhere()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(int, unit);
        const QString whole
            = QString::fromUtf8("J\xc3\xb6rg \xe2\x82\xac \xf0\x9f\x98\x80 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1");
        const QByteArray bytes = encoded(whole, encoding);
        const BlockText full = decode(bytes, encoding);
        // The expectations below are built from this result, so it has to be right first.
        QCOMPARE(asQString(full.text), whole);

        // The whole text's characters: first byte, end byte, code units.
        struct Character {
            // A half-open range of bytes, with one code unit of text, or two for a surrogate pair.
            int begin, end;
            QString text;
        };
        QList<Character> characters;
        for (std::size_t i = 0; i < full.text.size(); ++i) {
            const int at = static_cast<int>(full.byteOffsets[i]);
            // A repeated offset means the second half of a pair, which joins the character already
            // begun.
            if (!characters.isEmpty() && characters.last().begin == at)
                characters.last().text += QChar(full.text[i]);
            else
                characters.append({ at, 0, QString(QChar(full.text[i])) });
        }
        // A character ends where the next begins, known only once all are collected; the last ends
        // with the bytes.
        for (int i = 0; i < characters.size(); ++i)
            characters[i].end = i + 1 < characters.size() ? characters[i + 1].begin : bytes.size();

        // Both ends are included, so the head is empty at the first cut and the tail at the last.
        for (int cut = 0; cut <= bytes.size(); cut += unit) {
            QString head, tail;
            QList<int> tailOffsets;
            for (const Character &c : characters) {
                if (c.end <= cut) {
                    head += c.text;
                } else if (c.begin >= cut) {
                    // One offset per code unit, counted from the cut because the tail is decoded
                    // as a block of its own.
                    for (int k = 0; k < c.text.size(); ++k)
                        tailOffsets << c.begin - cut;
                    tail += c.text;
                } else {
                    // The euro sign covers bytes 6 to 8 in UTF-8: cut at 8, it leaves two marks in
                    // the head and one in the tail, at offset 0. In UTF-16 only the pair can be
                    // split, into one mark on each side.
                    head += marks((cut - c.begin) / unit);
                    for (int at = cut; at < c.end; at += unit)
                        tailOffsets << at - cut;
                    tail += marks((c.end - cut) / unit);
                }
            }
            const BlockText headBlock = decode(bytes.left(cut), encoding);
            const BlockText tailBlock = decode(bytes.mid(cut), encoding);
            QCOMPARE(asQString(headBlock.text), head);
            QCOMPARE(asQString(tailBlock.text), tail);
            QCOMPARE(offsetsOf(tailBlock), tailOffsets);
        }
    }

    void characterRange_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");

        // "a\r\nJ\xc3\xb6\xf0\x9f\x98\x80x\0z": characters a \n J ö (pair) x
        // from bytes 0, 1, 3, 4, 6, 10; the text ends at byte 11.
        QTest::newRow("one ASCII byte") << 0 << 1 << 0 << 1;
        // Byte 2 has no entry in the offsets; it belongs to the character from byte 1, since the
        // next starts at 3.
        QTest::newRow("the LF of CR LF") << 2 << 3 << 1 << 2;
        QTest::newRow("the CR of CR LF") << 1 << 2 << 1 << 2;
        QTest::newRow("second byte of a two-byte character") << 5 << 6 << 3 << 4;
        QTest::newRow("a four-byte character") << 6 << 10 << 4 << 6;
        QTest::newRow("inside a four-byte character") << 7 << 8 << 4 << 6;
        // Both ends widen to whole characters: byte 5 lies in the one at index 3, and byte 6 in
        // the pair at 4 and 5, so the range is 3 to 6.
        QTest::newRow("from inside one character into another") << 5 << 7 << 3 << 6;
        QTest::newRow("everything") << 0 << 11 << 0 << 7;
        QTest::newRow("past the text's end") << 4 << 100 << 3 << 7;
        // The zero belongs to no character, so the range is empty and sits at the text's end, 7.
        QTest::newRow("the zero byte") << 11 << 12 << 7 << 7;
        QTest::newRow("after the zero byte") << 12 << 13 << 7 << 7;
        // An empty range of bytes also gives 7 and 7, not the index of the character that starts
        // at byte 3.
        QTest::newRow("no bytes") << 3 << 3 << 7 << 7;
    }

    void characterRange()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, first);
        QFETCH(int, last);
        const BlockText block = decode(QByteArray("a\r\nJ\xc3\xb6\xf0\x9f\x98\x80x\0z", 13), TextEncoding::Utf8);
        QCOMPARE(asQString(block.text), QString::fromUtf8("a\nJ\xc3\xb6\xf0\x9f\x98\x80x"));
        // The leading colons are needed: inside the class, the slot of the same name hides the
        // free function.
        const auto range = ::characterRange(block, static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
        QCOMPARE(static_cast<int>(range.first), first);
        QCOMPARE(static_cast<int>(range.second), last);
    }

    void nullBlock()
    {
        const BlockText block = decodeBlock(nullptr, 0, TextEncoding::Utf8);
        QVERIFY(block.text.empty());
        QCOMPARE(block.byteCount, std::size_t { 0 });
    }
};

QTEST_APPLESS_MAIN(TestBlockText)
#include "tst_blocktext.moc"
