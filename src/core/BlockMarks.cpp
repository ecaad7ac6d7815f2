/*
 * Keeps the marks in an ordered set, so that a step in either direction is a bound search with one
 * wrap.
 */
#include "BlockMarks.h"

#include <iterator>

bool BlockMarks::toggle(int64_t offset)
{
    if (m_offsets.erase(offset) != 0)
        return false;
    m_offsets.insert(offset);
    return true;
}

std::optional<int64_t> BlockMarks::next(int64_t offset, int64_t reach) const
{
    const auto after = m_offsets.upper_bound(offset);
    if (after != m_offsets.end() && *after <= reach)
        return *after;
    if (!m_offsets.empty() && *m_offsets.begin() <= reach)
        return *m_offsets.begin();
    return std::nullopt;
}

std::optional<int64_t> BlockMarks::previous(int64_t offset, int64_t reach) const
{
    // Marks past reach are as if not there.
    const auto end = m_offsets.upper_bound(reach);
    // With marks 10 and 50 and reach 40, end stands at 50: stepping back from 45 or from 5 gives
    // 10 both times.
    auto before = offset > reach ? end : m_offsets.lower_bound(offset);
    if (before == m_offsets.begin())
        before = end; // wraps to the last one within reach
    if (before == m_offsets.begin())
        return std::nullopt;
    return *std::prev(before);
}
