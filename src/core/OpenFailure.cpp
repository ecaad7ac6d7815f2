#include "OpenFailure.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    return FileKind::Other;
}

const char *kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return "folder";
    case FileKind::Fifo:
        return "FIFO";
    case FileKind::Socket:
        return "socket";
    case FileKind::CharacterDevice:
        return "character device";
    case FileKind::BlockDevice:
        return "block device";
    default:
        return "unknown kind";
    }
}

// The system's own words for an error, without depending on the locale.
std::string errorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENAMETOOLONG:
        return "name too long";
    case ELOOP:
        return "too many symbolic links";
    case EMFILE:
    case ENFILE:
        return "too many open files";
    case EIO:
        return "input/output error";
    default:
        return "error " + std::to_string(error);
    }
}

} // namespace

FileProbe probeFile(const std::string &name)
{
    FileProbe probe;
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        probe.error = errno;
        return probe;
    }
    probe.kind = kindOf(st.st_mode);
    if (probe.kind == FileKind::Regular) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            probe.error = errno;
        else
            ::close(fd);
    }
    return probe;
}

std::string openFailureReason(const std::string &name, const FileProbe &probe)
{
    if (probe.kind == FileKind::Missing) {
        if (probe.error == ENOENT || probe.error == ENOTDIR || probe.error == 0)
            return "No such file: " + name;
        if (probe.error == EACCES)
            return "Permission denied: " + name;
        return "Cannot open: " + name + " (" + errorText(probe.error) + ")";
    }
    if (probe.kind != FileKind::Regular)
        return "Not a regular file: " + name + " (" + kindName(probe.kind) + ")";
    if (probe.error == 0)
        return std::string();
    if (probe.error == EACCES || probe.error == EPERM)
        return "Permission denied: " + name;
    return "Cannot open: " + name + " (" + errorText(probe.error) + ")";
}
