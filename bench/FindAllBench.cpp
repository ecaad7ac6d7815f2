/*
 * Times Find all and forward Find in the real windows against rg, grep and cat, and measures the
 * memory that a list of ten million matches takes. measureFindAll() works on a copy of the search
 * file with a known number of planted lines, so Pagra's counts and those of the counting commands
 * are checked against one figure. Find all is started through its command and dialog, which an
 * event filter answers, and is timed from that answer to the window's end signal. For memory,
 * measureFindAllMemory() starts the program afresh for each run and parses the line that
 * findAllMemoryChild() prints.
 */
#include "FindAllBench.h"

#include "BenchSupport.h"
#include "FindAllDock.h"
#include "FindAllResults.h"
#include "MainControls.h"
#include "MainWindow.h"
#include "SearchDialog.h"
#include "ViewerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bench;

namespace {

constexpr int64_t MiB = 1 << 20;
// One log line planted every PlantEvery bytes of the copy.
constexpr int64_t PlantEvery = 64 * 1024;
// Found in the planted lines only: the pseudo-random text holds none.
const QByteArray RareText = QByteArrayLiteral("user=alice");
// Matches once in each planted line, as RareText does: in "ERROR 007 user=alice" the three digits
// and the name fit. Both searches can therefore be held to the same count.
const QByteArray Expression = QByteArrayLiteral("ERROR [0-9]{3} user=[a-z]+");
constexpr int64_t ManyMatches = 10'000'000;

// Answers the next search dialog as a person would: the text typed, the
// boxes set, Enter. Notes when Enter was pressed.
class DialogAnswer : public QObject {
public:
    DialogAnswer(const QByteArray &text, bool regex)
        : m_text(QString::fromLatin1(text))
        , m_regex(regex)
    {
        // Installed on the application because the dialog need not exist yet. The object's
        // lifetime decides which dialogs are answered, so it must not outlast the search it is
        // meant for.
        qApp->installEventFilter(this);
    }
    ~DialogAnswer() override { qApp->removeEventFilter(this); }

    Clock::time_point entered;

