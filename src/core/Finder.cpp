#include "Finder.h"

#include <algorithm>
#include <cstring>

Finder::Finder(SearchPattern pattern)
    : m_pattern(std::move(pattern))
{
}

Finder::Finder(std::string bytes)
    : m_pattern(SearchPattern::exact(std::move(bytes)))
{
}

void Finder::reset(int64_t offset)
{
    m_carry.clear();
    m_next = offset;
    m_streamStart = -1;
    m_nextStart = offset;
    m_reach = 0;
}

int64_t Finder::feed(int64_t offset, const unsigned char *data, std::size_t count)
{
    if (const auto &program = m_pattern.regexProgram())
        return program->lineLiteral() ? feedLines(offset, data, count, nullptr) : feedExpression(offset, data, count);
    const std::size_t n = m_pattern.longest();
    if (offset != m_next)
        m_carry.clear();
    m_next = offset + static_cast<int64_t>(count);
    if (n == 0 || count == 0)
        return -1; // an empty pattern matches nothing

    // A match that begins in the carry ends within the first n - 1 bytes.
    const std::size_t c = m_carry.size();
    const std::size_t head = std::min(count, n - 1);
    std::size_t length = 0;
    if (c > 0) {
        m_seam.assign(m_carry.begin(), m_carry.end());
        m_seam.insert(m_seam.end(), data, data + head);
        const int64_t seamAt = offset - static_cast<int64_t>(c);
        const std::size_t hit = m_pattern.findIn(m_seam.data(), m_seam.size(), seamAt, &length);
        // One that begins in the new bytes is looked for among them: a
        // longer match may begin before it and end past the seam.
        if (hit < c)
            return found(seamAt + static_cast<int64_t>(hit), length);
    }
    const std::size_t hit = m_pattern.findIn(data, count, offset, &length);
    if (hit != SearchPattern::npos)
        return found(offset + static_cast<int64_t>(hit), length);

    keepCarry(data, count, head, c);
    return -1;
}

void Finder::feedAll(int64_t offset, const unsigned char *data, std::size_t count, std::vector<int64_t> &starts)
{
    if (const auto &program = m_pattern.regexProgram()) {
        if (program->lineLiteral())
            feedLines(offset, data, count, &starts);
        else
            feedAllExpression(offset, data, count, starts);
        return;
    }
    const std::size_t n = m_pattern.longest();
    if (offset != m_next)
        m_carry.clear();
    m_next = offset + static_cast<int64_t>(count);
    if (n == 0 || count == 0)
        return;
    // Matches that begin before m_nextStart have been reported; those that
    // begin in the carry end in the first n - 1 new bytes.
    const std::size_t c = m_carry.size();
    const std::size_t head = std::min(count, n - 1);
    if (c > 0) {
        m_seam.assign(m_carry.begin(), m_carry.end());
        m_seam.insert(m_seam.end(), data, data + head);
        const int64_t seamAt = offset - static_cast<int64_t>(c);
        auto p = static_cast<std::size_t>(std::clamp<int64_t>(m_nextStart - seamAt, 0, static_cast<int64_t>(c)));
        while (p < c) {
            const std::size_t hit
                = m_pattern.findIn(m_seam.data() + p, m_seam.size() - p, seamAt + static_cast<int64_t>(p));
            if (hit == SearchPattern::npos || p + hit >= c)
                break;
            p += hit;
            starts.push_back(seamAt + static_cast<int64_t>(p));
            ++p;
        }
        m_nextStart = std::max(m_nextStart, seamAt + static_cast<int64_t>(p));
    }
    auto p = static_cast<std::size_t>(std::clamp<int64_t>(m_nextStart - offset, 0, static_cast<int64_t>(count)));
    while (p < count) {
        const std::size_t hit = m_pattern.findIn(data + p, count - p, offset + static_cast<int64_t>(p));
        if (hit == SearchPattern::npos)
            break;
        p += hit;
        starts.push_back(offset + static_cast<int64_t>(p));
        ++p;
        m_nextStart = offset + static_cast<int64_t>(p);
    }
    keepCarry(data, count, head, c);
}

