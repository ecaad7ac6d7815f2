// What the look at an expression's text finds: whether its matches lie
// within a line, and the literal every match holds; above all the forms
// where a careless look would name a literal some matches lack.

#include "CaseFold.h"
#include "RegexLiteral.h"
#include "RegexProgram.h"
#include "TextEncoding.h"

#include <QTest>

#include <cstdio>

// Gives expressions to findLineLiteral and compares both parts of its answer, then checks the
// patterns literalPattern makes from literals. In the first table a false oneLine goes with an
// empty literal. The caseless side has a table with fixed positions, and a sweep that runs
// RegexProgram over a long text and holds literalPattern to the starts it reports. The tests share
// no state, so each can run alone.
class TestRegexLiteral : public QObject {
    Q_OBJECT

private slots:
    void findsLiteral_data()
    {
        QTest::addColumn<QByteArray>("expression"); // UTF-8
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<QByteArray>("literal");

        auto row = [](const char *name, const QByteArray &expression, bool oneLine, const QByteArray &literal,
                       bool utf8 = true) { QTest::newRow(name) << expression << utf8 << oneLine << literal; };
        // Two runs are certain here, "ERROR " and " user=", six bytes each; the first is expected,
        // so a tie goes to the earlier run.
        row("log line", "ERROR [0-9]{3} user=[a-z]+", true, "ERROR ");
        row("plain", "abcdef", true, "abcdef");
        row("optional breaks the run", "ab?c", true, "a");
        row("optional at the end", "abcd?", true, "abc");
        row("star", "abc*def", true, "def");
        row("plus keeps one copy", "abc+", true, "abc");
        // "abccdef" matches too, so the run cannot go on past the repeated c. That leaves "abc"
        // and "def", and the earlier wins.
        row("plus ends the run", "abc+def", true, "abc");
        row("counted from zero", "x{0,2}yz", true, "yz");
        row("counted from zero, exact", "wx{0}yz", true, "yz");
        row("counted from one", "abx{1,3}yz", true, "abx");
        // The certain runs are "a", "cd" and "fgh", the last being the longest. The second sign in
        // *? and ?+ changes how the quantifier matches and must not be read as text.
        row("lazy and possessive", "ab*?cde?+fgh", true, "fgh");
        row("group alternatives", "(ab|cd)ef", true, "ef");
        // Both branches hold "bc", yet no literal is expected: a part common to top-level
        // alternatives is not looked for. oneLine stays true even so.
        row("top-level alternatives", "abc|bcd", true, "");
        row("short alternatives", "a|bc", true, "");
        row("class breaks the run", "ab[xy]cdef", true, "cdef");
        row("escaped punctuation", "a\\.b\\-c", true, "a.b-c");
        row("word classes", "\\d+ \\w+ \\S+ error", true, " error");
        row("word edges", "\\bword\\b", true, "word");
        row("anchors", "^abc$", true, "abc");
        row("dot", "abc.def", true, "abc");
        row("optional two-byte character", "\xc3\xa9?x", true, "x");
        row("two-byte characters", "\xc3\xa9t\xc3\xa9", true, "\xc3\xa9t\xc3\xa9");
        row("optional three-byte character", "ab\xe2\x84\xaa?cd", true, "ab");
        // The bytes of the UTF-8 row above, now two characters: the ? covers \xa9 alone, so \xc3
        // is certain and, being as long as "x", wins by coming first.
        row("a byte a character in Latin-1", "\xc3\xa9?x", true, "\xc3", false);
        row("class with ranges and escapes", "[a-zA-Z0-9_\\-\\]]+x", true, "x");
        row("nested groups", "((a|b)c)+defg", true, "defg");

        // A negated class takes a line feed too, so a match could run past the line's end. The
        // rows from here on expect false, even for forms like \x41 whose matches stay within a
        // line: false means "not established", not "spans lines".
        row("negated class", "[^a]bc", false, "");
        row("negated class inside", "xyz[^a]bc", false, "");
        row("posix class", "[[:alpha:]]abc", false, "");
        row("class from ]", "[]a]bc", false, "");
        row("control in a class", "[\t]abc", false, "");
        row("quoted", "\\Qabc", false, "");
        row("dotall flag", "(?s)a.b", false, "");
        row("non-capturing group", "(?:ab)cde", false, "");
        row("spaces", "abc\\sdef", false, "");
        row("not word", "abc\\Wdef", false, "");
        row("not digit", "abc\\Ddef", false, "");
        row("line feed escape", "abc\\ndef", false, "");
        row("hex escape", "abc\\x41", false, "");
        row("property", "abc\\p{L}", false, "");
        row("line feed", "abc\ndef", false, "");
        row("start of text", "\\Aabc", false, "");
        row("open group", "(abc", false, "");
        row("stray close", "abc)", false, "");
        row("open class", "abc[de", false, "");
        row("leading quantifier", "*abc", false, "");
        row("no count", "ab{,2}cde", false, "");
        row("brace as text", "ab{x}cde", false, "");
        row("trailing backslash", "abc\\", false, "");
    }

