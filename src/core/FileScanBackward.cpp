// The search toward the file's start. Chunks are read from the back; each
// holds, past the places where a match may begin in it, the bytes that a
// match beginning at the last of them may cover, so a match across chunks
// lies wholly in the chunk that holds its start. Of a hole only the end is
// read: one place of each alignment in its zeros stands for all the others.

#include "FileAccess.h"
#include "FileScan.h"
#include "LastMatch.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void FileScan::startBackward(SearchPattern pattern, int64_t before, int64_t end)
{
    m_backward = true;
    if (!prepare(std::move(pattern), before, end))
        return;
    m_pos = std::min(m_pos, m_end); // no match that begins past the end lies within it
    // The system reads ahead toward the end, which a backward walk has read
    // already; the chunk before is asked for instead as each is searched.
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_RANDOM);

    // A fixed pattern over data all the way down is read and searched on
    // several threads at once; bytes past the file's end (a window's last
    // block) hold no match.
    const SearchPattern &searched = m_finder.pattern();
    const int64_t size = measureSize(m_fd);
    const int64_t to
        = std::min({ m_pos + static_cast<int64_t>(searched.longest()) - 1, m_end, size < 0 ? m_end : size });
    const int64_t starts = std::min(m_pos, to);
    if (searched.regexProgram() || starts < ParallelAtLeast || !dataThrough(to))
        return;
    auto scan = std::make_unique<ParallelScan>(
        m_fd, searched, ParallelScan::Mode::Last, 0, starts, to, ParallelPiece, ChunkSize);
    if (!scan->isRunning())
        return;
    m_parallel = std::move(scan);
    m_pos = starts;
}

// True when the file holds no hole before `to`, or tells of none.
bool FileScan::dataThrough(int64_t to) const
{
    if (!m_holes)
        return true;
    const KeptPosition kept = keepPosition();
    const off_t data = ::lseek(m_fd, 0, SEEK_DATA);
    if (data < 0)
        return errno != ENXIO; // ENXIO: a hole to the end
    return data == 0 && ::lseek(m_fd, 0, SEEK_HOLE) >= static_cast<off_t>(to);
}

FileScan::Step FileScan::stepBackwardParallel(int64_t budget)
{
    const int64_t stepStart = m_pos;
    int64_t spent = 0;
    while (m_pos > 0) {
        if (spent >= budget && m_pos < stepStart)
            return Step { Status::Reached, m_pos };
        const ParallelScan::Piece &piece = m_parallel->next();
        if (piece.first >= 0)
            return finish(Status::Found, piece.first, piece.first + static_cast<int64_t>(piece.firstLength));
        if (piece.endsAt >= 0) {
            // The file is shorter now: matches lie within what it holds,
            // looked for as a file with holes is.
            m_end = piece.endsAt;
            m_parallel.reset(); // and the piece with it
            m_pos = std::min(m_pos, m_end);
            return stepBackward(budget);
        }
        if (piece.error != 0)
            return fail(piece.error, piece.errorAt);
        m_pos = piece.offset;
        spent += static_cast<int64_t>(piece.size);
        if (piece.last)
            break;
    }
    return finish(Status::End, 0);
}

