/*
 * Parses a whole string as a signed 64-bit integer: leading spaces, a sign, a hex prefix, then
 * digits up to the end. Anything left over, trailing spaces included, gives no value.
 */
#include "Integer.h"

namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<int64_t> parseInteger(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it is no number.
    if (i >= s.size())
        return std::nullopt;

    uint64_t value = 0;
    if (hex) {
        for (; i < s.size(); ++i) {
            const int d = hexValue(s[i]);
            if (d < 0)
                return std::nullopt;
            // Another shift would push out a set top digit; leading zeros never trip this.
            if (value >> 60)
                return std::nullopt; // more than sixteen significant digits
            value = (value << 4) | static_cast<uint64_t>(d);
        }
        const auto pattern = static_cast<int64_t>(value);
        // Sixteen digits are taken as a bit pattern, so xffffffffffffffff is -1. Negating while
        // unsigned wraps instead of overflowing.
        return negative ? static_cast<int64_t>(0 - value) : pattern;
    }

    // Accumulate the magnitude; INT64_MIN's magnitude is one more than INT64_MAX.
    const uint64_t limit = negative ? uint64_t{INT64_MAX} + 1 : uint64_t{INT64_MAX};
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto d = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so value never passes limit: after 922337203685477580 a 7
        // still fits, an 8 only with a minus sign.
        if (value > (limit - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    // INT64_MIN is returned directly, as its magnitude has no positive int64_t to negate.
    if (negative)
        return value == uint64_t{INT64_MAX} + 1 ? INT64_MIN : -static_cast<int64_t>(value);
    return static_cast<int64_t>(value);
}
