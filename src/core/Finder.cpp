#include "Finder.h"

#include <algorithm>
#include <cstring>
#include <string.h> // memmem

Finder::Finder(std::string needle)
    : m_needle(std::move(needle))
{
}

void Finder::reset(int64_t offset)
{
    m_window.clear();
    m_windowStart = offset;
}

const char *Finder::find(const char *hay, std::size_t size) const
{
    const std::size_t n = m_needle.size();
    if (size < n)
        return nullptr;
    if (n > 32)
        return static_cast<const char *>(::memmem(hay, size, m_needle.data(), n));
    // Short texts: candidates by their first byte (memchr is vectorised),
    // then the rest compared; cheaper than memmem's set-up on every block.
    const char first = m_needle[0];
    const char *end = hay + size - n + 1;
    for (const char *p = hay; p < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, first, static_cast<std::size_t>(end - p)));
        if (!p)
            return nullptr;
        if (std::memcmp(p + 1, m_needle.data() + 1, n - 1) == 0)
            return p;
    }
    return nullptr;
}

int64_t Finder::feed(const unsigned char *data, int count)
{
    const std::size_t n = m_needle.size();
    if (n == 0 || count <= 0)
        return -1; // an empty text matches nothing

    m_window.append(reinterpret_cast<const char *>(data), static_cast<std::size_t>(count));

    // The carry holds fewer than n bytes, so every occurrence found here ends
    // in the new bytes and none was reported before.
    const char *hit = find(m_window.data(), m_window.size());
    if (hit)
        return m_windowStart + (hit - m_window.data());

    // Keep the last n - 1 bytes as the next carry.
    const std::size_t keep = std::min(m_window.size(), n - 1);
    const std::size_t drop = m_window.size() - keep;
    if (drop) {
        m_window.erase(0, drop);
        m_windowStart += static_cast<int64_t>(drop);
    }
    return -1;
}
