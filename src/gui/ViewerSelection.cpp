// The viewer window's byte cursor and selection: kept as file offsets by the
// window, so that they outlive the hex page, which is remade after each
// switch from the text view.

#include "ViewerWindow.h"

#include "HexPageView.h"

void ViewerWindow::attachHexPage()
{
    connect(m_hexPage, &HexPageView::selectionChanged, this, &ViewerWindow::hexSelectionChanged);
    // A cursor key past the page's edge pages as a jump to its byte does.
    connect(m_hexPage, &HexPageView::pageRequested, this, &ViewerWindow::goToPosition);
    m_hexPage->setFileSize(m_file.fileSize());
    const ByteSelection kept = m_selection;
    m_hexPage->setSelection(kept);
}

void ViewerWindow::hexSelectionChanged(qint64 anchor, qint64 cursor)
{
    const ByteSelection before = selection();
    m_selection = ByteSelection { anchor, cursor };
    reportSelection(before);
}

void ViewerWindow::keepSelectionInFile()
{
    const ByteSelection before = selection();
    if (m_selection.hasCursor() && m_selection.last() >= m_file.fileSize())
        m_selection = ByteSelection {};
    if (m_hexPage)
        m_hexPage->setFileSize(m_file.fileSize());
    reportSelection(before);
}

void ViewerWindow::reportSelection(const ByteSelection &before)
{
    const ByteSelection now = selection();
    if (now != before)
        emit selectionChanged(now.anchor, now.cursor);
}

unsigned ViewerWindow::readRange(qint64 offset, qint64 length)
{
    if (!m_fileReader)
        return 0;
    if (++m_rangeId == 0)
        ++m_rangeId;
    m_fileReader->requestRange(offset, length, m_rangeId);
    return m_rangeId;
}
