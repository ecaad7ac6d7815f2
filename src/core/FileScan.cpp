#include "FileScan.h"

#include "FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when the file's size says it ends at or before offset.
bool endsBy(int fd, int64_t offset)
{
    struct stat st { };
    return ::fstat(fd, &st) != 0 || static_cast<int64_t>(st.st_size) <= offset;
}

} // namespace

FileScan::FileScan(const std::string &path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_owned = true;
}

FileScan::FileScan(int fd)
    : m_fd(reopenForReading(fd))
    , m_owned(m_fd >= 0)
{
    // Reads through a description of its own keep their read-ahead however
    // the owner reads meanwhile; without one, the owner's descriptor serves.
    if (!m_owned)
        m_fd = fd;
}

FileScan::~FileScan()
{
    if (m_fd < 0)
        return;
    if (m_owned)
        ::close(m_fd);
    else
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_NORMAL); // the owner reads one block at a time again
}

FileScan::KeptPosition::~KeptPosition()
{
    if (at >= 0)
        ::lseek(fd, static_cast<off_t>(at), SEEK_SET);
}

FileScan::KeptPosition FileScan::keepPosition() const
{
    return KeptPosition { m_fd, m_owned || !m_holes ? int64_t(-1) : int64_t(::lseek(m_fd, 0, SEEK_CUR)) };
}

void FileScan::start(SearchPattern pattern, int64_t from, int64_t end)
{
    m_backward = false;
    if (!prepare(std::move(pattern), from, end))
        return;
    // The system's read-ahead, doubled for a sequential read, keeps the disk
    // busy while a chunk is searched. Asking for chunks ahead ourselves
    // (WILLNEED) does worse: pages brought in that way carry no mark that
    // starts the next read-ahead, so it keeps only what was asked in flight.
    ::posix_fadvise(m_fd, static_cast<off_t>(m_pos), 0, POSIX_FADV_SEQUENTIAL);
}

// What both directions share: the pattern, the range, the buffer. False
// when the scan has ended already.
bool FileScan::prepare(SearchPattern pattern, int64_t from, int64_t end)
{
    m_parallel.reset();
    m_finder = Finder(std::move(pattern));
    m_pos = std::max<int64_t>(from, 0);
    m_finder.reset(m_pos);
    m_segments.clear();
    m_done = false;
    m_error = 0;
    if (m_fd < 0) {
        fail(EBADF, m_pos);
        return false;
    }
    if (end < 0) {
        struct stat st { };
        end = ::fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    }
    m_end = end;
    if (m_finder.pattern().empty()) {
        finish(Status::End, m_backward ? 0 : m_end); // matches nothing: no need to read
        return false;
    }
    // Backward, a chunk holds the bytes of the last place a match may begin
    // besides its own places, however long the text.
    const std::size_t least = m_backward ? 2 * m_finder.pattern().longest() + m_finder.pattern().alignment() : 0;
    if (!m_buffer || m_bufferSize < least) {
        m_buffer.reset();
        for (std::size_t size : { std::max(ChunkSize, least), std::max(std::size_t(64 * 1024), least) }) {
            m_buffer.reset(new (std::nothrow) unsigned char[size]);
            if (m_buffer) {
                m_bufferSize = size;
                break;
            }
        }
        if (!m_buffer) {
            fail(ENOMEM, m_pos);
            return false;
        }
    }
    // A regular expression's ^ matches where the search begins only after
    // a line feed.
    unsigned char before = 0;
    if (m_finder.pattern().regexProgram() && m_pos > 0
        && ::pread(m_fd, &before, 1, static_cast<off_t>(m_pos - 1)) == 1)
        m_finder.setByteBefore(m_pos, before);
    return true;
}

FileScan::Step FileScan::finish(Status status, int64_t offset, int64_t end)
{
    m_parallel.reset();
    m_done = true;
    m_result = Step { status, offset, end };
    return m_result;
}

FileScan::Step FileScan::fail(int error, int64_t offset)
{
    m_error = error;
    return finish(Status::ReadError, offset);
}

// Plans the reads from m_pos: a hole that begins there is read only at its
// edges, its first n + a - 1 bytes for the longest match n and alignment a
// (a match that fits in zeros fits at the first place one may begin) and
// its last n - 1 (where a match that ends in the data behind it may begin).
// No match lies wholly in the rest unless one begins in the first bytes.
// Then the data up to the next hole.
void FileScan::plan()
{
    const KeptPosition kept = keepPosition();

    m_segments.clear();
    int64_t data = m_pos;
    if (m_holes) {
        const off_t d = ::lseek(m_fd, static_cast<off_t>(m_pos), SEEK_DATA);
        if (d >= 0)
            data = std::min<int64_t>(d, m_end);
        else if (errno == ENXIO && !endsBy(m_fd, m_pos))
            data = m_end; // a hole up to the end
        else
            m_holes = false; // no holes known here; a file that says it ends may still be read (/proc)
    }
    if (data > m_pos) {
        const auto n = static_cast<int64_t>(m_finder.pattern().longest());
        const auto a = static_cast<int64_t>(m_finder.pattern().alignment());
        const int64_t headEnd = std::min(data, m_pos + n + a - 1);
        m_segments.push_back({ m_pos, headEnd });
        const int64_t tailStart = std::max(headEnd, data - (n - 1));
        if (tailStart < data && data < m_end)
            m_segments.push_back({ tailStart, data });
    }
    if (data >= m_end) {
        m_segments.push_back({ m_end, m_end }); // nothing after the hole
        return;
    }
    int64_t hole = m_end;
    if (m_holes) {
        const off_t h = ::lseek(m_fd, static_cast<off_t>(data), SEEK_HOLE);
        if (h > data)
            hole = std::min<int64_t>(h, m_end);
    }
    if (!m_segments.empty() && m_segments.back().to == data)
        m_segments.back().to = hole;
    else
        m_segments.push_back({ data, hole });
}

