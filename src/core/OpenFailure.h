#pragma once
// Why a file could not be opened for viewing, as one line a person reads:
// "No such file: NAME", "Not a regular file: NAME (FIFO)". Every reason a
// viewer window gives comes from here, so a new kind of file that becomes
// viewable changes this one place. Qt-free.

#include <string>

enum class FileKind { Missing, Regular, Folder, Fifo, Socket, CharacterDevice, BlockDevice, Other };

// What the system said about a name: its kind (from stat) and, when stat or
// opening it for reading failed, the errno of that failure (0 otherwise).
struct FileProbe {
    FileKind kind = FileKind::Missing;
    int error = 0;
};

// Looks at the name as the system sees it; a regular file is also opened
// for reading (and closed again). Never blocks on a FIFO or a device.
[[nodiscard]] FileProbe probeFile(const std::string &name);

// The reason as text, or "" when the probe found nothing that keeps the
// file from being viewed.
[[nodiscard]] std::string openFailureReason(const std::string &name, const FileProbe &probe);

// Both: "" when the file can be viewed.
[[nodiscard]] inline std::string whyNotViewable(const std::string &name)
{
    return openFailureReason(name, probeFile(name));
}
