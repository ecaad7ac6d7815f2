#pragma once
// The blocks a person has marked in one window, by where each starts in the
// file. Kept in order; the next and previous mark wrap around at the ends,
// so stepping through the marks comes back to the first. Qt-free.

#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

class BlockMarks {
public:
    // Marks the block that starts at offset, or unmarks it when marked.
    // Returns whether it is marked now.
    bool toggle(int64_t offset);
    [[nodiscard]] bool contains(int64_t offset) const { return m_offsets.count(offset) != 0; }
    [[nodiscard]] bool empty() const { return m_offsets.empty(); }

    // The first mark after offset, or the first of all past the last one;
    // none without marks. A lone mark is its own next and previous. Only
    // marks up to reach count: a file that shrank keeps the marks past its
    // end, should it grow again, but stepping skips them.
    [[nodiscard]] std::optional<int64_t> next(int64_t offset, int64_t reach = INT64_MAX) const;
    // The last mark before offset, or the last of all before the first one.
    [[nodiscard]] std::optional<int64_t> previous(int64_t offset, int64_t reach = INT64_MAX) const;

    // Every mark, lowest first.
    [[nodiscard]] std::vector<int64_t> list() const { return { m_offsets.begin(), m_offsets.end() }; }

private:
    std::set<int64_t> m_offsets;
};
