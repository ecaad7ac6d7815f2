// The text view's decoding of a block in each encoding, against a reference
// that tries every length a character can take and keeps the one that the
// encoding really writes; valid text against the toolkit's own decoders.

#include "FuzzChecks.h"

#include "BlockText.h"
#include "CaseFold.h"
#include "HexPageView.h"
#include "TextPageView.h"
#include "SearchText.h"

#include <QString>

#include <cstdio>

namespace fuzzcheck {

namespace {

std::string hex(const unsigned char *data, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        char two[4];
        std::snprintf(two, sizeof two, "%02x", data[i]);
        out += two;
    }
    return out;
}

std::string shown(const std::u16string &text)
{
    std::string out;
    for (char16_t u : text) {
        char four[8];
        std::snprintf(four, sizeof four, "%04x ", static_cast<unsigned>(u));
        out += four;
    }
    return out;
}

// The code point that the n bytes at p would spell in the encoding, if any
// writes them so: decoded loosely, then accepted only when writing the code
// point back gives the same bytes (no overlongs, no surrogates).
std::optional<char32_t> spelled(const unsigned char *p, std::size_t n, TextEncoding encoding)
{
    char32_t c = 0;
    switch (encoding) {
    case TextEncoding::Latin1:
        c = p[0];
        break;
    case TextEncoding::Utf8:
        c = n == 1 ? p[0] : p[0] & (0x7f >> n);
        for (std::size_t i = 1; i < n; ++i)
            c = c << 6 | (p[i] & 0x3f);
        break;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool be = encoding == TextEncoding::Utf16BE;
        auto unit = [&](std::size_t at) {
            return static_cast<char32_t>(be ? p[at] << 8 | p[at + 1] : p[at + 1] << 8 | p[at]);
        };
        c = n == 2 ? unit(0) : 0x10000 + ((unit(0) - 0xd800) << 10) + (unit(2) - 0xdc00);
        break;
    }
    }
    const auto back = encodeCharacter(c, encoding);
    if (!back || *back != std::string(reinterpret_cast<const char *>(p), n))
        return std::nullopt;
    return c;
}

BlockText referenceDecode(const unsigned char *data, std::size_t size, TextEncoding encoding)
{
    const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    const std::size_t step = utf16 ? 2 : 1;
    std::size_t end = 0; // the text stops at the first zero unit
    while (end < size
        && !(end + step <= size && std::all_of(data + end, data + end + step, [](unsigned char b) { return b == 0; })))
        end += step;
    end = std::min(end, size);

    BlockText out;
    std::vector<std::pair<char32_t, std::size_t>> characters;
    for (std::size_t i = 0; i < end;) {
        std::optional<char32_t> c;
        std::size_t n = step;
        for (std::size_t length : utf16 ? std::vector<std::size_t> { 2, 4 } : std::vector<std::size_t> { 1, 2, 3, 4 }) {
            if (encoding == TextEncoding::Latin1 && length > 1)
                break;
            if (i + length <= end && (c = spelled(data + i, length, encoding))) {
                n = length;
                break;
            }
        }
        if (!c)
            n = std::min(step, end - i);
        if (c == U'\n' && !characters.empty() && characters.back().first == U'\r')
            characters.back().first = U'\n';
        else
            characters.emplace_back(c.value_or(0xfffd), i);
        i += n;
    }
    for (const auto &[c, at] : characters) {
        const std::string units = *encodeCharacter(c, TextEncoding::Utf16LE);
        for (std::size_t k = 0; k < units.size(); k += 2) {
            out.text += static_cast<char16_t>(
                static_cast<unsigned char>(units[k]) | static_cast<unsigned char>(units[k + 1]) << 8);
            out.byteOffsets.push_back(at);
        }
    }
    out.byteCount = end;
    return out;
}

// Code units as they are (QString::fromStdU16String would take a leading
// U+FEFF or U+FFFE for a byte order mark).
QString asQString(const std::u16string &text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

QString crlfAsLf(QString s)
{
    return s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

std::string checkTextDecoding(const uint8_t *data, std::size_t size)
{
    if (size < 1)
        return {};
    const TextEncoding encoding = allTextEncodings[data[0] % allTextEncodings.size()];
    const unsigned char *bytes = data + 1;
    const std::size_t count = std::min<std::size_t>(size - 1, 2048);
    const std::string what = std::string(displayName(encoding)) + " " + hex(bytes, count);

    const BlockText block = decodeBlock(bytes, count, encoding);
    const BlockText expected = referenceDecode(bytes, count, encoding);
    if (block.text != expected.text)
        return what + ": text " + shown(block.text) + ", expected " + shown(expected.text);
    if (block.byteOffsets != expected.byteOffsets)
        return what + ": byte offsets differ from the reference's";
    if (block.byteCount != expected.byteCount)
        return what + ": byte count " + std::to_string(block.byteCount) + ", expected "
            + std::to_string(expected.byteCount);

    // Each byte of the text maps to the code units of its one character.
    for (std::size_t b = 0; b < block.byteCount; ++b) {
        const auto [first, last] = characterRange(block, b, b + 1);
        if (first >= last || block.byteOffsets[first] > b
            || (first > 0 && block.byteOffsets[first - 1] == block.byteOffsets[first])
            || block.byteOffsets[last - 1] != block.byteOffsets[first]
            || (last < block.byteOffsets.size() && block.byteOffsets[last] <= b))
            return what + ": characterRange of byte " + std::to_string(b) + " is " + std::to_string(first) + ".."
                + std::to_string(last);
    }

    // The single-byte text is the one the text view shows today.
    if (encoding == TextEncoding::Latin1) {
        std::vector<unsigned char> terminated(bytes, bytes + count);
        terminated.push_back(0);
        if (asQString(block.text) != blockText(terminated.data()))
            return what + ": Latin-1 text differs from the text view's";
    }

    // Valid text decodes as the toolkit decodes it and, written back as a
    // search text, gives its bytes again.
    const QByteArray valid(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(block.byteCount));
    std::optional<QString> toolkit;
    if (encoding == TextEncoding::Utf8) {
        const QString s = QString::fromUtf8(valid);
        if (s.toUtf8() == valid)
            toolkit = s;
    } else if (encoding != TextEncoding::Latin1 && valid.size() % 2 == 0) {
        QString s;
        for (qsizetype i = 0; i < valid.size(); i += 2) {
            const auto hi = static_cast<unsigned char>(valid[encoding == TextEncoding::Utf16BE ? i : i + 1]);
            const auto lo = static_cast<unsigned char>(valid[encoding == TextEncoding::Utf16BE ? i + 1 : i]);
            s += QChar(static_cast<char16_t>(hi << 8 | lo));
        }
        if (s.isValidUtf16())
            toolkit = s;
    }
    if (toolkit) {
        if (asQString(block.text) != crlfAsLf(*toolkit))
            return what + ": valid text differs from the toolkit's";
        if (!toolkit->contains(QLatin1String("\r\n"))) {
            for (bool matchCase : { true, false }) {
                const SearchUnits search = encodeSearchText(block.text, encoding, matchCase);
                std::string joined;
                for (const auto &unit : search.units) {
                    for (const std::string &alternative : unit) {
                        if (alternative.size() != unit.front().size())
                            return what + ": case alternatives of different lengths";
                    }
                    joined += unit.front();
                }
                if (!search.error.empty() || joined != valid.toStdString())
                    return what + ": valid text does not come back as its bytes as a search text";
            }
        }
    }
    return {};
}

} // namespace fuzzcheck
