#pragma once
// Reads one file or block device a block at a time through stdio. Holds exactly one block
// (plus a terminating zero byte) whatever the file's length. Qt-free.

#include "FileAccess.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class BlockReader {
public:
    static constexpr int32_t DefaultBlockSize = 384;

    // Opens the file read-only and reads block 0. A name that cannot be
    // opened, or that is neither a regular file nor a block device, gives a
    // reader that is not open: empty, every move refused. The block size is fixed for the reader's life.
    explicit BlockReader(const std::string &fileName, int32_t blockSize = DefaultBlockSize);
    ~BlockReader();
    BlockReader(const BlockReader &) = delete;
    BlockReader &operator=(const BlockReader &) = delete;

    [[nodiscard]] bool isOpen() const { return m_stream != nullptr; }
    // The open file's descriptor, or -1: for reads of its own through pread,
    // which leave the reader's position alone.
    [[nodiscard]] int descriptor() const;
    const std::string &fileName() const { return m_fileName; }
    int64_t fileSize() const { return m_fileSize; }
    int32_t blockSize() const { return m_blockSize; }

    // The current block: its number, where it starts, the bytes read into it
    // and the buffer that holds them, followed by a zero byte (none when the
    // reader is not open).
    int64_t blockIndex() const { return m_blockIndex; }
    int64_t blockOffset() const { return m_blockIndex * m_blockSize; }
    int32_t bytesRead() const { return m_bytesRead; }
    const unsigned char *data() const { return m_buffer.get(); }

    // Whether the last read of a block failed: the errno value (0: it did
    // not), and the offset of the first byte it could not read. The bytes
    // before that offset are in the block; the next read tries again.
    int readError() const { return m_readError; }
    int64_t readErrorOffset() const { return m_readErrorOffset; }

    // Bytes [offset, offset + length) as the file has them now, fewer where
    // it ends. Read apart from the blocks (pread), so the current block and
    // the reader's position stay as they are. A failed read keeps the bytes
    // before it and says why (an errno value) and where.
    struct Range {
        std::string bytes;
        int error = 0;
        int64_t errorOffset = 0;
    };
    [[nodiscard]] Range readRange(int64_t offset, int64_t length) const;

    // Last valid block number; the last block is empty when the size is a
    // multiple of the block size.
    int64_t lastBlock() const { return m_fileSize / m_blockSize; }

    // Each returns the buffer with the block read, or null when the block
    // does not exist (the current one is then the nearest that does).
    const unsigned char *nextBlock();
    const unsigned char *previousBlock();
    const unsigned char *goToBlock(int64_t n);

    // A forward walk (a search) reads millions of blocks in a row. While it
    // runs, reads go through a buffered stream of their own on the same file,
    // which fetches many blocks per system call and skips the seek when a
    // read continues where the last one ended. Outside a walk each read asks
    // the system for exactly one block, so it sees the file as it is now.
    void setSequential(bool on);

    // What the name named when the reader was made, and why it could not be
    // opened (an errno value; 0 when it opened or its kind was refused).
    FileKind kind() const { return m_kind; }
    int openError() const { return m_openError; }

    // Takes the size anew, as the file or device has it now; true when it
    // changed. The current block stays as it is: the caller decides where
    // to go (a block past the new end reads short or empty).
    bool refreshSize();
    // Whether the name still names the file the reader has open.
    [[nodiscard]] NameState nameState() const;

private:
    const unsigned char *readAt(int64_t offset);

    const std::string m_fileName;
    const int32_t m_blockSize;
    int64_t m_fileSize = 0;
    int64_t m_blockIndex = 0;
    int32_t m_bytesRead = 0;
    int m_readError = 0;
    int64_t m_readErrorOffset = 0;
    std::unique_ptr<unsigned char[]> m_buffer; // 2 * blockSize bytes, or none
    std::FILE *m_stream = nullptr;
    std::FILE *m_walk = nullptr; // the walk's buffered stream, while one runs
    int64_t m_walkPos = -1;      // where it stands; -1: unknown
    FileKind m_kind = FileKind::Unknown;
    int m_openError = 0;
};
