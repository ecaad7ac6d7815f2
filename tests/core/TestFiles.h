#pragma once
// Files for tests to read, and the descriptors the process holds. Needs Qt
// Core only, so the core's tests use it as well as the windows' tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// The byte of Files::pattern() at offset i.
inline char patternByte(qint64 i) { return static_cast<char>((i * 7 + i / 251) & 0xff); }

// A folder of test files, removed at the end.
class Files {
public:
    Files() { Q_ASSERT(m_dir.isValid()); }

    QByteArray path(const QByteArray &name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }

    // Writes data to a file of that name in the folder; returns its path.
    QByteArray make(const QByteArray &name, const QByteArray &data)
    {
        const QByteArray p = path(name);
        QFile f(QFile::decodeName(p));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
            qFatal("cannot write test file %s", p.constData());
        return p;
    }

    // A file of size bytes whose byte i is patternByte(i).
    QByteArray pattern(const QByteArray &name, qint64 size)
    {
        QByteArray data(static_cast<qsizetype>(size), '\0');
        for (qint64 i = 0; i < size; ++i)
            data[static_cast<qsizetype>(i)] = patternByte(i);
        return make(name, data);
    }

private:
    QTemporaryDir m_dir;
};

// Descriptors this process has open on files and devices: not pipes,
// sockets and event descriptors (threads of the toolkit come and go with
// theirs), nor the font files the toolkit opens the first time a face is
// used and keeps open, which would make the count depend on test order, nor
// those of a tool the tests run under (valgrind keeps its own above the
// process's limit).
inline int openDescriptors()
{
    rlimit limit{};
    const bool limited = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        if (limited && fd.toULongLong() >= limit.rlim_cur)
            continue;
        // The link as it reads: a path for files and devices, "pipe:[...]"
        // and the like for the rest.
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target - 1);
        if (n <= 0 || target[0] != '/')
            continue;
        const QByteArray path(target, static_cast<int>(n));
        if (path.contains("/fonts/") || path.contains("fontconfig"))
            continue;
        ++count;
    }
    return count;
}

} // namespace testsupport
