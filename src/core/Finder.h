#pragma once
// Forward search for a byte string over blocks fed in file order. Finds
// occurrences that straddle block boundaries by keeping a carry of the last
// (length - 1) bytes seen; holds nothing else of the file. Qt-free.

#include <cstdint>
#include <string>

class Finder {
public:
    explicit Finder(std::string needle);

    // Starts over at the given file offset (the next block fed begins there).
    void reset(int64_t offset);

    // Feeds the next count bytes of the file. Returns the file offset of the
    // first byte of the first occurrence that ends within these bytes, or -1.
    // Occurrences are reported in order of their first byte.
    int64_t feed(const unsigned char *data, int count);

    const std::string &needle() const { return m_needle; }

private:
    // The first occurrence of the needle in size bytes at hay, or none.
    const char *find(const char *hay, std::size_t size) const;

    std::string m_needle;
    std::string m_window;  // carry followed by the block being examined
    int64_t m_windowStart = 0; // file offset of m_window[0]
};
