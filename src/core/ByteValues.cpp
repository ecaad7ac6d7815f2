/*
 * Reads the leading bytes of a buffer as each of a fixed table of number, character and time
 * formats, and names those formats. rowValue first makes sure the bytes suffice, then builds one
 * integer from them in the row's byte order; the signed, floating-point and time values all derive
 * from that integer, so byte order is settled in unsignedAt alone. The UTF-8 character takes its
 * own path, because its length depends on its bytes.
 */
#include "ByteValues.h"

#include "TextEncoding.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace bytevalues {

namespace {

// Takes the most significant byte first, whatever the machine's own order: 34 12 read as
// little-endian gives 0x1234. n may be at most 8, or the high bytes would be shifted out.
uint64_t unsignedAt(const unsigned char *p, std::size_t n, ByteOrder order)
{
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v = v << 8 | p[order == ByteOrder::Little ? n - 1 - i : i];
    return v;
}

int64_t signedAt(const unsigned char *p, std::size_t n, ByteOrder order)
{
    const uint64_t v = unsignedAt(p, n, order);
    // Eight bytes must not reach the subtraction below: the sign bit alone converts to the lowest
    // int64_t, and subtracting that from a value of zero or more overflows.
    if (n == 8)
        return static_cast<int64_t>(v);
    const uint64_t sign = uint64_t(1) << (8 * n - 1);
    // The sign bit counts as negative weight: for the single byte FE this is 126 - 128 = -2.
    return static_cast<int64_t>(v & (sign - 1)) - static_cast<int64_t>(v & sign);
}

// Bits must be as wide as Float, since memcpy takes sizeof f bytes from it. to_chars without a
// precision writes the shortest text that reads back the same, and adds no terminating zero, so
// the string is built up to the returned end. 3F800000 as a float gives "1".
template <typename Float, typename Bits> std::string floatText(Bits bits)
{
    Float f;
    std::memcpy(&f, &bits, sizeof f);
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    return std::string(text, end);
}

// cut separates a sequence that ran out of bytes from one that is wrong; rowValue drops the
// returned text when it is set.
std::string characterText(const unsigned char *p, std::size_t available, bool &cut)
{
    const Utf8Character read = readUtf8Character(p, available);
    cut = read.status == Utf8Character::Status::Cut;
    if (read.status != Utf8Character::Status::Valid)
        return "invalid";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(read.c));
    const bool control = read.c < 0x20 || (read.c >= 0x7f && read.c < 0xa0);
    return control ? std::string(code) : utf8Of(read.c) + ' ' + code;
}

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Int8:
        return "int8";
    case Kind::UInt8:
        return "uint8";
    case Kind::Int16:
        return "int16";
    case Kind::UInt16:
        return "uint16";
    case Kind::Int32:
        return "int32";
    case Kind::UInt32:
        return "uint32";
    case Kind::Int64:
        return "int64";
    case Kind::UInt64:
        return "uint64";
    case Kind::Float32:
        return "float32";
    case Kind::Float64:
        return "float64";
    case Kind::Utf8:
        return "UTF-8 character";
    case Kind::UnixTime32:
        return "Unix time 32";
    case Kind::UnixTime64:
        return "Unix time 64";
    }
    return "";
}

// A UTF-8 character may span several bytes, but their sequence is fixed by the encoding, so it
// gets no suffix.
bool hasOrder(Kind kind)
{
    return byteCount(kind) > 1 && kind != Kind::Utf8;
}

} // namespace

// The table is built once and the reference stays valid afterwards. Its size must follow the list:
// with too few entries the remaining rows would silently become little-endian Int8.
const std::array<Row, 23> &rows()
{
    constexpr auto L = ByteOrder::Little;
    constexpr auto B = ByteOrder::Big;
    static const std::array<Row, 23> all = { {
        { Kind::Int8, L },
        { Kind::UInt8, L },
        { Kind::Int16, L },
        { Kind::Int16, B },
        { Kind::UInt16, L },
        { Kind::UInt16, B },
        { Kind::Int32, L },
        { Kind::Int32, B },
        { Kind::UInt32, L },
        { Kind::UInt32, B },
        { Kind::Int64, L },
        { Kind::Int64, B },
        { Kind::UInt64, L },
        { Kind::UInt64, B },
        { Kind::Float32, L },
        { Kind::Float32, B },
        { Kind::Float64, L },
        { Kind::Float64, B },
        { Kind::Utf8, L },
        { Kind::UnixTime32, L },
        { Kind::UnixTime32, B },
        { Kind::UnixTime64, L },
        { Kind::UnixTime64, B },
    } };
    return all;
}

