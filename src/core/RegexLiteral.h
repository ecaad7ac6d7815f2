#pragma once
// What a quick look at a regular expression's text tells a search: whether
// every match lies within one line, and a literal every match holds. A line
// without that literal then needs no regular expression at all. The look is
// conservative: whatever it does not know makes the expression "not within
// a line" or leaves the literal shorter. Qt-free.

#include "SearchPattern.h"

#include <string>

struct LineLiteral {
    bool oneLine = false; // no match can hold a line feed
    std::string literal; // bytes every match holds; may be empty
};

// expression is in UTF-8 when utf8 (a character may take several bytes),
// else a byte a character.
[[nodiscard]] LineLiteral findLineLiteral(const std::string &expression, bool utf8);

// The literal as a fixed text to look for, with its other cases when
// caseless: it finds at least every place the expression's literal matches.
// The empty pattern when a UTF-8 literal is not valid UTF-8.
[[nodiscard]] SearchPattern literalPattern(const std::string &literal, bool utf8, bool caseless);