FileScan::Step FileScan::step(int64_t budget)
{
    return advance(budget, nullptr);
}

FileScan::Step FileScan::stepAll(int64_t budget, std::vector<int64_t> &starts)
{
    if (m_finder.pattern().matchesZeros())
        m_holes = false;
    return advance(budget, &starts);
}

FileScan::Step FileScan::advance(int64_t budget, std::vector<int64_t> *starts)
{
    if (m_done)
        return m_result;
    if (m_backward)
        return stepBackward(budget);
    if (m_parallel)
        return advanceParallel(budget, starts);
    int64_t spent = 0;
    const int64_t stepStart = m_pos;
    std::size_t next = 0; // the segment being read
    while (m_pos < m_end) {
        if (spent >= budget && m_pos > stepStart) {
            m_segments.erase(m_segments.begin(), m_segments.begin() + static_cast<std::ptrdiff_t>(next));
            return Step { Status::Reached, m_pos };
        }
        if (next == m_segments.size()) {
            plan();
            next = 0;
            spent += LookCost;
            if (m_segments.empty())
                break;
            if (searchInParallel(starts != nullptr))
                return advanceParallel(budget, starts);
        }
        Segment &s = m_segments[next];
        m_pos = std::max(m_pos, s.from); // past a skipped middle of a hole
        if (m_pos >= s.to) {
            ++next;
            continue;
        }
        const auto want = static_cast<std::size_t>(std::min<int64_t>(s.to - m_pos, static_cast<int64_t>(m_bufferSize)));
        const ssize_t got = ::pread(m_fd, m_buffer.get(), want, static_cast<off_t>(m_pos));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno, m_pos);
        }
        if (got == 0)
            return finish(Status::End, m_pos); // the file is shorter now
        if (starts) {
            m_finder.feedAll(m_pos, m_buffer.get(), static_cast<std::size_t>(got), *starts);
            m_pos += got;
            spent += got;
            continue;
        }
        const int64_t hit = m_finder.feed(m_pos, m_buffer.get(), static_cast<std::size_t>(got));
        m_pos += got;
        spent += got;
        if (hit >= 0)
            return finish(Status::Found, hit, m_finder.matchEnd());
    }
    // Fed up to the end without a gap: what matches only at the end.
    if (m_pos >= m_end && m_finder.nextOffset() == m_end) {
        if (starts) {
            m_finder.finishAll(*starts);
        } else if (const int64_t hit = m_finder.finish(); hit >= 0) {
            return finish(Status::Found, hit, m_finder.matchEnd());
        }
    }
    return finish(Status::End, std::min(m_pos, m_end));
}

// Where the bytes left are data all the way to the end and the pattern is
// fixed, several threads read and search them (not the pieces around holes,
// nor a regular expression's stream, which goes through the bytes in order).
bool FileScan::searchInParallel(bool all)
{
    const SearchPattern &pattern = m_finder.pattern();
    // The data may end where the file does, short of the end asked for (a
    // window's last block).
    if (m_segments.size() != 1 || m_segments[0].from != m_pos
        || (m_segments[0].to != m_end && measureSize(m_fd) > m_segments[0].to)
        || m_end - m_pos < ParallelAtLeast || pattern.regexProgram() || m_finder.carried() > 0)
        return false;
    auto scan = std::make_unique<ParallelScan>(m_fd, pattern, all ? ParallelScan::Mode::All : ParallelScan::Mode::First,
        m_pos, m_end, m_end, ParallelPiece, ChunkSize);
    if (!scan->isRunning())
        return false;
    m_parallel = std::move(scan);
    m_segments.clear();
    return true;
}

FileScan::Step FileScan::advanceParallel(int64_t budget, std::vector<int64_t> *starts)
{
    const int64_t stepStart = m_pos;
    int64_t spent = 0;
    while (m_pos < m_end) {
        if (spent >= budget && m_pos > stepStart)
            return Step { Status::Reached, m_pos };
        const ParallelScan::Piece &piece = m_parallel->next();
        int64_t pieceEnd = piece.offset + static_cast<int64_t>(piece.size);
        // The threads read ahead: a file cut shorter since then ends where
        // it ends now, and what was read past that is not reported.
        int64_t fits = INT64_MAX; // where a match must end
        if (const int64_t size = measureSize(m_fd); size >= 0 && size < pieceEnd) {
            fits = size;
            pieceEnd = std::max(piece.offset, fits);
        }
        if (starts) {
            const auto n = static_cast<int64_t>(m_finder.pattern().longest());
            for (const int64_t at : piece.starts)
                if (at + n <= fits)
                    starts->push_back(at);
        } else if (piece.first >= 0 && piece.first + static_cast<int64_t>(piece.firstLength) <= fits) {
            return finish(Status::Found, piece.first, piece.first + static_cast<int64_t>(piece.firstLength));
        }
        m_pos = pieceEnd;
        spent += static_cast<int64_t>(piece.size);
        if (fits != INT64_MAX)
            break;
        if (piece.error != 0)
            return fail(piece.error, m_pos);
        if (piece.last)
            break; // at the end, or where the file ends now
    }
    return finish(Status::End, std::min(m_pos, m_end));
}
