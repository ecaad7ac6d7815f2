// The viewer window's Find all: the reader lists the matches on its thread
// and sends them in batches, which the window passes on to whoever lists
// them. The window itself stays free to page.

#include "ViewerWindow.h"

namespace {
unsigned nextFindAllId()
{
    static unsigned last = 0;
    return ++last == 0 ? ++last : last;
}
} // namespace

unsigned ViewerWindow::findAll(const SearchPattern &pattern)
{
    if (!m_fileReader || !m_file.isOpen())
        return 0;
    stopFindAll();
    m_findAllId = nextFindAllId();
    m_fileReader->startFindAll(pattern, m_findAllId);
    emit findAllStateChanged();
    return m_findAllId;
}

void ViewerWindow::stopFindAll()
{
    if (m_findAllId == 0)
        return;
    const unsigned id = m_findAllId;
    m_findAllId = 0;
    m_fileReader->stopFindAll();
    emit findAllStopped(id);
    emit findAllStateChanged();
}

bool ViewerWindow::showMatchAt(int64_t begin, int64_t end)
{
    if (!goToPosition(begin))
        return false;
    // Shown once the block comes.
    m_matchBegin = begin;
    m_matchEnd = std::max(end, begin + 1);
    return true;
}

void ViewerWindow::matchesArrived(unsigned id, const MatchesFound &batch)
{
    if (id == m_findAllId)
        emit matchesFound(id, batch);
}

void ViewerWindow::findAllEnded(unsigned id, const FindAllEnd &end)
{
    if (id != m_findAllId)
        return;
    m_findAllId = 0;
    emit findAllFinished(id, end);
    emit findAllStateChanged();
}
