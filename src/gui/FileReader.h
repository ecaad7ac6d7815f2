#pragma once
// A viewer window's reader, on a thread of its own: it opens the file, reads
// its blocks, measures it and searches it there, and answers through queued
// signals, so that the window never waits on the file, however slow the disk
// or dead the network mount. The window holds this handle. The thread and
// what it reads with outlive the handle while a read is stuck in the system,
// and go once it returns; nobody waits for them.
//
//     FileReader reader(name, 384);
//     connect(&reader, &FileReader::blockRead, ...);   // the block, later
//     reader.requestBlock(7);

#include "FileAccess.h"
#include "SearchPattern.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

// A block as read, with what the reader knew of the file then.
struct BlockRead {
    int64_t index = 0;
    QByteArray bytes;     // what could be read of it
    int64_t fileSize = 0; // as last measured
    int error = 0;        // why the read stopped short (errno), or 0
    int64_t errorOffset = 0;
};

// What opening the file found.
struct FileOpened {
    bool open = false;
    FileKind kind = FileKind::Unknown;
    int error = 0;
    int64_t fileSize = 0;
};

// Bytes of the file read apart from the blocks (a copy, the bytes at a
// cursor), with the id they were asked with.
struct RangeRead {
    unsigned id = 0;
    int64_t offset = 0;
    QByteArray bytes; // what could be read, fewer where the file ends
    int error = 0;        // why the read stopped short (errno), or 0
    int64_t errorOffset = 0;
};

// How a search ended.
struct SearchResult {
    enum class Status { Found, NotFound, ReadError };
    Status status = Status::NotFound;
    int64_t offset = 0;   // the match's first byte, where the file ended, or where a read failed
    int64_t matchEnd = 0; // one past the match's last byte
    int error = 0;
    BlockRead block; // the block to end on: the match's, the last (backward: the first), or the failed one
};

// A batch of what a Find all has found: the first byte of each match, in
// order, and how far it has come in the bytes it covers.
struct MatchesFound {
    std::vector<int64_t> starts;
    int64_t reached = 0; // every byte before it has been searched
    int64_t end = 0; // the scan's end: the file's size as it started
};

// How a Find all ended.
struct FindAllEnd {
    bool readError = false;
    int64_t offset = 0; // where the scan ended, or where a read failed
    int error = 0;
};

class FileReader : public QObject {
    Q_OBJECT
public:
    // A reader for the file. Once started it opens the file on its thread;
    // opened() tells how that went, and blockRead() then brings block 0.
    FileReader(const QByteArray &fileName, int32_t blockSize, QObject *parent = nullptr);
    void start();
    // Tells the thread to end, and does not wait for it.
    ~FileReader() override;

    // Reads block n. With measureFirst the size is taken anew first, and a
    // block past the new end gives the last block. Only the newest request
    // is served: those a slow read held up are dropped for it. request
    // comes back with the block.
    void requestBlock(int64_t n, bool measureFirst, unsigned request);
    // Takes the size anew and looks at the name: measured() answers.
    void requestMeasure();
    // Searches from `from` to the file's end as measured when the search
    // starts (measured() is sent first); backward, for the last match that
    // begins before `from`, ending on block 0 when there is none.
    // searchProgress() follows the scan with the block it has reached;
    // searchFinished() ends it. A new search or stopSearch() ends the one
    // before without a word.
    void startSearch(const SearchPattern &pattern, int64_t from, unsigned id, bool backward = false);
    void stopSearch();
    // Lists every match from the file's start to its end as measured when
    // the scan starts (measured() is sent first): matchesFound() brings them
    // in batches, findAllFinished() ends the list. Blocks and ranges asked
    // for meanwhile are served between its steps. The thread gets no more
    // than a few batches ahead of the window. A new Find all or
    // stopFindAll() ends the one before without a word.
    void startFindAll(const SearchPattern &pattern, unsigned id);
    void stopFindAll();
    // Reads the bytes [offset, offset + length): rangeRead() answers with id.
    // Every request is served, in order, also while a search runs.
    void requestRange(int64_t offset, int64_t length, unsigned id);

    // Reader threads still running, stuck readers included.
    static int runningThreads();

signals:
    void opened(const FileOpened &result);
    void blockRead(const BlockRead &block, unsigned request);
    void measured(qint64 fileSize, NameState name);
    void searchProgress(unsigned id, qint64 reached, const BlockRead &block);
    void searchFinished(unsigned id, const SearchResult &result);
    void rangeRead(const RangeRead &range);
    void matchesFound(unsigned id, const MatchesFound &batch);
    void findAllFinished(unsigned id, const FindAllEnd &end);

private:
    struct Shared;
    class Worker;
    std::shared_ptr<Shared> m_shared;
    Worker *m_worker = nullptr; // runs the thread, and is deleted as it ends
    bool m_started = false;
};

Q_DECLARE_METATYPE(BlockRead)
Q_DECLARE_METATYPE(FileOpened)
Q_DECLARE_METATYPE(SearchResult)
Q_DECLARE_METATYPE(RangeRead)
Q_DECLARE_METATYPE(MatchesFound)
Q_DECLARE_METATYPE(FindAllEnd)
Q_DECLARE_METATYPE(NameState)
