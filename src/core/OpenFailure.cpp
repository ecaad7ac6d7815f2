/*
 * Turns the outcome of an open into one line of text by testing descriptor, then error number,
 * then file kind. The order matters: the kind is named only when there is neither a descriptor nor
 * an error.
 */
#include "OpenFailure.h"

#include <cerrno>

#include <unistd.h>

namespace {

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

// Words for an error that do not depend on the locale.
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

std::string openFailureReason(const std::string &name, const OpenedFile &opened)
{
    if (opened.fd >= 0)
        return std::string();
    // ENOTDIR means a parent in the path is no folder: for "a.txt/b" with a.txt a plain file,
    // nothing can exist at that name.
    if (opened.error == ENOENT || opened.error == ENOTDIR)
        return "No such file: " + name;
    if (opened.error == EACCES || opened.error == EPERM)
        return "Permission denied: " + name;
    if (opened.error != 0)
        return "Cannot open: " + name + " (" + errorText(opened.error) + ")";
    // Refused for its kind, without being opened.
    return "Not a regular file: " + name + " (" + kindName(opened.kind) + ")";
}

std::string whyNotViewable(const std::string &name)
{
    const OpenedFile opened = openForReading(name);
    if (opened.fd >= 0)
        ::close(opened.fd);
    // Only the sign of the descriptor is looked at, so its number still means success after the
    // close above.
    return openFailureReason(name, opened);
}
