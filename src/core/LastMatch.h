#pragma once
// The last match in a piece of a file, for the searches toward its start.
// Qt-free.

#include "SearchPattern.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The matches lying wholly in a chunk, hay[0, size), at file offset at.
class LastMatch {
public:
    LastMatch(const SearchPattern &pattern, const unsigned char *hay, std::size_t size, int64_t at)
        : m_pattern(pattern)
        , m_hay(hay)
        , m_size(size)
        , m_at(at)
        , m_reach(pattern.longest() - 1)
    {
    }

    // The index of the last match that begins before `before`, or npos.
    // Looked for in pieces from the back, each twice as long as the one
    // after it, so that the last one is found near where it lies; a chunk
    // without any is scanned once.
    std::size_t last(std::size_t before, std::size_t *length) const
    {
        std::size_t piece = 4096;
        for (std::size_t pieceEnd = before; pieceEnd > 0; piece = std::min(piece * 2, LongestPiece)) {
            const std::size_t pieceStart = pieceEnd > piece ? pieceEnd - piece : 0;
            std::size_t known = first(pieceStart, pieceEnd, length);
            if (known == SearchPattern::npos) {
                pieceEnd = pieceStart;
                continue;
            }
            // The last lies in [known, to): halve that while the half after
            // the middle holds one, so that dense matches cost no more than
            // rare ones.
            std::size_t to = pieceEnd;
            while (to - known > 64) {
                const std::size_t middle = known + (to - known) / 2;
                std::size_t covers = 0;
                const std::size_t later = first(middle, to, &covers);
                if (later == SearchPattern::npos) {
                    to = middle;
                } else {
                    known = later;
                    *length = covers;
                }
            }
            for (std::size_t covers = 0, next; (next = first(known + 1, to, &covers)) != SearchPattern::npos;) {
                known = next;
                *length = covers;
            }
            return known;
        }
        return SearchPattern::npos;
    }

private:
    static constexpr std::size_t LongestPiece = 1 << 18;

    // The first match that begins in [from, to), or npos.
    std::size_t first(std::size_t from, std::size_t to, std::size_t *length) const
    {
        if (from >= to)
            return SearchPattern::npos;
        const std::size_t end = std::min(m_size, to + m_reach);
        const std::size_t hit = m_pattern.findIn(m_hay + from, end - from, m_at + static_cast<int64_t>(from), length);
        return hit != SearchPattern::npos && from + hit < to ? from + hit : SearchPattern::npos;
    }

    const SearchPattern &m_pattern;
    const unsigned char *m_hay;
    std::size_t m_size;
    int64_t m_at;
    std::size_t m_reach;
};
