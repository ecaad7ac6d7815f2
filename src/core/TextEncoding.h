#pragma once
// The encodings a viewer window reads its bytes in, and single characters
// written in them. Qt-free.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

enum class TextEncoding { Utf8, Latin1, Utf16LE, Utf16BE };

// In menu order.
constexpr std::array<TextEncoding, 4> allTextEncodings
    = { TextEncoding::Utf8, TextEncoding::Latin1, TextEncoding::Utf16LE, TextEncoding::Utf16BE };

// "UTF-8", "Latin-1", "UTF-16LE", "UTF-16BE".
const char *displayName(TextEncoding encoding);

// UTF-8 when the codeset names UTF-8 (in any of its spellings), else Latin-1.
TextEncoding encodingForCodeset(const char *codeset);

// The encoding new windows start with: the one of the locale's codeset. Ask
// after the program has set its locale (the Qt application object does).
TextEncoding defaultTextEncoding();

// The bytes of one code unit: a character's bytes begin at a multiple of it
// from the start of a text (2 in UTF-16, 1 in the others).
std::size_t codeUnitSize(TextEncoding encoding);

// The bytes of one character in the encoding, or nothing when the encoding
// cannot write it (or it is not a character: a surrogate, beyond U+10FFFF).
std::optional<std::string> encodeCharacter(char32_t c, TextEncoding encoding);

// The UTF-8 bytes of a character, for messages; U+FFFD for a non-character.
std::string utf8Of(char32_t c);

// The character of UTF-16 text at i, moving i past it; an unpaired surrogate
// is a character of its own (which no encoding writes).
char32_t nextCharacter(const std::u16string &text, std::size_t &i);

// One UTF-8 character read from the start of at most available bytes.
struct Utf8Character {
    enum class Status {
        Valid,
        Invalid, // not UTF-8: a stray or bad byte, an overlong form, a surrogate
        Cut, // a valid start whose remaining bytes lie beyond available
    };
    Status status;
    char32_t c; // the code point when valid
    std::size_t length; // the bytes it takes when valid
};
[[nodiscard]] Utf8Character readUtf8Character(const unsigned char *p, std::size_t available);
