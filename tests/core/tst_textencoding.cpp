// The encodings' names, the one a new window starts with, and single
// characters written in each.

#include "TextEncoding.h"

#include <QByteArray>
#include <QTest>

#include <clocale>
#include <optional>
#include <string>

// Checks the encoding helpers by tables: a slot ending in _data fills rows, and the slot of the
// same name runs once for a row, fetching its columns by name. The checks go from the list of
// encodings, through choosing one from a codeset name or the running locale, to turning single
// characters into bytes and UTF-16 units back into characters. TextEncoding is registered with the
// meta-type system because a QtTest column of that type needs it. The locale check changes state
// shared by the whole process, so it puts the old locale back.
Q_DECLARE_METATYPE(TextEncoding)

class TestTextEncoding : public QObject {
    Q_OBJECT

private slots:
    void names()
    {
        // Pins the order as well as the names: character_data() pairs its byte columns with
        // allTextEncodings by index.
        QStringList shown;
        for (TextEncoding e : allTextEncodings)
            shown << displayName(e);
        QCOMPARE(shown, (QStringList { "UTF-8", "Latin-1", "UTF-16LE", "UTF-16BE" }));
    }

    void codeset_data()
    {
        QTest::addColumn<QByteArray>("codeset");
        QTest::addColumn<TextEncoding>("encoding");
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << TextEncoding::Utf8;
        QTest::newRow("utf8") << QByteArray("utf8") << TextEncoding::Utf8;
        QTest::newRow("UTF8") << QByteArray("UTF8") << TextEncoding::Utf8;
        QTest::newRow("utf-8") << QByteArray("utf-8") << TextEncoding::Utf8;
        // This is the codeset name glibc gives for the plain C locale. Like the other names that
        // are not UTF-8, it ends in Latin-1.
        QTest::newRow("C locale") << QByteArray("ANSI_X3.4-1968") << TextEncoding::Latin1;
        QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << TextEncoding::Latin1;
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << TextEncoding::Latin1;
        QTest::newRow("UTF-16") << QByteArray("UTF-16") << TextEncoding::Latin1;
        // The whole name has to match: a comparison that stopped after "UTF-8" would take this one
        // too.
        QTest::newRow("UTF-8 with more behind") << QByteArray("UTF-8x") << TextEncoding::Latin1;
        QTest::newRow("empty") << QByteArray("") << TextEncoding::Latin1;
    }

    void codeset()
    {
        QFETCH(QByteArray, codeset);
        QFETCH(TextEncoding, encoding);
        QCOMPARE(encodingForCodeset(codeset.constData()), encoding);
    }

    // A null pointer must be as harmless as the empty name and give the same answer.
    void noCodeset() { QCOMPARE(encodingForCodeset(nullptr), TextEncoding::Latin1); }

    // The locale the program runs in decides.
    void defaultFollowsLocale()
    {
        // Copied into a string because a later setlocale() may overwrite the buffer the pointer
        // leads to.
        const std::string saved = std::setlocale(LC_CTYPE, nullptr);
        QVERIFY(std::setlocale(LC_CTYPE, "C"));
        QCOMPARE(defaultTextEncoding(), TextEncoding::Latin1);
        // A null result means the locale is not installed, and setlocale() then leaves "C" in
        // force.
        const bool haveUtf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
        if (haveUtf8)
            QCOMPARE(defaultTextEncoding(), TextEncoding::Utf8);
        // Restored before the skip below, because QSKIP leaves the function at once.
        std::setlocale(LC_CTYPE, saved.c_str());
        if (!haveUtf8)
            QSKIP("no C.UTF-8 locale here");
    }