    bool eventFilter(QObject *obj, QEvent *event) override
    {
        auto *dialog = qobject_cast<SearchDialog *>(obj);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        // Left to the next turn of the loop, as the dialog is still being shown here. The lambda
        // uses this object, which therefore has to live until the dialog has been answered;
        // runFindAll() waits for the end of the search with it in scope.
        QTimer::singleShot(0, dialog, [this, dialog] {
            // Each box is set outright, on or off, so nothing left over from an earlier search can
            // change this one.
            dialog->hexBox()->setChecked(false);
            dialog->matchCaseBox()->setChecked(true);
            dialog->regexBox()->setChecked(m_regex);
            dialog->backwardBox()->setChecked(false);
            dialog->edit()->setText(m_text);
            // Taken before the key press, since the search may already start inside keyClick().
            entered = Clock::now();
            QTest::keyClick(dialog->edit(), Qt::Key_Return);
        });
        return false;
    }

private:
    QString m_text;
    bool m_regex;
};

struct FindAllRun {
    double ms = 0; // from Enter to the end of the list
    int64_t count = 0;
};

// Find all in the active window through the command and its dialog, waiting
// for the window to say the list is complete.
FindAllRun runFindAll(MainWindow *form, ViewerWindow *child, const QByteArray &text, bool regex)
{
    DialogAnswer answer(text, regex);
    bool ended = false;
    Clock::time_point endedAt;
    const QMetaObject::Connection c = QObject::connect(
        child, &ViewerWindow::findAllFinished, child, [&](unsigned, const FindAllEnd &end) {
            // Taken in the signal itself: waitUntil() notices the end later, when the loop has run
            // out of events.
            endedAt = Clock::now();
            ended = true;
            if (end.readError)
                fail(QStringLiteral("Find all could not read the file at %1: error %2").arg(end.offset).arg(end.error));
        });
    // The filter and the connection must be in place by now, as the dialog may open and be
    // answered before trigger() returns.
    form->controls().findAll->trigger();
    waitUntil([&] { return ended; }, QStringLiteral("the end of Find all"), 600000);
    // The lambda refers to locals of this call, and child lives on for further runs.
    QObject::disconnect(c);
    const FindAllResults *results = form->findAllDock()->results();
    if (!results)
        fail(QStringLiteral("Find all showed no results"));
    return { msBetween(answer.entered, endedAt), results->count() };
}

int64_t fileSize(const QByteArray &path)
{
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

// A copy of from with a log line "ERROR nnn user=alice" on a line of its own
// every PlantEvery bytes (kept from an earlier run when it is there); returns
// how many were planted.
int64_t makeLog(const QByteArray &from, const QByteArray &to)
{
    const int64_t size = fileSize(from);
    // Each piece of 4 MiB gets 4 MiB / 64 KiB = 64 lines, so a file of 1 GiB gets 256 * 64 =
    // 16,384.
    const int64_t lines = (size / (4 * MiB)) * (4 * MiB / PlantEvery);
    // Planting overwrites bytes in place, so a finished copy is as long as its source; equal sizes
    // are taken to mean that the copy is there.
    if (fileSize(to) == size && size % (4 * MiB) == 0)
        return lines;
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0)
        fail(QStringLiteral("cannot copy the search file to ") + QString::fromLocal8Bit(to));
    std::vector<char> chunk(static_cast<size_t>(4 * MiB));
    int64_t planted = 0;
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), chunk.size());
        if (n <= 0)
            break;
        // A full piece takes lines at 100, 65,636 and so on, 64 in all. The bound leaves room for
        // the 22 bytes of a line, so none runs over the end of what was read.
        for (int64_t at = 100; at + 32 < n; at += PlantEvery) {
            char line[40];
            // The remainder keeps the number at three digits, as Expression demands, and the
            // length constant. The newlines on both sides give each text its own line, so counting
            // lines and counting matches come to the same figure.
            const int len = std::snprintf(line, sizeof line, "\nERROR %03d user=alice\n", int(planted % 1000));
            std::copy(line, line + len, chunk.data() + at);
            ++planted;
        }
        if (::write(out, chunk.data(), static_cast<size_t>(n)) != n)
            fail(QStringLiteral("cannot write ") + QString::fromLocal8Bit(to));
    }
    ::fsync(out);
    ::close(in);
    ::close(out);
    // The number planted must equal the one computed above, because a later run that finds the
    // copy returns the computed one without looking into the file.
    if (planted != lines || size % (4 * MiB) != 0)
        fail(QStringLiteral("the search file is not a whole number of 4 MiB pieces"));
    return planted;
}

double commandMs(const QString &program, const QStringList &args, int64_t expect)
{
    return 1000 * runCommand(program, args, QByteArray::number(static_cast<qlonglong>(expect)));
}

double catMs(const QByteArray &path)
{
    // The path reaches the shell as $0 and is used in quotes, so spaces or special characters in
    // it are not interpreted. Without an expected output, runCommand() checks merely that cat
    // ends.
    return 1000
        * runCommand(QStringLiteral("sh"),
            { QStringLiteral("-c"), QStringLiteral("cat \"$0\" > /dev/null"), QFile::decodeName(path) });
}

bool haveRg()
{
    QProcess p;
    p.start(QStringLiteral("rg"), { QStringLiteral("--version") });
    // A program that cannot be started makes waitForFinished() return false, so a missing rg is an
    // ordinary answer and its rows are left unmeasured.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Find through the whole file ("Not found"), from block 0, in ms.
double findThrough(ViewerWindow *child, const QByteArray &needle)
{
    goToFirstBlock(child);
    // waitForFindEnd() waits for one message, so those of earlier searches must go first or it
    // could be satisfied too soon.
    watcher->messages.clear();
    const auto t0 = Clock::now();
    child->find(needle);
    waitForFindEnd(child);
    if (watcher->messages != QStringList { QStringLiteral("Not found") })
        fail(QStringLiteral("the search ended with: ") + watcher->messages.join(QLatin1String(" | ")));
    // Ends at the moment the message box appeared; answering it and the wait's own delay do not
    // count.
    return msBetween(t0, watcher->messageShown);
}

} // namespace

