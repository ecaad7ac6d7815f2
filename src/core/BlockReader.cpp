#include "BlockReader.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    if (!sequential || offset != streamPos) {
        if (::fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0)
            streamPos = offset;
        else
            streamPos = -1;
    }
    std::clearerr(stream); // a failed read must not stick to the next one
    const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(blockSize), stream);
    bytesRead = static_cast<int32_t>(got);
    buffer[got] = 0;
    // fread comes back short only at the end of the file or on an error; a
    // whole block leaves neither flag set (a search reads millions of blocks,
    // so it does not ask the stream).
    if (streamPos >= 0 && got == static_cast<size_t>(blockSize))
        streamPos += static_cast<int64_t>(got);
    else
        streamPos = -1; // end of file is sticky in stdio: seek again next time
    return buffer.get();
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
