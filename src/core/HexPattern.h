#pragma once
// The search text read as bytes written in hex: two hex digits a byte, in
// either case, with spaces or tabs between bytes (never inside one) or none.
// "??" stands for any one byte. Qt-free.

#include <string>
#include <vector>

struct HexPattern {
    std::string bytes; // a wildcard's place holds 0
    std::vector<bool> anyByte; // per byte: a wildcard; empty when there are none
    // What is wrong with the text (in UTF-8), or empty.
    std::string error;
};

// text is UTF-16, as typed; positions in messages count characters from 1.
[[nodiscard]] HexPattern parseHexPattern(const std::u16string &text);
