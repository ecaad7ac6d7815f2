#pragma once
// A typed search text as the bytes to look for in a window's encoding.
// Qt-free.

#include "TextEncoding.h"

#include <string>
#include <vector>

struct SearchUnits {
    // One unit per character of the text, each the byte strings that match
    // it: the character itself first, then (when case does not matter) its
    // other cases that the encoding can write, however many bytes they take.
    // Empty on error.
    std::vector<std::vector<std::string>> units;
    // Why the text cannot be searched (in UTF-8), or empty.
    std::string error;
};

// text is UTF-16, as typed.
[[nodiscard]] SearchUnits encodeSearchText(const std::u16string &text, TextEncoding encoding, bool matchCase);

// The byte strings that match the character c written as bytes in
// encoding: bytes first, then (when case does not matter) c's other cases
// that the encoding can write.
[[nodiscard]] std::vector<std::string> characterUnit(
    char32_t c, std::string bytes, TextEncoding encoding, bool matchCase);