std::size_t byteCount(Kind kind)
{
    switch (kind) {
    case Kind::Int8:
    case Kind::UInt8:
        return 1;
    case Kind::Int16:
    case Kind::UInt16:
        return 2;
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Float32:
    case Kind::UnixTime32:
        return 4;
    case Kind::Int64:
    case Kind::UInt64:
    case Kind::Float64:
    case Kind::UnixTime64:
        return 8;
    case Kind::Utf8:
        return 4;
    }
    return 0;
}

std::string rowName(const Row &row)
{
    std::string name = kindName(row.kind);
    if (hasOrder(row.kind))
        name += row.order == ByteOrder::Little ? " LE" : " BE";
    return name;
}

std::string spokenRowName(const Row &row)
{
    std::string name = kindName(row.kind);
    // Gives "Unix time 32-bit little-endian", where the number is heard as a width.
    if (row.kind == Kind::UnixTime32 || row.kind == Kind::UnixTime64)
        name += "-bit";
    if (hasOrder(row.kind))
        name += row.order == ByteOrder::Little ? " little-endian" : " big-endian";
    return name;
}

std::optional<std::string> rowValue(const Row &row, const unsigned char *data, std::size_t available)
{
    // This comes before the length check because byteCount gives the longest character, 4 bytes; a
    // one-byte character at the file's end would otherwise be refused.
    if (row.kind == Kind::Utf8) {
        bool cut = false;
        std::string text = characterText(data, available, cut);
        if (cut)
            return std::nullopt;
        return text;
    }
    const std::size_t n = byteCount(row.kind);
    if (available < n)
        return std::nullopt;
    switch (row.kind) {
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
        return std::to_string(signedAt(data, n, row.order));
    case Kind::UInt8:
    case Kind::UInt16:
    case Kind::UInt32:
    case Kind::UInt64:
        return std::to_string(unsignedAt(data, n, row.order));
    case Kind::Float32:
        // The cast to 32 bits matters: floatText copies only four bytes, and they must be the
        // whole of its argument.
        return floatText<float>(static_cast<uint32_t>(unsignedAt(data, n, row.order)));
    case Kind::Float64:
        return floatText<double>(unsignedAt(data, n, row.order));
    case Kind::UnixTime32:
    case Kind::UnixTime64:
        // Times are signed, so the 32-bit value FFFFFFFF is -1 and reads as 1969-12-31 23:59:59
        // UTC.
        return utcText(signedAt(data, n, row.order));
    case Kind::Utf8:
        break;
    }
    return std::nullopt;
}

std::string utcText(long long seconds)
{
    // Days to a civil date after Howard Hinnant's days_from_civil inverse,
    // which holds for any count of days a 64-bit count of seconds gives.
    long long days = seconds / 86400;
    long long second = seconds % 86400;
    // Division rounds toward zero, so times before 1970 leave a negative remainder: -1 gives day
    // 0, second -1, corrected here to day -1, second 86399.
    if (second < 0) {
        second += 86400;
        --days;
    }
    // Days are counted from 0000-03-01, so that a leap day falls at the end of its year. Zero
    // seconds gives z = 719468, era 4, year 369 of the era and day 306 of that year, which is 1
    // January 1970.
    const long long z = days + 719468;
    // An era is 400 years, or 146097 days. The adjustment makes the division round down for
    // negative z, which keeps dayOfEra from 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153; // from March
    const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const long long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld UTC", year, month, day, second / 3600,
        second / 60 % 60, second % 60);
    return text;
}

} // namespace bytevalues
