#pragma once
// Opening a name for reading only, and what can be learnt of the file through
// its descriptor afterwards: its size now, and whether the name still names
// it. Regular files and block devices (disks, partitions, loop devices) open;
// nothing else does. Qt-free.

#include <cstdint>
#include <string>

enum class FileKind { Unknown, Regular, BlockDevice, Folder, CharacterDevice, Fifo, Socket, Other };

struct OpenedFile {
    int fd = -1;                       // open read-only, or -1
    int error = 0;                     // why not (an errno value); 0 when refused for its kind
    FileKind kind = FileKind::Unknown; // what the name names, where that could be told
};

// Opens name for reading only, never for writing. Other kinds are refused
// without being opened at all: opening a character device can act (a tape
// rewinds, a watchdog starts) and a FIFO can wait for a writer.
[[nodiscard]] OpenedFile openForReading(const std::string &name);

// A read-only descriptor of its own on the file open on fd, with its own
// position and read-ahead, so that a long read through it and small reads
// through fd do not disturb each other. -1 when none can be had; the caller
// closes it.
[[nodiscard]] int reopenForReading(int fd);

// The number of bytes fd reads: a block device's size as the device tells
// it, a regular file's length now. -1 when it cannot be told. Never moves
// the descriptor's file position.
[[nodiscard]] int64_t measureSize(int fd);

// What fd has open; Unknown when that cannot be told (fd is not open).
[[nodiscard]] FileKind descriptorKind(int fd);

// Whether name still names the file open on fd.
enum class NameState { Same, Gone, Replaced };
[[nodiscard]] NameState nameState(const std::string &name, int fd);

// False when fd is one of the last few descriptors the process may have:
// those are left to the toolkit, whose event loop cannot live without them.
[[nodiscard]] bool leavesDescriptorReserve(int fd);
