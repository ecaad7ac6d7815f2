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

std::string lineAsText(const unsigned char *data, int count)
{
    if (count > BytesPerLine)
        count = BytesPerLine;
    std::string out;
    if (count <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(count) * 4 + 2);
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ' ';
        out += hexTexts()[data[i]].digits;
    }
    out += "  ";
    for (int i = 0; i < count; ++i)
        out += charText(data[i]);
    return out;
}

} // namespace hexpage
