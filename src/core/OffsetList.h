#pragma once
// A long list of file offsets kept in pages of a fixed size, so that it
// grows without ever copying what it holds: eight bytes an offset and a
// little, however many millions. Qt-free.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class OffsetList {
public:
    static constexpr std::size_t PageSize = std::size_t(1) << 16;

    void append(const int64_t *offsets, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (m_size % PageSize == 0)
                m_pages.push_back(std::make_unique<int64_t[]>(PageSize));
            m_pages.back()[m_size % PageSize] = offsets[i];
            ++m_size;
        }
    }
    [[nodiscard]] int64_t at(std::size_t i) const { return m_pages[i / PageSize][i % PageSize]; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    void clear()
    {
        m_pages.clear();
        m_size = 0;
    }

private:
    std::vector<std::unique_ptr<int64_t[]>> m_pages;
    std::size_t m_size = 0;
};
