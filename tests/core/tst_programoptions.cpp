// The program's arguments: which are options, which are names, and what an
// unknown option says.

#include "ProgramOptions.h"

#include <QTest>

#include <string>
#include <vector>

Q_DECLARE_METATYPE(ProgramOptions::Action)

namespace {

using Action = ProgramOptions::Action;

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

QByteArrayList names(const ProgramOptions &options)
{
    QByteArrayList list;
    for (const std::string &n : options.names)
        list.append(QByteArray::fromStdString(n));
    return list;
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

        auto row = [](const char *tag, const QByteArrayList &args, Action action, const QByteArrayList &names,
                      const QByteArray &unknown = QByteArray()) {
            QTest::newRow(tag) << args << action << names << unknown;
        };
        row("nothing", {}, Action::Open, {});
        row("names in order, duplicates kept", {"b", "a", "b"}, Action::Open, {"b", "a", "b"});
        row("empty argument is a name", {""}, Action::Open, {""});
        row("bytes that are not UTF-8", {"\xff\xfe\x80", "tab\there\n"}, Action::Open, {"\xff\xfe\x80", "tab\there\n"});
        row("single dash names", {"-", "-x", "-style", "-platform", "xcb"}, Action::Open,
            {"-", "-x", "-style", "-platform", "xcb"});
        row("--help", {"--help"}, Action::Help, {});
        row("--version", {"--version"}, Action::Version, {});
        row("an option after names still counts", {"a", "--version"}, Action::Version, {});
        row("the first option decides", {"--version", "--help", "--bogus"}, Action::Version, {});
        row("unknown option", {"--bogus"}, Action::Error, {}, "--bogus");
        row("unknown option between names", {"a", "--bogus", "b"}, Action::Error, {}, "--bogus");
        row("unknown before a known one", {"--bogus", "--help"}, Action::Error, {}, "--bogus");
        row("a known option with a value is unknown", {"--help=x"}, Action::Error, {}, "--help=x");
        row("three dashes", {"---"}, Action::Error, {}, "---");
        row("-- ends the options", {"--", "--bogus", "--help", "--version", "-x"}, Action::Open,
            {"--bogus", "--help", "--version", "-x"});
        row("a second -- is a name", {"--", "--"}, Action::Open, {"--"});
        row("-- after names", {"a", "--", "--b"}, Action::Open, {"a", "--b"});
        row("-- alone", {"--"}, Action::Open, {});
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
        QCOMPARE(::names(options), names);
        if (action != Action::Error) {
            QVERIFY(options.error.empty());
            return;
        }
        const QByteArray error = QByteArray::fromStdString(options.error);
        const QByteArrayList lines = error.split('\n');
        QCOMPARE(lines.size(), 3); // two lines, each ending in a line feed
        QCOMPARE(lines.at(0), "pagra: unknown option '" + unknown + "'");
        QVERIFY2(lines.at(1).contains("--") && lines.at(1).contains("dash"), lines.at(1).constData());
        QVERIFY(lines.at(2).isEmpty());
    }

    // A typed option may hold any byte; the message stays two lines.
    void unknownOptionWithControlBytes()
    {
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
        QVERIFY(help.rfind("Usage: pagra ", 0) == 0);
        for (const char *option : {"--help", "--version", "--  "})
            QVERIFY2(help.find(option) != std::string::npos, option);
        QCOMPARE(help.back(), '\n');
    }
};

QTEST_APPLESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
