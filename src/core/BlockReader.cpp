#include "BlockReader.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens name for reading only: a regular file or a block device (see
// FileAccess). O_NONBLOCK stays on: it changes nothing for files and
// devices, and a regular file whose reads would wait for data (/proc/kmsg)
// gives an empty block.
std::FILE *openForBlocks(const std::string &name, OpenedFile &opened)
{
    opened = openForReading(name);
    if (opened.fd < 0)
        return nullptr;
    std::FILE *f = ::fdopen(opened.fd, "rb");
    if (!f) {
        opened.error = errno;
        ::close(opened.fd);
        opened.fd = -1;
        return nullptr;
    }
    // Unbuffered: each read asks the system for exactly one block, so a block
    // is read as the file is now, never from a buffer filled earlier.
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

} // namespace

BlockReader::BlockReader(const std::string &fileName, int32_t blockSize)
    : m_fileName(fileName)
    , m_blockSize(blockSize > 0 ? blockSize : DefaultBlockSize)
{
    OpenedFile opened;
    m_stream = openForBlocks(m_fileName, opened);
    m_kind = opened.kind;
    m_openError = opened.error;
    if (!m_stream)
        return;

    const int64_t size = measureSize(::fileno(m_stream));
    m_fileSize = size > 0 ? size : 0;

    m_buffer.reset(new (std::nothrow) unsigned char[2 * static_cast<size_t>(m_blockSize)]);
    if (!m_buffer) {
        std::fclose(m_stream);
        m_stream = nullptr;
        return;
    }
    std::memset(m_buffer.get(), 0, 2 * static_cast<size_t>(m_blockSize));

    goToBlock(0);
}

BlockReader::~BlockReader()
{
    if (m_walk)
        std::fclose(m_walk);
    if (m_stream)
        std::fclose(m_stream);
}

int BlockReader::descriptor() const { return m_stream ? ::fileno(m_stream) : -1; }

const unsigned char *BlockReader::nextBlock()
{
    m_blockIndex = m_blockIndex + 1;
    return goToBlock(m_blockIndex);
}

const unsigned char *BlockReader::previousBlock()
{
    m_blockIndex = m_blockIndex - 1;
    return goToBlock(m_blockIndex);
}

const unsigned char *BlockReader::goToBlock(int64_t n)
{
    if (n < 0) {
        m_blockIndex = 0;
        return nullptr;
    }
    const int64_t last = lastBlock();
    if (n > last) {
        m_blockIndex = last;
        return nullptr;
    }
    m_blockIndex = n;
    return readAt(n * m_blockSize);
}

BlockReader::Range BlockReader::readRange(int64_t offset, int64_t length) const
{
    Range range;
    const int fd = descriptor();
    if (fd < 0 || offset < 0 || length <= 0)
        return range;
    range.bytes.resize(static_cast<size_t>(length));
    size_t got = 0;
    while (got < range.bytes.size()) {
        const ssize_t n = ::pread(fd, range.bytes.data() + got, range.bytes.size() - got,
            static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            range.error = errno;
            range.errorOffset = offset + static_cast<int64_t>(got);
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    range.bytes.resize(got);
    return range;
}

const unsigned char *BlockReader::readAt(int64_t offset)
{
    m_readError = 0;
    if (!m_stream || !m_buffer) {
        m_bytesRead = 0;
        return nullptr;
    }
    // While a walk runs, every read goes through its stream, which then is
    // the only user of the shared file position.
    std::FILE *from = m_walk ? m_walk : m_stream;
    if (!m_walk || offset != m_walkPos) {
        const bool sought = ::fseeko(from, static_cast<off_t>(offset), SEEK_SET) == 0;
        m_walkPos = m_walk && sought ? offset : -1;
    }
    std::clearerr(from); // a failed read must not stick to the next one
    errno = 0;
    const size_t got = std::fread(m_buffer.get(), 1, static_cast<size_t>(m_blockSize), from);
    if (std::ferror(from)) {
        m_readError = errno != 0 ? errno : EIO;
        m_readErrorOffset = offset + static_cast<int64_t>(got);
    }
    m_bytesRead = static_cast<int32_t>(got);
    m_buffer[got] = 0;
    // A whole block leaves neither end of file nor an error behind; after a
    // short read the next one seeks, since both flags are sticky in stdio.
    if (m_walkPos >= 0 && got == static_cast<size_t>(m_blockSize))
        m_walkPos += static_cast<int64_t>(got);
    else
        m_walkPos = -1;
    return m_buffer.get();
}

void BlockReader::setSequential(bool on)
{
    if (m_walk) {
        std::fclose(m_walk);
        m_walk = nullptr;
    }
    m_walkPos = -1;
    if (!on || !m_stream)
        return;
    // A stream of its own on a duplicate descriptor: its buffer starts empty,
    // so a walk never sees bytes read before it began. Without a descriptor
    // to spare the walk simply reads unbuffered.
    const int fd = ::fcntl(::fileno(m_stream), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (!leavesDescriptorReserve(fd)) {
        ::close(fd);
        return;
    }
    m_walk = ::fdopen(fd, "rb");
    if (!m_walk) {
        ::close(fd);
        return;
    }
    std::setvbuf(m_walk, nullptr, _IOFBF, 64 * 1024);
}

bool BlockReader::refreshSize()
{
    if (!m_stream)
        return false;
    const int64_t size = measureSize(::fileno(m_stream));
    if (size < 0 || size == m_fileSize)
        return false;
    m_fileSize = size;
    return true;
}

NameState BlockReader::nameState() const
{
    return m_stream ? ::nameState(m_fileName, ::fileno(m_stream)) : NameState::Same;
}
