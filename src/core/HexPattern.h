#pragma once
// The search text read as bytes written in hex: two hex digits a byte, in
// either case, with spaces or tabs between bytes (never inside one) or none.
// Qt-free.

#include <string>

struct HexPattern {
    std::string bytes;
    // What is wrong with the text (in UTF-8), or empty.
    std::string error;
};

// text is UTF-16, as typed; positions in messages count characters from 1.
[[nodiscard]] HexPattern parseHexPattern(const std::u16string &text);
