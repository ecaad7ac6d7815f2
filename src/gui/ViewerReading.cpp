// The viewer window and its reader: asking for blocks, and showing what the
// reader answers when it arrives.

#include "ViewerWindow.h"

#include "HexPageView.h"
#include "OpenFailure.h"
#include "Platform.h"
#include "ReadFailure.h"
#include "TextPageView.h"

#include <QScrollBar>
#include <algorithm>
#include <QTimer>

namespace {
// A block not there by then is said to be on its way.
constexpr int SlowReadMs = 150;
} // namespace

void ViewerWindow::connectReader()
{
    connect(m_fileReader.get(), &FileReader::opened, this, &ViewerWindow::fileOpened);
    connect(m_fileReader.get(), &FileReader::blockRead, this, &ViewerWindow::blockArrived);
    connect(m_fileReader.get(), &FileReader::measured, this, &ViewerWindow::sizeMeasured);
    connect(m_fileReader.get(), &FileReader::searchProgress, this, &ViewerWindow::searchAdvanced);
    connect(m_fileReader.get(), &FileReader::searchFinished, this, &ViewerWindow::searchFinished);
    connect(m_fileReader.get(), &FileReader::rangeRead, this, &ViewerWindow::rangeRead);
    connect(m_fileReader.get(), &FileReader::matchesFound, this, &ViewerWindow::matchesArrived);
    connect(m_fileReader.get(), &FileReader::findAllFinished, this, &ViewerWindow::findAllEnded);
    m_slowRead = new QTimer(this);
    m_slowRead->setSingleShot(true);
    m_slowRead->setInterval(SlowReadMs);
    connect(m_slowRead, &QTimer::timeout, this, &ViewerWindow::readingIsSlow);
    // Block 0 comes with the opening.
    m_readPending = true;
    m_slowRead->start();
}

void ViewerWindow::fileOpened(const FileOpened &result)
{
    m_file.setOpened(result);
    if (result.open) {
        emit fileSizeChanged();
        // Block 0 is on its way; a block asked for now replaces it.
        if (m_startPosition)
            requestBlock(startPosition(*m_startPosition, result.fileSize) / m_file.blockSize());
        return;
    }
    m_readPending = false;
    m_slowRead->stop();
    OpenedFile opened;
    opened.error = result.error;
    opened.kind = result.kind;
    std::string why = openFailureReason(m_file.fileName(), opened);
    if (why.empty())
        why = "Cannot open: " + m_file.fileName();
    showOpenFailure(platform::DisplayName(QByteArray::fromStdString(why)));
    emit blockMoved(); // to block 0, with nothing in it
    emit openFailed();
}

void ViewerWindow::requestBlock(int64_t n, bool measureFirst)
{
    // A probe past the known end stays where it is until the reader says
    // the file has grown.
    m_wanted = measureFirst ? std::min(n, m_file.lastBlock()) : n;
    m_quietIfSame = measureFirst;
    m_fileReader->requestBlock(n, measureFirst, ++m_request);
    if (!m_readPending) {
        m_readPending = true;
        m_slowRead->start();
    } else if (!m_readingNote.isEmpty()) {
        readingIsSlow(); // the note names the block wanted now
    }
}

void ViewerWindow::readingIsSlow()
{
    if (!m_readPending)
        return;
    m_readingNote = QStringLiteral("Reading block at %1…").arg(m_wanted * m_file.blockSize());
    emit notice(m_readingNote);
    notePage();
}

void ViewerWindow::blockArrived(const BlockRead &block, unsigned request)
{
    // A block asked for before the newest request: that one is on its way.
    if (request != m_request)
        return;
    m_readPending = false;
    m_wanted = block.index; // a block past the end comes as the last one
    m_slowRead->stop();
    const bool wasSlow = !m_readingNote.isEmpty();
    m_readingNote.clear();
    const QString failure = block.error != 0
        ? QString::fromStdString(readFailureMessage(block.errorOffset, block.error))
        : QString();
    // The hint panel says what went wrong, and takes it back once a read
    // succeeds again.
    if (failure != m_readFailure || (wasSlow && failure.isEmpty())) {
        m_readFailure = failure;
        emit notice(currentNotice());
    }
    // A block read again as it was, where the end was probed for growth (Page
    // Down at the end of a file that did not grow), changes nothing.
    const bool same = m_quietIfSame && block.index == m_file.blockIndex() && block.fileSize == m_file.fileSize()
        && block.bytes == QByteArray::fromRawData(reinterpret_cast<const char *>(m_file.data()), m_file.bytesRead());
    if (!same || wasSlow)
        showArrived(block);
    if (m_scrollToEnd && m_textPage) {
        m_textPage->verticalScrollBar()->setValue(m_textPage->verticalScrollBar()->maximum());
    }
    m_scrollToEnd = false;
}

QString ViewerWindow::currentNotice() const
{
    if (!m_readingNote.isEmpty())
        return m_readingNote;
    return m_readFailure.isEmpty() ? m_sourceNote : m_readFailure;
}

void ViewerWindow::setSourceNote(const QString &note)
{
    m_sourceNote = note;
    emit notice(currentNotice());
}

// Makes the block the one shown.
void ViewerWindow::showArrived(const BlockRead &block)
{
    const bool resized = block.fileSize != m_file.fileSize();
    m_file.setBlock(block);
    if (!m_readPending)
        m_wanted = block.index;
    if (resized)
        emit fileSizeChanged();
    showBlock(m_file.data(), m_file.bytesRead());
    emit blockMoved();
}

// What assistive technology hears the page called, besides its offset: that
// its block is on its way, or could not be read whole.
void ViewerWindow::notePage()
{
    const QString &note = m_readingNote.isEmpty() ? m_readFailure : m_readingNote;
    if (m_hexPage)
        m_hexPage->setPageNote(note);
    if (m_textPage)
        m_textPage->setPageNote(note);
}
