#include "Finder.h"

#include <algorithm>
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

int64_t Finder::feed(const unsigned char *data, int count)
{
    const std::size_t n = m_needle.size();
    if (n == 0 || count <= 0)
        return -1; // an empty text matches nothing

    m_window.append(reinterpret_cast<const char *>(data), static_cast<std::size_t>(count));

    // The carry holds fewer than n bytes, so every occurrence found here ends
    // in the new bytes and none was reported before.
    const void *hit = ::memmem(m_window.data(), m_window.size(), m_needle.data(), n);
    if (hit) {
        const auto index = static_cast<const char *>(hit) - m_window.data();
        return m_windowStart + index;
    }

    // Keep the last n - 1 bytes as the next carry.
    const std::size_t keep = std::min(m_window.size(), n - 1);
    const std::size_t drop = m_window.size() - keep;
    if (drop) {
        m_window.erase(0, drop);
        m_windowStart += static_cast<int64_t>(drop);
    }
    return -1;
}
