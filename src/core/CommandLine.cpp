/*
 * Splits a text into names by moving one position forward through it. Each round skips blanks,
 * finds where the name ends and continues after the quote or space that ended it.
 */
#include "CommandLine.h"

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
} // namespace

void SkipBlanks(const std::string &text, std::size_t &pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
}

void SplitCommandLine(std::vector<std::string> &list, const std::string &text)
{
    std::size_t p = 0;
    while (p < text.size()) {
        SkipBlanks(text, p);
        // Blanks at the end of the text must not add an empty name.
        if (p >= text.size())
            break;
        std::size_t end;
        std::size_t next;
        std::size_t start;
        // A quote counts only at a name's start. "" adds an empty name, and a missing closing
        // quote lets the name run to the text's end.
        if (text[p] == '"') {
            start = p + 1;
            end = text.find('"', start);
            if (end == std::string::npos)
                end = next = text.size();
            else
                next = end + 1;
        } else {
            // Only a space ends an unquoted name; tabs and line feeds belong to it.
            start = p;
            end = text.find(' ', start);
            if (end == std::string::npos)
                end = next = text.size();
            else
                next = end + 1;
        }
        list.push_back(text.substr(start, end - start));
        p = next;
    }
}
