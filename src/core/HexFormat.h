#pragma once
// What a hex page shows for each byte, and where it shows it. Qt-free.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hexpage {

constexpr int BytesPerLine = 16;

// Cell positions on the page, in pixels from its top-left corner.
constexpr int hexX(int i) { return 20 + 20 * i; }
constexpr int charX(int i) { return 380 + 10 * i; }
constexpr int lineY(int k) { return 15 + 15 * k; }

// Lines a block of count bytes takes: count / 16 rounded up.
constexpr int lineCount(int count) { return count <= 0 ? 0 : (count + BytesPerLine - 1) / BytesPerLine; }

// Outer size of a viewer window that fits one page of a block.
constexpr int windowHeight(int blockSize) { return (blockSize / BytesPerLine) * 15 + 60; }
constexpr int windowWidth() { return 570; }

struct HexText {
    char digits[3]; // two lower-case digits and a terminator
};

// Two lower-case hexadecimal digits for every byte value.
const std::array<HexText, 256> &hexTexts();

// The character shown for a byte: itself when printable ASCII, else '.'.
constexpr char charText(unsigned char b) { return (b >= 0x20 && b <= 0x7e) ? static_cast<char>(b) : '.'; }

// Bytes as copied: their hex texts separated by single spaces, "4d 5a 90 00".
std::string bytesAsHex(const unsigned char *data, std::size_t count);

// One line as a screen reader hears it: the hex texts separated by single
// spaces, two spaces, then the characters.
std::string lineAsText(const unsigned char *data, int count);

} // namespace hexpage
