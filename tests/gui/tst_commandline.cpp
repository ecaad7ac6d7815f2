// The command line: the entry's handling of the arguments the shell hands
// over, run in child processes so that the real executable starts, opens its
// windows and exits.

#include "ProgramOptions.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct Run {
    bool exited = false; // ended by exit(), not by a signal or the time limit
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs program with the given arguments, byte for byte, in folder dir, with
// the environment env, and input as its standard input (/dev/null without
// one, whatever the test was given). QProcess would pass the arguments
// through QString, which cannot carry names that are not valid UTF-8.
Run runChild(const QByteArray &program, const QByteArrayList &args, const QByteArray &dir,
             const QProcessEnvironment &env, int input = -1)
{
    Run run;
    std::vector<QByteArray> argStore{program};
    for (const QByteArray &a : args)
        argStore.push_back(a);
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> envStore;
    for (const QString &e : env.toStringList())
        envStore.push_back(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        if (chdir(dir.constData()) != 0)
            _exit(126);
        execve(program.constData(), argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    QByteArray *sinks[2] = {&run.out, &run.err};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, 200) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd &f : fds)
        if (f.fd >= 0)
            close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exited = !timedOut && WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

QProcessEnvironment offscreenEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
    return env;
}

QProcessEnvironment displaylessEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// What the probe reports about one viewer window.
struct Opened {
    QByteArray fileName; // the reader's name; empty for a window without one
    QByteArray caption;
    qint64 blockOffset = -1; // where the block it shows starts
    qint64 size = -1; // the size it knows
    QByteArray block; // the bytes of the block it shows
};

struct ProbeReport {
    bool about = false;
    QList<Opened> windows; // oldest first
    int active = -2;
    QByteArrayList entries;
    QString hint;
};

ProbeReport parseProbe(const QByteArray &out)
{
    ProbeReport r;
    for (const QByteArray &line : out.split('\n')) {
        const QByteArrayList f = line.split(' ');
        if (f.value(0) == "about") {
            r.about = true;
        } else if (f.value(0) == "window" && f.size() == 4) {
            r.windows.append({f.at(1) == "-" ? QByteArray() : QByteArray::fromHex(f.at(1)), QByteArray::fromHex(f.at(2)),
                              f.at(3).toLongLong(), -1, QByteArray()});
        } else if (f.value(0) == "size" && f.size() == 3 && !r.windows.isEmpty()) {
            r.windows.last().size = f.at(1).toLongLong();
            r.windows.last().block = QByteArray::fromHex(f.at(2));
        } else if (f.value(0) == "hint" && f.size() == 2) {
            r.hint = QString::fromUtf8(QByteArray::fromHex(f.at(1)));
        } else if (f.value(0) == "active" && f.size() == 2) {
            r.active = f.at(1).toInt();
        } else if (f.value(0) == "entries") {
            for (const QByteArray &e : f.value(1).split(','))
                if (!e.isEmpty())
                    r.entries.append(QByteArray::fromHex(e));
        }
    }
    return r;
}

// Writes a file under a byte-string name; QFile would take the name through
// QString and change bytes that are not UTF-8.
void makeFile(const QByteArray &path, const QByteArray &data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, data.constData(), static_cast<size_t>(data.size())) != data.size())
        qFatal("cannot write test file %s", path.constData());
    ::close(fd);
}

// A relative name of 1615 bytes, through eight folders.
QByteArray longName()
{
    QByteArray name;
    for (int i = 0; i < 8; ++i)
        name += QByteArray(200, static_cast<char>('a' + i)) + '/';
    return name + "deep.bin";
}

