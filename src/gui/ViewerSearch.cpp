// The viewer window's search: a walk through the file in large reads, which
// shows the block it has reached each time pending events run.

#include "ViewerWindow.h"

#include "Desktop.h"
#include "FileScan.h"
#include "ReadFailure.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {
// While a search runs, pending events run at least this often. Nobody sees
// the blocks passed between two such turns, so they are neither made the
// current block nor drawn: the reads go straight to the finder.
constexpr auto EventInterval = std::chrono::milliseconds(10);
// Bytes read between two looks at the clock.
constexpr int64_t StepBytes = FileScan::ChunkSize;
} // namespace

void ViewerWindow::find(const SearchPattern &pattern)
{
    setFollowingEnd(false);
    if (!m_reader)
        return;
    if (m_searchDepth > 0) {
        // Asked from inside the running search's event turn: that search
        // ends there, and this one starts once it has unwound.
        m_queuedSearch = pattern;
        ++m_searchGeneration;
        return;
    }

    QPointer<ViewerWindow> self(this);
    std::optional<SearchPattern> next(pattern);
    while (next && !m_closing) {
        const SearchPattern current = std::move(*next);
        next.reset();
        ++m_searchDepth;
        emit searchStateChanged();
        const std::optional<QString> message = walk(current);
        if (!self)
            return;
        --m_searchDepth;
        flushDisplay();
        emit searchStateChanged();
        if (message && m_matchBegin >= 0) {
            // The message stays clear of the window, or at least of the match.
            const QRect window(mapToGlobal(QPoint(0, 0)), size());
            m_desktop.showMessage(*message, {window, matchArea()});
        } else if (message) {
            m_desktop.showMessage(*message);
        }
        if (!self)
            return;
        next = std::move(m_queuedSearch);
        m_queuedSearch.reset();
    }
}

// One search from the start of the current block. Returns the message to
// show, or nothing when the search was ended from outside: the window moved,
// closed or was destroyed, or another search or a stop was asked for.
std::optional<QString> ViewerWindow::walk(const SearchPattern &pattern)
{
    // Pending events run between the steps, so anything may happen to this
    // window there.
    QPointer<ViewerWindow> self(this);
    const unsigned generation = ++m_searchGeneration;
    m_stopAsked = false;
    // The last match is no longer the one to show.
    m_matchBegin = m_matchEnd = -1;
    showMatch();
    // A file that could not be opened has no bytes to search: nothing read
    // failed, nothing was found.
    if (!m_reader->isOpen())
        return QStringLiteral("Not found");
    // A log may have grown since the window last looked: the search goes as
    // far as the file reaches now.
    takeNewSize();
    const int64_t blockSize = m_reader->blockSize();
    const int64_t fileSize = m_reader->fileSize();

    // Matches may cross block boundaries. The search covers the blocks the
    // window can show, read as they are now: the last one may hold more than
    // the size measured at opening (a file that grew, a /proc file that
    // says it is empty), and the file may end earlier if it has shrunk.
    m_scan = std::make_unique<FileScan>(m_reader->descriptor());
    m_scan->start(pattern, m_reader->blockOffset(), (m_reader->lastBlock() + 1) * blockSize);
    unsigned moves = m_moves;
    bool turned = false;
    auto lastTurn = std::chrono::steady_clock::now();
    FileScan::Step step;
    for (;;) {
        step = m_scan->step(StepBytes);
        if (step.status != FileScan::Status::Reached)
            break;
        // The first turn comes at once, so that the window follows from the
        // start; then one per interval.
        const auto now = std::chrono::steady_clock::now();
        if (turned && now - lastTurn < EventInterval)
            continue;
        turned = true;
        const int64_t block = std::min(step.offset / blockSize, m_reader->lastBlock());
        if (block != m_reader->blockIndex())
            goToBlock(block);
        moves = m_moves;
        emit searchProgress(fileSize > 0 ? static_cast<int>(std::min<int64_t>(step.offset * 100 / fileSize, 100)) : 100);
        flushDisplay();
        m_desktop.processEvents();
        if (!self)
            return std::nullopt;
        if (m_closing || m_searchGeneration != generation || m_moves != moves) {
            const int64_t reached = m_scan->reached();
            m_scan.reset();
            if (m_stopAsked && !m_closing)
                emit searchStopped(reached);
            return std::nullopt;
        }
        lastTurn = std::chrono::steady_clock::now();
    }
    const int error = m_scan->error();
    m_scan.reset();

    // A read that failed ends the search on the block where it failed.
    if (step.status == FileScan::Status::ReadError) {
        const int64_t block = std::min(step.offset / blockSize, m_reader->lastBlock());
        if (block != m_reader->blockIndex())
            goToBlock(block);
        return QString::fromStdString(readFailureMessage(step.offset, error));
    }

    // The window ends on the block of the match's first byte, the match
    // highlighted, or on the last block.
    const bool found = step.status == FileScan::Status::Found;
    if (found) {
        m_matchBegin = step.offset;
        m_matchEnd = step.end;
    }
    const int64_t block = found ? step.offset / blockSize : m_reader->lastBlock();
    if (block != m_reader->blockIndex())
        goToBlock(block);
    else
        showMatch();
    return found ? QStringLiteral("Found at: ") + QString::number(step.offset) : QStringLiteral("Not found");
}