std::string measureFindAll(
    MainWindow *form, const QByteArray &searchFile, const QByteArray &needle, int runs, bool keep)
{
    const QByteArray log = searchFile + ".log";
    const int64_t planted = makeLog(searchFile, log);
    const double mb = static_cast<double>(fileSize(log)) / 1e6;
    const bool rg = haveRg();
    catMs(log); // into the page cache
    catMs(searchFile);

    ViewerWindow *child = openAndPaint(form, log).first;
    const QString file = QFile::decodeName(log);
    const QString count = QStringLiteral("--count-matches"), fixed = QStringLiteral("-F");
    const QString rareText = QString::fromLatin1(RareText), expression = QString::fromLatin1(Expression);
    // The arguments come by value, so the file name can be appended to this call's own list. The
    // output must be the planted count, which shows that the command found the same matches as
    // Pagra.
    auto rate = [&](const QString &program, QStringList args) {
        args << file;
        return mb / (commandMs(program, args, planted) / 1000);
    };
    // rg maps a single file into memory; with --no-mmap it reads it as Pagra does.
    std::vector<double> pagraRare, rgRare, rgReadRare, grepRare, pagraRegex, rgRegex, rgReadRegex;
    for (int r = 0; r < runs; ++r) {
        const FindAllRun rare = runFindAll(form, child, RareText, false);
        if (rare.count != planted)
            fail(QStringLiteral("Find all counted %1 of %2 planted lines").arg(rare.count).arg(planted));
        pagraRare.push_back(mb / (rare.ms / 1000));
        grepRare.push_back(rate(QStringLiteral("grep"), { QStringLiteral("-c"), fixed, rareText }));
        const FindAllRun regex = runFindAll(form, child, Expression, true);
        if (regex.count != planted)
            fail(QStringLiteral("Find all matched the expression %1 times in %2 planted lines")
                     .arg(regex.count)
                     .arg(planted));
        pagraRegex.push_back(mb / (regex.ms / 1000));
        if (rg) {
            rgRare.push_back(rate(QStringLiteral("rg"), { count, fixed, rareText }));
            rgRegex.push_back(rate(QStringLiteral("rg"), { count, expression }));
            rgReadRare.push_back(rate(QStringLiteral("rg"), { QStringLiteral("--no-mmap"), count, fixed, rareText }));
            rgReadRegex.push_back(rate(QStringLiteral("rg"), { QStringLiteral("--no-mmap"), count, expression }));
        }
    }
    closeWindow(child);
    // A copy that is kept lets makeLog() return early in the next run.
    if (!keep)
        QFile::remove(file);

    // Forward Find from the page cache beside reading the file alone.
    child = openAndPaint(form, searchFile).first;
    std::vector<double> finds, cats;
    for (int r = 0; r < runs; ++r) {
        finds.push_back(mb / (findThrough(child, needle) / 1000));
        cats.push_back(mb / (catMs(searchFile) / 1000));
    }
    closeWindow(child);

    std::string out;
    // Pagra's rate against a baseline's, the first row of a measure naming it.
    auto against = [&out](const QString &what, double pagra, double base, const QString &baseWhat, bool target) {
        // An empty name marks a further baseline for the row above: Pagra's figure is not repeated
        // but still enters the ratio. Without a target the verdict stays empty as well.
        out += tableRow(what, what.isEmpty() ? QString() : mbs(pagra), mbs(base), baseWhat, ratio(pagra, base),
            target ? QStringLiteral("ratio >= 1.0") : QString(), target ? met(pagra >= base) : QString());
    };
    auto noRg = [&out](const QString &what, double pagra) {
        out += tableRow(
            what, mbs(pagra), QString(), QStringLiteral("not measured: no rg"), QString(), QString(), QString());
    };
    const double rare = median(pagraRare), regex = median(pagraRegex);
    const QString counted = QStringLiteral("Find all count, rare text (%1)").arg(planted);
    if (rg) {
        against(counted, rare, median(rgRare), QStringLiteral("rg --count-matches -F"), true);
        against(QString(), rare, median(rgReadRare), QStringLiteral("the same, --no-mmap"), false);
    } else {
        noRg(counted, rare);
    }
    // Either branch above has written a row that names the measure, so this one can go without a
    // name.
    against(QString(), rare, median(grepRare), QStringLiteral("grep -c -F"), true);
    const QString expressionRow = QStringLiteral("Find all, ") + expression;
    if (rg) {
        against(expressionRow, regex, median(rgRegex), QStringLiteral("rg --count-matches"), true);
        against(QString(), regex, median(rgReadRegex), QStringLiteral("the same, --no-mmap"), false);
    } else {
        noRg(expressionRow, regex);
    }
    const double find = median(finds), cat = median(cats);
    out += tableRow(QStringLiteral("Find forward, 1 GiB in page cache"), mbs(find), mbs(cat),
        QStringLiteral("cat FILE > /dev/null"), ratio(find, cat), QStringLiteral("ratio >= 0.8"),
        met(find >= 0.8 * cat));
    return out;
}

