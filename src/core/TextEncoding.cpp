/*
 * Converts single characters between code points and the bytes of the four encodings, and picks an
 * encoding from a codeset name. Writing goes through encodeCharacter, which screens out surrogates
 * and values past U+10FFFF before handing over to utf8 or appendUnit; those two check nothing
 * themselves. Reading goes through readUtf8Character, which takes its limits from utf8Lead.
 * Nothing here keeps state between calls.
 */
#include "TextEncoding.h"

#include <langinfo.h>

#include <cctype>

namespace {
bool isSurrogate(char32_t c)
{
    return c >= 0xd800 && c <= 0xdfff;
}

// Expects a code point already screened by the caller: a surrogate would be written as three bytes
// that readUtf8Character rejects. U+20AC takes the three-byte branch and gives e2 82 ac.
std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

// The bytes a lead byte starts and the range its second byte must lie in,
// which excludes overlong forms, surrogates and code points past U+10FFFF.
struct Utf8Lead {
    std::size_t length;
    unsigned char low;
    unsigned char high;
};

// A length of 0 marks a byte that cannot start a multi-byte character: a continuation byte, c0,
// c1, or f5 and above.
Utf8Lead utf8Lead(unsigned char b)
{
    if (b >= 0xc2 && b <= 0xdf)
        return { 2, 0x80, 0xbf };
    if (b == 0xe0)
        return { 3, 0xa0, 0xbf };
    // Has to be tested before the e1 to ef range, which also contains ed and would let surrogates
    // through.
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

void appendUnit(std::string &out, char16_t unit, bool bigEndian)
{
    const char low = static_cast<char>(unit & 0xff);
    const char high = static_cast<char>(unit >> 8);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}
} // namespace

const char *displayName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Latin1:
        return "Latin-1";
    case TextEncoding::Utf16LE:
        return "UTF-16LE";
    case TextEncoding::Utf16BE:
        return "UTF-16BE";
    }
    return "";
}

TextEncoding encodingForCodeset(const char *codeset)
{
    // "UTF-8" from glibc; "utf8", "UTF8" and the like from elsewhere.
    std::string letters;
    // A null codeset skips the loop, leaves letters empty and so gives Latin-1.
    for (const char *p = codeset; p && *p; ++p) {
        if (*p != '-' && *p != '_')
            letters += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    return letters == "utf8" ? TextEncoding::Utf8 : TextEncoding::Latin1;
}

TextEncoding defaultTextEncoding()
{
    return encodingForCodeset(nl_langinfo(CODESET));
}

std::size_t codeUnitSize(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1;
}

std::optional<std::string> encodeCharacter(char32_t c, TextEncoding encoding)
{
    if (isSurrogate(c) || c > 0x10ffff)
        return std::nullopt;
    switch (encoding) {
    case TextEncoding::Utf8:
        return utf8(c);
    case TextEncoding::Latin1:
        if (c > 0xff)
            return std::nullopt;
        return std::string(1, static_cast<char>(c));
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        std::string out;
        if (c < 0x10000) {
            appendUnit(out, static_cast<char16_t>(c), bigEndian);
        } else {
            // U+1F600 less 0x10000 is 0xf600: its top ten bits, 0x3d, give d83d and its low ten,
            // 0x200, give de00. The high surrogate comes first in both byte orders.
            appendUnit(out, static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10)), bigEndian);
            appendUnit(out, static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff)), bigEndian);
        }
        return out;
    }
    }
    return std::nullopt;
}

std::string utf8Of(char32_t c)
{
    return utf8(isSurrogate(c) || c > 0x10ffff ? 0xfffd : c);
}

// Needs i below text.size(), since the first unit is read unchecked. The pair d83d de00 gives
// 0x1f600 and moves i by two; a high surrogate at the end of the text moves it by one.
char32_t nextCharacter(const std::u16string &text, std::size_t &i)
{
    const char32_t c = text[i++];
    if (c >= 0xd800 && c <= 0xdbff && i < text.size() && text[i] >= 0xdc00 && text[i] <= 0xdfff)
        return 0x10000 + ((c - 0xd800) << 10 | (text[i++] - 0xdc00));
    return c;
}

// Length is 0 unless the status is Valid, so a caller stepping through bytes must choose its own
// step past a bad one.
Utf8Character readUtf8Character(const unsigned char *p, std::size_t available)
{
    using Status = Utf8Character::Status;
    if (available == 0)
        return { Status::Cut, 0, 0 };
    if (p[0] < 0x80)
        return { Status::Valid, p[0], 1 };
    const Utf8Lead lead = utf8Lead(p[0]);
    if (lead.length == 0)
        return { Status::Invalid, 0, 0 };
    // Keeps the lead byte's payload bits: the mask is 0x1f, 0x0f or 0x07 for lengths 2, 3 and 4.
    char32_t c = p[0] & (0x7f >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        // Tested before p[i] is read, which keeps the loop within available. Bytes already read
        // have been checked by then, so with two bytes available e2 82 is Cut but e0 80 is
        // Invalid.
        if (i == available)
            return { Status::Cut, 0, 0 };
        const bool fits = i == 1 ? p[i] >= lead.low && p[i] <= lead.high : (p[i] & 0xc0) == 0x80;
        if (!fits)
            return { Status::Invalid, 0, 0 };
        c = c << 6 | (p[i] & 0x3f);
    }
    return { Status::Valid, c, lead.length };
}
