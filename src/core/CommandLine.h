#pragma once
// Splitting a command text into file names: blanks separate names, a name in
// double quotes may hold blanks.

#include <cstddef>
#include <string>
#include <vector>

// Moves pos past spaces, tabs and line feeds.
void SkipBlanks(const std::string &text, std::size_t &pos);

// Appends each name found in text to list, in order.
void SplitCommandLine(std::vector<std::string> &list, const std::string &text);
