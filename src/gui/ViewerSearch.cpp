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

void ViewerWindow::find(const SearchPattern &pattern) { startSearch(pattern, SearchKind::Forward); }

void ViewerWindow::findBackward(const SearchPattern &pattern) { startSearch(pattern, SearchKind::Backward); }

bool ViewerWindow::goToData(bool forward)
{
    if (!m_fileReader || !m_file.isOpen() || m_searching) {
        setFollowingEnd(false);
        return false;
    }
    return startSearch(SearchPattern::nonZeroByte(), forward ? SearchKind::NextData : SearchKind::PreviousData);
}

bool ViewerWindow::startSearch(const SearchPattern &pattern, SearchKind kind)
{
    setFollowingEnd(false);
    if (!m_fileReader)
        return false;
    if (m_searching) {
        // One search at a time in a window; Esc ends the one running.
        m_desktop.beep();
        return false;
    }
    const int64_t blockStart = m_wanted * m_file.blockSize();
    const int64_t blockEnd = blockStart + m_file.blockSize();
    int64_t from = blockStart;
    if (kind == SearchKind::NextData)
        from = blockEnd;
    // Backward from the match shown, so that the one before it comes next.
    if (kind == SearchKind::Backward && m_matchBegin >= 0 && m_matchBegin < blockEnd && m_matchEnd > blockStart)
        from = m_matchBegin;
    // The last match is no longer the one to show.
    m_matchBegin = m_matchEnd = -1;
    showMatch();
    m_searching = true;
    m_searchId = nextSearchId();
    m_searchKind = kind;
    m_searchFrom = m_searchReached = from;
    const bool backward = kind == SearchKind::Backward || kind == SearchKind::PreviousData;
    m_fileReader->startSearch(pattern, from, m_searchId, backward);
    emit searchStateChanged();
    return true;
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
    // A look for data moves only once it has found some.
    const bool data = m_searchKind == SearchKind::NextData || m_searchKind == SearchKind::PreviousData;
    if (!m_readPending && !data)
        showArrived(block);
    const bool backward = m_searchKind == SearchKind::Backward || m_searchKind == SearchKind::PreviousData;
    const int64_t size = backward ? m_searchFrom : m_file.fileSize();
    const int64_t done = backward ? m_searchFrom - reached : reached;
    emit searchProgress(size > 0 ? static_cast<int>(std::clamp<int64_t>(done * 100 / size, 0, 100)) : 100);
}

void ViewerWindow::searchFinished(unsigned id, const SearchResult &result)
{
    if (!m_searching || id != m_searchId)
        return;
    if (m_searchKind == SearchKind::NextData || m_searchKind == SearchKind::PreviousData) {
        dataSearchFinished(result);
        return;
    }
    m_searching = false;
    // The window ends on the block of the match's first byte, the match
    // highlighted; on the last block; or on the block where a read failed.
    if (result.status == SearchResult::Status::Found) {
        m_matchBegin = result.offset;
        m_matchEnd = result.matchEnd;
    }
    showSearchEnd(result.block);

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

// Shows the block a search ended on, in place of any asked for meanwhile.
void ViewerWindow::showSearchEnd(const BlockRead &block)
{
    m_readPending = false;
    m_slowRead->stop();
    ++m_request; // a block asked for meanwhile is not the one to show
    m_readingNote.clear();
    showArrived(block);
    emit searchStateChanged();
}

// Data found: its block, without a word. None: the window stays where it
// was, and says so.
void ViewerWindow::dataSearchFinished(const SearchResult &result)
{
    m_searching = false;
    if (result.status == SearchResult::Status::NotFound) {
        emit searchStateChanged();
        m_desktop.beep();
        emit notice(m_searchKind == SearchKind::NextData ? QStringLiteral("No data after this block")
                                                         : QStringLiteral("No data before this block"));
        return;
    }
    showSearchEnd(result.block);
    if (result.status == SearchResult::Status::ReadError)
        m_desktop.showMessage(QString::fromStdString(readFailureMessage(result.offset, result.error)));
}
