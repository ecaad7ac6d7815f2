// The viewer window's marks: blocks a person marks to come back to. A move
// to one goes through goToBlock() as every other move does.

#include "ViewerWindow.h"

#include <algorithm>

bool ViewerWindow::toggleMark()
{
    if (!m_fileReader || !m_file.isOpen())
        return false;
    m_marks.toggle(m_wanted * m_file.blockSize());
    return true;
}

bool ViewerWindow::goToNextMark()
{
    if (!m_fileReader || !m_file.isOpen())
        return false;
    const int32_t size = m_file.blockSize();
    const std::optional<int64_t> mark = m_marks.next(m_wanted * size, m_file.lastBlock() * size);
    return mark && goToBlock(*mark / size);
}

bool ViewerWindow::goToPreviousMark()
{
    if (!m_fileReader || !m_file.isOpen())
        return false;
    const int32_t size = m_file.blockSize();
    const std::optional<int64_t> mark = m_marks.previous(m_wanted * size, m_file.lastBlock() * size);
    return mark && goToBlock(*mark / size);
}

bool ViewerWindow::goToMark(int64_t offset)
{
    if (!m_fileReader || !m_file.isOpen() || !m_marks.contains(offset))
        return false;
    return goToBlock(std::min(offset / m_file.blockSize(), m_file.lastBlock()));
}
