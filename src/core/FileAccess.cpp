#include "FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptors that opening files never takes.
constexpr rlim_t ReservedDescriptors = 64;

constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISBLK(mode))
        return FileKind::BlockDevice;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISCHR(mode))
        return FileKind::CharacterDevice;
    if (S_ISFIFO(mode))
        return FileKind::Fifo;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

// The name under which the system opens anew the file a descriptor holds.
std::string descriptorPath(int fd)
{
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}

} // namespace

bool leavesDescriptorReserve(int fd)
{
    // A new descriptor is the lowest free one, so every one below it is in use.
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || static_cast<rlim_t>(fd) + ReservedDescriptors < limit.rlim_cur;
}

OpenedFile openForReading(const std::string &name)
{
    OpenedFile result;
    if (name.empty() || name.find('\0') != std::string::npos) {
        result.error = ENOENT;
        return result;
    }
    // A path descriptor opens nothing: no device acts, no FIFO waits. Its
    // kind decides whether the file is opened for reading.
    const int path = ::open(name.c_str(), O_PATH | O_CLOEXEC);
    if (path < 0) {
        result.error = errno;
        return result;
    }
    struct stat seen {};
    if (::fstat(path, &seen) != 0) {
        result.error = errno;
        ::close(path);
        return result;
    }
    result.kind = kindOf(seen.st_mode);
    if (result.kind != FileKind::Regular && result.kind != FileKind::BlockDevice) {
        ::close(path);
        return result;
    }
    // Opened through the path descriptor, so it is the very file looked at
    // even if the name was moved meanwhile. Without /proc, by name, and the
    // check below refuses whatever took its place.
    int fd = ::open(descriptorPath(path).c_str(), ReadFlags);
    int error = errno;
    if (fd < 0 && error == ENOENT) {
        fd = ::open(name.c_str(), ReadFlags);
        error = errno;
    }
    ::close(path);
    if (fd < 0) {
        result.error = error;
        return result;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || now.st_dev != seen.st_dev || now.st_ino != seen.st_ino) {
        ::close(fd);
        result.kind = FileKind::Unknown;
        result.error = ENOENT;
        return result;
    }
    if (!leavesDescriptorReserve(fd)) {
        ::close(fd);
        result.error = EMFILE;
        return result;
    }
    result.fd = fd;
    return result;
}

int reopenForReading(int fd)
{
    struct stat held {};
    if (fd < 0 || ::fstat(fd, &held) != 0)
        return -1;
    const int own = ::open(descriptorPath(fd).c_str(), ReadFlags);
    if (own < 0)
        return -1;
    struct stat got {};
    if (!leavesDescriptorReserve(own) || ::fstat(own, &got) != 0 || got.st_dev != held.st_dev
        || got.st_ino != held.st_ino || got.st_rdev != held.st_rdev) {
        ::close(own);
        return -1;
    }
    return own;
}

int64_t measureSize(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    if (S_ISREG(st.st_mode))
        return st.st_size >= 0 ? static_cast<int64_t>(st.st_size) : -1;
    if (!S_ISBLK(st.st_mode))
        return -1;
    uint64_t bytes = 0;
    if (::ioctl(fd, BLKGETSIZE64, &bytes) == 0)
        return bytes <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(bytes) : -1;
    // A position of its own, so that no reader sharing fd's is moved.
    const int own = ::open(descriptorPath(fd).c_str(), ReadFlags);
    if (own < 0)
        return -1;
    const off_t end = ::lseek(own, 0, SEEK_END);
    ::close(own);
    return end >= 0 ? static_cast<int64_t>(end) : -1;
}

FileKind descriptorKind(int fd)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 ? kindOf(st.st_mode) : FileKind::Unknown;
}

NameState nameState(const std::string &name, int fd)
{
    struct stat named {};
    if (::stat(name.c_str(), &named) != 0)
        return errno == ENOENT || errno == ENOTDIR ? NameState::Gone : NameState::Same;
    struct stat held {};
    if (::fstat(fd, &held) != 0)
        return NameState::Same;
    if (named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return NameState::Replaced;
    return NameState::Same;
}
