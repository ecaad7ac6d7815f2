// The viewer window and a file that changes while it is open: reading it
// anew on request, and following its end as it grows. The reader measures;
// the window decides where to go when the answer comes.

#include "ViewerWindow.h"

#include "Platform.h"

#include <QTimer>

#include <algorithm>

namespace {
// How often a following window looks at its file: often enough that the page
// keeps up with a log as it is written, seldom enough to cost nothing.
constexpr int FollowIntervalMs = 250;
} // namespace

void ViewerWindow::refreshFileSize()
{
    if (m_fileReader && m_file.isOpen())
        m_fileReader->requestMeasure();
}

void ViewerWindow::reload()
{
    if (!m_fileReader || !m_file.isOpen())
        return;
    stopSearch();
    m_reloading = true;
    m_fileReader->requestMeasure();
}

void ViewerWindow::sizeMeasured(qint64 size, NameState name)
{
    const bool grown = size != m_file.fileSize();
    if (grown) {
        m_file.setFileSize(size);
        emit fileSizeChanged();
    }
    // A last block shown short fills as the file grows.
    if (grown && !m_reloading && !isFollowingEnd() && !m_readPending && !m_searching && m_wanted == m_file.blockIndex()
        && m_file.bytesRead() < m_file.blockSize())
        requestBlock(m_wanted);
    if (m_reloading) {
        // The block stays, unless the file no longer reaches it.
        m_reloading = false;
        requestBlock(std::min(m_wanted, m_file.lastBlock()));
        const QString change = nameChange(platform::DisplayName(entryName()), name);
        if (!change.isEmpty())
            emit notice(change);
        return;
    }
    if (!isFollowingEnd())
        return;
    // The block that holds the last byte: a size that is a multiple of the
    // block size would otherwise show an empty page until the next write.
    const int64_t end = std::max<int64_t>(0, size - 1) / m_file.blockSize();
    if (grown || m_wanted != end)
        requestBlock(end);
    // Bytes written before a log was rotated are shown first, then following
    // stops: the name now names another file, or none.
    const QString change = nameChange(platform::DisplayName(entryName()), name);
    if (!change.isEmpty()) {
        setFollowingEnd(false);
        emit notice(QStringLiteral("Follow end stopped: ") + change);
    }
}

bool ViewerWindow::isFollowingEnd() const { return m_followTimer && m_followTimer->isActive(); }

void ViewerWindow::setFollowingEnd(bool on)
{
    if (on == isFollowingEnd() || (on && (!m_fileReader || !m_file.isOpen())))
        return;
    if (!m_followTimer) {
        m_followTimer = new QTimer(this);
        m_followTimer->setInterval(FollowIntervalMs);
        connect(m_followTimer, &QTimer::timeout, this, &ViewerWindow::followEnd);
    }
    if (on) {
        endSearchQuietly();
        m_followTimer->start();
        emit followingEndChanged(true);
        followEnd();
    } else {
        m_followTimer->stop();
        emit followingEndChanged(false);
    }
}

void ViewerWindow::followEnd() { m_fileReader->requestMeasure(); }

QString ViewerWindow::nameChange(const QString &name, NameState state)
{
    switch (state) {
    case NameState::Same:
        return QString();
    case NameState::Gone:
        return name + QStringLiteral(" was deleted");
    case NameState::Replaced:
        return name + QStringLiteral(" was replaced");
    }
    return QString();
}