FileScan::Step FileScan::stepBackward(int64_t budget)
{
    if (m_parallel)
        return stepBackwardParallel(budget);
    const SearchPattern &pattern = m_finder.pattern();
    const auto n = static_cast<int64_t>(pattern.longest());
    const auto a = static_cast<int64_t>(pattern.alignment());
    const auto chunk = static_cast<int64_t>(m_bufferSize);
    const int64_t stepStart = m_pos;
    int64_t spent = 0;
    while (m_pos > 0) {
        if (spent >= budget && m_pos < stepStart)
            return Step { Status::Reached, m_pos };
        // Matches that begin in [from, m_pos) are looked for; then those
        // before `below`.
        int64_t from = std::max<int64_t>(0, m_pos - (chunk - (n - 1)));
        int64_t below = from;
        if (m_holes) {
            const KeptPosition kept = keepPosition();
            int looks = 1;
            const int64_t last = m_pos - 1;
            const off_t hole = ::lseek(m_fd, static_cast<off_t>(last), SEEK_HOLE);
            if (hole == static_cast<off_t>(last)) {
                ++looks;
                const off_t data = ::lseek(m_fd, static_cast<off_t>(last), SEEK_DATA);
                const int64_t holeEnd = data > last ? std::min<int64_t>(data, m_end) : m_end;
                const int64_t holeBegins = holeStart(last, looks);
                // Up to zerosEnd a match would cover zeros only.
                const int64_t zerosEnd = std::min(m_pos, holeEnd - n + 1);
                if (zerosEnd - holeBegins > a) {
                    from = zerosEnd - a;
                    below = holeBegins;
                }
            } else if (hole < 0 && errno != ENXIO) {
                m_holes = false; // no holes known here (ENXIO: the file is shorter now, as a read will tell)
            }
            spent += looks * LookCost;
        }

        const int64_t to = std::min(m_pos + n - 1, m_end);
        const BackRead read = readBack(from, to);
        spent += to - read.from;
        if (read.endsAt >= 0) {
            // The file is shorter now: matches lie within what it holds.
            m_end = read.endsAt;
            m_pos = std::min(m_pos, m_end);
            continue;
        }
        if (read.from < m_pos) {
            std::size_t length = 0;
            const std::size_t hit = LastMatch(
                pattern, m_buffer.get() + (read.from - from), static_cast<std::size_t>(to - read.from), read.from)
                                        .last(static_cast<std::size_t>(m_pos - read.from), &length);
            if (hit != SearchPattern::npos) {
                const int64_t at = read.from + static_cast<int64_t>(hit);
                return finish(Status::Found, at, at + static_cast<int64_t>(length));
            }
        }
        if (read.failedAt >= 0)
            return fail(m_error, read.failedAt);
        m_pos = below;
        if (m_pos > 0) {
            const int64_t next = std::max<int64_t>(0, m_pos - chunk);
            ::posix_fadvise(m_fd, static_cast<off_t>(next), static_cast<off_t>(m_pos - next), POSIX_FADV_WILLNEED);
        }
    }
    return finish(Status::End, 0);
}

// No look for data goes backward: this looks forward from ever further back
// until some data turns up before offset, then walks that data to its end.
int64_t FileScan::holeStart(int64_t offset, int &looks) const
{
    int64_t top = offset; // [top, offset] is a hole
    for (int64_t reach = 64 * 1024; top > 0; reach *= 2) {
        const int64_t from = std::max<int64_t>(0, top - reach);
        ++looks;
        off_t data = ::lseek(m_fd, static_cast<off_t>(from), SEEK_DATA);
        if (data < 0 || data >= top) {
            top = from;
            continue;
        }
        for (;;) {
            looks += 2;
            const off_t hole = ::lseek(m_fd, data, SEEK_HOLE);
            if (hole < 0 || hole >= top)
                return top; // the file changed meanwhile: only what was seen to be a hole
            data = ::lseek(m_fd, hole, SEEK_DATA);
            if (data < 0 || data >= top)
                return hole;
        }
    }
    return 0;
}

FileScan::BackRead FileScan::readBack(int64_t from, int64_t to)
{
    constexpr int64_t Piece = 256 * 1024;
    for (int64_t top = to; top > from;) {
        const int64_t start = std::max(from, top - Piece);
        for (int64_t at = start; at < top;) {
            const ssize_t got = ::pread(
                m_fd, m_buffer.get() + (at - from), static_cast<std::size_t>(top - at), static_cast<off_t>(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                m_error = errno;
                return BackRead { top, at };
            }
            if (got == 0)
                return BackRead { top, -1, at };
            at += got;
        }
        top = start;
    }
    return BackRead { from };
}