// Has to run in a process of its own: VmHWM is the highest resident size so far and does not fall
// again, so larger work done earlier would hide the peak of the list.
int findAllMemoryChild(const QByteArray &name, const QByteArray &text)
{
    MainWindow *form = newMainWindow();
    ViewerWindow *child = openAndPaint(form, name).first;
    // Lets pending work of the opening finish, so that it counts towards the window's own memory
    // and not the list's.
    settle();
    const auto [hwm0, rss0] = memoryStatus();
    const FindAllRun run = runFindAll(form, child, text, false);
    settle();
    const auto [hwm1, rss1] = memoryStatus();
    // measureFindAllMemory() splits this line at single spaces and reads its seven words by
    // position, so a change here needs the same change there.
    std::printf(
        "findall %ld %ld %ld %ld %.1f %lld\n", hwm0, rss0, hwm1, rss1, run.ms, static_cast<long long>(run.count));
    // _Exit() does not flush stdio, and the line would be lost in the buffer when stdout is a
    // pipe.
    std::fflush(stdout);
    // The window's memory is not measured past here: leave without tearing
    // ten million rows down.
    std::_Exit(0);
}

std::string measureFindAllMemory(int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten-million.txt"));
    {
        QFile f(path);
        // Each byte is a match of "a", so the size of the file is also the expected count. The
        // block closes the file before a child reads it.
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(ManyMatches, 'a')) != ManyMatches)
            fail(QStringLiteral("cannot write ") + path);
    }
    std::vector<double> perMatch, perMatchKept, times;
    for (int r = 0; r < runs; ++r) {
        QProcess child;
        // The child's error messages go straight to this process's stderr, while its stdout is
        // kept for parsing.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--memory-findall"), path, QStringLiteral("a") });
        if (!child.waitForFinished(900000) || child.exitCode() != 0)
            fail(QStringLiteral("the Find all memory child failed"));
        const QList<QByteArray> w = child.readAllStandardOutput().trimmed().split(' ');
        if (w.size() != 7 || w[0] != "findall")
            fail(QStringLiteral("the Find all memory child printed nothing useful"));
        if (w[6].toLongLong() != ManyMatches)
            fail(QStringLiteral("Find all listed %1 of %2 matches").arg(QString::fromLatin1(w[6])).arg(ManyMatches));
        const double rss0 = w[2].toDouble(), hwm1 = w[3].toDouble(), rss1 = w[4].toDouble();
        // From KiB to bytes a match: a growth of 160,000 KiB gives 160,000 * 1024 / 10,000,000 =
        // 16.4 bytes, just above the target of 16. The peak and the kept size are both taken from
        // the resident size before the search.
        perMatch.push_back((hwm1 - rss0) * 1024 / ManyMatches);
        perMatchKept.push_back((rss1 - rss0) * 1024 / ManyMatches);
        times.push_back(w[5].toDouble());
    }
    std::string out;
    const double peak = median(perMatch);
    out += tableRow(QStringLiteral("Find all, 10 M matches: peak"),
        QString::number(peak, 'f', 1) + QStringLiteral(" B"), QString(), QStringLiteral("over the window's RSS"),
        QString(), QStringLiteral("< 16 bytes a match"), met(peak < 16));
    out += tableRow(QStringLiteral("  kept once listed"),
        QString::number(median(perMatchKept), 'f', 1) + QStringLiteral(" B"), QString(),
        QStringLiteral("over the window's RSS"), QString(), QString(), QString());
    out += tableRow(QStringLiteral("  time, Enter to the list's end"), ms(median(times)), QString(), QString(),
        QString(), QString(), QString());
    return out;
}
