/*
 * Reads typed text into bytes to search for, one character at a time, pairing digits through a
 * pending first half. The first fault ends the parse with a message and no bytes; blanks are
 * skipped between pairs, and a wildcard is recorded beside the bytes.
 */
#include "HexPattern.h"

#include "TextEncoding.h"

#include <cstdio>

namespace {
int hexValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

std::string shown(char32_t c)
{
    // Control characters and lone surrogates can't be shown in a message, so they are given by
    // code point instead.
    if (c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && !(c >= 0xd800 && c <= 0xdfff))
        return "'" + utf8Of(c) + "'";
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

bool onlyBlanksFrom(const std::u16string &text, std::size_t i)
{
    return text.find_first_not_of(u" \t", i) == std::u16string::npos;
}

HexPattern failure(std::string message)
{
    return { {}, {}, std::move(message) };
}
} // namespace

HexPattern parseHexPattern(const std::u16string &text)
{
    HexPattern result;
    int high = -1; // the first digit of a byte begun, or Wildcard
    constexpr int Wildcard = 16;
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCharacter(text, i);
        ++position;
        if (c == ' ' || c == '\t') {
            // Blanks that run to the end of the text are let through, so "4d 5 " is reported as an
            // odd number of digits.
            if (high >= 0 && !onlyBlanksFrom(text, i))
                return failure(
                    std::string(c == ' ' ? "Space" : "Tab") + " inside a byte at position " + std::to_string(position));
            continue;
        }
        const int value = c == '?' ? Wildcard : hexValue(c);
        if (value < 0)
            return failure("Not a hex digit: " + shown(c) + " at position " + std::to_string(position));
        if (high < 0) {
            high = value;
            continue;
        }
        // Both halves must be of one kind. The position named is that of the question mark: 2 for
        // "4?", 1 for "?4".
        if ((high == Wildcard) != (value == Wildcard))
            return failure("A wildcard is a whole byte, ??, at position "
                + std::to_string(value == Wildcard ? position : position - 1));
        if (value == Wildcard) {
            result.anyByte.resize(result.bytes.size());
            result.anyByte.push_back(true);
            result.bytes += '\0';
        } else {
            result.bytes += static_cast<char>(high << 4 | value);
            if (!result.anyByte.empty())
                result.anyByte.push_back(false);
        }
        high = -1;
    }
    if (high >= 0)
        return failure("Odd number of hex digits");
    if (result.bytes.empty())
        return failure("No bytes given");
    return result;
}
