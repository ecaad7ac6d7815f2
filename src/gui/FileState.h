#pragma once
// What a viewer window knows of its file: what opening it found, the size
// last measured and the block it shows. Kept up to date from the answers of
// the window's reader; reading it never touches the file.

#include "FileAccess.h"
#include "FileReader.h"

#include <QByteArray>

#include <cstdint>
#include <string>

class FileState {
public:
    FileState(std::string fileName, int32_t blockSize)
        : m_fileName(std::move(fileName))
        , m_blockSize(blockSize)
    {
    }

    const std::string &fileName() const { return m_fileName; }
    int32_t blockSize() const { return m_blockSize; }
    // Whether the file opened; false too until the reader has said so.
    bool isOpen() const { return m_opened.open; }
    FileKind kind() const { return m_opened.kind; }
    int openError() const { return m_opened.error; }

    int64_t fileSize() const { return m_fileSize; }
    // Last valid block number; the last block is empty when the size is a
    // multiple of the block size.
    int64_t lastBlock() const { return m_fileSize / m_blockSize; }

    // The block shown: its number, where it starts, its bytes followed by a
    // zero byte.
    int64_t blockIndex() const { return m_block.index; }
    int64_t blockOffset() const { return m_block.index * m_blockSize; }
    int32_t bytesRead() const { return static_cast<int32_t>(m_block.bytes.size()); }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(m_block.bytes.constData()); }
    // The room held for the block's bytes: one block, whatever the file.
    qsizetype blockCapacity() const { return m_block.bytes.capacity(); }
    // Why the block shown was read short (an errno value), and where.
    int readError() const { return m_block.error; }
    int64_t readErrorOffset() const { return m_block.errorOffset; }

    void setOpened(const FileOpened &opened)
    {
        m_opened = opened;
        m_fileSize = opened.fileSize;
    }
    void setBlock(const BlockRead &block)
    {
        m_block = block;
        m_fileSize = block.fileSize;
    }
    void setFileSize(int64_t size) { m_fileSize = size; }

private:
    std::string m_fileName;
    int32_t m_blockSize;
    FileOpened m_opened;
    int64_t m_fileSize = 0;
    BlockRead m_block;
};
