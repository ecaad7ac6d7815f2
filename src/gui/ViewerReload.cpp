// The viewer window and a file that changes while it is open: reading it
// anew on request, and following its end as it grows.

#include "ViewerWindow.h"

#include "Platform.h"

#include <QTimer>

#include <algorithm>

namespace {
// How often a following window looks at its file: often enough that the page
// keeps up with a log as it is written, seldom enough to cost nothing.
constexpr int FollowIntervalMs = 250;
} // namespace

bool ViewerWindow::takeNewSize()
{
    if (!m_reader || !m_reader->refreshSize())
        return false;
    emit fileSizeChanged();
    return true;
}

void ViewerWindow::rereadBlock(int64_t n)
{
    const unsigned char *data = m_reader->goToBlock(n);
    noteReadResult();
    showBlock(data, m_reader->bytesRead());
    afterMove();
}

void ViewerWindow::reload()
{
    if (!m_reader)
        return;
    takeNewSize();
    rereadBlock(std::min(m_reader->blockIndex(), m_reader->lastBlock()));
    const QString change = nameChange();
    if (!change.isEmpty())
        emit notice(change);
}

bool ViewerWindow::isFollowingEnd() const { return m_followTimer && m_followTimer->isActive(); }

void ViewerWindow::setFollowingEnd(bool on)
{
    if (on == isFollowingEnd() || (on && (!m_reader || !m_reader->isOpen())))
        return;
    if (!m_followTimer) {
        m_followTimer = new QTimer(this);
        m_followTimer->setInterval(FollowIntervalMs);
        connect(m_followTimer, &QTimer::timeout, this, &ViewerWindow::followEnd);
    }
    if (on) {
        m_followTimer->start();
        emit followingEndChanged(true);
        followEnd();
    } else {
        m_followTimer->stop();
        emit followingEndChanged(false);
    }
}

void ViewerWindow::followEnd()
{
    // The block that holds the last byte: a size that is a multiple of the
    // block size would otherwise show an empty page until the next write.
    const bool grown = takeNewSize();
    const int64_t end = std::max<int64_t>(0, m_reader->fileSize() - 1) / m_reader->blockSize();
    if (grown || m_reader->blockIndex() != end)
        rereadBlock(end);
    // Bytes written before a log was rotated are shown first, then following
    // stops: the name now names another file, or none.
    const QString change = nameChange();
    if (!change.isEmpty()) {
        setFollowingEnd(false);
        emit notice(QStringLiteral("Follow end stopped: ") + change);
    }
}

QString ViewerWindow::nameChange() const
{
    const QString name = platform::DisplayName(entryName());
    switch (m_reader ? m_reader->nameState() : NameState::Same) {
    case NameState::Same:
        return QString();
    case NameState::Gone:
        return name + QStringLiteral(" was deleted");
    case NameState::Replaced:
        return name + QStringLiteral(" was replaced");
    }
    return QString();
}
