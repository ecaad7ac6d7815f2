#pragma once
// Which characters are one letter in different cases: Unicode's simple case
// folding (one character to one character) for every script it covers.
// Qt-free.

#include <vector>

// The character that c and its other cases fold to (c when it has no cases).
char32_t foldCase(char32_t c);

// c followed by every other character that folds as c does, in code point
// order: 'a' gives a, A; 'σ' gives σ, Σ, ς; 'ÿ' gives ÿ, Ÿ.
std::vector<char32_t> caseVariants(char32_t c);
