#pragma once
// What the bytes at the cursor read as: integers of one to eight bytes in
// either byte order, floating-point numbers, a UTF-8 character and a Unix
// time. Qt-free.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace bytevalues {

enum class Kind {
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float32,
    Float64,
    Utf8,
    UnixTime32,
    UnixTime64
};
enum class ByteOrder { Little, Big };

struct Row {
    Kind kind;
    ByteOrder order; // Little for the one-byte rows and the UTF-8 character
};

// The most bytes a row reads.
constexpr std::size_t MaxBytes = 8;

// The rows in the order they are shown.
const std::array<Row, 23> &rows();

// The bytes a row reads; for the UTF-8 character, the most it may take.
std::size_t byteCount(Kind kind);

// "int16 LE", "float64 BE", "UTF-8 character", "Unix time 32 LE".
std::string rowName(const Row &row);
// The name as a screen reader says it: "int16 little-endian".
std::string spokenRowName(const Row &row);

// What the first bytes of data read as, of which available are in the
// file; nothing when the row's bytes run past the file's end. Integers in
// decimal, floating-point numbers in the shortest text that reads back to
// the same value, the character as "é U+00E9" ("U+000A" alone for a control
// character, "invalid" for bytes that are not UTF-8), a Unix time as
// "2024-01-02 03:04:05 UTC".
[[nodiscard]] std::optional<std::string> rowValue(const Row &row, const unsigned char *data, std::size_t available);

// Seconds since 1970-01-01 00:00:00 UTC as "YYYY-MM-DD hh:mm:ss UTC", for
// any 64-bit count (the year then has more digits, or a sign).
std::string utcText(long long seconds);

} // namespace bytevalues
