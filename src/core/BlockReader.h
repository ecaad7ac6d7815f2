#pragma once
// Reads one file a block at a time through stdio. Holds exactly one block
// (plus a terminating zero byte) whatever the file's length. Qt-free.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// The navigation operations a viewer needs.
class readInterface {
public:
    virtual const unsigned char *nextBlock() = 0;
    virtual const unsigned char *previousBlock() = 0;
    virtual const unsigned char *goToBlock(int64_t n) = 0;
    [[nodiscard]] virtual bool notOpen() const = 0;

protected:
    readInterface() = default;
    ~readInterface() = default;
    readInterface(const readInterface &) = delete;
    readInterface &operator=(const readInterface &) = delete;
};

// The current block and what is known of the file.
class fileData {
public:
    int64_t blockIndex = 0;
    std::string fileName;
    int64_t fileSize = 0;
    int32_t blockSize = 384;
    std::unique_ptr<unsigned char[]> buffer; // 2 * blockSize bytes, or none

    virtual int64_t getBlockIndex() const { return blockIndex; }
    virtual const unsigned char *getBuffer() const { return buffer.get(); }

    // Last valid block number; the last block is empty when the size is a
    // multiple of the block size.
    int64_t lastBlock() const { return fileSize / blockSize; }

protected:
    fileData() = default;
    ~fileData() = default;
    fileData(const fileData &) = delete;
    fileData &operator=(const fileData &) = delete;
};

// Reading through a buffered stdio stream.
class fileCFRead : public fileData, public readInterface {
public:
    int32_t bytesRead = 0;
    std::FILE *stream = nullptr;

    const unsigned char *nextBlock() override;
    const unsigned char *previousBlock() override;
    const unsigned char *goToBlock(int64_t n) override;

    const unsigned char *readAt(int64_t offset);

    // A forward walk (a search) reads millions of blocks in a row. While it
    // runs, reads go through a buffered stream of their own on the same file,
    // which fetches many blocks per system call and skips the seek when a
    // read continues where the last one ended. Outside a walk each read asks
    // the system for exactly one block, so it sees the file as it is now.
    void setSequential(bool on);

protected:
    fileCFRead() = default;
    ~fileCFRead();

private:
    std::FILE *walk = nullptr; // the walk's buffered stream, while one runs
    int64_t walkPos = -1;      // where it stands; -1: unknown
};

// The reader a viewer window owns: opens its file on construction.
class fileRead final : public fileCFRead {
public:
    explicit fileRead(const std::string &name);
    ~fileRead() = default;

    [[nodiscard]] bool notOpen() const override { return stream == nullptr; }
};
