/*
 * Turns text into one unit per character, each listing the byte strings that may stand for it, or
 * into an error naming the first character the encoding lacks.
 */
#include "SearchText.h"

#include "CaseFold.h"

#include <cstdio>

namespace {
std::string codePoint(char32_t c)
{
    // "U+", at most eight hex digits and the final zero take 11 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string cannotWrite(char32_t c, TextEncoding encoding)
{
    // Control characters and the like say nothing shown; the number does.
    const bool visible = c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && !(c >= 0xd800 && c <= 0xdfff);
    const std::string shown = visible ? "\"" + utf8Of(c) + "\" (" + codePoint(c) + ")" : codePoint(c);
    return "The character " + shown + " cannot be written in " + displayName(encoding) + ".";
}
} // namespace

SearchUnits encodeSearchText(const std::u16string &text, TextEncoding encoding, bool matchCase)
{
    SearchUnits result;
    for (std::size_t i = 0; i < text.size();) {
        // The loop has no step of its own, so this call must move i forward.
        const char32_t c = nextCharacter(text, i);
        const auto bytes = encodeCharacter(c, encoding);
        if (!bytes)
            return { {}, cannotWrite(c, encoding) };
        result.units.push_back(characterUnit(c, *bytes, encoding, matchCase));
    }
    return result;
}

std::vector<std::string> characterUnit(char32_t c, std::string bytes, TextEncoding encoding, bool matchCase)
{
    // The typed form stays first, since expressionPlan reads only front().
    std::vector<std::string> unit { std::move(bytes) };
    if (!matchCase) {
        for (char32_t other : caseVariants(c)) {
            const auto otherBytes = encodeCharacter(other, encoding);
            // A variant the encoding lacks is skipped; only the typed character's absence is an
            // error.
            if (other != c && otherBytes)
                unit.push_back(*otherBytes);
        }
    }
    return unit;
}
