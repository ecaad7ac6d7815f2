// The viewer window's search. The reader scans the file on its thread and
// sends, as it goes, the block it has reached; the window shows it, and the
// result when the scan ends. Nothing here waits on the file.

#include "ViewerWindow.h"

#include "Desktop.h"
#include "ReadFailure.h"

#include <QTimer>

#include <algorithm>

namespace {
// Search ids are unique in the program, so that an answer meant for one
// search is never taken for another's.
unsigned nextSearchId()
{
    static unsigned last = 0;
    return ++last == 0 ? ++last : last;
}
} // namespace

void ViewerWindow::find(const SearchPattern &pattern)
{
    setFollowingEnd(false);
    if (!m_fileReader)
        return;
    if (m_searching) {
        // One search at a time in a window; Esc ends the one running.
        m_desktop.beep();
        return;
    }
    // The last match is no longer the one to show.
    m_matchBegin = m_matchEnd = -1;
    showMatch();
    m_searching = true;
    m_searchId = nextSearchId();
    m_searchReached = m_wanted * m_file.blockSize();
    m_fileReader->startSearch(pattern, m_searchReached, m_searchId);
    emit searchStateChanged();
}

void ViewerWindow::stopSearch()
{
    if (!m_searching)
        return;
    endSearchQuietly();
    emit searchStopped(m_searchReached);
}

// A move, a close or Follow end ends a search without a word.
void ViewerWindow::endSearchQuietly()
{
    if (!m_searching)
        return;
    m_searching = false;
    m_fileReader->stopSearch();
    emit searchStateChanged();
}

void ViewerWindow::searchAdvanced(unsigned id, qint64 reached, const BlockRead &block)
{
    if (!m_searching || id != m_searchId)
        return;
    m_searchReached = reached;
    if (!m_readPending)
        showArrived(block);
    const int64_t size = m_file.fileSize();
    emit searchProgress(size > 0 ? static_cast<int>(std::min<int64_t>(reached * 100 / size, 100)) : 100);
}

void ViewerWindow::searchFinished(unsigned id, const SearchResult &result)
{
    if (!m_searching || id != m_searchId)
        return;
    m_searching = false;
    // The window ends on the block of the match's first byte, the match
    // highlighted; on the last block; or on the block where a read failed.
    if (result.status == SearchResult::Status::Found) {
        m_matchBegin = result.offset;
        m_matchEnd = result.matchEnd;
    }
    m_readPending = false;
    m_slowRead->stop();
    ++m_request; // a block asked for meanwhile is not the one to show
    m_readingNote.clear();
    showArrived(result.block);
    emit searchStateChanged();

    switch (result.status) {
    case SearchResult::Status::Found: {
        // The message stays clear of the window, or at least of the match.
        const QRect window(mapToGlobal(QPoint(0, 0)), size());
        m_desktop.showMessage(QStringLiteral("Found at: ") + QString::number(result.offset), {window, matchArea()});
        break;
    }
    case SearchResult::Status::NotFound:
        m_desktop.showMessage(QStringLiteral("Not found"));
        break;
    case SearchResult::Status::ReadError:
        m_desktop.showMessage(QString::fromStdString(readFailureMessage(result.offset, result.error)));
        break;
    }
}
