/*
 * Turns bytes into the hex and character text of a page. Both string builders take their digits
 * from one table, built on first use and shared afterwards.
 */
#include "HexFormat.h"

namespace hexpage {

const std::array<HexText, 256> &hexTexts()
{
    static const std::array<HexText, 256> table = [] {
        std::array<HexText, 256> t{};
        const char *digits = "0123456789abcdef";
        for (int b = 0; b < 256; ++b)
            t[b] = HexText{{digits[b >> 4], digits[b & 15], '\0'}};
        return t;
    }();
    return table;
}

std::string bytesAsHex(const unsigned char *data, std::size_t count)
{
    std::string out;
    if (count == 0)
        return out;
    // Three places a byte less the last space: 4 bytes take 11. The fill supplies the separators,
    // so the loop writes digits only; a count of 0 would wrap here.
    out.resize(count * 3 - 1, ' ');
    for (std::size_t i = 0; i < count; ++i) {
        const HexText &hex = hexTexts()[data[i]];
        out[3 * i] = hex.digits[0];
        out[3 * i + 1] = hex.digits[1];
    }
    return out;
}

std::string lineAsText(const unsigned char *data, int count)
{
    if (count > BytesPerLine)
        count = BytesPerLine;
    if (count <= 0)
        return {};
    std::string out = bytesAsHex(data, static_cast<std::size_t>(count));
    out.reserve(static_cast<std::size_t>(count) * 4 + 2);
    out += "  ";
    for (int i = 0; i < count; ++i)
        out += charText(data[i]);
    return out;
}

} // namespace hexpage
