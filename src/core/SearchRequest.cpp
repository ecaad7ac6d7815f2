#include "SearchRequest.h"

#include "HexPattern.h"
#include "SearchText.h"

SearchPlan planSearch(const SearchRequest &request, TextEncoding encoding)
{
    // Nothing typed is the empty search whatever the choices.
    if (request.text.empty())
        return {};
    if (request.hex) {
        HexPattern hex = parseHexPattern(request.text);
        if (!hex.error.empty())
            return { {}, std::move(hex.error) };
        return { SearchPattern::exact(std::move(hex.bytes)), {} };
    }
    SearchUnits units = encodeSearchText(request.text, encoding, request.matchCase);
    if (!units.error.empty())
        return { {}, std::move(units.error) };
    return { SearchPattern::fromUnits(std::move(units.units), codeUnitSize(encoding)), {} };
}
