/*
 * Compares the memory of a window fed 1 GiB through a pipe with one fed 1 KiB. measureInputMemory
 * has runChild start this same program once per size, and inputMemoryChild does the work in that
 * process. The two sides share just an exit code and one line on standard output, so its format
 * must change in both together.
 */
#include "InputBench.h"

#include "BenchSupport.h"
#include "MainWindow.h"
#include "ViewerWindow.h"

#include <QCoreApplication>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

constexpr qint64 SmallInput = 1024;
constexpr qint64 LargeInput = qint64(1024) * 1024 * 1024;

std::pair<double, double> runChild(qint64 size)
{
    // The child's errors pass straight through to this process's error output, apart from the
    // standard output parsed below.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--memory-input"), QString::number(size) });
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        fail(QStringLiteral("the input memory child failed"));
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3 || words[0] != "input")
        fail(QStringLiteral("the input memory child printed nothing useful"));
    // KiB to MiB: "input 2048 1024" gives { 2, 1 }.
    return { words[1].toLong() / 1024.0, words[2].toLong() / 1024.0 };
}

} // namespace

int inputMemoryChild(qint64 size)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fail(QStringLiteral("no pipe"));
    MainWindow *form = newMainWindow();
    ViewerWindow *w = form->openStandardInput(fds[0]);
    // A pipe holds far less than 1 GiB, so writing on this thread would block before its event
    // loop could read anything.
    std::thread writer([fd = fds[1], size] {
        std::vector<char> chunk(64 * 1024);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>('a' + i % 26);
        for (qint64 left = size; left > 0;) {
            // write may take fewer bytes than offered, so left falls by what really went in; the
            // min cuts the last chunk to size.
            const ssize_t n = ::write(fd, chunk.data(), static_cast<size_t>(qMin<qint64>(left, chunk.size())));
            if (n <= 0)
                break;
            left -= n;
        }
        ::close(fd);
    });
    waitUntil(
        [&] { return w->reader()->fileSize() == size && !w->isReading(); }, QStringLiteral("the whole input"), 600000);
    writer.join();
    settle();
    // Read while the window is still open, so that RSS includes what it holds.
    const auto [hwm, rss] = memoryStatus();
    std::printf("input %ld %ld\n", hwm, rss);
    delete form;
    ::close(fds[0]);
    return 0;
}

std::string measureInputMemory(int runs)
{
    std::vector<double> hwmSmall, hwmLarge, rssSmall, rssLarge;
    for (int r = 0; r < runs; ++r) {
        const auto small = runChild(SmallInput);
        const auto large = runChild(LargeInput);
        hwmSmall.push_back(small.first);
        rssSmall.push_back(small.second);
        hwmLarge.push_back(large.first);
        rssLarge.push_back(large.second);
    }
    auto mib = [](double v) { return QString::number(v, 'f', 2) + QStringLiteral(" MiB"); };
    const double hs = median(hwmSmall), hl = median(hwmLarge), rs = median(rssSmall), rl = median(rssLarge);
    // The verdict uses the absolute difference, so a large input that takes 1 MiB less also misses
    // the target.
    return tableRow(QStringLiteral("peak RSS, 1 GiB on standard input"), mib(hl), mib(hs),
               QStringLiteral("same, 1 KiB"), mib(hl - hs), QStringLiteral("difference < 1 MiB"),
               met(std::abs(hl - hs) < 1))
        + tableRow(QStringLiteral("RSS, 1 GiB on standard input"), mib(rl), mib(rs), QStringLiteral("same, 1 KiB"),
            mib(rl - rs), QStringLiteral("difference < 1 MiB"), met(std::abs(rl - rs) < 1));
}

} // namespace bench
