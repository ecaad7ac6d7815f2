// Splitting a command text into file names: blanks between names, names in
// double quotes, bytes passed unchanged.

#include "CommandLine.h"

#include <QByteArrayList>
#include <QTest>

#include <string>
#include <vector>

// Feeds raw bytes to SplitCommandLine and SkipBlanks and compares the names or the position that
// come out. The tables fix an uneven rule: space, tab and line feed are all skipped before a name,
// but only a space ends an unquoted one. A double quote counts only at the start of a name, which
// then runs to the next quote or the end of the text.
class TestCommandText : public QObject {
    Q_OBJECT

private slots:
    void splitCommandLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("names");

        QTest::newRow("empty text") << QByteArray() << QByteArrayList{};
        QTest::newRow("blanks only") << QByteArray(" \t\n ") << QByteArrayList{};
        QTest::newRow("one name") << QByteArray("a.bin") << QByteArrayList{"a.bin"};
        QTest::newRow("two names, one space") << QByteArray("a b") << QByteArrayList{"a", "b"};
        QTest::newRow("a space and more blanks between")
            << QByteArray("a \t\n  \tb") << QByteArrayList{"a", "b"};
        QTest::newRow("blanks in front") << QByteArray("\n\t  a") << QByteArrayList{"a"};
        QTest::newRow("blanks at the end give no name") << QByteArray("a b \t\n ") << QByteArrayList{"a", "b"};
        // The tab stays in the name because only the space after b ends it. Treating all blanks
        // alike here would split names that contain tabs.
        QTest::newRow("a tab inside an unquoted name") << QByteArray("a\tb c") << QByteArrayList{"a\tb", "c"};
        QTest::newRow("a line feed inside an unquoted name") << QByteArray("a\nb") << QByteArrayList{"a\nb"};
        QTest::newRow("carriage return is no blank") << QByteArray("\ra\r b") << QByteArrayList{"\ra\r", "b"};
        QTest::newRow("quoted name with spaces")
            << QByteArray("\"My Documents/a b.txt\" c") << QByteArrayList{"My Documents/a b.txt", "c"};
        // Without a closing quote the blanks at the end belong to the name as well.
        QTest::newRow("quote never closed runs to the end")
            << QByteArray("a \"b c \t") << QByteArrayList{"a", "b c \t"};
        // The closing quote ends the name by itself, so c starts a new one with no blank between.
        QTest::newRow("quoted name followed at once by text")
            << QByteArray("\"a b\"c d") << QByteArrayList{"a b", "c", "d"};
        QTest::newRow("two quoted names back to back") << QByteArray("\"a\"\"b\"") << QByteArrayList{"a", "b"};
        QTest::newRow("empty quotes give an empty name") << QByteArray("\"\" b") << QByteArrayList{"", "b"};
        QTest::newRow("only empty quotes") << QByteArray("\"\"") << QByteArrayList{""};
        // The opening quote alone already makes a name, though nothing follows it; the result is
        // one empty name, not none.
        QTest::newRow("a lone quote") << QByteArray("\"") << QByteArrayList{""};
        // Quotes after the first byte are ordinary characters, so the space between b and c still
        // splits.
        QTest::newRow("quote inside an unquoted name")
            << QByteArray("a\"b c\"d") << QByteArrayList{"a\"b", "c\"d"};
        QTest::newRow("bytes above 127 pass unchanged")
            << QByteArray("\xff\xfe\x80 \"\xe9t\xe9 x\"") << QByteArrayList{"\xff\xfe\x80", "\xe9t\xe9 x"};
        QTest::newRow("a name longer than 1023 bytes is taken whole")
            << (QByteArray(3000, 'n') + " x") << QByteArrayList{QByteArray(3000, 'n'), "x"};
    }

    void splitCommandLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, names);
        // The entry put in beforehand shows whether the call clears or overwrites the list; the
        // names found are read from index 1 on.
        std::vector<std::string> list{"already there"};
        SplitCommandLine(list, text.toStdString());
        QByteArrayList got;
        for (size_t i = 1; i < list.size(); ++i)
            got.append(QByteArray::fromStdString(list[i]));
        QCOMPARE(list.front(), std::string("already there")); // names are appended
        QCOMPARE(got, names);
    }

    void skipBlanks_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("no blank") << QByteArray("ab") << 0 << 0;
        QTest::newRow("space, tab, line feed") << QByteArray(" \t\nab") << 0 << 3;
        QTest::newRow("from the middle") << QByteArray("a  b") << 1 << 3;
        QTest::newRow("stops at the end") << QByteArray("a \t") << 1 << 3;
        QTest::newRow("at the end already") << QByteArray("a") << 1 << 1;
        QTest::newRow("empty text") << QByteArray() << 0 << 0;
        // Only the space is skipped, so the position stops at 1, on the carriage return.
        QTest::newRow("carriage return, form feed, vertical tab are no blanks")
            << QByteArray(" \r\f\v") << 0 << 1;
    }

    void skipBlanks()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, from);
        QFETCH(int, to);
        std::size_t pos = static_cast<std::size_t>(from);
        // The position is passed by reference and moved in place. It may equal the text's length,
        // before or after the call, and must not go past it.
        SkipBlanks(text.toStdString(), pos);
        QCOMPARE(pos, static_cast<std::size_t>(to));
    }
};

QTEST_APPLESS_MAIN(TestCommandText)
#include "tst_commandtext.moc"
