/*
 * Turns raw bytes into UTF-16 text and maps spans of bytes back to that text. Both public decoders
 * run the same loop, decode, which takes one character at a time and hands it to append; the flags
 * of a Reading make the difference between the view's text and a copy's. When offsets are wanted,
 * append adds one for each code unit, and characterRange relies on that and on the offsets never
 * decreasing to find its ends by binary search.
 */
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

// A failure consumes a single byte, so decoding resumes at the very next one: C3 41 gives U+FFFD
// and then A.
Decoded utf8At(const unsigned char *p, std::size_t available)
{
    const Utf8Character read = readUtf8Character(p, available);
    if (read.status != Utf8Character::Status::Valid)
        return { Replacement, 1 };
    return { read.c, read.length };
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

// available >= 2.
Decoded utf16At(const unsigned char *p, std::size_t available, bool bigEndian)
{
    const char16_t u = unitAt(p, bigEndian);
    // A valid pair is consumed whole from its high half, so a low half met here has no partner.
    if (isLow(u))
        return { Replacement, 2 };
    if (!isHigh(u))
        return { u, 2 };
    // The length is tested first because the second unit lies in p[2] and p[3]. When that unit is
    // not a low half it is left unconsumed and decoded on its own next.
    if (available < 4 || !isLow(unitAt(p + 2, bigEndian)))
        return { Replacement, 2 };
    // For D83D DE00 the halves give 0x3d << 10 | 0x200 = 0xf600, and adding 0x10000 makes U+1F600.
    return { static_cast<char32_t>(0x10000 + ((u - 0xd800) << 10 | (unitAt(p + 2, bigEndian) - 0xdc00))), 4 };
}

// How a run of bytes is taken: the text view ends at a zero, shows CR LF as
// one line feed and maps characters back to bytes; a copy keeps every byte
// and needs no map.
struct Reading {
    bool endAtZero;
    bool joinCrLf;
    bool mapOffsets;
};

void append(BlockText &out, char32_t c, std::size_t offset, const Reading &reading)
{
    // Only a CR directly before the line feed is replaced, so CR CR LF gives a CR and one line
    // feed. Returning without adding an offset keeps byteOffsets as long as text.
    if (reading.joinCrLf && c == U'\n' && !out.text.empty() && out.text.back() == u'\r') {
        out.text.back() = u'\n'; // the CR of the pair stays the character's start
        return;
    }
    const bool pair = c >= 0x10000;
    if (!pair) {
        out.text += static_cast<char16_t>(c);
    } else {
        out.text += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
        out.text += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
    }
    if (reading.mapOffsets)
        out.byteOffsets.insert(out.byteOffsets.end(), pair ? 2 : 1, offset);
}

BlockText decode(const unsigned char *data, std::size_t size, TextEncoding encoding, const Reading &reading)
{
    BlockText out;
    if (!data)
        return out;
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        std::size_t i = 0;
        while (i < size) {
            // A lone last byte has to be dealt with before unitAt and utf16At, which both read two
            // bytes.
            if (size - i == 1) {
                append(out, Replacement, i++, reading);
                break;
            }
            // The whole unit is tested, since one zero byte is ordinary here: A is 41 00 in
            // little-endian order.
            if (reading.endAtZero && unitAt(data + i, bigEndian) == 0)
                break;
            const Decoded d = utf16At(data + i, size - i, bigEndian);
            append(out, d.c, i, reading);
            i += d.length;
        }
        out.byteCount = i;
        return out;
    }

    // No multi-byte UTF-8 sequence contains a zero byte, so the end can be found before decoding.
    // A sequence the zero interrupts is then cut at end and shows as bad bytes.
    const auto *zero = reading.endAtZero ? static_cast<const unsigned char *>(std::memchr(data, 0, size)) : nullptr;
    const std::size_t end = zero ? static_cast<std::size_t>(zero - data) : size;
    for (std::size_t i = 0; i < end;) {
        const Decoded d = encoding == TextEncoding::Latin1 ? Decoded { data[i], 1 } : utf8At(data + i, end - i);
        append(out, d.c, i, reading);
        i += d.length;
    }
    out.byteCount = end;
    return out;
}
} // namespace

BlockText decodeBlock(const unsigned char *data, std::size_t size, TextEncoding encoding)
{
    return decode(data, size, encoding, Reading { true, true, true });
}

std::u16string decodeBytes(const unsigned char *data, std::size_t size, TextEncoding encoding)
{
    return decode(data, size, encoding, Reading { false, false, false }).text;
}

// With the bytes C3 A9 41 the offsets are 0 and 2; asking for byte 1 alone, [1, 2), finds the
// first character and returns [0, 1). An empty request, or one wholly past byteCount, gives the
// text's end twice.
std::pair<std::size_t, std::size_t> characterRange(const BlockText &block, std::size_t begin, std::size_t end)
{
    const auto &offsets = block.byteOffsets;
    end = std::min(end, block.byteCount);
    if (begin >= end)
        return { offsets.size(), offsets.size() };
    // The last character starting at or before begin holds it.
    auto first = std::upper_bound(offsets.begin(), offsets.end(), begin);
    // Stepping back one entry could land on the second half of a surrogate pair; searching for
    // that entry's offset again moves to the first half, so a pair is not split.
    if (first != offsets.begin())
        first = std::lower_bound(offsets.begin(), first, *(first - 1));
    const auto last = std::lower_bound(offsets.begin(), offsets.end(), end);
    return { static_cast<std::size_t>(first - offsets.begin()), static_cast<std::size_t>(last - offsets.begin()) };
}
