#pragma once
// What the user asked to look for, as the search dialog took it, and the
// pattern it stands for in a window's encoding. Kept as asked, so that Find
// Again in another window searches the same text in that window's encoding.
// Qt-free.

#include "SearchPattern.h"
#include "TextEncoding.h"

#include <string>

struct SearchRequest {
    std::u16string text; // as typed
    bool hex = false; // the text is bytes written in hex
    bool matchCase = true; // letters match only in the case typed
    bool regex = false; // the text is a regular expression
    bool backward = false; // toward the file's start
    bool allFiles = false; // Find all: in every open window's file
};

struct SearchPlan {
    SearchPattern pattern;
    // Why the request cannot be searched in that encoding (UTF-8), or empty.
    std::string error;
};

// The bytes the request looks for in a window reading its file in encoding:
// a text where a character may begin in that encoding, hex bytes anywhere.
// The empty text is no error: it yields the empty pattern, which matches
// nothing (a search for nothing finds nothing).
[[nodiscard]] SearchPlan planSearch(const SearchRequest &request, TextEncoding encoding);
