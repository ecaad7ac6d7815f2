#include "BlockText.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char32_t Replacement = 0xfffd;

// One character read from the block: its code point and its bytes.
struct Decoded {
    char32_t c;
    std::size_t length;
};

// The bytes a lead byte starts and the range its second byte must lie in,
// which excludes overlong forms, surrogates and code points past U+10FFFF.
struct Utf8Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

Utf8Lead utf8Lead(unsigned char b)
{
    if (b >= 0xc2 && b <= 0xdf)
        return { 2, 0x80, 0xbf };
    if (b == 0xe0)
        return { 3, 0xa0, 0xbf };
    if (b == 0xed)
        return { 3, 0x80, 0x9f };
    if (b >= 0xe1 && b <= 0xef)
        return { 3, 0x80, 0xbf };
    if (b == 0xf0)
        return { 4, 0x90, 0xbf };
    if (b >= 0xf1 && b <= 0xf3)
        return { 4, 0x80, 0xbf };
    if (b == 0xf4)
        return { 4, 0x80, 0x8f };
    return { 0, 0, 0 };
}

Decoded utf8At(const unsigned char *p, std::size_t available)
{
    if (p[0] < 0x80)
        return { p[0], 1 };
    const Utf8Lead lead = utf8Lead(p[0]);
    if (lead.length == 0 || lead.length > available || p[1] < lead.low || p[1] > lead.high)
        return { Replacement, 1 };
    char32_t c = p[0] & (0x7f >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return { Replacement, 1 };
        c = c << 6 | (p[i] & 0x3f);
    }
    return { c, lead.length };
}

char16_t unitAt(const unsigned char *p, bool bigEndian)
{
    return static_cast<char16_t>(bigEndian ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
}

bool isHigh(char16_t u)
{
    return u >= 0xd800 && u <= 0xdbff;
}
bool isLow(char16_t u)
{
    return u >= 0xdc00 && u <= 0xdfff;
}

// available >= 2 and the unit at p is not zero.
Decoded utf16At(const unsigned char *p, std::size_t available, bool bigEndian)
{
    const char16_t u = unitAt(p, bigEndian);
    if (isLow(u))
        return { Replacement, 2 };
    if (!isHigh(u))
        return { u, 2 };
    if (available < 4 || !isLow(unitAt(p + 2, bigEndian)))
        return { Replacement, 2 };
    return { static_cast<char32_t>(0x10000 + ((u - 0xd800) << 10 | (unitAt(p + 2, bigEndian) - 0xdc00))), 4 };
}

void append(BlockText &out, char32_t c, std::size_t offset)
{
    if (c == U'\n' && !out.text.empty() && out.text.back() == u'\r') {
        out.text.back() = u'\n'; // the CR of the pair stays the character's start
        return;
    }
    if (c < 0x10000) {
        out.text += static_cast<char16_t>(c);
        out.byteOffsets.push_back(offset);
    } else {
        out.text += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
        out.text += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
        out.byteOffsets.insert(out.byteOffsets.end(), 2, offset);
    }
}
} // namespace

BlockText decodeBlock(const unsigned char *data, std::size_t size, TextEncoding encoding)
{
    BlockText out;
    if (!data)
        return out;
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        std::size_t i = 0;
        while (i < size) {
            if (size - i == 1) {
                append(out, Replacement, i++);
                break;
            }
            if (unitAt(data + i, bigEndian) == 0)
                break;
            const Decoded d = utf16At(data + i, size - i, bigEndian);
            append(out, d.c, i);
            i += d.length;
        }
        out.byteCount = i;
        return out;
    }

    const auto *zero = static_cast<const unsigned char *>(std::memchr(data, 0, size));
    const std::size_t end = zero ? static_cast<std::size_t>(zero - data) : size;
    for (std::size_t i = 0; i < end;) {
        const Decoded d = encoding == TextEncoding::Latin1 ? Decoded { data[i], 1 } : utf8At(data + i, end - i);
        append(out, d.c, i);
        i += d.length;
    }
    out.byteCount = end;
    return out;
}

std::pair<std::size_t, std::size_t> characterRange(const BlockText &block, std::size_t begin, std::size_t end)
{
    const auto &offsets = block.byteOffsets;
    end = std::min(end, block.byteCount);
    if (begin >= end)
        return { offsets.size(), offsets.size() };
    // The last character starting at or before begin holds it.
    auto first = std::upper_bound(offsets.begin(), offsets.end(), begin);
    if (first != offsets.begin())
        first = std::lower_bound(offsets.begin(), first, *(first - 1));
    const auto last = std::lower_bound(offsets.begin(), offsets.end(), end);
    return { static_cast<std::size_t>(first - offsets.begin()), static_cast<std::size_t>(last - offsets.begin()) };
}
