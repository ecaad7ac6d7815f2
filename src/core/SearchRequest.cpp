#include "SearchRequest.h"

#include "HexPattern.h"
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

} // namespace

SearchPlan planSearch(const SearchRequest &request, TextEncoding encoding)
{
    // Nothing typed is the empty search whatever the choices.
    if (request.text.empty())
        return {};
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
