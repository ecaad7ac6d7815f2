#pragma once
// A search through a file in large pieces, a step at a time, so that a
// window can show how far it has come between steps. Reads with pread into
// one buffer and feeds a Finder; holes of sparse files are not read where no
// match can lie in them. A fixed pattern over data to the end is read and
// searched on several threads at once (ParallelScan). Searches toward the
// file's start as well (FileScanBackward.cpp). Qt-free.
//
// A walk, as a viewer window drives it:
//
//     FileScan scan(fd);                 // the window's own descriptor
//     scan.start(pattern, blockStart, fileSize);
//     for (;;) {
//         const FileScan::Step s = scan.step(16 << 20);
//         if (s.status != FileScan::Status::Reached) { /* Found, End or ReadError: show it */ break; }
//         // tell how far it has come, stop if asked to
//     }

#include "Finder.h"
#include "ParallelScan.h"
#include "SearchPattern.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileScan {
public:
    enum class Status {
        // offset: the first byte of the first match (backward: of the last)
        Found,
        // offset: bytes before it are searched (backward: the matches from
        // it on); call step() again
        Reached,
        // offset: where the file ended (the end given, or less if the file
        // is now shorter); backward: 0
        End,
        // offset: where a read failed
        ReadError,
    };
    struct Step {
        Status status = Status::End;
        int64_t offset = 0;
        int64_t end = 0; // Found: just past the match's last byte (alternatives may differ in length)
    };

    // Reads through a read-only descriptor of its own on path (a regular
    // file only); isOpen() tells whether it got one.
    explicit FileScan(const std::string &path);
    // Reads the file open on fd, which stays the caller's and must stay open
    // while the scan is used: through a descriptor of its own on that file
    // where one can be had, else through fd itself with pread, putting back
    // the position that looking for holes moves, so that the owner's own
    // reads are undisturbed either way.
    explicit FileScan(int fd);
    ~FileScan();
    FileScan(const FileScan &) = delete;
    FileScan &operator=(const FileScan &) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }

    // Starts a search for pattern over the bytes from `from` up to `end`
    // (exclusive; a negative end: the file's size now). A match must lie
    // wholly within them.
    void start(SearchPattern pattern, int64_t from, int64_t end = -1);

    // Starts a search toward the file's start for the last match that
    // begins before `before` and lies wholly within the bytes up to end (as
    // above). Steps then read chunks ever nearer the start, and reached()
    // is where matches are still looked for: below it.
    void startBackward(SearchPattern pattern, int64_t before, int64_t end = -1);
    [[nodiscard]] bool isBackward() const { return m_backward; }

    // Searches on until about budget bytes have been read, a match is found
    // or the bytes are used up. Once a step has returned anything but
    // Reached, every later step returns the same.
    Step step(int64_t budget);

    // Steps as step() does, but goes on past matches: appends the offset of
    // every match's first byte to starts, in order, overlapping matches each
    // counted, and never returns Found. A pattern that matches zeros has
    // matches all through a hole, so holes are read then.
    Step stepAll(int64_t budget, std::vector<int64_t> &starts);

    // Why the scan ended in ReadError: an errno value (0 otherwise).
    [[nodiscard]] int error() const { return m_error; }

    // Where the search stands: every byte before it has been searched
    // (backward: every match that begins at it or after has been ruled out).
    [[nodiscard]] int64_t reached() const { return m_pos; }

    // The size of the read buffer, allocated once for the scan's life, and
    // of the pieces searched in parallel: small enough that what a read has
    // just copied is still in the core's second level cache when it is
    // searched (counting every match from the page cache went a fifth faster
    // than with 1 MiB; from a disk, the same).
    static constexpr std::size_t ChunkSize = 1 << 18;

private:
    // Bytes of reading that one look for holes is counted as, so that a file
    // made of many small pieces still ends a step in good time.
    static constexpr int64_t LookCost = 64 * 1024;

    struct Segment {
        int64_t from, to;
    };
    // Puts back the position of a borrowed descriptor that looking for holes
    // moves, so that its owner's reads are not disturbed.
    struct KeptPosition {
        int fd;
        int64_t at; // -1: nothing to put back
        ~KeptPosition();
    };
    [[nodiscard]] KeptPosition keepPosition() const;

    bool prepare(SearchPattern pattern, int64_t from, int64_t end);
    void plan();
    Step finish(Status status, int64_t offset, int64_t end = 0);
    Step fail(int error, int64_t offset);
    Step advance(int64_t budget, std::vector<int64_t> *starts);
    // Hands the rest of a forward scan to threads that read and search
    // pieces at once, where that may be done; false otherwise.
    bool searchInParallel(bool all);
    // The most a thread takes of such a scan at a time (from the page
    // cache; less from slow disks): handing it over then costs next to
    // nothing.
    static constexpr std::size_t ParallelPiece = 4 << 20;
    // Shorter scans stay on one thread: starting others would cost more.
    static constexpr int64_t ParallelAtLeast = 4 * static_cast<int64_t>(ChunkSize);
    Step advanceParallel(int64_t budget, std::vector<int64_t> *starts);

    // Backward (FileScanBackward.cpp).
    Step stepBackward(int64_t budget);
    Step stepBackwardParallel(int64_t budget);
    [[nodiscard]] bool dataThrough(int64_t to) const;
    // Where the hole that holds offset begins, looking back from it in
    // growing steps; the lookups made are added to looks.
    int64_t holeStart(int64_t offset, int &looks) const;
    // Reads [from, to) into the buffer, the last bytes first, so that what
    // lies after a failed read is still searched.
    struct BackRead {
        int64_t from; // the bytes from it to `to` were read
        int64_t failedAt = -1; // where a read failed (m_error says why)
        int64_t endsAt = -1; // where the file now ends, before `to`
    };
    BackRead readBack(int64_t from, int64_t to);

    int m_fd = -1;
    bool m_owned = false;
    bool m_holes = true; // the file system tells holes from data
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_bufferSize = 0;
    std::unique_ptr<ParallelScan> m_parallel; // the rest of the scan, on several threads
    Finder m_finder { SearchPattern() };
    int64_t m_pos = 0;
    int64_t m_end = 0;
    std::vector<Segment> m_segments; // what is left to read before the next look for holes, in order
    bool m_backward = false;
    bool m_done = true;
    Step m_result;
    int m_error = 0;
};
