#pragma once
// Searches a run of a file's bytes for a fixed pattern (not a regular
// expression) on several threads at once: each reads a piece with pread
// into a buffer of its own and searches it there, while it is still in its
// core's cache, and the caller takes the pieces' findings in file order.
// Reading and searching both scale with the cores, where one thread is held
// to the speed of the kernel's copy. Qt-free.
//
//     ParallelScan scan(fd, pattern, ParallelScan::Mode::All, from, to, to, 4 << 20, 1 << 18);
//     while (scan.isRunning()) {
//         const ParallelScan::Piece &p = scan.next();
//         use(p.starts);                          // the matches that begin in it
//         if (p.last) break;                      // p.error: a read failed
//     }

#include "SearchPattern.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ParallelScan {
public:
    enum class Mode {
        First, // a piece tells the first match that begins in it
        All, // every match that begins in it, overlapping ones each counted
        Last, // toward the start: the last match that begins in it
    };
    struct Piece {
        int64_t offset = 0;
        // The bytes read from offset on: fewer than asked where the file
        // ends or a read fails there (see error); 0 with no error: the file
        // ends at offset.
        std::size_t size = 0;
        int error = 0; // an errno value: the read at offset + size failed
        int64_t errorAt = -1; // where the read failed, or the file ended
        int64_t endsAt = -1; // where the file ended, short of the bytes searched
        bool last = false; // nothing comes after it
        // Matches that begin in the piece and lie wholly within the bytes
        // that could be read up to the run's end.
        std::vector<int64_t> starts; // Mode::All, in order
        int64_t first = -1; // Mode::First: the first, or -1 (Mode::Last: the last)
        std::size_t firstLength = 0; // and the bytes it covers
    };

    // Searches the file open on fd (fd stays the caller's) for the matches
    // of pattern that begin from `from` up to `to` and end by bytesEnd, in
    // pieces of readSize up to largest bytes, each read readSize bytes at a
    // time, with as many threads as the machine has cores, up to four.
    // Mode::Last gives the pieces from the end toward the start. False from
    // isRunning() when fewer than two cores, no descriptor, no buffers or
    // no thread could be had; the caller searches for itself then.
    ParallelScan(int fd, const SearchPattern &pattern, Mode mode, int64_t from, int64_t to, int64_t bytesEnd,
        std::size_t largest, std::size_t readSize);
    // Returns at once, even with a read under way that a lost network
    // mount keeps waiting: its thread ends when that read returns.
    ~ParallelScan();
    ParallelScan(const ParallelScan &) = delete;
    ParallelScan &operator=(const ParallelScan &) = delete;

    [[nodiscard]] bool isRunning() const { return m_running; }

    // The next piece in file order, waiting for it; valid until the next
    // call. After the last (the run's end, an error, or the file's end)
    // nothing more comes (an empty piece).
    const Piece &next();

    // Threads used when the machine has cores for it: 0 where it has one.
    [[nodiscard]] static int threadsFor(unsigned cores);

private:
    struct Shared;
    static void work(const std::shared_ptr<Shared> &shared);
    static bool searchForward(const Shared &s, unsigned char *buffer, std::size_t asked, Piece &piece);
    static bool searchBackward(const Shared &s, unsigned char *buffer, std::size_t asked, Piece &piece);
    struct ReadResult {
        std::size_t wanted = 0, got = 0;
        int error = 0;
    };
    static ReadResult readAt(const Shared &s, unsigned char *buffer, int64_t at, std::size_t part);
    static void search(
        const Shared &s, const unsigned char *hay, std::size_t size, std::size_t part, int64_t at, Piece &piece);

    std::shared_ptr<Shared> m_shared;
    Piece m_taken; // the caller's copy of the piece given last
    bool m_running = false;
};