void Finder::keepCarry(const unsigned char *data, std::size_t count, std::size_t head, std::size_t c)
{
    const std::size_t n = m_pattern.longest();
    if (count >= n - 1 || c == 0) {
        keepTail(data + (count - head), head, m_next - static_cast<int64_t>(head));
    } else {
        const std::size_t kept = std::min(m_seam.size(), n - 1);
        keepTail(m_seam.data() + (m_seam.size() - kept), kept, m_next - static_cast<int64_t>(kept));
    }
}

void Finder::feedAllExpression(
    int64_t offset, const unsigned char *data, std::size_t count, std::vector<int64_t> &starts)
{
    enterStream(offset, data, count);
    toStream(data, count, &starts);
}

// Readies the stream for count bytes at offset: a new one after a gap or a
// match, which then goes on from them.
void Finder::enterStream(int64_t offset, const unsigned char *data, std::size_t count)
{
    if (offset != m_next || m_streamStart < 0)
        restartStream(offset);
    m_next = offset + static_cast<int64_t>(count);
    if (count > 0) {
        m_lastByte = data[count - 1];
        m_lastByteAt = m_next - 1;
    }
}

// A stream that begins at offset, with the byte before it where known, so
// that ^ matches there only after a line feed.
void Finder::restartStream(int64_t offset)
{
    if (!m_stream)
        m_stream = std::make_unique<RegexProgram::Stream>(m_pattern.regexProgram());
    if (offset == 0) {
        m_stream->restart();
        m_streamStart = 0;
        return;
    }
    const unsigned char before = m_lastByteAt == offset - 1 ? m_lastByte : 0;
    m_stream->restart(&before);
    m_streamStart = offset - 1;
}

int64_t Finder::finish()
{
    if (!m_stream || m_streamStart < 0)
        return -1;
    const int64_t base = m_streamStart;
    m_streamStart = -1;
    const RegexProgram::Match m = m_stream->finish();
    if (!m.found)
        return -1;
    m_matchEnd = base + static_cast<int64_t>(m.end);
    return base + static_cast<int64_t>(m.begin);
}

void Finder::finishAll(std::vector<int64_t> &starts)
{
    if (!m_stream || m_streamStart < 0)
        return;
    const int64_t base = m_streamStart;
    m_streamStart = -1;
    uint64_t from = static_cast<uint64_t>(std::max<int64_t>(m_nextStart - base, 0));
    m_found.clear();
    m_stream->finishAll(m_found, &from);
    for (uint64_t start : m_found)
        starts.push_back(base + static_cast<int64_t>(start));
    m_nextStart = base + static_cast<int64_t>(from);
}

int64_t Finder::feedExpression(int64_t offset, const unsigned char *data, std::size_t count)
{
    enterStream(offset, data, count);
    return toStream(data, count, nullptr);
}

