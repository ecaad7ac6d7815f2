#include "TwoSearchesBench.h"

#include "BenchSupport.h"
#include "LoopLateness.h"
#include "MainWindow.h"
#include "ViewerWindow.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>

using namespace bench;

namespace {

constexpr int IdleMs = 300; // the idle loop's span in each round
// A search through a cached file lasts a tenth of a second: rounds enough
// for a hundred ticks or more of each kind.
constexpr int RoundsPerRun = 4;

struct Round {
    double ms = 0; // from the first call to the last message shown
    std::vector<double> lateness; // ticks while all the searches ran
};

// Find from block 0 through each window's whole file at once: "Not found" in
// each, each ending on its last block.
Round findInAll(const std::vector<ViewerWindow *> &children, const QByteArray &needle, LoopLateness &probe)
{
    for (ViewerWindow *child : children)
        goToFirstBlock(child);
    watcher->messages.clear();
    // The loop's lateness counts while every search still runs; the first
    // message box to show is the end of that.
    Clock::time_point firstEnd = Clock::time_point::max();
    std::vector<QMetaObject::Connection> ends;
    for (ViewerWindow *child : children)
        ends.push_back(QObject::connect(child, &ViewerWindow::searchStateChanged, child, [child, &firstEnd] {
            if (!child->isSearching())
                firstEnd = std::min(firstEnd, Clock::now());
        }));
    probe.start();
    const auto t0 = Clock::now();
    for (ViewerWindow *child : children)
        child->find(needle);
    for (ViewerWindow *child : children)
        waitForFindEnd(child, static_cast<int>(children.size()));
    probe.stop();
    for (const auto &c : ends)
        QObject::disconnect(c);

    if (watcher->messages != QStringList(static_cast<qsizetype>(children.size()), QStringLiteral("Not found")))
        fail(QStringLiteral("the searches ended with: ") + watcher->messages.join(QLatin1String(" | ")));
    for (ViewerWindow *child : children)
        if (child->reader()->blockIndex() != child->reader()->lastBlock())
            fail(QStringLiteral("a search stopped before the last block"));
    return { msBetween(t0, watcher->messageShown), probe.latenessUntil(firstEnd) };
}

std::vector<double> idleLateness(LoopLateness &probe)
{
    probe.start();
    runEventsFor(IdleMs);
    probe.stop();
    return probe.latenessUntil(Clock::now());
}

void append(std::vector<double> &to, const std::vector<double> &from)
{
    to.insert(to.end(), from.begin(), from.end());
}

int64_t fileSize(const QByteArray &path)
{
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

void readThrough(const QByteArray &path)
{
    runCommand(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("cat \"$0\" > /dev/null"), QFile::decodeName(path) });
}

} // namespace

std::string measureTwoSearches(
    MainWindow *form, const QByteArray &first, const QByteArray &second, const QByteArray &needle, int runs)
{
    const double mb = static_cast<double>(fileSize(first)) / 1e6;
    if (fileSize(second) != fileSize(first))
        fail(QStringLiteral("the two search files differ in size"));
    readThrough(first); // into the page cache
    readThrough(second);
    ViewerWindow *a = openAndPaint(form, first).first;
    ViewerWindow *b = openAndPaint(form, second).first;
    LoopLateness probe;
    std::vector<double> oneRates, twoRates, idle, one, two;
    for (int r = 0; r < RoundsPerRun * runs; ++r) {
        // Each kind first in every third round, so that a slow spell of the
        // machine weighs on all alike.
        for (int k = 0; k < 3; ++k) {
            switch ((k + r) % 3) {
            case 0: {
                const Round alone = findInAll({ r % 2 ? b : a }, needle, probe);
                oneRates.push_back(mb / (alone.ms / 1000));
                append(one, alone.lateness);
                break;
            }
            case 1: {
                const Round both = findInAll({ a, b }, needle, probe);
                twoRates.push_back(2 * mb / (both.ms / 1000));
                append(two, both.lateness);
                break;
            }
            default:
                append(idle, idleLateness(probe));
                break;
            }
        }
    }
    closeWindow(b);
    closeWindow(a);

    const double oneRate = median(oneRates), twoRate = median(twoRates);
    const QString idleIs = QStringLiteral("idle loop, same timer");
    auto lateRow = [&](const QString &what, const std::vector<double> &busy, double share, bool target) {
        const double v = percentile(busy, share), base = percentile(idle, share);
        return tableRow(what, ms(v), ms(base), idleIs, QString(), target ? QStringLiteral("< 50 ms") : QString(),
            target ? met(v < 50) : QString());
    };
    std::string out;
    out += tableRow(QStringLiteral("Two Finds at once, 2 x 1 GiB cached"), mbs(twoRate), mbs(oneRate),
        QStringLiteral("one Find alone"), ratio(twoRate, oneRate), QStringLiteral("ratio >= 1.2"),
        met(twoRate >= 1.2 * oneRate));
    out += lateRow(QStringLiteral("  loop lateness meanwhile, p50"), two, 0.5, false);
    out += lateRow(QStringLiteral("  loop lateness meanwhile, p99"), two, 0.99, true);
    out += lateRow(QStringLiteral("  loop lateness meanwhile, max"), two, 1, false);
    out += lateRow(QStringLiteral("Loop lateness, one Find, p99"), one, 0.99, true);
    out += lateRow(QStringLiteral("  the same, max"), one, 1, false);
    out += tableRow(QStringLiteral("  ticks counted, two Finds | one"),
        QString::number(two.size()) + QStringLiteral(" | ") + QString::number(one.size()), QString::number(idle.size()),
        QStringLiteral("idle"), QString(), QString(), QString());
    return out;
}
