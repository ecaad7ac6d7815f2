#include "BlockReader.h"

#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptors that opening files never takes.
constexpr rlim_t ReservedDescriptors = 64;

// A new descriptor is the lowest free one, so every one below it is in use.
// The last few are left to the toolkit, which cannot live without them (its
// event loop aborts when it finds no descriptor for a pipe).
bool leavesReserve(int fd)
{
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || static_cast<rlim_t>(fd) + ReservedDescriptors < limit.rlim_cur;
}

// Opens name for reading only if it is a regular file. O_NONBLOCK keeps a
// FIFO without a writer (or a tty) from blocking the open; anything that is
// not a regular file is refused, so the viewer never waits on a device.
// O_NONBLOCK stays on: it changes nothing for ordinary files, and a regular
// file whose reads would wait for data (/proc/kmsg) gives an empty block.
std::FILE *openRegularFile(const std::string &name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return nullptr;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    // A file that would take one of the reserved descriptors is treated as
    // one that cannot be opened.
    if (!leavesReserve(fd)) {
        ::close(fd);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE *f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    // Unbuffered: each read asks the system for exactly one block, so a block
    // is read as the file is now, never from a buffer filled earlier.
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

} // namespace

fileCFRead::~fileCFRead()
{
    if (walk)
        std::fclose(walk);
    if (stream)
        std::fclose(stream);
}

const unsigned char *fileCFRead::nextBlock()
{
    blockIndex = blockIndex + 1;
    return goToBlock(blockIndex);
}

const unsigned char *fileCFRead::previousBlock()
{
    blockIndex = blockIndex - 1;
    return goToBlock(blockIndex);
}

const unsigned char *fileCFRead::goToBlock(int64_t n)
{
    if (n < 0) {
        blockIndex = 0;
        return nullptr;
    }
    const int64_t last = lastBlock();
    if (n > last) {
        blockIndex = last;
        return nullptr;
    }
    blockIndex = n;
    return readAt(n * blockSize);
}

const unsigned char *fileCFRead::readAt(int64_t offset)
{
    if (!stream || !buffer) {
        bytesRead = 0;
        return nullptr;
    }
    // While a walk runs, every read goes through its stream, which then is
    // the only user of the shared file position.
    std::FILE *from = walk ? walk : stream;
    if (!walk || offset != walkPos) {
        const bool sought = ::fseeko(from, static_cast<off_t>(offset), SEEK_SET) == 0;
        walkPos = walk && sought ? offset : -1;
    }
    std::clearerr(from); // a failed read must not stick to the next one
    const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(blockSize), from);
    bytesRead = static_cast<int32_t>(got);
    buffer[got] = 0;
    // A whole block leaves neither end of file nor an error behind; after a
    // short read the next one seeks, since both flags are sticky in stdio.
    if (walkPos >= 0 && got == static_cast<size_t>(blockSize))
        walkPos += static_cast<int64_t>(got);
    else
        walkPos = -1;
    return buffer.get();
}

void fileCFRead::setSequential(bool on)
{
    if (walk) {
        std::fclose(walk);
        walk = nullptr;
    }
    walkPos = -1;
    if (!on || !stream)
        return;
    // A stream of its own on a duplicate descriptor: its buffer starts empty,
    // so a walk never sees bytes read before it began. Without a descriptor
    // to spare the walk simply reads unbuffered.
    const int fd = ::fcntl(::fileno(stream), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (!leavesReserve(fd)) {
        ::close(fd);
        return;
    }
    walk = ::fdopen(fd, "rb");
    if (!walk) {
        ::close(fd);
        return;
    }
    std::setvbuf(walk, nullptr, _IOFBF, 64 * 1024);
}

fileRead::fileRead(const std::string &name)
{
    fileName = name;
    blockSize = 384;
    blockIndex = 0;

    stream = openRegularFile(fileName);
    if (!stream)
        return;

    if (::fseeko(stream, 0, SEEK_END) == 0) {
        const off_t end = ::ftello(stream);
        fileSize = end > 0 ? static_cast<int64_t>(end) : 0;
    }

    buffer.reset(new (std::nothrow) unsigned char[2 * static_cast<size_t>(blockSize)]);
    if (!buffer) {
        std::fclose(stream);
        stream = nullptr;
        return;
    }
    std::memset(buffer.get(), 0, 2 * static_cast<size_t>(blockSize));

    goToBlock(0);
}