// An expression whose matches lie within a line, and hold a literal: the
// stream sees only the lines with the literal, each whole from its first
// byte, and the line that runs on from one piece to the next (the tail of
// each piece), so a line cut by a piece's edge needs no more care. The
// stream is begun afresh at a line start, ^ matching there, and fed up to
// a line feed, for $; lines without the literal in what it is fed hold no
// match, so where the literal comes often the stream takes the lines
// between too, in longer and longer runs, rather than begin at every line.
// Appends every match to starts, when given; else returns the first as
// feed() does.
int64_t Finder::feedLines(int64_t offset, const unsigned char *data, std::size_t count, std::vector<int64_t> *starts)
{
    const SearchPattern &literal = *m_pattern.regexProgram()->lineLiteral();
    enterStream(offset, data, count);
    const auto *firstFeed = static_cast<const unsigned char *>(std::memchr(data, '\n', count));
    const std::size_t begun = firstFeed ? static_cast<std::size_t>(firstFeed - data) + 1 : count;
    int64_t hit = toStream(data, begun, starts); // the end of the line the stream holds
    if (hit >= 0 || !firstFeed)
        return hit;
    const auto *lastFeed = static_cast<const unsigned char *>(::memrchr(data + begun, '\n', count - begun));
    const std::size_t whole = lastFeed ? static_cast<std::size_t>(lastFeed - data) + 1 : begun;
    std::size_t fed = begun; // the stream has the lines up to here
    for (std::size_t p = begun; p < whole;) {
        const std::size_t found = literal.findIn(data + p, whole - p, offset + static_cast<int64_t>(p));
        if (found == SearchPattern::npos)
            break;
        const std::size_t at = p + found; // no literal holds a line feed: its line ends by whole
        const auto *before = static_cast<const unsigned char *>(::memrchr(data + p, '\n', at - p));
        const std::size_t lineStart = before ? static_cast<std::size_t>(before - data) + 1 : p;
        if (lineStart - fed <= NearLines) {
            m_reach = std::min(2 * m_reach + NearLines, FarthestReach);
        } else {
            m_reach = 0;
            beginLine(offset + static_cast<int64_t>(lineStart));
            fed = lineStart;
        }
        const std::size_t last = std::min(at + m_reach, whole - 1);
        const auto *end = static_cast<const unsigned char *>(std::memchr(data + last, '\n', whole - last));
        const std::size_t runEnd = static_cast<std::size_t>(end - data) + 1;
        hit = toStream(data + fed, runEnd - fed, starts);
        if (hit >= 0)
            return hit;
        p = fed = runEnd;
    }
    if (fed != whole)
        beginLine(offset + static_cast<int64_t>(whole));
    return toStream(data + whole, count - whole, starts);
}

void Finder::beginLine(int64_t offset)
{
    m_stream->restart();
    m_streamStart = offset;
}

// Feeds bytes that go on from those the stream has: appends each match to
// starts, or returns the first (and ends the stream) when starts is null.
int64_t Finder::toStream(const unsigned char *data, std::size_t count, std::vector<int64_t> *starts)
{
    if (starts) {
        uint64_t from = static_cast<uint64_t>(std::max<int64_t>(m_nextStart - m_streamStart, 0));
        m_found.clear();
        m_stream->feedAll(data, count, m_found, &from);
        for (uint64_t start : m_found)
            starts->push_back(m_streamStart + static_cast<int64_t>(start));
        m_nextStart = m_streamStart + static_cast<int64_t>(from);
        return -1;
    }
    const RegexProgram::Match m = m_stream->feed(data, count);
    if (!m.found)
        return -1;
    const int64_t base = m_streamStart;
    m_streamStart = -1; // the next match begins after these bytes
    m_matchEnd = base + static_cast<int64_t>(m.end);
    return base + static_cast<int64_t>(m.begin);
}

int64_t Finder::found(int64_t at, std::size_t length)
{
    m_carry.clear();
    m_matchEnd = at + static_cast<int64_t>(length);
    return at;
}

// The next carry: the tail of these bytes (at that file offset) from the
// earliest place where they are the start of a match.
void Finder::keepTail(const unsigned char *tail, std::size_t size, int64_t at)
{
    const auto alignment = static_cast<int64_t>(m_pattern.alignment());
    for (std::size_t p = 0; p < size; ++p) {
        const std::size_t start = m_pattern.findStart(tail + p, size - p);
        if (start == SearchPattern::npos)
            break;
        p += start;
        if ((at + static_cast<int64_t>(p)) % alignment == 0 && m_pattern.prefixMatches(tail + p, size - p)) {
            m_carry.assign(tail + p, tail + size);
            return;
        }
    }
    m_carry.clear();
}
