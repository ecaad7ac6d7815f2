#include "ParallelScan.h"

#include "FileAccess.h"
#include "LastMatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>

struct ParallelScan::Shared {
    struct Slot {
        bool ready = false;
        Piece piece;
    };

    Shared(int descriptor, const SearchPattern &searched, Mode how, int64_t start, int64_t end, int64_t readEnd,
        std::size_t size, std::size_t read)
        : fd(descriptor)
        , pattern(searched)
        , mode(how)
        , from(start)
        , to(end)
        , bytesEnd(readEnd)
        , largest(size)
        , readSize(read)
        , overlap(searched.longest() - 1)
        , share(std::min(read, size))
        , next(how == Mode::Last ? end : start)
    {
    }
    ~Shared() { ::close(fd); }
    Shared(const Shared &) = delete;
    Shared &operator=(const Shared &) = delete;

    const int fd;
    const SearchPattern pattern;
    const Mode mode;
    const int64_t from, to; // where matches may begin
    const int64_t bytesEnd; // where they must end
    const std::size_t largest; // the largest piece
    const std::size_t readSize;
    const std::size_t overlap; // read past a piece, for the matches that begin at its end

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Slot> slots; // piece i goes to slot i % size, once piece i - size is taken
    int64_t claimed = 0; // pieces a thread has begun
    int64_t taken = 0; // pieces the caller has had
    bool done = false; // the caller has had the last piece
    // The next piece's size: grown while pieces take little time, so that
    // handing them over costs next to nothing, and shrunk while they take
    // long (a slow disk or network mount), so that the caller still hears
    // of progress often.
    std::size_t share;
    int64_t next; // where the next piece begins (Mode::Last: ends)
    bool ended = false; // a piece came short: none after it is wanted
    std::atomic<bool> abandoned { false }; // the caller is gone (also looked at between reads)
    bool takerWaits = false;
    int workersWaiting = 0;
};

// Looks for matches that begin in the first `part` of the size bytes at
// hay, which lie at file offset at.
void ParallelScan::search(
    const Shared &s, const unsigned char *hay, std::size_t size, std::size_t part, int64_t at, Piece &piece)
{
    if (s.mode == Mode::All) {
        for (std::size_t p = 0; p < part; ++p) {
            const std::size_t hit = s.pattern.findIn(hay + p, size - p, at + static_cast<int64_t>(p));
            if (hit == SearchPattern::npos || p + hit >= part)
                break;
            p += hit;
            piece.starts.push_back(at + static_cast<int64_t>(p));
        }
    } else if (size > 0) {
        std::size_t length = 0;
        const std::size_t hit = s.pattern.findIn(hay, size, at, &length);
        if (hit < part) {
            piece.first = at + static_cast<int64_t>(hit);
            piece.firstLength = length;
        }
    }
}

int ParallelScan::threadsFor(unsigned cores)
{
    return cores < 2 ? 0 : static_cast<int>(std::min(cores, 4U));
}

ParallelScan::ParallelScan(int fd, const SearchPattern &pattern, Mode mode, int64_t from, int64_t to, int64_t bytesEnd,
    std::size_t largest, std::size_t readSize)
{
    const int threads = threadsFor(std::thread::hardware_concurrency());
    if (threads == 0 || pattern.regexProgram() || pattern.empty() || from >= to || largest == 0 || readSize == 0)
        return;
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0)
        return;
    if (!leavesDescriptorReserve(own)) {
        ::close(own);
        return;
    }
    m_shared = std::make_shared<Shared>(own, pattern, mode, from, to, bytesEnd, largest, readSize);
    m_shared->slots.resize(static_cast<std::size_t>(2 * threads));
    try {
        for (int i = 0; i < threads; ++i) {
            std::thread([shared = m_shared] { work(shared); }).detach();
            m_running = true;
        }
    } catch (const std::system_error &) {
        // Fewer threads than asked: those started do the work.
    }
}

ParallelScan::~ParallelScan()
{
    if (!m_shared)
        return;
    {
        // Under the lock, so that no thread misses it between its look and its wait.
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->abandoned = true;
    }
    m_shared->wake.notify_all();
}

const ParallelScan::Piece &ParallelScan::next()
{
    m_taken.starts.clear();
    m_taken.first = -1;
    m_taken.firstLength = 0;
    if (!m_running)
        return m_taken = Piece {};
    Shared &s = *m_shared;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.done) {
        m_taken.offset = s.mode == Mode::Last ? s.from : m_taken.offset + static_cast<int64_t>(m_taken.size);
        m_taken.size = 0;
        m_taken.error = 0;
        m_taken.errorAt = -1;
        m_taken.endsAt = -1;
        return m_taken;
    }
    Shared::Slot &slot = s.slots[static_cast<std::size_t>(s.taken % static_cast<int64_t>(s.slots.size()))];
    while (!slot.ready) {
        s.takerWaits = true;
        s.wake.wait(lock);
        s.takerWaits = false;
    }
    // The pieces swap, so that each list keeps the room it has grown.
    std::swap(m_taken, slot.piece);
    slot.ready = false;
    ++s.taken;
    s.done = m_taken.last;
    if (s.workersWaiting > 0)
        s.wake.notify_all();
    return m_taken;
}

