#pragma once
// A block's bytes as the text view shows them, in the window's encoding, and
// where each shown character came from. Qt-free.
//
// The text ends at the first zero byte (a zero code unit in UTF-16). A line
// feed stands for each CR LF pair; other control characters are kept. Every
// byte that does not decode (a sequence cut at the block's edge, an invalid
// or overlong sequence, an encoded surrogate) shows as one U+FFFD of its
// own, so a bad byte never hides or shifts the characters after it; in
// UTF-16 the unit is the two-byte code unit (an unpaired surrogate) and a
// lone last byte.

#include "TextEncoding.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct BlockText {
    // The characters, as UTF-16 code units. For a QString take them as they
    // are, QString(reinterpret_cast<const QChar *>(text.data()), size):
    // QString::fromStdU16String drops a leading U+FEFF or U+FFFE as a byte
    // order mark.
    std::u16string text;
    // For each code unit of text, the offset in the block of the first byte
    // of its character: both halves of a surrogate pair hold the same one,
    // the line feed that stands for CR LF holds the CR's.
    std::vector<std::size_t> byteOffsets;
    // The bytes the text covers: up to the zero that ended it, or all.
    std::size_t byteCount = 0;
};

[[nodiscard]] BlockText decodeBlock(const unsigned char *data, std::size_t size, TextEncoding encoding);

// Every one of the bytes as text in the encoding, for copying: zeros and
// CR LF pairs are kept as they are; bad bytes become U+FFFD as above.
[[nodiscard]] std::u16string decodeBytes(const unsigned char *data, std::size_t size, TextEncoding encoding);

// The code units [first, second) of the text whose characters hold any of
// the bytes [begin, end) of the block; first == second when none do.
std::pair<std::size_t, std::size_t> characterRange(const BlockText &block, std::size_t begin, std::size_t end);
