/*
 * Reads a folder with the system's own calls and keeps the entries whose names do not survive the
 * trip through a QString. nonTextEntries() blocks while it reads; readNonTextEntries() runs it on
 * a thread of its own and passes the result on through a vector both sides share. An empty result
 * can also mean that the folder could not be opened.
 */
#include "FolderEntries.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isTextName(const QByteArray &name)
{
    // In UTF-8 a lone byte FF decodes to the replacement character, which encodes as EF BF BD, so
    // the names differ.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

std::vector<NonTextEntry> nonTextEntries(const QByteArray &folder)
{
    std::vector<NonTextEntry> found;
    if (folder.isEmpty() || folder.contains('\0'))
        return found;
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return found;
    // On success dir owns folderFd and closedir() closes it; only a failure leaves that to us.
    DIR *dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return found;
    }
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (isTextName(name))
            continue; // "." and ".." among them
        NonTextEntry entry;
        entry.name = name;
        // The kind and size come from the entry itself: nothing is opened.
        struct stat st { };
        // Flags of 0 follow symbolic links. If the call fails, the entry is still listed, with its
        // default kind, size and date.
        if (::fstatat(folderFd, e->d_name, &st, 0) == 0) {
            entry.kind = S_ISDIR(st.st_mode) ? NonTextEntry::Kind::Folder
                : S_ISREG(st.st_mode)        ? NonTextEntry::Kind::File
                                             : NonTextEntry::Kind::Other;
            entry.size = static_cast<qint64>(st.st_size);
            entry.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_mtime));
        }
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const NonTextEntry &a, const NonTextEntry &b) {
        const bool aFolder = a.kind == NonTextEntry::Kind::Folder;
        const bool bFolder = b.kind == NonTextEntry::Kind::Folder;
        if (aFolder != bFolder)
            return aFolder;
        // Different bytes can decode to the same shown name; the raw bytes then settle the order.
        const int shown = QFile::decodeName(a.name).compare(QFile::decodeName(b.name));
        return shown != 0 ? shown < 0 : a.name < b.name;
    });
    return found;
}

void readNonTextEntries(
    const QByteArray &folder, QObject *receiver, std::function<void(std::vector<NonTextEntry>)> done)
{
    auto entries = std::make_shared<std::vector<NonTextEntry>>();
    QThread *reader = QThread::create([folder, entries] { *entries = nonTextEntries(folder); });
    // The thread object has no parent: a read that never returns keeps it,
    // and nobody waits for it.
    QObject::connect(
        reader, &QThread::finished, receiver, [entries, done = std::move(done)] { done(std::move(*entries)); });
    // Both connections are made before start(), so that a quick read cannot finish unnoticed.
    QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

} // namespace platform
