// The program's arguments: which are options, which are names, and what an
// unknown option says.

#include "ProgramOptions.h"

#include <QTest>

#include <string>
#include <vector>

// Runs argument lists through the program's parser and checks the action, names, offset and error
// text that come back. parseArgs() builds the argc and argv a real start would supply, while
// names() and shownOffset() turn the result into values that a table can hold and a failure can
// print. Most checks are tables: a slot ending in _data fills the rows and the slot of the same
// name reads them. Standard input is a second step, applied to options that are already parsed.
// The enums are declared as meta types because the tables have columns of them.
Q_DECLARE_METATYPE(ProgramOptions::Action)
Q_DECLARE_METATYPE(FileKind)

namespace {

using Action = ProgramOptions::Action;

// The program's name goes first, as in a real argv, and the closing null is not counted in argc.
// The pointers lead into store, which is gone after the return, so the options must own what they
// keep.
ProgramOptions parseArgs(const QByteArrayList &args)
{
    std::vector<QByteArray> store{"pagra"};
    for (const QByteArray &a : args)
        store.push_back(a);
    std::vector<const char *> argv;
    for (const QByteArray &a : store)
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    return ParseProgramOptions(static_cast<int>(store.size()), argv.data());
}

// Goes from bytes to bytes, so names that are not UTF-8 can be compared exactly.
QByteArrayList names(const ProgramOptions &options)
{
    QByteArrayList list;
    for (const std::string &n : options.names)
        list.append(QByteArray::fromStdString(n));
    return list;
}

// "number 1000", "size 4096", "percent 50", "end", or "" without --offset.
QString shownOffset(const std::optional<TypedPosition> &offset)
{
    // A null QString equals an empty one in a comparison, so rows can write "" for no offset.
    if (!offset)
        return QString();
    // Without a default, a compiler that checks switches over enums can point out a form added
    // later. End has no number to show and leaves for the return below.
    switch (offset->form) {
    case TypedPosition::Form::Number:
        return QStringLiteral("number %1").arg(offset->value);
    case TypedPosition::Form::Size:
        return QStringLiteral("size %1").arg(offset->value);
    case TypedPosition::Form::Percent:
        return QStringLiteral("percent %1").arg(offset->value);
    case TypedPosition::Form::End:
        break;
    }
    return QStringLiteral("end");
}

} // namespace