void ParallelScan::work(const std::shared_ptr<Shared> &shared)
{
    Shared &s = *shared;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[s.readSize + s.overlap]);
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        // A piece's slot is free once the piece as many before it is taken.
        const bool backward = s.mode == Mode::Last;
        const auto left = [&s, backward] { return backward ? s.next > s.from : s.next < s.to; };
        while (!s.abandoned && !s.ended && left() && s.claimed >= s.taken + static_cast<int64_t>(s.slots.size())) {
            ++s.workersWaiting;
            s.wake.wait(lock);
            --s.workersWaiting;
        }
        if (s.abandoned || s.ended || !left())
            return;
        const int64_t index = s.claimed++;
        const int64_t offset = backward ? std::max(s.from, s.next - static_cast<int64_t>(s.share)) : s.next;
        const auto asked = static_cast<std::size_t>(
            backward ? s.next - offset : std::min<int64_t>(static_cast<int64_t>(s.share), s.to - offset));
        s.next = backward ? offset : offset + static_cast<int64_t>(asked);
        Shared::Slot &slot = s.slots[static_cast<std::size_t>(index % static_cast<int64_t>(s.slots.size()))];
        Piece piece;
        std::swap(piece.starts, slot.piece.starts); // its room, from earlier pieces
        lock.unlock();

        const auto began = std::chrono::steady_clock::now();
        piece.offset = offset;
        piece.starts.clear();
        if (!buffer) {
            piece.error = ENOMEM;
            piece.errorAt = backward ? offset + static_cast<int64_t>(asked) : offset;
        }
        else if (!(backward ? searchBackward(s, buffer.get(), asked, piece)
                            : searchForward(s, buffer.get(), asked, piece)))
            return; // abandoned
        const bool whole = piece.error == 0 && piece.endsAt < 0;

        const auto took = std::chrono::steady_clock::now() - began;
        lock.lock();
        if (took < std::chrono::milliseconds(2))
            s.share = std::min(s.share * 2, s.largest);
        else if (took > std::chrono::milliseconds(20))
            s.share = std::max(s.share / 2, s.readSize);
        piece.last = !whole || (backward ? offset <= s.from : offset + static_cast<int64_t>(asked) >= s.to);
        if (!whole)
            s.ended = true;
        slot.piece = std::move(piece);
        slot.ready = true;
        if (s.takerWaits)
            s.wake.notify_all();
    }
}

// Reads part after part, each searched while the read has just put it in
// this core's cache; each read runs on past its part by the bytes a match
// that begins at the part's end covers. False when the caller is gone.
bool ParallelScan::searchForward(const Shared &s, unsigned char *buffer, std::size_t asked, Piece &piece)
{
    while (piece.size < asked && piece.first < 0) {
        if (s.abandoned.load(std::memory_order_relaxed))
            return false;
        const int64_t at = piece.offset + static_cast<int64_t>(piece.size);
        const std::size_t part = std::min(s.readSize, asked - piece.size);
        const ReadResult read = readAt(s, buffer, at, part);
        const std::size_t whole = std::min(read.got, part);
        search(s, buffer, read.got, whole, at, piece);
        piece.size += whole;
        if (whole < part) {
            // Past the part, the next one tells.
            piece.error = read.error;
            piece.errorAt = at + static_cast<int64_t>(whole);
            if (read.error == 0)
                piece.endsAt = piece.errorAt;
            return true;
        }
    }
    if (piece.first >= 0)
        piece.size = asked; // the rest is not wanted
    return true;
}

// The same from the piece's end toward its start, for the last match that
// begins in it. A part whose read fails is not searched: what lies above it
// was.
bool ParallelScan::searchBackward(const Shared &s, unsigned char *buffer, std::size_t asked, Piece &piece)
{
    for (int64_t top = piece.offset + static_cast<int64_t>(asked); top > piece.offset;) {
        if (s.abandoned.load(std::memory_order_relaxed))
            return false;
        const int64_t at = std::max(piece.offset, top - static_cast<int64_t>(s.readSize));
        const auto part = static_cast<std::size_t>(top - at);
        const ReadResult read = readAt(s, buffer, at, part);
        if (read.got < read.wanted) {
            piece.error = read.error;
            piece.errorAt = at + static_cast<int64_t>(read.got);
            if (read.error == 0)
                piece.endsAt = piece.errorAt;
            return true;
        }
        std::size_t length = 0;
        const std::size_t hit = LastMatch(s.pattern, buffer, read.got, at).last(part, &length);
        if (hit != SearchPattern::npos) {
            piece.first = at + static_cast<int64_t>(hit);
            piece.firstLength = length;
            break;
        }
        top = at;
    }
    piece.size = asked;
    return true;
}

// Reads the part at `at` and the bytes after it that a match beginning in
// it may cover, up to the end of the bytes searched.
ParallelScan::ReadResult ParallelScan::readAt(const Shared &s, unsigned char *buffer, int64_t at, std::size_t part)
{
    ReadResult r;
    r.wanted = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(part + s.overlap), s.bytesEnd - at));
    while (r.got < r.wanted) {
        const ssize_t n
            = ::pread(s.fd, buffer + r.got, r.wanted - r.got, static_cast<off_t>(at + static_cast<int64_t>(r.got)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            r.error = n < 0 ? errno : 0;
            break;
        }
        r.got += static_cast<std::size_t>(n);
    }
    return r;
}