QByteArray lastComponent(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? name : name.mid(slash + 1);
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private:
    testsupport::Files files;
    QByteArray dir;

private slots:
    void initTestCase()
    {
        testsupport::initApplication();
        dir = files.path("");
        // Names the shell can hand over that a splitter or an option parser
        // might take apart.
        for (const QByteArray &name :
             {QByteArray("a.bin"), QByteArray("b.bin"), QByteArray("with space.bin"), QByteArray("tab\there"),
              QByteArray("line\nfeed"), QByteArray("say \"hi\""), QByteArray("\xff\xfe\x80.bin"), QByteArray("-x"),
              QByteArray("-style"), QByteArray("-platform"), QByteArray("xcb"), QByteArray("--help"),
              QByteArray("--version"), QByteArray("--"), QByteArray("--foo"), QByteArray("--bogus"), QByteArray("  lead and trail  ")})
            makeFile(dir + name, "content of " + name);
        // Files to open at a position: 10000 bytes, 1000, two blocks whole,
        // and none.
        for (const int size : {10000, 1000, 768, 0})
            makeFile(dir + "size" + QByteArray::number(size), QByteArray(size, 'x'));
        QVERIFY(QDir(QFile::decodeName(dir)).mkdir(QStringLiteral("folder")));
        QVERIFY(QDir(QFile::decodeName(dir)).mkpath(QFile::decodeName(longName().left(longName().lastIndexOf('/')))));
        makeFile(dir + longName(), "deep");
    }

    void options_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QByteArray>("out");
        const QByteArray version = QByteArray::fromStdString(VersionText());
        QVERIFY(version.startsWith("Pagra ") && version.endsWith('\n'));
        QTest::newRow("--version") << QByteArrayList{"--version"} << version;
        QTest::newRow("--version before names") << QByteArrayList{"--version", "a.bin"} << version;
        QTest::newRow("--help") << QByteArrayList{"--help"} << QByteArray("Usage: pagra ");
        QTest::newRow("--help after a name") << QByteArrayList{"a.bin", "--help"} << QByteArray("Usage: pagra ");
    }

    // The options need no display: they answer before any window is made.
    void options()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArray, out);
        const Run run = runChild(PAGRA_EXE, args, dir, displaylessEnvironment());
        QVERIFY(run.exited);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(out), run.out.constData());
        QCOMPARE(run.err, QByteArray());
        if (out.startsWith("Usage")) {
            QVERIFY(run.out.contains("--version"));
            QVERIFY(run.out.contains("--offset POSITION"));
            QVERIFY(run.out.endsWith('\n'));
        }
    }

    void unknownOption_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QByteArray>("option");
        QTest::newRow("alone") << QByteArrayList{"--bogus"} << QByteArray("--bogus");
        QTest::newRow("between names") << QByteArrayList{"a.bin", "--bogus", "b.bin"} << QByteArray("--bogus");
        // A file of that name exists in the folder: it is still no name.
        QTest::newRow("a file has its name") << QByteArrayList{"--foo"} << QByteArray("--foo");
        QTest::newRow("before --") << QByteArrayList{"--bogus", "--", "a.bin"} << QByteArray("--bogus");
    }

    // An unknown option ends the program with a message and a failure before
    // any window exists: under the offscreen platform a window would keep it
    // running, and the probe would report it.
    void unknownOption()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArray, option);
        for (const QByteArray &program : {QByteArray(PAGRA_EXE), QByteArray(PAGRA_PROBE)}) {
            const Run run = runChild(program, args, dir, offscreenEnvironment());
            QVERIFY2(run.exited, program.constData());
            QCOMPARE(run.status, UsageErrorStatus);
            QCOMPARE(run.out, QByteArray());
            const QByteArrayList lines = run.err.split('\n');
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.at(0), "pagra: unknown option '" + option + "'");
            QVERIFY2(lines.at(1).contains("-- "), lines.at(1).constData());
        }
    }

    void noDisplay_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QByteArray>("display"); // empty: none named
        QTest::newRow("no names") << QByteArrayList{} << QByteArray();
        QTest::newRow("a name") << QByteArrayList{"a.bin"} << QByteArray();
        QTest::newRow("-platform given as file names") << QByteArrayList{"-platform", "offscreen"} << QByteArray();
        // A display is named but nothing answers there.
        QTest::newRow("unreachable display") << QByteArrayList{"a.bin"} << QByteArray(":987");
    }

    // Without a display the program says so in one line and fails, rather
    // than letting the toolkit abort.
    void noDisplay()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArray, display);
        QProcessEnvironment env = displaylessEnvironment();
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        const Run run = runChild(PAGRA_EXE, args, dir, env);
        QVERIFY(run.exited);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
        QVERIFY2(run.err.startsWith("pagra: ") && run.err.contains("display"), run.err.constData());
    }

    void namesOpenTheirOwnFile_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        // Per window, oldest first: the name its reader has, or "" for none.
        QTest::addColumn<QByteArrayList>("opened");

        auto row = [](const char *tag, const QByteArrayList &args, const QByteArrayList &opened) {
            QTest::newRow(tag) << args << opened;
        };
        row("plain name", {"a.bin"}, {"a.bin"});
        row("spaces", {"with space.bin"}, {"with space.bin"});
        row("blanks at both ends", {"  lead and trail  "}, {"  lead and trail  "});
        row("tab", {"tab\there"}, {"tab\there"});
        row("line feed", {"line\nfeed"}, {"line\nfeed"});
        row("double quotes", {"say \"hi\""}, {"say \"hi\""});
        row("not UTF-8", {"\xff\xfe\x80.bin"}, {"\xff\xfe\x80.bin"});
        row("leading dash", {"-x"}, {"-x"});
        row("toolkit options are names", {"-style", "-platform", "xcb"}, {"-style", "-platform", "xcb"});
        row("-- before a name that looks like an option", {"--", "--bogus"}, {"--bogus"});
        row("--help after --", {"--", "--help"}, {"--help"});
        row("--version and -- after --", {"--", "--version", "--"}, {"--version", "--"});
        row("absolute path", {"@/a.bin"}, {"@/a.bin"});
        row("name longer than 1023 bytes", {longName()}, {longName()});
        row("missing file", {"missing.bin"}, {""});
        row("empty argument", {""}, {""});
        row("folder", {"folder"}, {""});
        row("order kept, duplicates kept, missing between",
            {"a.bin", "missing.bin", "b.bin", "a.bin"}, {"a.bin", "", "b.bin", "a.bin"});
    }

    // Each argument names one file, whole and unchanged; the windows open
    // in the order given and the last one is active.
    void namesOpenTheirOwnFile()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArrayList, opened);
        // "@" stands for the test folder.
        for (QByteArray &a : args)
            if (a.startsWith('@'))
                a = dir.chopped(1) + a.mid(1);
        for (QByteArray &o : opened)
            if (o.startsWith('@'))
                o = dir.chopped(1) + o.mid(1);

        const Run run = runChild(PAGRA_PROBE, args, dir, offscreenEnvironment());
        QVERIFY2(run.exited && run.status == 0, run.err.constData());
        const ProbeReport r = parseProbe(run.out);
        QVERIFY(!r.about); // names given: no About box
        QCOMPARE(r.windows.size(), opened.size());
        QByteArrayList entries;
        for (int i = 0; i < opened.size(); ++i) {
            const QByteArray &name = opened.at(i);
            QCOMPARE(r.windows.at(i).fileName, name);
            QCOMPARE(r.windows.at(i).caption, name.isEmpty() ? QByteArray("MDI Child") : name);
            entries.prepend(lastComponent(r.windows.at(i).caption));
        }
        QCOMPARE(r.active, opened.size() - 1);
        QCOMPARE(r.entries, entries); // the last one opened first
    }

    void offsetOpensThere_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        // Per window, oldest first: where its block starts.
        QTest::addColumn<QList<qint64>>("blocks");

        auto row = [](const char *tag, const QByteArrayList &args, const QList<qint64> &blocks) {
            QTest::newRow(tag) << args << blocks;
        };
        row("a byte number", {"--offset", "1000", "size10000"}, {768});
        row("--offset=", {"--offset=1000", "size10000"}, {768});
        row("0x hex", {"--offset", "0x7D0", "size10000"}, {1920});
        row("$ hex", {"--offset", "$7d0", "size10000"}, {1920});
        row("a size", {"--offset", "4K", "size10000"}, {3840});
        row("a share of each file", {"--offset", "50%", "size10000", "size1000"}, {4992, 384});
        row("end: the last byte", {"--offset", "end", "size10000", "size1000", "size768"}, {9984, 768, 384});
        row("past the end: the last byte", {"--offset", "1G", "size10000", "size1000"}, {9984, 768});
        row("the size itself: the last byte", {"--offset", "768", "size768"}, {384});
        row("an empty file", {"--offset", "end", "size0"}, {0});
        row("0", {"--offset", "0", "size10000"}, {0});
        row("names before the option", {"size10000", "--offset", "1000"}, {768});
        row("the last one counts", {"--offset", "1", "--offset", "1000", "size10000"}, {768});
        row("after --", {"--offset", "1000", "--", "size10000", "--help"}, {768, 0});
        row("a missing file between", {"--offset", "1000", "missing.bin", "size10000"}, {0, 768});
        row("without the option", {"size10000"}, {0});
    }

    // --offset opens each named file at the block that holds the position;
    // a file shorter than that at its last byte.
    void offsetOpensThere()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QList<qint64>, blocks);
        const Run run = runChild(PAGRA_PROBE, args, dir, offscreenEnvironment());
        QVERIFY2(run.exited && run.status == 0, run.err.constData());
        const ProbeReport r = parseProbe(run.out);
        QList<qint64> shown;
        for (const Opened &w : r.windows)
            shown.append(w.blockOffset);
        QCOMPARE(shown, blocks);
    }

    void offsetRefused_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QByteArray>("why"); // the first line
        QTest::newRow("no position") << QByteArrayList{"size10000", "--offset"}
                                     << QByteArray("pagra: option '--offset' needs a position");
        QTest::newRow("a move back") << QByteArrayList{"--offset", "-5", "size10000"}
                                     << QByteArray("pagra: '-5' is a move back; --offset takes a position from the "
                                                   "start of the file");
        QTest::newRow("no number") << QByteArrayList{"--offset=12a", "size10000"}
                                   << QByteArray("pagra: '12a' is not a position for --offset");
    }

    // A position --offset cannot take ends the program as an unknown option
    // does: two lines, the second saying what a position is, and status 2,
    // before any window exists.
    void offsetRefused()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArray, why);
        for (const QByteArray &program : {QByteArray(PAGRA_EXE), QByteArray(PAGRA_PROBE)}) {
            const Run run = runChild(program, args, dir, offscreenEnvironment());
            QVERIFY2(run.exited, program.constData());
            QCOMPARE(run.status, UsageErrorStatus);
            QCOMPARE(run.out, QByteArray());
            const QByteArrayList lines = run.err.split('\n');
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.at(0), why);
            QVERIFY2(lines.at(1).startsWith("pagra: a position is") && lines.at(1).contains("50%"),
                     lines.at(1).constData());
        }
    }

    // With many names the window is on screen before the first opens, and a
    // close while they open ends the program with status 0 (before, they all
    // opened inside the window's show, the window came after the last).
    void closeWhileNamesOpen()
    {
        const QByteArrayList args(1500, "a.bin");
        QProcessEnvironment env = offscreenEnvironment();
        env.insert(QStringLiteral("PAGRA_PROBE_CLOSE"), QStringLiteral("1"));
        const Run run = runChild(PAGRA_PROBE, args, dir, env);
        QVERIFY2(run.exited && run.status == 0, run.err.constData());
        const QByteArrayList lines = run.out.split('\n');
        QCOMPARE(lines.size(), 3); // the last one empty
        const QByteArrayList shown = lines.at(0).split(' ');
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0), QByteArray("shown"));
        // Names were still to open: the window did not wait for them.
        QVERIFY2(shown.at(1).toInt() < 1500 && shown.at(2).toInt() > 0, lines.at(0).constData());
        QCOMPARE(lines.at(1), QByteArray("ended"));
    }

    void standardInput_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<QByteArray>("input"); // "pipe", "file" or "terminal"
        QTest::addColumn<QByteArray>("sent");
        // Per window, oldest first; "" for standard input's.
        QTest::addColumn<QByteArrayList>("captions");
        auto row = [](const char *tag, const QByteArrayList &args, const QByteArray &input, const QByteArray &sent,
                       const QByteArrayList &captions) { QTest::newRow(tag) << args << input << sent << captions; };
        row("- with nothing", { "-" }, "pipe", "", { "" });
        row("- with one byte", { "-" }, "pipe", "x", { "" });
        row("- with a block and more", { "-" }, "pipe", QByteArray(500, 'y'), { "" });
        row("nothing named, a pipe", {}, "pipe", "piped", { "" });
        row("nothing named, a file", {}, "file", "from a file", { "" });
        row("- twice opens one", { "-", "-" }, "pipe", "piped", { "" });
        row("- between names", { "a.bin", "-", "b.bin" }, "pipe", "piped", { "a.bin", "", "b.bin" });
        row("- after --", { "--", "-" }, "pipe", "piped", { "" });
        row("--offset", { "--offset", "1", "-" }, "pipe", "piped", { "" });
        // Standard input is opened when asked for, whatever it is.
        row("- on a terminal", { "-" }, "terminal", "", { "" });
    }

    // "-", or nothing named with a pipe or a file on standard input, opens a
    // window "(standard input)" that holds what was sent; the hint panel
    // says when it ended.
    void standardInput()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArrayList, captions);
        int source = -1;
        int terminal = -1;
        if (input == "pipe") {
            int fds[2];
            QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
            QCOMPARE(::write(fds[1], sent.constData(), static_cast<size_t>(sent.size())), sent.size());
            ::close(fds[1]);
            source = fds[0];
        } else if (input == "file") {
            makeFile(dir + "sent", sent);
            source = ::open((dir + "sent").constData(), O_RDONLY | O_CLOEXEC);
        } else {
            terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            QVERIFY(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
            source = ::open(::ptsname(terminal), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        }
        QVERIFY(source >= 0);
        QProcessEnvironment env = offscreenEnvironment();
        env.insert(QStringLiteral("PAGRA_PROBE_SIZE"), QString::number(sent.size()));
        // The hint panel speaks for the active window: the last one opened.
        const bool last = captions.last().isEmpty();
        const QString end = QStringLiteral("Input ended, %1")
                                .arg(sent.size() == 1 ? "1 byte" : QString::number(sent.size()) + " bytes");
        if (last && input != "terminal")
            env.insert(QStringLiteral("PAGRA_PROBE_HINT"), end);
        const Run run = runChild(PAGRA_PROBE, args, dir, env, source);
        ::close(source);
        if (terminal >= 0)
            ::close(terminal);
        QVERIFY2(run.exited && run.status == 0, run.err.constData());
        const ProbeReport r = parseProbe(run.out);
        QVERIFY(!r.about);
        QCOMPARE(r.windows.size(), captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            const Opened &w = r.windows.at(i);
            if (!captions.at(i).isEmpty()) {
                QCOMPARE(w.caption, captions.at(i));
                continue;
            }
            QCOMPARE(w.caption, QByteArray("(standard input)"));
            QCOMPARE(w.size, sent.size());
            QCOMPARE(w.block, sent.left(384));
            QVERIFY(r.entries.contains("(standard input)"));
        }
        if (last && input != "terminal")
            QCOMPARE(r.hint, end);
    }

    // The program ends while the writer still holds the pipe open and the
    // window still waits for more.
    void endWhileStandardInputOpen()
    {
        int fds[2];
        QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
        QCOMPARE(::write(fds[1], "abc", 3), 3);
        QProcessEnvironment env = offscreenEnvironment();
        env.insert(QStringLiteral("PAGRA_PROBE_SIZE"), QStringLiteral("3"));
        const Run run = runChild(PAGRA_PROBE, { "-" }, dir, env, fds[0]);
        ::close(fds[0]);
        ::close(fds[1]);
        QVERIFY2(run.exited && run.status == 0, run.err.constData());
        const ProbeReport r = parseProbe(run.out);
        QCOMPARE(r.windows.size(), 1);
        QCOMPARE(r.windows.at(0).block, QByteArray("abc"));
        QCOMPARE(r.hint, QString());
    }

    // Nothing named and a terminal on standard input: the About box, as from
    // a desktop (whose /dev/null every other test here starts with).
    void terminalShowsAbout()
    {
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        const int source = ::open(::ptsname(terminal), O_RDONLY | O_NOCTTY | O_CLOEXEC);
        QVERIFY(source >= 0);
        const Run run = runChild(PAGRA_PROBE, {}, dir, offscreenEnvironment(), source);
        ::close(source);
        ::close(terminal);
        QVERIFY2(run.exited && run.status == 0, run.err.constData());
        const ProbeReport r = parseProbe(run.out);
        QVERIFY(r.about);
        QVERIFY(r.windows.isEmpty());
    }

    // Without names the About box comes first; no viewer window opens.
    void noNamesShowsAbout()
    {
        const Run run = runChild(PAGRA_PROBE, {}, dir, offscreenEnvironment());
        QVERIFY2(run.exited && run.status == 0, run.err.constData());
        const ProbeReport r = parseProbe(run.out);
        QVERIFY(r.about);
        QVERIFY(r.windows.isEmpty());
        QCOMPARE(r.active, -1);
        QVERIFY(r.entries.isEmpty());
        // An empty argument is a name, not the absence of one.
        const Run empty = runChild(PAGRA_PROBE, {""}, dir, offscreenEnvironment());
        QVERIFY(!parseProbe(empty.out).about);
        QCOMPARE(parseProbe(empty.out).windows.size(), 1);
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