class TestProgramOptions : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<QByteArray>("unknown"); // the option the error names

        // The unknown option may be left out, as it matters just to rows that expect
        // Action::Error.
        auto row = [](const char *tag, const QByteArrayList &args, Action action, const QByteArrayList &names,
                      const QByteArray &unknown = QByteArray()) {
            QTest::newRow(tag) << args << action << names << unknown;
        };
        row("nothing", {}, Action::Open, {});
        row("names in order, duplicates kept", {"b", "a", "b"}, Action::Open, {"b", "a", "b"});
        row("empty argument is a name", {""}, Action::Open, {""});
        row("bytes that are not UTF-8", {"\xff\xfe\x80", "tab\there\n"}, Action::Open, {"\xff\xfe\x80", "tab\there\n"});
        // One dash does not make an option, so these stay names, and xcb is not swallowed as the
        // value of -platform.
        row("single dash names", {"-", "-x", "-style", "-platform", "xcb"}, Action::Open,
            {"-", "-x", "-style", "-platform", "xcb"});
        row("--help", {"--help"}, Action::Help, {});
        row("--version", {"--version"}, Action::Version, {});
        // The names met before the option are dropped: the expected list is empty although a came
        // first.
        row("an option after names still counts", {"a", "--version"}, Action::Version, {});
        // Parsing is settled at --version, so neither --help nor the unknown --bogus after it has
        // a say.
        row("the first option decides", {"--version", "--help", "--bogus"}, Action::Version, {});
        row("unknown option", {"--bogus"}, Action::Error, {}, "--bogus");
        row("unknown option between names", {"a", "--bogus", "b"}, Action::Error, {}, "--bogus");
        row("unknown before a known one", {"--bogus", "--help"}, Action::Error, {}, "--bogus");
        row("a known option with a value is unknown", {"--help=x"}, Action::Error, {}, "--help=x");
        row("three dashes", {"---"}, Action::Error, {}, "---");
        row("-- ends the options", {"--", "--bogus", "--help", "--version", "-x"}, Action::Open,
            {"--bogus", "--help", "--version", "-x"});
        // The first -- is consumed and ends the options; what follows is taken literally, another
        // -- included.
        row("a second -- is a name", {"--", "--"}, Action::Open, {"--"});
        row("-- after names", {"a", "--", "--b"}, Action::Open, {"a", "--b"});
        row("-- alone", {"--"}, Action::Open, {});
        row("- after -- is still a name", {"--", "-"}, Action::Open, {"-"});
        row("unknown option after --help, then -- ", {"--help", "--bogus", "--", "x"}, Action::Help, {});
    }

    void parse()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(Action, action);
        QFETCH(QByteArrayList, names);
        QFETCH(QByteArray, unknown);

        const ProgramOptions options = parseArgs(args);
        QCOMPARE(options.action, action);
        // The leading colons reach the helper function, which the local variable of the same name
        // hides.
        QCOMPARE(::names(options), names);
        // An error text goes with Action::Error and with no other action.
        if (action != Action::Error) {
            QVERIFY(options.error.empty());
            return;
        }
        const QByteArray error = QByteArray::fromStdString(options.error);
        const QByteArrayList lines = error.split('\n');
        // The split leaves an empty third part after the last line feed, so 3 parts mean 2
        // complete lines.
        QCOMPARE(lines.size(), 3); // two lines, each ending in a line feed
        QCOMPARE(lines.at(0), "pagra: unknown option '" + unknown + "'");
        // The wording of the hint is left open; it must mention -- and the word dash, the way to
        // give a name that looks like an option.
        QVERIFY2(lines.at(1).contains("--") && lines.at(1).contains("dash"), lines.at(1).constData());
        QVERIFY(lines.at(2).isEmpty());
    }

    void offset_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<QString>("offset"); // as shownOffset() says it
        QTest::addColumn<QByteArray>("error"); // the first line; empty when none

        // A row without an error expects Action::Open. Rows with one list no names and no offset,
        // since a refused command line keeps neither.
        auto row = [](const char *tag, const QByteArrayList &args, const QByteArrayList &names, const char *offset,
                      const QByteArray &error = QByteArray()) {
            QTest::newRow(tag) << args << names << QString::fromLatin1(offset) << error;
        };
        const QByteArray back = " is a move back; --offset takes a position from the start of the file";
        row("none", {"a"}, {"a"}, "");
        row("the next argument", {"--offset", "1000", "a", "b"}, {"a", "b"}, "number 1000");
        row("after =", {"--offset=1000", "a"}, {"a"}, "number 1000");
        row("after the names", {"a", "--offset", "16"}, {"a"}, "number 16");
        row("0", {"--offset", "0", "a"}, {"a"}, "number 0");
        row("+7", {"--offset", "+7", "a"}, {"a"}, "number 7");
        // 0x7FFE0000 is 0x80000000 - 0x20000, that is 2147483648 - 131072 = 2147352576.
        row("0x hex", {"--offset", "0x7FFE0000", "a"}, {"a"}, "number 2147352576");
        row("$ hex", {"--offset=$10", "a"}, {"a"}, "number 16");
        // M counts in steps of 1024: 512 * 1024 * 1024 = 536870912. The result is marked as a
        // size, not as a plain number.
        row("a size", {"--offset", "512M", "a"}, {"a"}, "size 536870912");
        row("a share", {"--offset", "50%", "a"}, {"a"}, "percent 50");
        // A share stays a percentage, as the parser has no file to measure it against, and one
        // above 100 is not refused here.
        row("more than the file", {"--offset", "150%", "a"}, {"a"}, "percent 150");
        row("end", {"--offset", "end", "a"}, {"a"}, "end");
        row("the last one counts", {"--offset", "1", "--offset=end", "a"}, {"a"}, "end");
        row("no names", {"--offset", "5"}, {}, "number 5");
        // After -- the option's text is itself a name, and so is the 5 behind it.
        row("a name after -- is no value", {"--", "--offset", "5"}, {"--offset", "5"}, "");
        // One argument is taken as the value, so the second end is left as a name.
        row("a value that looks like a name", {"--offset", "end", "end"}, {"end"}, "end");

        row("no value", {"a", "--offset"}, {}, "", "pagra: option '--offset' needs a position");
        row("-5", {"--offset", "-5", "a"}, {}, "", "pagra: '-5'" + back);
        // The sign decides, not the number: -0 is refused as a move back, whereas +7 above is a
        // position.
        row("-0", {"--offset=-0", "a"}, {}, "", "pagra: '-0'" + back);
        row("-1K", {"--offset", "-1K", "a"}, {}, "", "pagra: '-1K'" + back);
        row("-50%", {"--offset", "-50%", "a"}, {}, "", "pagra: '-50%'" + back);
        row("-$10", {"--offset", "-$10", "a"}, {}, "", "pagra: '-$10'" + back);
        row("letters", {"--offset", "abc", "a"}, {}, "", "pagra: 'abc' is not a position for --offset");
        row("1e3", {"--offset", "1e3", "a"}, {}, "", "pagra: '1e3' is not a position for --offset");
        row("empty after =", {"--offset=", "a"}, {}, "", "pagra: '' is not a position for --offset");
        // Sixteen F digits are 64 set bits, which is -1 in a signed 64-bit value. No minus was
        // typed, so the text is the general one and not that of a move back.
        row("a negative hex pattern", {"--offset", "$FFFFFFFFFFFFFFFF"}, {}, "",
            "pagra: '$FFFFFFFFFFFFFFFF' is not a position for --offset");
        // The value is the next argument whatever it looks like, so --help is not obeyed here.
        row("an option is taken as the value", {"--offset", "--help", "a"}, {}, "",
            "pagra: '--help' is not a position for --offset");
        row("-- is taken as the value", {"--offset", "--", "a"}, {}, "", "pagra: '--' is not a position for --offset");
        // The line feed is shown as \x0a, which keeps the first line of the message whole.
        row("control bytes shown", {"--offset", "1\n2"}, {}, "", "pagra: '1\\x0a2' is not a position for --offset");
        // The 5 accepted earlier is lost too: the expected offset is empty.
        row("the second one refused", {"--offset", "5", "--offset", "x"}, {}, "",
            "pagra: 'x' is not a position for --offset");
        row("after an unknown option nothing counts", {"--bogus", "--offset", "x"}, {}, "",
            "pagra: unknown option '--bogus'");
    }

    // --offset takes its value whatever it looks like, keeps the last
    // position given, and refuses a value that is no position or a move
    // back, with a second line that says what a position is.
    void offset()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArrayList, names);
        QFETCH(QString, offset);
        QFETCH(QByteArray, error);

        const ProgramOptions options = parseArgs(args);
        // Compared before the branch on the error, so a refused command line is also checked for
        // leaving no names and no offset.
        QCOMPARE(::names(options), names);
        QCOMPARE(shownOffset(options.offset), offset);
        if (error.isEmpty()) {
            QCOMPARE(options.action, Action::Open);
            return;
        }
        QCOMPARE(options.action, Action::Error);
        const QByteArrayList lines = QByteArray::fromStdString(options.error).split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), error);
        // The unknown option's second line is a different hint, checked in parse().
        if (!error.contains("unknown option"))
            QVERIFY2(lines.at(1).startsWith("pagra: a position is"), lines.at(1).constData());
    }

    void standardInputWhenNothingNamed_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<FileKind>("input");
        QTest::addColumn<QByteArrayList>("names");
        auto row = [](const char *tag, const QByteArrayList &args, FileKind input, const QByteArrayList &names) {
            QTest::newRow(tag) << args << input << names;
        };
        row("a pipe", {}, FileKind::Fifo, { "-" });
        row("a file", {}, FileKind::Regular, { "-" });
        row("a pipe after --", { "--" }, FileKind::Fifo, { "-" });
        // The option and its value leave no name behind, so the pipe is still taken.
        row("a pipe with --offset", { "--offset", "1K" }, FileKind::Fifo, { "-" });
        row("a terminal", {}, FileKind::CharacterDevice, {});
        row("a socket", {}, FileKind::Socket, {});
        row("closed", {}, FileKind::Unknown, {});
        row("a pipe, names given", { "a" }, FileKind::Fifo, { "a" });
        // A - that was typed is not joined by a second one.
        row("a pipe, - given", { "-" }, FileKind::Fifo, { "-" });
        // Here nothing is named either, but the action is not Open, so standard input is left
        // alone.
        row("a pipe, --help", { "--help" }, FileKind::Fifo, {});
        row("a pipe, an unknown option", { "--bogus" }, FileKind::Fifo, {});
    }

    // With nothing named, a pipe or a file on standard input is opened; a
    // terminal or a device (the /dev/null of a desktop's start) is not.
    void standardInputWhenNothingNamed()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(FileKind, input);
        QFETCH(QByteArrayList, names);
        ProgramOptions options = parseArgs(args);
        // Kept from before the call, which changes options in place: it may add a name but must
        // leave the action as it was.
        const ProgramOptions::Action action = options.action;
        takeStandardInputWhenNothingNamed(options, input);
        QCOMPARE(options.action, action);
        QCOMPARE(::names(options), names);
    }

    // Help comes before a refused position given after it.
    void helpBeforeOffset()
    {
        // The -5 alone would be an error, as offset_data() shows; behind --help it is not acted
        // on, and the name a is dropped as well.
        const ProgramOptions options = parseArgs({"--help", "--offset", "-5", "a"});
        QCOMPARE(options.action, Action::Help);
        QVERIFY(options.names.empty());
        QVERIFY(!options.offset);
    }

    // A typed option may hold any byte; the message stays two lines.
    void unknownOptionWithControlBytes()
    {
        // The last two bytes are a UTF-8 letter and appear unchanged in the message, while the
        // line feed, the tab and \x7f come out as hex escapes.
        const ProgramOptions options = parseArgs({"--a\nb\tc\x7f\xc3\xa9"});
        QCOMPARE(options.action, Action::Error);
        const QByteArray error = QByteArray::fromStdString(options.error);
        QCOMPARE(error.count('\n'), 2);
        QVERIFY2(error.startsWith("pagra: unknown option '--a\\x0ab\\x09c\\x7f\xc3\xa9'\n"), error.constData());
    }

    void versionAndHelp()
    {
        const std::string version = ProgramVersion();
        QVERIFY(!version.empty());
        QCOMPARE(VersionText(), "Pagra " + version + "\n");
        const std::string help = HelpText();
        // Searching backwards from position 0 can match nowhere but at the very start, so this
        // tests for a prefix.
        QVERIFY(help.rfind("Usage: pagra ", 0) == 0);
        // The two blanks after the last -- pick out the entry for -- itself; without them it would
        // be found inside --help.
        for (const char *option : {"--help", "--version", "--offset POSITION", "--offset=POSITION", "--  "})
            QVERIFY2(help.find(option) != std::string::npos, option);
        QCOMPARE(help.back(), '\n');
    }
};

QTEST_APPLESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