    void findsLiteral()
    {
        QFETCH(QByteArray, expression);
        QFETCH(bool, utf8);
        QFETCH(bool, oneLine);
        QFETCH(QByteArray, literal);
        const LineLiteral found = findLineLiteral(expression.toStdString(), utf8);
        QCOMPARE(found.oneLine, oneLine);
        QCOMPARE(QByteArray::fromStdString(found.literal), literal);
    }

    // Caseless, the literal is looked for in its other cases too, however
    // many bytes they take.
    void caselessPattern_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("found");

        // E is written \x45 because a hex escape takes in all hex digits that follow, so a plain E
        // would join \xaa.
        QTest::newRow("Kelvin sign") << QByteArray("kel") << true << QByteArray("xx\xe2\x84\xaa\x45L") << 2;
        QTest::newRow("long s") << QByteArray("ass") << true << QByteArray("A\xc5\xbfS") << 0;
        QTest::newRow("two bytes to one")
            << QByteArray("\xc3\xa9t\xc3\xa9") << true << QByteArray("_\xc3\x89T\xc3\x89") << 1;
        QTest::newRow("Latin-1") << QByteArray("\xe9t\xe9") << false << QByteArray("__\xc9T\xe9") << 2;
    }

    void caselessPattern()
    {
        QFETCH(QByteArray, literal);
        QFETCH(bool, utf8);
        QFETCH(QByteArray, text);
        QFETCH(int, found);
        const SearchPattern pattern = literalPattern(literal.toStdString(), utf8, true);
        const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData());
        QCOMPARE(pattern.findIn(bytes, static_cast<std::size_t>(text.size())), std::size_t(found));
        // With case kept the same text must give nothing, which shows that the match above rests
        // on the other cases.
        QCOMPARE(literalPattern(literal.toStdString(), utf8, false).findIn(bytes, std::size_t(text.size())),
            SearchPattern::npos);
    }

    // Wherever the expression's caseless matching takes a character, the
    // literal's other cases take it too: a line it passes over would lose
    // matches. Every cased character of the first scripts against every
    // character up to U+FFFF, and the signs that fold to Latin and Greek.
    void caselessCoversExpression()
    {
        std::string text;
        // Starting at 0x20 leaves the added line feeds as the only ones, one character to a line.
        // Surrogates are skipped because UTF-8 has no form for them.
        for (char32_t c = 0x20; c < 0x10000; ++c)
            if (c < 0xd800 || c > 0xdfff)
                text += utf8Of(c) + '\n';
        const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
        std::vector<char32_t> characters { 0x1e9e, 0x2126, 0x212a, 0x212b, 0x1fbe };
        for (char32_t c = 0x41; c < 0x530; ++c)
            characters.push_back(c);
        for (char32_t c : characters) {
            if (caseVariants(c).size() < 2)
                continue;
            char expression[16];
            std::snprintf(expression, sizeof expression, "\\x{%x}", static_cast<unsigned>(c));
            const RegexProgram::Compiled compiled = RegexProgram::compile(expression, { true, true, false });
            QVERIFY2(compiled.program, compiled.error.c_str());
            RegexProgram::Stream stream(compiled.program);
            std::vector<uint64_t> starts;
            uint64_t from = 0;
            stream.feedAll(bytes, text.size(), starts, &from);
            // Without a start the loop below would check nothing and pass.
            QVERIFY(!starts.empty());
            const SearchPattern literal = literalPattern(utf8Of(c), true, true);
            // A start is a byte offset into text, and the literal must match right there, not
            // somewhere later. Only this direction is checked: a literal that takes more than the
            // expression loses no matches.
            for (uint64_t start : starts)
                QVERIFY2(literal.findIn(bytes + start, text.size() - start) == 0,
                    qPrintable(QStringLiteral("U+%1 at %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(start)));
        }
    }
};

QTEST_APPLESS_MAIN(TestRegexLiteral)
#include "tst_regexliteral.moc"
