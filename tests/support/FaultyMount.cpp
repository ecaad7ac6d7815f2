#include "FaultyMount.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mount is there once its root lies on another device than the folder
// under it was.
bool isMountPoint(const QByteArray &path, dev_t folderDevice)
{
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 && st.st_dev != folderDevice;
}

} // namespace

FaultyMount::FaultyMount(const QString &folder, const QStringList &rules)
{
#ifndef PAGRA_FAULTFS
    m_whyNot = QStringLiteral("pagra_faultfs was not built (no libfuse3)");
    Q_UNUSED(folder);
    Q_UNUSED(rules);
#else
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_whyNot = QStringLiteral("no usable /dev/fuse");
        return;
    }
    const QByteArray root = QFile::encodeName(m_mountPoint.path());
    struct stat st { };
    if (!m_mountPoint.isValid() || ::stat(root.constData(), &st) != 0) {
        m_whyNot = QStringLiteral("no mount point");
        return;
    }
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral(PAGRA_FAULTFS), QStringList { folder, m_mountPoint.path() } + rules);
    if (!m_server.waitForStarted()) {
        m_whyNot = QStringLiteral("pagra_faultfs did not start: ") + m_server.errorString();
        return;
    }
    // Mounting takes the server a moment; it ends at once when it cannot.
    // Waiting here is waiting on a condition, with a generous bound for a
    // server that neither mounts nor ends.
    const QDeadlineTimer deadline(60000);
    while (!isMountPoint(root, st.st_dev)) {
        if (m_server.state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_whyNot = QStringLiteral("pagra_faultfs could not mount (not root, or FUSE not allowed here)");
            m_server.kill();
            m_server.waitForFinished();
            return;
        }
        QThread::msleep(2);
    }
    m_mounted = true;
#endif
}

FaultyMount::~FaultyMount()
{
    // A lazy unmount is not held up by a window still open on the mount;
    // the server, which would wait for that window, is then told to end.
    if (m_mounted)
        QProcess::execute(
            QStringLiteral("fusermount3"), { QStringLiteral("-u"), QStringLiteral("-z"), m_mountPoint.path() });
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

QByteArray FaultyMount::path(const QString &name) const
{
    return QFile::encodeName(m_mountPoint.path() + QLatin1Char('/') + name);
}
