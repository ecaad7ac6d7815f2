#pragma once
// A search through a file in large pieces, a step at a time, so that a
// window can show how far it has come between steps. Reads with pread into
// one buffer and feeds a Finder; holes of sparse files are not read where no
// match can lie in them. Qt-free.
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
#include "SearchPattern.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileScan {
public:
    enum class Status {
        Found, // offset: the first byte of the first match
        Reached, // offset: bytes before it are searched; call step() again
        End, // offset: where the file ended (the end given, or less if the file is now shorter)
        ReadError, // offset: where a read failed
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

    // Where the search stands: every byte before it has been searched.
    [[nodiscard]] int64_t reached() const { return m_pos; }

    // The size of the read buffer, allocated once for the scan's life.
    static constexpr std::size_t ChunkSize = 1 << 20;

private:
    struct Segment {
        int64_t from, to;
    };
    void plan();
    Step finish(Status status, int64_t offset, int64_t end = 0);
    Step fail(int error, int64_t offset);
    Step advance(int64_t budget, std::vector<int64_t> *starts);

    int m_fd = -1;
    bool m_owned = false;
    bool m_holes = true; // the file system tells holes from data
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_bufferSize = 0;
    Finder m_finder { SearchPattern() };
    int64_t m_pos = 0;
    int64_t m_end = 0;
    std::vector<Segment> m_segments; // what is left to read before the next look for holes, in order
    bool m_done = true;
    Step m_result;
    int m_error = 0;
};
