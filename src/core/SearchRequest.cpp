#include "SearchRequest.h"

#include "HexPattern.h"
#include "RegexProgram.h"
#include "SearchText.h"

namespace {

// Hex bytes with wildcards: a unit per byte, a wildcard's allowing all 256.
SearchPattern wildcardPattern(const HexPattern &hex)
{
    std::vector<std::string> anyByte;
    for (int b = 0; b < 256; ++b)
        anyByte.emplace_back(1, static_cast<char>(b));
    std::vector<std::vector<std::string>> units;
    for (std::size_t i = 0; i < hex.bytes.size(); ++i)
        units.push_back(hex.anyByte[i] ? anyByte : std::vector<std::string> { std::string(1, hex.bytes[i]) });
    return SearchPattern::fromUnits(std::move(units));
}

// A regular expression, in the bytes of the window's encoding: UTF-8 mode
// in UTF-8 windows, a byte a character in Latin-1 ones.
SearchPlan expressionPlan(const SearchRequest &request, TextEncoding encoding)
{
    if (encoding != TextEncoding::Utf8 && encoding != TextEncoding::Latin1)
        return { {}, "Regular expressions are searched in UTF-8 and Latin-1 windows only" };
    const SearchUnits units = encodeSearchText(request.text, encoding, true);
    if (!units.error.empty())
        return { {}, units.error };
    std::string expression;
    for (const auto &unit : units.units)
        expression += unit.front();
    RegexProgram::Options options;
    options.caseless = !request.matchCase;
    options.utf8 = encoding == TextEncoding::Utf8;
    RegexProgram::Compiled compiled = RegexProgram::compile(expression, options);
    if (!compiled.program)
        return { {}, "Not a regular expression that can be searched: " + compiled.error };
    // Backward, the file is read from the end in pieces, which would cut
    // lines short for ^ and $.
    if (request.backward)
        return { {}, "Regular expressions are searched forward only" };
    return { SearchPattern::regex(std::move(compiled.program)), {} };
}

} // namespace

SearchPlan planSearch(const SearchRequest &request, TextEncoding encoding)
{
    // Nothing typed is the empty search whatever the choices.
    if (request.text.empty())
        return {};
    if (request.regex)
        return expressionPlan(request, encoding);
    if (request.hex) {
        HexPattern hex = parseHexPattern(request.text);
        if (!hex.error.empty())
            return { {}, std::move(hex.error) };
        if (hex.anyByte.empty())
            return { SearchPattern::exact(std::move(hex.bytes)), {} };
        return { wildcardPattern(hex), {} };
    }
    SearchUnits units = encodeSearchText(request.text, encoding, request.matchCase);
    if (!units.error.empty())
        return { {}, std::move(units.error) };
    return { SearchPattern::fromUnits(std::move(units.units), codeUnitSize(encoding)), {} };
}