    void character_data()
    {
        QTest::addColumn<TextEncoding>("encoding");
        QTest::addColumn<uint>("c");
        QTest::addColumn<QByteArray>("bytes"); // hex; "none" when it cannot be written

        // The four strings stand in the order of allTextEncodings. For U+1F600, 0x1F600 - 0x10000
        // = 0xF600 gives the units 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00, so "3dd800de"
        // in little-endian and "d83dde00" in big-endian.
        const struct {
            char32_t c;
            const char *utf8, *latin1, *le, *be;
        } rows[] = {
            { U'A', "41", "41", "4100", "0041" },
            { 0, "00", "00", "0000", "0000" },
            { 0x7f, "7f", "7f", "7f00", "007f" },
            { 0x80, "c280", "80", "8000", "0080" },
            { U'\u00e9', "c3a9", "e9", "e900", "00e9" },
            { U'\u00ff', "c3bf", "ff", "ff00", "00ff" },
            { U'\u0100', "c480", "none", "0001", "0100" },
            { U'\u20ac', "e282ac", "none", "ac20", "20ac" },
            { U'\uffff', "efbfbf", "none", "ffff", "ffff" },
            { U'\U00010000', "f0908080", "none", "00d800dc", "d800dc00" },
            { U'\U0001F600', "f09f9880", "none", "3dd800de", "d83dde00" },
            { U'\U0010FFFF', "f48fbfbf", "none", "ffdbffdf", "dbffdfff" },
            { 0xd800, "none", "none", "none", "none" },
            { 0xdfff, "none", "none", "none", "none" },
            { 0x110000, "none", "none", "none", "none" },
        };
        for (const auto &r : rows) {
            // Indexed in step with allTextEncodings. A fifth encoding needs a fifth column here,
            // or expected[e] reads past the array.
            const QByteArray expected[] = { r.utf8, r.latin1, r.le, r.be };
            for (std::size_t e = 0; e < allTextEncodings.size(); ++e)
                QTest::addRow("U+%04X %s", static_cast<unsigned>(r.c), displayName(allTextEncodings[e]))
                    << allTextEncodings[e] << static_cast<uint>(r.c) << expected[e];
        }
    }

    void character()
    {
        QFETCH(TextEncoding, encoding);
        QFETCH(uint, c);
        QFETCH(QByteArray, bytes);
        const std::optional<std::string> written = encodeCharacter(c, encoding);
        // "none" cannot be mistaken for bytes, since toHex() writes only 0-9 and a-f. The
        // character 0 is a string of one zero byte, "00", not an empty one.
        QCOMPARE(written ? QByteArray::fromStdString(*written).toHex() : QByteArray("none"), bytes);
    }

    void nextCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<uint>>("characters");
        QTest::newRow("BMP") << QString::fromUtf8("a\xc3\xa9\xe2\x82\xac") << QList<uint> { 'a', 0xe9, 0x20ac };
        QTest::newRow("pair") << QString::fromUcs4(U"\U0001F600x") << QList<uint> { 0x1f600, 'x' };
        // A surrogate without its partner comes back as its own value and uses up one unit, so the
        // "x" after it is still read.
        QTest::newRow("lone high") << QString(QChar(0xd83d)) + "x" << QList<uint> { 0xd83d, 'x' };
        QTest::newRow("lone high at the end") << "x" + QString(QChar(0xd83d)) << QList<uint> { 'x', 0xd83d };
        // Low before high is no pair, so both units are returned singly.
        QTest::newRow("lone low") << QString(QChar(0xde00)) + QChar(0xd83d) << QList<uint> { 0xde00, 0xd83d };
    }

    void nextCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QList<uint>, characters);
        const std::u16string units = text.toStdU16String();
        // The loop has no step of its own: nextCharacter() moves i on by one or two units. The
        // leading :: is needed because this slot has the same name and hides the free function.
        QList<uint> read;
        for (std::size_t i = 0; i < units.size();)
            read << static_cast<uint>(::nextCharacter(units, i));
        QCOMPARE(read, characters);
    }

    // Message texts come back as UTF-8.
    void utf8OfCharacters()
    {
        QCOMPARE(QByteArray::fromStdString(utf8Of(U'\u00f6')), QByteArray("\xc3\xb6"));
        QCOMPARE(QByteArray::fromStdString(utf8Of(U'\U0001F600')), QByteArray("\xf0\x9f\x98\x80"));
        // A surrogate has no UTF-8 form. Here it becomes U+FFFD, the bytes ef bf bd, where
        // encodeCharacter() returns nothing.
        QCOMPARE(QByteArray::fromStdString(utf8Of(0xd800)), QByteArray("\xef\xbf\xbd"));
    }
};

QTEST_APPLESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
